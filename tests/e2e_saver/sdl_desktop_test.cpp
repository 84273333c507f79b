// What the desktop does to the saver's window on a real X server: a desktop
// switch unmaps and maps it again, and what comes back is what was shown; the
// tick count the saver seeds its start from counts from the system's start,
// so that every run starts elsewhere.  Skipped without Xvfb, xdotool, import.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "saver_view.h"
#include "screen_wait.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb::Have({"Xvfb", "xdotool", "import"}))
            GTEST_SKIP() << "Xvfb, xdotool and ImageMagick's import are needed";
        x_ = std::make_unique<xvfb::Server>(dir_.path + "/xvfb.log", "640x480x24");
        if (!x_->Ok()) GTEST_SKIP() << x_->Error();
        windir_ = dir_.path + "/windows";
        mkdir(windir_.c_str(), 0777);
    }
    void TearDown() override { process::Kill(uhr_); }

    void Start(const char* mode) {
        uhr_ = process::Spawn({e2e::UhrPath(), mode},
                              {{"DISPLAY", x_->Name()}, {"UHR_HOST", "sdl"}, {"UHR_WINDIR", windir_},
                               {"UHR_SCREEN", ""}, {"UHR_SCRIPT", ""}, {"UHR_CLOCK", "10:10:15"},
                               {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                              log());
    }
    std::string log() const { return dir_.path + "/uhr.log"; }
    std::string shot(const char* name) const { return dir_.path + "/" + name; }

    // A desktop switch there and back: the window is unmapped, then mapped.
    void SwitchAwayAndBack() {
        std::string window = "$(xdotool search --pid " + std::to_string(uhr_) + " | head -n 1)";
        ASSERT_EQ(0, x_->Run("true; export DISPLAY=" + x_->Name() + "; w=" + window + " && [ -n \"$w\" ] && xdotool windowunmap --sync $w"));
        // What the display shows while it is away is the root's black.
        ASSERT_TRUE(screen::Eventually(*x_, shot("away.png"), [](const e2e::Image& i) {
            return i.At(320, 470) == 0u && i.At(10, 470) == 0u;
        }));
        ASSERT_EQ(0, x_->Run("true; export DISPLAY=" + x_->Name() + "; w=" + window + " && xdotool windowmap --sync $w"));
    }

    e2e::TempDir dir_;
    std::unique_ptr<xvfb::Server> x_;
    std::string windir_;
    pid_t uhr_ = -1;
};

TEST_F(Desktop, TheSaverComesBackAfterADesktopSwitch) {
    Start("/s");
    ASSERT_TRUE(screen::Eventually(*x_, shot("a.png"), [](const e2e::Image& i) {
        return screen::ShowsTheSaver(i, 240);
    })) << e2e::Slurp(log());
    SwitchAwayAndBack();
    EXPECT_TRUE(screen::Eventually(*x_, shot("b.png"), [](const e2e::Image& i) {
        return screen::ShowsTheSaver(i, 240);
    })) << "the gradient did not come back";
    EXPECT_EQ(-1, process::WaitFor(uhr_, 0));
}

TEST_F(Desktop, TheDialogComesBackPixelForPixel) {
    Start("/c");
    // The dialog is drawn once it stands still: two shots alike, not black.
    e2e::Image before, previous;
    ASSERT_TRUE(screen::Eventually(*x_, shot("a.png"), [&](const e2e::Image& i) {
        bool still = previous.Valid() && previous.pixels == i.pixels && i.At(320, 240) != 0u;
        previous = i;
        return still;
    }, &before)) << e2e::Slurp(log());
    SwitchAwayAndBack();
    EXPECT_TRUE(screen::Eventually(*x_, shot("b.png"), [&](const e2e::Image& i) {
        return i.pixels == before.pixels;
    })) << "the screen after the switch differs from the one before";
}

TEST_F(Desktop, EveryRunStartsTheClockElsewhere) {
    // Seeded from a tick count that counted from the program's start, nearly
    // every run began at the same place; from the system's start they differ.
    std::set<std::pair<int, int>> starts;
    for (int run = 0; run < 3; run++) {
        Start("/s");
        saver::Box box;
        ASSERT_TRUE(screen::Eventually(*x_, shot("start.png"), [&](const e2e::Image& i) {
            return screen::ShowsTheSaver(i, 240, &box);
        })) << e2e::Slurp(log());
        starts.insert({box.left, box.top});
        kill(uhr_, SIGTERM);
        ASSERT_EQ(0, process::WaitFor(uhr_, 30000));
        uhr_ = -1;
    }
    EXPECT_GT(starts.size(), 1u) << "three runs started at one place";
}

}  // namespace
