// The saver on a desktop as people have one: a window manager (openbox,
// xfwm4, or none) on a screen of two monitors side by side (RandR monitors of
// one X screen, as a laptop with a second screen shows it), and other
// programs around.  One server per manager, its cases run in it.  Also a
// server of two Xinerama screens.  Skipped without Xvfb, xdotool, import,
// xprop and the manager.
#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "e2e_password/dialogs.h"
#include "saver_view.h"
#include "screen_wait.h"
#include "support/process.h"
#include "support/xvfb.h"

// Last: Xlib defines names (None, Status) that other headers use.
#include "support/x_probe.h"
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 2560, kHeight = 1024, kPrimaryRight = 1280;
constexpr int kSide = 512;  // the clock's side on a screen 1024 rows high
const char kProtected[] = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";
const char kOpen[] = "[ScreenSaver.Demonstration]\r\nPWProtected=0\r\n";

using saver::FaceBox;
using xprobe::KeyboardFree;
using xprobe::Topmost;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class Managed : public ::testing::TestWithParam<const char*> {
public:
    // The manager to start; the parameter's unless a fixture says otherwise.
    virtual std::string Manager() const { return GetParam(); }

protected:
    void SetUp() override {
        if (!xvfb::Have({"Xvfb", "xdotool", "import", "xprop", "xrandr"}))
            GTEST_SKIP() << "Xvfb, xdotool, xprop, xrandr and ImageMagick's import are needed";
        std::string manager = Manager();
        if (manager != "none" && !xvfb::WindowManager::Have(manager)) GTEST_SKIP() << manager << " is needed";
        x_ = std::make_unique<xvfb::Server>(dir_.path + "/xvfb.log", std::to_string(kWidth) + "x" +
                                                                          std::to_string(kHeight) + "x24");
        if (!x_->Ok()) GTEST_SKIP() << x_->Error();
        monitors_ = std::make_unique<xvfb::Monitors>(
            *x_, std::vector<std::string>{"1280x1024+0+0", "1280x1024+1280+0"}, dir_.path + "/monitors.log");
        ASSERT_TRUE(monitors_->Ok()) << e2e::Slurp(dir_.path + "/monitors.log");
        if (manager != "none") {
            wm_ = std::make_unique<xvfb::WindowManager>(*x_, manager, dir_.path + "/wm.log");
            ASSERT_TRUE(wm_->Ok()) << e2e::Slurp(dir_.path + "/wm.log");
        }
        windir_ = xvfb::WindowsDirectory(dir_.path);
        display_ = XOpenDisplay(x_->Name().c_str());
        ASSERT_NE(nullptr, display_);
        XSetErrorHandler(IgnoreErrors);
    }
    void TearDown() override {
        process::Kill(uhr_);
        if (display_) XCloseDisplay(display_);
    }

    void Start(const char* ini) {
        e2e::Spit(windir_ + "/control.ini", ini);
        uhr_ = process::Spawn({e2e::UhrPath(), "/s"},
                              xvfb::UhrEnvironment(*x_, windir_, {{"UHR_CLOCK", "10:10:15"}}), log());
    }
    std::string log() const { return dir_.path + "/uhr.log"; }
    std::string shot() const { return dir_.path + "/shot.png"; }
    bool Running() const { return process::WaitFor(uhr_, 0) == -1; }
    void End() {
        kill(uhr_, SIGTERM);
        EXPECT_EQ(0, process::WaitFor(uhr_, 30000)) << e2e::Slurp(log());
        uhr_ = -1;
    }

    // The saver covers both monitors (the gradient from corner to corner)
    // with its clock; where the clock is, in `box`.
    bool ShowsTheSaver(saver::Box* box = nullptr) {
        return screen::Eventually(*x_, shot(), [&](const e2e::Image& i) {
            return screen::ShowsTheSaver(i, kSide, box) && i.At(kWidth - 1, 0) == 0u;
        });
    }
    // The clock moved on from `from`: the saver runs on.
    bool MovesOn(saver::Box from) {
        saver::Box now;
        return screen::Eventually(*x_, shot(), [&](const e2e::Image& i) {
            return screen::ShowsTheSaver(i, kSide, &now) && (now.left != from.left || now.top != from.top);
        });
    }
    // Key presses and releases of "a" sent to `window` by another client.
    void SendKeys(Window window, int count) {
        XKeyEvent k = {};
        k.display = display_;
        k.window = window;
        k.root = DefaultRootWindow(display_);
        k.same_screen = True;
        k.keycode = XKeysymToKeycode(display_, XStringToKeysym("a"));
        for (int i = 0; i < count; i++) {
            k.type = KeyPress;
            XSendEvent(display_, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&k));
            k.type = KeyRelease;
            XSendEvent(display_, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
        }
        XSync(display_, False);
    }
    Window SaverWindow() {
        std::string out = dir_.path + "/window.txt";
        x_->Run("xdotool search --pid " + std::to_string(uhr_) + " 2>/dev/null | tail -n 1 > " + out);
        return Window(std::strtoul(e2e::Slurp(out).c_str(), nullptr, 10));
    }
    // Nothing but the saver is on top again, and it holds the keyboard.
    bool HoldsTheTop() {
        return xvfb::Within(30, [&] {
            Window saver = SaverWindow();
            return saver != 0 && Topmost(display_) == saver && !KeyboardFree(display_);
        });
    }

    e2e::TempDir dir_;
    std::unique_ptr<xvfb::Server> x_;
    std::unique_ptr<xvfb::Monitors> monitors_;
    std::unique_ptr<xvfb::WindowManager> wm_;
    Display* display_ = nullptr;
    std::string windir_;
    pid_t uhr_ = -1;
};

// The same desktop without a manager, for cases that need none.
class FloodTest : public Managed {
public:
    std::string Manager() const override { return "none"; }
};

TEST_P(Managed, TheSaverCoversEveryMonitorAndRunsUntilThePointerMovesFourPixels) {
    // Wherever the pointer rests: a corner, the monitors' seam, the far side.
    const struct {
        int x, y;
    } rests[] = {{0, 0}, {kPrimaryRight, kHeight / 2}, {kWidth - 3, kHeight - 3}};
    for (const auto& rest : rests) {
        SCOPED_TRACE("pointer at " + std::to_string(rest.x) + "," + std::to_string(rest.y));
        ASSERT_EQ(0, x_->Run("xdotool mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y)));
        Start(kOpen);
        saver::Box box;
        ASSERT_TRUE(ShowsTheSaver(&box)) << e2e::Slurp(log());
        ASSERT_TRUE(MovesOn(box)) << e2e::Slurp(log());
        ASSERT_TRUE(Running()) << "the saver ended by itself";
        // Three pixels (two across, one down, or back towards the screen
        // at its edge) keep it; a fourth ends it.
        int dx = rest.x + 3 < kWidth ? 2 : -2, dy = rest.y + 3 < kHeight ? 1 : -1;
        ASSERT_EQ(0, x_->Run("xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy)));
        ASSERT_TRUE(ShowsTheSaver(&box));
        ASSERT_TRUE(MovesOn(box));
        ASSERT_TRUE(Running()) << "three pixels ended the saver";
        ASSERT_EQ(0, x_->Run("xdotool mousemove_relative -- " + std::to_string(dx > 0 ? 1 : -1) + " 0"));
        EXPECT_EQ(0, process::WaitFor(uhr_, 30000)) << "four pixels did not end the saver";
        process::Kill(uhr_);
        uhr_ = -1;
    }
}

TEST_P(Managed, AProtectedSaverHoldsAgainstOtherProgramsAndPromptsOnThePrimaryMonitor) {
    const std::string ini = dialogs::ProtectedWithPassword("Geheim");
    Start(ini.c_str());
    saver::Box box;
    ASSERT_TRUE(ShowsTheSaver(&box)) << e2e::Slurp(log());
    ASSERT_TRUE(MovesOn(box)) << "the saver ended or the prompt opened by itself\n" << e2e::Slurp(log());
    ASSERT_TRUE(HoldsTheTop());

    // Another program's window, mapped and raised; then made full screen
    // through the manager.
    Window other = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 100, 100, 400, 300, 0, 0, 0xFFFFFF);
    XStoreName(display_, other, "intruder");
    XMapRaised(display_, other);
    XSync(display_, False);
    EXPECT_TRUE(HoldsTheTop()) << "a new window stays in front";
    if (wm_) {
        x_->Run("wmctrl -r intruder -b add,fullscreen");
        EXPECT_TRUE(HoldsTheTop()) << "a full-screen window stays in front";
    }
    // A window no manager stacks.
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFF0000;
    Window popup = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 300, 200, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, popup);
    XSync(display_, False);
    EXPECT_TRUE(HoldsTheTop()) << "an override-redirect window stays in front";
    // Its own window unmapped by another client comes back with the hold.
    Window saver = SaverWindow();
    XUnmapWindow(display_, saver);
    XSync(display_, False);
    EXPECT_TRUE(HoldsTheTop()) << "the unmapped saver did not come back";
    // And destroyed: a new one covers the screen.
    XDestroyWindow(display_, SaverWindow());
    XSync(display_, False);
    EXPECT_TRUE(HoldsTheTop()) << "no new window after the saver's was destroyed";
    EXPECT_TRUE(ShowsTheSaver()) << e2e::Slurp(log());

    // Keys another client sends to the window open no prompt.
    SendKeys(SaverWindow(), 20);
    ASSERT_TRUE(ShowsTheSaver(&box));
    ASSERT_TRUE(MovesOn(box)) << "keys sent by another client opened the prompt";

    // A key opens the prompt, wholly on the primary monitor, and the moving
    // clock never paints over it (its text, above the caret's
    // field); Escape closes it and the screen is the saver's alone at once.
    ASSERT_EQ(0, x_->Run("xdotool key a"));
    saver::Box prompt;
    e2e::Image first;
    EXPECT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) {
        prompt = FaceBox(i);
        return !prompt.Empty();
    }, &first)) << "no prompt";
    EXPECT_GE(prompt.left, 0);
    EXPECT_LE(prompt.right, kPrimaryRight) << "the prompt lies across the monitors";
    for (int look = 0; look < 4 && !prompt.Empty(); look++) {
        e2e::Image later = x_->Shot(shot());
        ASSERT_TRUE(later.Valid());
        int rows = std::min(24, prompt.Height());  // the first lines of its text
        EXPECT_EQ(screen::Crop(first, prompt.left, prompt.top, prompt.Width(), rows).pixels,
                  screen::Crop(later, prompt.left, prompt.top, prompt.Width(), rows).pixels)
            << "the prompt changed while it stood open";
    }
    ASSERT_EQ(0, x_->Run("xdotool key Escape"));
    // (A shot may catch the screen while it is being written: the next ones
    // show the saver alone, long before the moving clock could wipe a
    // remnant away.)
    EXPECT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) { return FaceBox(i).Empty(); }));
    EXPECT_TRUE(xvfb::Within(5, [&] { return screen::ShowsTheSaver(x_->Shot(shot()), kSide); }))
        << "a remnant of the prompt stays after Escape";
    // A wrong password: the notice over the prompt; once it is seen, the
    // screen is the saver's alone again, nothing of either left.
    ASSERT_EQ(0, x_->Run("xdotool key a"));
    ASSERT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) { return !FaceBox(i).Empty(); }));
    ASSERT_EQ(0, x_->Run("xdotool type falsch"));
    ASSERT_EQ(0, x_->Run("xdotool key Return"));
    EXPECT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) {
        saver::Box both = FaceBox(i);
        return !both.Empty() && (both.left != prompt.left || both.top != prompt.top || both.right != prompt.right ||
                                 both.bottom != prompt.bottom);
    })) << "no notice";
    ASSERT_EQ(0, x_->Run("xdotool key Return"));
    EXPECT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) { return FaceBox(i).Empty(); }));
    EXPECT_TRUE(xvfb::Within(5, [&] { return screen::ShowsTheSaver(x_->Shot(shot()), kSide); }))
        << "a remnant of the notice or the prompt stays";
    XDestroyWindow(display_, popup);
    XDestroyWindow(display_, other);
    XSync(display_, False);
    End();
}

TEST_P(Managed, AKeyboardHeldByAnotherProgramOpensNoPrompt) {
    // Another client holds the keyboard before the saver starts.
    ASSERT_EQ(GrabSuccess, XGrabKeyboard(display_, DefaultRootWindow(display_), True, GrabModeAsync, GrabModeAsync,
                                         CurrentTime));
    XSync(display_, False);
    Start(kProtected);
    saver::Box box;
    ASSERT_TRUE(ShowsTheSaver(&box)) << e2e::Slurp(log());
    ASSERT_TRUE(xvfb::Within(30, [&] { return e2e::Slurp(log()).find("holds the keyboard") != std::string::npos; }));
    x_->Run("xdotool key a mousemove_relative 20 20");
    ASSERT_TRUE(MovesOn(box));
    EXPECT_TRUE(FaceBox(x_->Shot(shot())).Empty()) << "a prompt opened whose keys go elsewhere";
    // Let go: the saver takes it, and a key opens the prompt.
    XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(xvfb::Within(30, [&] { return !KeyboardFree(display_); }));
    x_->Run("xdotool key a");
    EXPECT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) { return !FaceBox(i).Empty(); }));
    std::string said = e2e::Slurp(log());
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    End();
}

TEST_P(Managed, ConfigureModeLiesOnThePrimaryMonitorFollowsTheFocusAndTakesTheFirstClick) {
    // Where "Abbrechen" lies in the dialog, from the same dialog run headless.
    e2e::Options o;
    o.args = {"/c"};
    o.screen = "1280x1024";
    o.script = "wait 200\ntree\n";
    e2e::Result r = e2e::Run(o);
    ASSERT_EQ(1u, r.trees.size()) << r.err;
    const e2e::TreeRecord *dialog = nullptr, *cancel = nullptr;
    for (const auto& t : r.trees.back()) {
        if (t.parent == 0 && t.text == "Quorbel: Uhr") dialog = &t;
        if (t.parent != 0 && t.id == 2) cancel = &t;
    }
    ASSERT_TRUE(dialog && cancel);
    const uint32_t kDesktop = 0x336699;
    x_->Run("xsetroot -solid '#336699'");
    e2e::Spit(windir_ + "/control.ini", "");
    uhr_ = process::Spawn({e2e::UhrPath(), "/c"}, xvfb::UhrEnvironment(*x_, windir_), log());
    // The dialog: what is not the desktop, wholly on the primary monitor.
    const int width = dialog->rect[2] - dialog->rect[0], height = dialog->rect[3] - dialog->rect[1];
    saver::Box seen;
    auto captionNavy = [&](const e2e::Image& i) {
        int navy = 0;
        for (int x = seen.left; x < seen.right; x++) navy += i.At(x, seen.top + 10) == 0x000080u;
        return navy;
    };
    ASSERT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) {
        seen = saver::Box{};
        for (int y = 0; y < i.height; y++)
            for (int x = 0; x < i.width; x++)
                if (i.At(x, y) != kDesktop) {
                    seen.left = std::min(seen.left, x);
                    seen.right = std::max(seen.right, x + 1);
                    seen.top = std::min(seen.top, y);
                    seen.bottom = std::max(seen.bottom, y + 1);
                }
        return seen.Width() == width && seen.Height() == height && captionNavy(i) > width / 2;
    })) << "the dialog is not shown whole and active: " << seen.left << "," << seen.top << " " << seen.Width()
        << "x" << seen.Height() << "\n" << e2e::Slurp(log());
    EXPECT_LE(seen.right, kPrimaryRight) << "the dialog lies across the monitors";
    // Another program takes the keyboard: the caption is drawn inactive.
    // (On the other monitor, where the manager must leave it.)
    Window other = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 1500, 100, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(display_, other, "another program");
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = 1500;
    hints.y = 100;
    hints.width = 300;
    hints.height = 200;
    XSetWMNormalHints(display_, other, &hints);
    XMapRaised(display_, other);
    XSync(display_, False);
    ASSERT_TRUE(xvfb::Within(30, [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(display_, other, &a) && a.map_state == IsViewable;
    }));
    ASSERT_EQ(0, x_->Run("xdotool windowfocus --sync " + std::to_string(other)));
    EXPECT_TRUE(screen::Eventually(*x_, shot(), [&](const e2e::Image& i) { return captionNavy(i) == 0; }))
        << "the caption stays active while another program has the keyboard";
    // One click on "Abbrechen" ends configure mode.
    int x = seen.left + (cancel->rect[0] + cancel->rect[2]) / 2 - dialog->rect[0];
    int y = seen.top + (cancel->rect[1] + cancel->rect[3]) / 2 - dialog->rect[1];
    ASSERT_EQ(0, x_->Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    EXPECT_EQ(1, process::WaitFor(uhr_, 30000)) << "the first click on the inactive dialog was swallowed";
    uhr_ = -1;
    XDestroyWindow(display_, other);
    XSync(display_, False);
}

TEST_P(Managed, ImmerImVordergrundAsksTheManagerToKeepTheHelpWindowAbove) {
    if (!wm_) GTEST_SKIP() << "without a window manager nothing keeps a window above others";
    e2e::Spit(windir_ + "/control.ini", kProtected);
    e2e::Spit(windir_ + "/graph.hlp", e2e::Slurp(std::string(UHR_SOURCE_DIR) + "/resources/graph.hlp"));
    uhr_ = process::Spawn({e2e::UhrPath(), "/c"}, xvfb::UhrEnvironment(*x_, windir_), log());
    const std::string pid = std::to_string(uhr_);
    auto windows = [&] {
        std::string out = dir_.path + "/windows.txt";
        x_->Run("xdotool search --onlyvisible --pid " + pid + " 2>/dev/null | wc -l > " + out);
        return std::atoi(e2e::Slurp(out).c_str());
    };
    auto above = [&] {
        return x_->Run("sh -c 'for w in $(xdotool search --pid " + pid +
                       "); do xprop -id $w _NET_WM_STATE; done 2>/dev/null | grep -q _NET_WM_STATE_ABOVE'") == 0;
    };
    // The configuration dialog, the change-password dialog, its help.
    ASSERT_TRUE(xvfb::Within(60, [&] { return windows() == 1; })) << e2e::Slurp(log());
    ASSERT_EQ(0, x_->Run("xdotool key alt+k"));
    ASSERT_TRUE(xvfb::Within(60, [&] { return windows() == 2; }));
    ASSERT_EQ(0, x_->Run("xdotool key alt+h"));
    ASSERT_TRUE(xvfb::Within(60, [&] { return windows() == 3; }));
    EXPECT_FALSE(above());
    // Hilfe, Immer im Vordergrund (once the menu shows): marked, and
    // unmarked again.
    auto choose = [&] {
        ASSERT_EQ(0, x_->Run("xdotool key alt+h"));
        ASSERT_TRUE(xvfb::Within(60, [&] { return windows() == 4; })) << "no menu";
        ASSERT_EQ(0, x_->Run("xdotool key i"));
        ASSERT_TRUE(xvfb::Within(60, [&] { return windows() == 3; }));
    };
    choose();
    EXPECT_TRUE(xvfb::Within(30, above)) << "the manager was not asked to keep the help window above";
    choose();
    EXPECT_TRUE(xvfb::Within(30, [&] { return !above(); })) << "the help window stays above when unmarked";
}

INSTANTIATE_TEST_SUITE_P(Managers, Managed, ::testing::Values("none", "openbox", "xfwm4"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(FloodTest, AFloodOfSentEventsIsDrainedAndASignalStillEndsTheSaver) {
    Start(kProtected);
    saver::Box box;
    ASSERT_TRUE(ShowsTheSaver(&box)) << e2e::Slurp(log());
    ASSERT_TRUE(HoldsTheTop());
    // 100 000 key pairs another client sends: no prompt, and the saver runs on.
    SendKeys(SaverWindow(), 100000);
    ASSERT_TRUE(MovesOn(box)) << "the flood stalled the saver or opened the prompt";
    ASSERT_TRUE(ShowsTheSaver(&box));
    // A signal in the middle of another flood ends it.
    std::thread flood([&] {
        Display* other = XOpenDisplay(x_->Name().c_str());
        if (!other) return;
        XKeyEvent k = {};
        k.display = other;
        k.window = SaverWindow();
        k.root = DefaultRootWindow(other);
        k.same_screen = True;
        k.keycode = XKeysymToKeycode(other, XStringToKeysym("a"));
        for (int i = 0; i < 100000; i++) {
            k.type = i % 2 ? KeyRelease : KeyPress;
            XSendEvent(other, k.window, True, KeyPressMask | KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
            if (i % 1000 == 0) XFlush(other);
        }
        XSync(other, False);
        XCloseDisplay(other);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(uhr_, SIGTERM);
    int status = process::WaitFor(uhr_, 10000);
    flood.join();
    EXPECT_EQ(0, status) << "SIGTERM during the flood did not end the saver\n" << e2e::Slurp(log());
    uhr_ = -1;
}

TEST(Xinerama, TheSaverCoversBothScreensAndRunsUntilInput) {
    if (!xvfb::Have({"Xvfb", "xdotool", "import"})) GTEST_SKIP() << "Xvfb, xdotool and import are needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log", std::vector<std::string>{"1280x1024x24", "1280x1024x24"});
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    std::string windir = xvfb::WindowsDirectory(dir.path);
    ASSERT_EQ(0, x.Run("xdotool mousemove 600 500"));
    pid_t uhr = process::Spawn({e2e::UhrPath(), "/s"}, xvfb::UhrEnvironment(x, windir), dir.path + "/uhr.log");
    saver::Box first, later;
    EXPECT_TRUE(screen::Eventually(x, dir.path + "/a.png", [&](const e2e::Image& i) {
        return screen::ShowsTheSaver(i, kSide, &first);
    })) << e2e::Slurp(dir.path + "/uhr.log");
    EXPECT_TRUE(screen::Eventually(x, dir.path + "/a.png", [&](const e2e::Image& i) {
        return screen::ShowsTheSaver(i, kSide, &later) && later.left != first.left;
    })) << "the saver ended by itself";
    x.Run("xdotool key a");
    EXPECT_EQ(0, process::WaitFor(uhr, 30000));
    process::Kill(uhr);
}

}  // namespace
