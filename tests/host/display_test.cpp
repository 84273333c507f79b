// The sdl host on a real display: Xvfb, a real key through xdotool, and a
// screenshot with ImageMagick showing what the program drew.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/e2e.h"

namespace {

bool Have(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> a;
        std::vector<std::string> copy = args;
        for (auto& s : copy) a.push_back(s.data());
        a.push_back(nullptr);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execvp(a[0], a.data());
        _exit(127);
    }
    return pid;
}

template <class F>
bool WaitFor(F condition, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

struct Xvfb {
    int display = -1;
    pid_t pid = -1;
    std::string log;
    explicit Xvfb(const std::string& dir) {
        for (int n = 137; n < 200; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
            log = dir + "/xvfb.log";
            pid = Spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, log);
            if (WaitFor([&] { return access(socket.c_str(), F_OK) == 0; }, 5000)) {
                display = n;
                return;
            }
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string Name() const { return ":" + std::to_string(display); }
};

TEST(SdlHost, ARealKeyReachesTheProgramAndTheScreenShowsWhatItDrew) {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    e2e::TempDir dir;
    Xvfb x(dir.path);
    if (x.display < 0) GTEST_SKIP() << "Xvfb did not start";
    std::string display = "DISPLAY=" + x.Name();
    std::string probeOut = dir.path + "/probe.txt";
    // The system's display libraries keep a little memory to the end: no leak of ours.
    pid_t probe = Spawn({UHR_SDL_PROBE}, {display, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"}, probeOut);

    auto shot = [&](const char* name) {
        std::string file = dir.path + "/" + name;
        std::string cmd = "DISPLAY=" + x.Name() + " import -window root png24:" + file + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return e2e::Image{};
        return e2e::ReadPng(file);
    };
    auto centreIs = [&](uint32_t colour, const char* name) {
        return WaitFor([&] {
            e2e::Image i = shot(name);
            return i.Valid() && i.At(i.width / 2, i.height / 2) == colour && i.At(5, 5) == colour;
        }, 10000);
    };

    EXPECT_TRUE(centreIs(0xFF0000, "before.png")) << e2e::Slurp(probeOut);
    EXPECT_NE(e2e::Slurp(probeOut).find("screen 800x600"), std::string::npos) << e2e::Slurp(probeOut);
    std::string key = "DISPLAY=" + x.Name() + " xdotool key a";
    EXPECT_EQ(std::system(key.c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return e2e::Slurp(probeOut).find("key 65") != std::string::npos; }, 10000))
        << e2e::Slurp(probeOut);
    EXPECT_NE(e2e::Slurp(probeOut).find("char 97"), std::string::npos);
    EXPECT_TRUE(centreIs(0x00FF00, "after.png")) << e2e::Slurp(probeOut);

    key = "DISPLAY=" + x.Name() + " xdotool key Escape";
    std::system(key.c_str());
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(probe, &status, WNOHANG) == probe; }, 10000);
    if (!ended) {
        kill(probe, SIGKILL);
        waitpid(probe, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << e2e::Slurp(probeOut);
}

}  // namespace
