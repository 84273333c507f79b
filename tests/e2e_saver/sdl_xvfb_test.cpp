// The saver on a real display: the sdl host under Xvfb covers the screen
// with the gradient, hides the pointer, and ends on a key sent by xdotool.
// Skipped when Xvfb, xdotool or ImageMagick's import is missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "saver_view.h"
#include "support/xvfb.h"

#ifdef UHR_HAVE_XFIXES
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#endif

namespace {

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& log) {
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [k, v] : env) {
            if (v.empty()) unsetenv(k.c_str());
            else setenv(k.c_str(), v.c_str(), 1);
        }
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execvp(a[0], a.data());
        _exit(127);
    }
    return pid;
}

// Waits up to `ms` for the process to end; its exit status, or -1.
int WaitFor(pid_t pid, int ms) {
    for (int waited = 0; waited <= ms; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitFor(pid, 2000) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

class RealDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb::Have({"Xvfb", "xdotool", "import"}))
            GTEST_SKIP() << "Xvfb, xdotool and ImageMagick's import are needed";
        x_ = std::make_unique<xvfb::Server>(dir_.path + "/xvfb.log");
        if (!x_->Ok()) GTEST_SKIP() << x_->Error();
        display_ = x_->Name();
    }
    void TearDown() override { Stop(saver_); }

    e2e::Image Shot(const std::string& name) { return x_->Shot(dir_.path + "/" + name); }

    e2e::TempDir dir_;
    std::unique_ptr<xvfb::Server> x_;
    std::string display_;
    pid_t saver_ = -1;
};

TEST_F(RealDisplay, CoversTheDisplayHidesThePointerAndEndsOnAKey) {
    std::string windir = dir_.path + "/windows";
    mkdir(windir.c_str(), 0777);
    // Under the sanitizers the display libraries' own allocations left at
    // exit are no fault of ours.
    saver_ = Spawn({e2e::UhrPath(), "/s"},
                   {{"DISPLAY", display_}, {"UHR_HOST", "sdl"}, {"UHR_WINDIR", windir}, {"UHR_SCREEN", ""},
                    {"UHR_SCRIPT", ""}, {"UHR_CLOCK", "10:10:15"}, {"SDL_AUDIODRIVER", "dummy"},
                    {"ASAN_OPTIONS", "detect_leaks=0"}},
                   dir_.path + "/uhr.log");
    // Waits, generously, for the first frame: the gradient's corner and a
    // clock of its full size.
    e2e::Image image;
    saver::Box clock;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        ASSERT_EQ(-1, WaitFor(saver_, 0)) << e2e::Slurp(dir_.path + "/uhr.log");
        image = Shot("screen.png");
        if (image.Valid() && image.width == 800 && image.height == 600 && image.At(0, 0) == 0u) {
            clock = saver::ForegroundBox(image);
            if (clock.Width() == 300 && clock.Height() == 300) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    ASSERT_EQ(800, image.width);
    ASSERT_EQ(600, image.height);
    // The gradient over the whole display (bands of 3 rows), and the clock
    // (S = 300) somewhere on it.
    EXPECT_EQ(300, clock.Width());
    EXPECT_EQ(300, clock.Height());
    EXPECT_EQ(0u, image.At(0, 0));
    EXPECT_EQ(199u, image.At(clock.left < 400 ? 799 : 0, 599));

    // A nudge of the mouse by a pixel is its first mouse message: the saver
    // only remembers where the pointer is, and sets no pointer shape.
    std::string nudge = "DISPLAY=" + display_ + " xdotool mousemove_relative 1 0";
    ASSERT_EQ(0, std::system(nudge.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(-1, WaitFor(saver_, 0)) << "the first mouse message never ends the saver";

#ifdef UHR_HAVE_XFIXES
    // The pointer over the saver shows nothing: every pixel of its image is
    // transparent.
    Display* x = XOpenDisplay(display_.c_str());
    ASSERT_NE(nullptr, x);
    XFixesCursorImage* cursor = XFixesGetCursorImage(x);
    ASSERT_NE(nullptr, cursor);
    int opaque = 0;
    for (int i = 0; i < cursor->width * cursor->height; i++) opaque += (cursor->pixels[i] >> 24) != 0;
    EXPECT_EQ(0, opaque) << "a visible pointer of " << cursor->width << "x" << cursor->height;
    XFree(cursor);
    XCloseDisplay(x);
#endif

    std::string key = "DISPLAY=" + display_ + " xdotool key a";
    ASSERT_EQ(0, std::system(key.c_str()));
    EXPECT_EQ(0, WaitFor(saver_, 5000)) << "the saver ends with status 0 on a key\n"
                                         << e2e::Slurp(dir_.path + "/uhr.log");
    saver_ = -1;
}

}  // namespace
