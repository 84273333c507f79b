// SIGTERM, SIGINT and SIGHUP end the program cleanly on either host, with
// the status its mode's ordinary end gives (0 for the saver, 1 for the
// configuration dialog), and nothing written to control.ini.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "saver_view.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

using process::Spawn;
using process::WaitFor;

using Clock = std::chrono::steady_clock;

// Whether the process catches `signal` yet (its handler is in place).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) {
            unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1;
        }
    return false;
}

// Starts uhr, waits until it is up (it catches the signal, and a little of
// its loop has run), sends the signal, and returns the exit status.
int EndBySignal(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                const std::string& log, int signal, int upAfterMs) {
    pid_t pid = Spawn(argv, env, log);
    auto end = Clock::now() + std::chrono::seconds(60);
    while (!Catches(pid, signal) && WaitFor(pid, 0) == -1 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(upAfterMs));
    if (WaitFor(pid, 0) != -1) return -2;  // it ended by itself
    kill(pid, signal);
    int status = WaitFor(pid, 30000);
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return status;
}

struct Case {
    const char* name;
    int signal;
    const char* mode;
    int status;
};

const Case kCases[] = {
    {"SIGTERM", SIGTERM, "/s", 0}, {"SIGINT", SIGINT, "/s", 0}, {"SIGHUP", SIGHUP, "/s", 0},
    {"SIGTERM", SIGTERM, "/c", 1}, {"SIGINT", SIGINT, "/c", 1}, {"SIGHUP", SIGHUP, "/c", 1},
};

TEST(Signals, EndTheHeadlessHostWithTheModesStatus) {
    e2e::TempDir dir;
    // Protection on, so that only a signal could end the saver.
    const std::string ini = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";
    e2e::Spit(dir.path + "/control.ini", ini);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        int status = EndBySignal({e2e::UhrPath(), c.mode},
                                 {{"UHR_HOST", "headless"}, {"UHR_WINDIR", dir.path}, {"UHR_SCRIPT", ""},
                                  {"UHR_SCREEN", ""}, {"DISPLAY", ""}},
                                 dir.path + "/uhr.log", c.signal, 200);
        EXPECT_EQ(c.status, status) << e2e::Slurp(dir.path + "/uhr.log");
        EXPECT_EQ(ini, e2e::Slurp(dir.path + "/control.ini"));
    }
}

TEST(Signals, EndTheSdlHostWithTheModesStatus) {
    if (!xvfb::Have({"Xvfb"})) GTEST_SKIP() << "Xvfb is needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log", "640x480x24");
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    const std::string ini = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";
    e2e::Spit(dir.path + "/control.ini", ini);
    for (const Case& c : {kCases[0], kCases[4]}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        int status = EndBySignal({e2e::UhrPath(), c.mode},
                                 {{"UHR_HOST", "sdl"}, {"DISPLAY", x.Name()}, {"UHR_WINDIR", dir.path},
                                  {"UHR_SCRIPT", ""}, {"UHR_SCREEN", ""}, {"SDL_AUDIODRIVER", "dummy"},
                                  {"ASAN_OPTIONS", "detect_leaks=0"}},
                                 dir.path + "/uhr.log", c.signal, 500);
        EXPECT_EQ(c.status, status) << e2e::Slurp(dir.path + "/uhr.log");
        EXPECT_EQ(ini, e2e::Slurp(dir.path + "/control.ini"));
    }
}

}  // namespace
