// The sdl host on a real display: Xvfb, a real key through xdotool, and a
// screenshot with ImageMagick showing what the program drew.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "support/e2e.h"
#include "support/xvfb.h"

namespace {

// Tests the sdl host from the outside, with real processes. A forked probe draws on an X server of
// its own, and its stdout and stderr both go to one file that the test reads back. Screenshots and
// that file are polled until they show the expected state, so no step depends on a fixed delay.
// The steps build on each other: the red window must be up before the key is sent, and the exit
// status is collected last. A second test starts servers in parallel and compares their display
// names.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> a;
        // execvp takes pointers to writable chars, so the arguments are copied and the copy has to
        // live as long as the pointer array.
        std::vector<std::string> copy = args;
        for (auto& s : copy) a.push_back(s.data());
        a.push_back(nullptr);
        // None of the caller's UHR_* settings (a screen size, a script) reach the probe.
        std::vector<std::string> own;
        // The names are gathered first and unset afterwards, because unsetenv changes the very
        // array this loop walks. "UHR_SCREEN=800x600" is cut at the equals sign to "UHR_SCREEN".
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "UHR_", 4) == 0) own.emplace_back(*e, std::strcspn(*e, "="));
        for (const std::string& name : own) unsetenv(name.c_str());
        // putenv keeps the pointer instead of copying, which works here because env stays alive in
        // the child until execvp replaces it.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execvp(a[0], a.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers the
        // child inherited from the test process.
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
    // One last look after the deadline counts a condition that came true during the final sleep,
    // and tries it at least once even with zero milliseconds.
    return condition();
}

TEST(SdlHost, ARealKeyReachesTheProgramAndTheScreenShowsWhatItDrew) {
    if (!xvfb::Have({"Xvfb", "xdotool", "import"})) GTEST_SKIP() << "Xvfb, xdotool and import are needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log");
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    std::string display = "DISPLAY=" + x.Name();
    std::string probeOut = dir.path + "/probe.txt";
    // The system's display libraries keep a little memory to the end: no leak of ours.
    pid_t probe = Spawn({UHR_SDL_PROBE}, {display, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"}, probeOut);

    auto shot = [&](const char* name) { return x.Shot(dir.path + "/" + name); };
    // The colour is 0xRRGGBB. The point near the corner must match as well as the centre, so a
    // window that covers only the middle of the screen does not pass.
    auto centreIs = [&](uint32_t colour, const char* name) {
        return WaitFor([&] {
            e2e::Image i = shot(name);
            return i.Valid() && i.At(i.width / 2, i.height / 2) == colour && i.At(5, 5) == colour;
        }, 10000);
    };

    EXPECT_TRUE(centreIs(0xFF0000, "before.png")) << e2e::Slurp(probeOut);
    EXPECT_NE(e2e::Slurp(probeOut).find("screen 800x600"), std::string::npos) << e2e::Slurp(probeOut);
    EXPECT_EQ(0, x.Run("xdotool key a"));
    EXPECT_TRUE(WaitFor([&] { return e2e::Slurp(probeOut).find("key 65") != std::string::npos; }, 10000))
        << e2e::Slurp(probeOut);
    // The same press gives two numbers: 65 is the virtual key code of the A key, 97 the character
    // 'a' typed without Shift.
    EXPECT_NE(e2e::Slurp(probeOut).find("char 97"), std::string::npos);
    EXPECT_TRUE(centreIs(0x00FF00, "after.png")) << e2e::Slurp(probeOut);

    x.Run("xdotool key Escape");
    int status = 0;
    // With WNOHANG waitpid returns 0 while the probe runs and its pid once it has ended, which
    // also fills in status.
    bool ended = WaitFor([&] { return waitpid(probe, &status, WNOHANG) == probe; }, 10000);
    // A probe that hangs is killed and reaped here. Its status then reports a signal, so the exit
    // code check below fails too.
    if (!ended) {
        kill(probe, SIGKILL);
        waitpid(probe, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << e2e::Slurp(probeOut);
}


// Displays started at the same moment never race for a number: each test,
// CI run or person's own server gets its own.
TEST(Xvfb, ServersStartedAtOnceEachGetTheirOwnDisplay) {
    if (!xvfb::Have({"Xvfb", "xdpyinfo"})) GTEST_SKIP() << "Xvfb and xdpyinfo are needed";
    e2e::TempDir dir;
    std::vector<std::unique_ptr<xvfb::Server>> servers(4);
    std::vector<std::thread> starts;
    for (size_t i = 0; i < servers.size(); ++i)
        starts.emplace_back([&, i] {
            // Each thread writes only its own element of a vector that is already at full size, so
            // no lock is needed. The index is captured by value because the loop goes on changing
            // it.
            servers[i] = std::make_unique<xvfb::Server>(dir.path + "/xvfb" + std::to_string(i) + ".log", "64x64x24");
        });
    for (std::thread& t : starts) t.join();
    std::set<std::string> names;
    for (const auto& s : servers) {
        ASSERT_TRUE(s->Ok()) << s->Error();
        names.insert(s->Name());
        EXPECT_EQ(0, s->Run("xdpyinfo >/dev/null 2>&1")) << s->Name() << " accepts a client once started";
    }
    EXPECT_EQ(servers.size(), names.size());
}

}  // namespace
