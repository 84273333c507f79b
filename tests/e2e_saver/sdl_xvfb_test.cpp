// The saver on a real display: the sdl host under Xvfb covers the screen
// with the gradient, hides the pointer, and ends on a key sent by xdotool;
// a password typed at full speed is stored and accepted exactly as typed;
// the clock the X server composes (the host's accelerator) is the one GDI
// writes itself.
// Skipped when Xvfb, xdotool or ImageMagick's import is missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_password/dialogs.h"
#include "platform/kernel/codepage.h"
#include "saver_view.h"
#include "support/process.h"
#include "support/xvfb.h"

#ifdef UHR_HAVE_XFIXES
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#endif

namespace {

using process::Spawn;
using process::WaitFor;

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

// A password as a fast typist gives it: capitals after Shift, umlauts and
// the sharp s, 20 characters, the most the program keeps (UTF-8, for xdotool).
const char kTyped[] = "GeHeIm\xC3\x84\xC3\xB6\xC3\x9C\xC3\x9FPaSsWoRt12";

// What the program keeps of it: the Windows character set, in capitals.
std::string Upper(const char* utf8) {
    std::string text = kernel::Cp1252FromUtf8(utf8);
    AnsiUpper(text.data());
    return text;
}

// Pixels of one colour on the screen.
int Count(const e2e::Image& image, uint32_t colour) {
    int n = 0;
    for (uint32_t p : image.pixels) n += p == colour;
    return n;
}

// The first row with the active caption's colour; -1 for none.
int ActiveCaptionTop(const e2e::Image& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) == 0x000080u) return y;
    return -1;
}

class FastTyping : public RealDisplay {
protected:
    void SetUp() override {
        RealDisplay::SetUp();
        if (IsSkipped()) return;
        if (!xvfb::Have({"setxkbmap"})) GTEST_SKIP() << "setxkbmap is needed";
        windir_ = dir_.path + "/windows";
        mkdir(windir_.c_str(), 0777);
    }

    void Start(const char* mode, const std::string& controlIni) {
        e2e::Spit(windir_ + "/control.ini", controlIni);
        saver_ = Spawn({e2e::UhrPath(), mode},
                       {{"DISPLAY", display_}, {"UHR_HOST", "sdl"}, {"UHR_WINDIR", windir_}, {"UHR_SCREEN", ""},
                        {"UHR_SCRIPT", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                       dir_.path + "/uhr.log");
    }

    // Waits, generously, until the screen shows what `seen` looks for.
    template <class Seen>
    bool WaitForScreen(Seen seen) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            if (WaitFor(saver_, 0) != -1) return false;
            e2e::Image image = Shot("screen.png");
            if (image.Valid() && seen(image)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // The umlauts on keys of their own, as a German keyboard has them:
    // xdotool's stand-ins for missing keys are gone again before a busy
    // program reads them.  Set while the program is connected, since the
    // server resets its keyboard when its last client goes.
    void GermanKeyboard() { ASSERT_EQ(0, x_->Run("setxkbmap de")); }

    void Type(const char* text) { ASSERT_EQ(0, x_->Run(std::string("xdotool type --delay 1 '") + text + "'")); }
    void Key(const char* key) { ASSERT_EQ(0, x_->Run(std::string("xdotool key ") + key)); }
    std::string Log() { return e2e::Slurp(dir_.path + "/uhr.log"); }

    std::string windir_;
};

TEST_F(FastTyping, TheChangePasswordDialogStoresExactlyWhatWasTyped) {
    Start("/c", dialogs::kProtectedIni);
    ASSERT_TRUE(WaitForScreen([](const e2e::Image& i) { return ActiveCaptionTop(i) >= 0; })) << Log();
    GermanKeyboard();
    // Typed ahead, as a person who knows the dialog does: everything queues
    // while the dialog opens, then comes at once.
    Key("alt+k");
    Type(kTyped);
    Key("Tab");
    Type(kTyped);
    Key("Return");
    std::string stored;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        stored = dialogs::ProfileValue(e2e::Slurp(windir_ + "/control.ini"), "ScreenSaver", "Password");
        if (stored != "\x01") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Compared scrambled: the password itself never goes into the test's output.
    EXPECT_TRUE(stored == dialogs::Scrambled(Upper(kTyped).c_str())) << "not the password typed\n" << Log();
    // The desktop gives the keyboard back to the dialog's window a moment
    // after the change-password dialog's window has gone: a key sent in
    // between goes nowhere, so Escape is pressed until the dialog ends.
    int status = -1;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (status == -1 && std::chrono::steady_clock::now() < until) {
        Key("Escape");
        status = WaitFor(saver_, 1000);
    }
    EXPECT_EQ(1, status) << Log();
    saver_ = -1;
}

TEST_F(FastTyping, TheUnlockPromptAcceptsThePasswordTypedAtFullSpeed) {
    Start("/s", dialogs::ProtectedWithPassword(Upper(kTyped).c_str()));
    ASSERT_TRUE(WaitForScreen([](const e2e::Image& i) { return saver::ForegroundBox(i).Width() == 300; })) << Log();
    GermanKeyboard();
    Key("a");
    // The prompt: a dialog's grey face over the clock.
    ASSERT_TRUE(WaitForScreen([](const e2e::Image& i) { return Count(i, 0xC0C0C0u) > 5000; }))
        << "no prompt\n" << Log();
    Type(kTyped);
    Key("Return");
    EXPECT_EQ(0, WaitFor(saver_, 60000)) << "the password typed did not unlock\n" << Log();
    saver_ = -1;
}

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
    ASSERT_EQ(0, x_->Run("xdotool mousemove_relative 1 0"));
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

    ASSERT_EQ(0, x_->Run("xdotool key a"));
    EXPECT_EQ(0, WaitFor(saver_, 5000)) << "the saver ends with status 0 on a key\n"
                                         << e2e::Slurp(dir_.path + "/uhr.log");
    saver_ = -1;
}

// The clock's square as a snapshot shows it, the gradient's pixels (what
// shows through the dial and around it) as one value: the same in every
// place on the screen.
std::vector<uint32_t> ClockOf(const e2e::Image& image, const saver::Box& box) {
    std::vector<uint32_t> clock;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t p = image.At(x, y);
            clock.push_back(int(p) == saver::BandBlue(y, image.height) ? 0xFF000000u : p);
        }
    return clock;
}

// The saver started at `clock` and running for a while, stopped at a
// moment when the screen shows a whole step: the gradient everywhere but in
// one clock square (nothing left behind by the steps) and the same in two
// snapshots.  False when that does not come within `within` of the start
// (chosen so that the clock still shows the minute it is meant to).  `mode`:
// "/s" (the saver's own window) or "-root" (a display program's).
bool StoppedOnAStep(xvfb::Server& x, const std::string& dir, bool accelerate, e2e::Image& image,
                    saver::Box& box, const char* clock, int moved, std::chrono::seconds within,
                    const char* mode = "/s") {
    std::vector<std::pair<std::string, std::string>> env{
        {"DISPLAY", x.Name()}, {"UHR_HOST", "sdl"}, {"UHR_WINDIR", dir + "/windows"}, {"UHR_SCREEN", ""},
        {"UHR_SCRIPT", ""}, {"UHR_CLOCK", clock}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    if (!accelerate) env.emplace_back("UHR_ACCELERATE", "0");
    const pid_t saver = Spawn({e2e::UhrPath(), mode}, env, dir + "/uhr.log");
    int firstLeft = -1;
    bool found = false;
    // Every look stops the saver for two screenshots, which on a busy machine
    // take longer than many steps: once the clock is seen it runs undisturbed
    // for as long as moving the rest of the way takes (2 pixels a step of
    // 50 ms), and only then is it looked at again.
    int left = 0;  // pixels still to go, as last seen
    auto end = std::chrono::steady_clock::now() + within;
    while (!found && std::chrono::steady_clock::now() < end && WaitFor(saver, 0) == -1) {
        kill(saver, SIGSTOP);
        image = x.Shot(dir + "/a.png");
        const e2e::Image again = x.Shot(dir + "/b.png");
        if (image.Valid() && image.width == 800 && again.pixels == image.pixels) {
            box = saver::ForegroundBox(image);
            if (box.Width() == 300 && box.Height() == 300) {
                // Once the clock has moved well away from where it was first
                // seen: many steps composed.
                if (firstLeft < 0) firstLeft = box.left;
                left = moved - std::abs(box.left - firstLeft);
                found = left <= 0;
            }
        }
        kill(saver, SIGCONT);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100 + std::max(0, left) / 2 * 50));
    }
    Stop(saver);
    return found;
}

// The clock composed by the X server (accelerated) and the one GDI writes,
// each stopped on a step before its clock has left the minute it is to
// show: the first started at `first` and looked at within `firstWithin`, the
// second at `second` within the seconds left of its minute, the first in
// `mode`, the second in the saver's own window.  A busy machine
// may not get there in time; the pair is then taken again, for up to
// 150 s in all (a last pair may take 100 s more; the suite gives a test 300).
bool SameMinute(xvfb::Server& x, const std::string& dir, const char* first, int moved,
                std::chrono::seconds firstWithin, const char* second, e2e::Image& composed, saver::Box& at,
                e2e::Image& written, saver::Box& writtenAt, const char* mode) {
    const std::chrono::seconds secondWithin(60 - 5 - std::atoi(second + 6));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < end) {
        if (StoppedOnAStep(x, dir, true, composed, at, first, moved, firstWithin, mode) &&
            StoppedOnAStep(x, dir, false, written, writtenAt, second, 40, secondWithin))
            return true;
    }
    return false;
}

// The two clocks of SameMinute compared square for square, wherever each
// stands (no second hand: the same minute is the same clock).
void ExpectTheSameClock(xvfb::Server& x, const std::string& dir, const char* first, int moved,
                        std::chrono::seconds firstWithin, const char* second, const char* mode = "/s") {
    mkdir((dir + "/windows").c_str(), 0777);
    e2e::Image composed, written;
    saver::Box at, writtenAt;
    ASSERT_TRUE(SameMinute(x, dir, first, moved, firstWithin, second, composed, at, written, writtenAt, mode))
        << "the screen never showed one clock square on the gradient\n" << e2e::Slurp(dir + "/uhr.log");
    const std::vector<uint32_t> a = ClockOf(composed, at), b = ClockOf(written, writtenAt);
    size_t differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differ += a[i] != b[i];
    EXPECT_TRUE(a == b) << "the clock composed by the X server differs from the one GDI writes in " << differ
                        << " of " << a.size() << " pixels (at " << at.left << "," << at.top << " and "
                        << writtenAt.left << "," << writtenAt.top << ")";
}

TEST_F(RealDisplay, TheClockTheServerComposesIsTheOneGdiWrites) {
    ExpectTheSameClock(*x_, dir_.path, "10:10:15", 40, std::chrono::seconds(40), "10:10:15");
}

// A face given while the clock moves (the minute turns two seconds in, long
// before the clock has moved that far) is then composed step by step from
// what changes: still the clock GDI writes for that minute (10:11, shown
// until 55 s after the start).
TEST_F(RealDisplay, TheNextFaceTheServerComposesIsTheOneGdiWrites) {
    ExpectTheSameClock(*x_, dir_.path, "10:10:58", 160, std::chrono::seconds(55), "10:11:10");
}

// As XScreenSaver runs it, into the root window: composed by the X server
// too, the clock GDI writes (a face given while it moves included).
TEST_F(RealDisplay, TheClockTheServerComposesInTheRootWindowIsTheOneGdiWrites) {
    ExpectTheSameClock(*x_, dir_.path, "10:10:58", 160, std::chrono::seconds(55), "10:11:10", "-root");
}

}  // namespace
