// What the desktop does to the saver's window on a real X server: a desktop
// switch unmaps and maps it again, and what comes back is what was shown; the
// tick count the saver seeds its start from counts from the system's start,
// so that every run starts elsewhere.  Skipped without Xvfb, xdotool, import.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <memory>
#include <set>
#include <string>

#include "saver_view.h"
#include "screen_wait.h"
#include "support/process.h"
#include "support/xvfb.h"

// Last: Xlib defines names (None, Status) that other headers use.
#include "support/x_probe.h"
#ifdef UHR_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif

namespace {

using xprobe::KeyboardFree;
using xprobe::PointerFree;
using xprobe::Topmost;
using xvfb::Within;

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb::Have({"Xvfb", "xdotool", "import"}))
            GTEST_SKIP() << "Xvfb, xdotool and ImageMagick's import are needed";
        x_ = std::make_unique<xvfb::Server>(dir_.path + "/xvfb.log", "640x480x24");
        if (!x_->Ok()) GTEST_SKIP() << x_->Error();
        windir_ = xvfb::WindowsDirectory(dir_.path);
    }
    void TearDown() override { process::Kill(uhr_); }

    void Start(const char* mode) {
        uhr_ = process::Spawn({e2e::UhrPath(), mode}, xvfb::UhrEnvironment(*x_, windir_, {{"UHR_CLOCK", "10:10:15"}}),
                              log());
    }
    std::string log() const { return dir_.path + "/uhr.log"; }
    std::string shot(const char* name) const { return dir_.path + "/" + name; }

    // A desktop switch there and back: the window is unmapped, then mapped,
    // and given the keyboard again (what a window manager does; on a bare
    // server the focus stays wherever it went).
    // A protected saver does not stay away (`stays`: false): it maps itself
    // again at once.
    void SwitchAwayAndBack(bool stays = true) {
        std::string window = "$(xdotool search --pid " + std::to_string(uhr_) + " | head -n 1)";
        ASSERT_EQ(0, x_->Run("true; export DISPLAY=" + x_->Name() + "; w=" + window + " && [ -n \"$w\" ] && xdotool windowunmap " +
                             (stays ? "--sync " : "") + "$w"));
        // What the display shows while it is away is the root's black.
        if (stays) {
            ASSERT_TRUE(screen::Eventually(*x_, shot("away.png"), [](const e2e::Image& i) {
                return i.At(320, 470) == 0u && i.At(10, 470) == 0u;
            }));
        }
        ASSERT_EQ(0, x_->Run("true; export DISPLAY=" + x_->Name() + "; w=" + window +
                             " && xdotool windowmap --sync $w && xdotool windowfocus $w"));
    }

    // The window made smaller and its size given back: each time the
    // window system replaces its surface.
    void ShrinkAndBack() {
        std::string window = "$(xdotool search --pid " + std::to_string(uhr_) + " | head -n 1)";
        ASSERT_EQ(0, x_->Run("true; export DISPLAY=" + x_->Name() + "; w=" + window +
                             " && [ -n \"$w\" ] && xdotool windowsize --sync $w 320 240"));
        // The window shows the screen's top left quarter (the gradient's
        // rows there are blue), the root's black is beside and below it.
        ASSERT_TRUE(screen::Eventually(*x_, shot("small.png"), [](const e2e::Image& i) {
            int row = 230, blue = saver::BandBlue(row, 480);
            bool shown = false;
            for (int x = 0; x < 320; x++) shown = shown || i.At(x, row) == uint32_t(blue);
            return shown && i.At(330, row) == 0u && i.At(10, 470) == 0u;
        }));
        ASSERT_EQ(0, x_->Run("true; export DISPLAY=" + x_->Name() + "; w=" + window +
                             " && xdotool windowsize --sync $w 640 480"));
    }

    e2e::TempDir dir_;
    std::unique_ptr<xvfb::Server> x_;
    std::string windir_;
    pid_t uhr_ = -1;
};

TEST_F(Desktop, TheSaverComesBackAfterADesktopSwitchOrASizeChange) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"desktop switch", [this] { SwitchAwayAndBack(); }},
        {"size change", [this] { ShrinkAndBack(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start("/s");
        ASSERT_TRUE(screen::Eventually(*x_, shot("a.png"), [](const e2e::Image& i) {
            return screen::ShowsTheSaver(i, 240);
        })) << e2e::Slurp(log());
        // Twice: the second time from what the first left.
        for (int round = 0; round < 2; round++) {
            c.change();
            if (HasFatalFailure()) return;
            EXPECT_TRUE(screen::Eventually(*x_, shot("b.png"), [](const e2e::Image& i) {
                return screen::ShowsTheSaver(i, 240);
            })) << "the gradient did not come back";
        }
        EXPECT_EQ(-1, process::WaitFor(uhr_, 0)) << e2e::Slurp(log());
        process::Kill(uhr_);
        uhr_ = -1;
    }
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

TEST_F(Desktop, ThePointerIsHiddenAtOnceAndTheFirstRealMovementEndsTheSaver) {
    // The pointer rests where the saver's window will appear.
    ASSERT_EQ(0, x_->Run("xdotool mousemove 200 200"));
    Start("/s");
    ASSERT_TRUE(screen::Eventually(*x_, shot("a.png"), [](const e2e::Image& i) {
        return screen::ShowsTheSaver(i, 240);
    })) << e2e::Slurp(log());
#ifdef UHR_HAVE_XFIXES
    Display* x = XOpenDisplay(x_->Name().c_str());
    ASSERT_NE(nullptr, x);
    EXPECT_TRUE(Within(30, [&] {
        XFixesCursorImage* cursor = XFixesGetCursorImage(x);
        int opaque = 0;
        for (int i = 0; cursor && i < cursor->width * cursor->height; i++) opaque += (cursor->pixels[i] >> 24) != 0;
        if (cursor) XFree(cursor);
        return opaque == 0;
    })) << "the pointer shows before it has moved";
    XCloseDisplay(x);
#endif
    // The window appeared under the pointer and was told where it is, so
    // the first movement beyond 3 pixels already ends the saver.
    ASSERT_EQ(0, x_->Run("xdotool mousemove_relative 10 0"));
    EXPECT_EQ(0, process::WaitFor(uhr_, 30000)) << e2e::Slurp(log());
    uhr_ = -1;
}

TEST_F(Desktop, AProtectedSaverHoldsTheKeyboardThePointerAndTheTop) {
    const struct {
        const char* ini;
        bool holds;
    } cases[] = {
        {"[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n", true},
        {"[ScreenSaver.Demonstration]\r\nPWProtected=0\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds ? "protected" : "not protected");
        e2e::Spit(windir_ + "/control.ini", c.ini);
        Start("/s");
        ASSERT_TRUE(screen::Eventually(*x_, shot("a.png"), [](const e2e::Image& i) {
            return screen::ShowsTheSaver(i, 240);
        })) << e2e::Slurp(log());
        Display* x = XOpenDisplay(x_->Name().c_str());
        ASSERT_NE(nullptr, x);
        if (!c.holds) {
            // As ever: nothing held.
            EXPECT_TRUE(KeyboardFree(x));
            EXPECT_TRUE(PointerFree(x));
        } else {
            EXPECT_TRUE(Within(30, [&] { return !KeyboardFree(x) && !PointerFree(x); }))
                << "another program can take the keyboard or the pointer";
            // A window that comes up in front goes behind the saver again.
            Window mine = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 200, 0, 0, 0xFFFFFF);
            XMapRaised(x, mine);
            XSync(x, False);
            EXPECT_TRUE(Within(30, [&] { return Topmost(x) != mine; })) << "another window stays in front";
            // Unmapped by another client, the window comes back at once with the grabs.
            SwitchAwayAndBack(false);
            EXPECT_TRUE(Within(30, [&] { return !KeyboardFree(x) && !PointerFree(x); }))
                << "the grabs did not come back after the switch";
            XDestroyWindow(x, mine);
        }
        XCloseDisplay(x);
        kill(uhr_, SIGTERM);
        EXPECT_EQ(0, process::WaitFor(uhr_, 30000));
        uhr_ = -1;
    }
}

}  // namespace
