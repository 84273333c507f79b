// Configure mode on a real X server: each top-level window of the platform is
// a window of the desktop at its place, with the desktop around it untouched;
// UHR_SCALE shows every pixel as N x N and maps the mouse back; the
// change-password dialog is a second window; dragging a caption moves the
// desktop's window.  The places come from the same dialogs run headless on a
// screen of the display's size.  Skipped without Xvfb, xdotool and import.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/e2e.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

const uint32_t kDesktop = 0x336699;  // the colour of the test's own desktop window
const char kProtected[] = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool operator==(const Box& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.left << "," << b.top << "," << b.right << "," << b.bottom << "]";
}

// The pixels of a shot that are not the desktop's.
Box NotDesktop(const e2e::Image& image) {
    Box b;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.At(x, y) != kDesktop) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

Box Scaled(const int* rect, int n) { return Box{rect[0] * n, rect[1] * n, rect[2] * n, rect[3] * n}; }

const e2e::TreeRecord* TopDialog(const std::vector<e2e::TreeRecord>& tree, const std::string& text) {
    for (const auto& r : tree)
        if (r.parent == 0 && r.text == text) return &r;
    return nullptr;
}

const e2e::TreeRecord* Control(const std::vector<e2e::TreeRecord>& tree, int id) {
    for (const auto& r : tree)
        if (r.parent != 0 && r.id == id) return &r;
    return nullptr;
}

class NativeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb::Have({"Xvfb", "xdotool", "import", "xsetroot"}))
            GTEST_SKIP() << "Xvfb, xdotool, xsetroot and ImageMagick's import are needed";
        x_ = std::make_unique<xvfb::Server>(dir_.path + "/xvfb.log", "640x480x24");
        if (!x_->Ok()) GTEST_SKIP() << x_->Error();
        windir_ = xvfb::WindowsDirectory(dir_.path);
    }
    void TearDown() override { process::Kill(uhr_); }

    void Start(const std::string& scale, const std::string& ini) {
        e2e::Spit(windir_ + "/control.ini", ini);
        uhr_ = process::Spawn({e2e::UhrPath(), "/c"}, xvfb::UhrEnvironment(*x_, windir_, {{"UHR_SCALE", scale}}),
                              dir_.path + "/uhr.log");
    }
    // The same configure mode run headless on the platform's screen, for
    // the windows' places.
    std::vector<e2e::TreeRecord> Headless(const std::string& screen, const std::string& ini,
                                          const std::string& steps) {
        e2e::Options o;
        o.args = {"/c"};
        o.screen = screen;
        o.controlIni = ini;
        o.script = "wait 200\n" + steps + "tree\n";
        e2e::Result r = e2e::Run(o);
        EXPECT_EQ(1u, r.trees.size()) << r.err;
        return r.trees.empty() ? std::vector<e2e::TreeRecord>{} : r.trees.back();
    }
    // Takes shots for up to 60 s until one passes `check`.
    bool ShotUntil(const char* name, const std::function<bool(const e2e::Image&)>& check) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            // The desktop's colour, in case the server started afresh.
            x_->Run("xsetroot -solid '#336699'");
            e2e::Image image = x_->Shot(dir_.path + "/" + name);
            if (image.Valid() && check(image)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Waits for the shot whose non-desktop pixels are exactly `box`.
    bool Shows(const Box& box, Box* seen) {
        return ShotUntil("shot.png", [&](const e2e::Image& i) {
            *seen = NotDesktop(i);
            return *seen == box;
        });
    }
    // Starts configure mode on a display of the platform's own size and
    // waits until the configuration dialog shows at its place (`place`).
    bool StartWithTheDialog(Box& place) {
        auto tree = Headless("640x480", "", "");
        const e2e::TreeRecord* dialog = TopDialog(tree, "Quorbel: Uhr");
        if (!dialog) return false;
        place = Scaled(dialog->rect, 1);
        Start("1", "");
        Box seen;
        return Shows(place, &seen);
    }
    int WindowsOfUhr() {
        std::string out = dir_.path + "/windows.txt";
        x_->Run("xdotool search --onlyvisible --pid " + std::to_string(uhr_) + " >" + out + " 2>/dev/null");
        std::istringstream in(e2e::Slurp(out));
        int n = 0;
        std::string line;
        while (std::getline(in, line)) n += !line.empty();
        return n;
    }

    e2e::TempDir dir_;
    std::unique_ptr<xvfb::Server> x_;
    std::string windir_;
    pid_t uhr_ = -1;
};

TEST_F(NativeWindows, TheDialogIsAWindowOfItsOwnSizeOverAnUntouchedDesktop) {
    auto tree = Headless("640x480", "", "");
    const e2e::TreeRecord* dialog = TopDialog(tree, "Quorbel: Uhr");
    ASSERT_TRUE(dialog);
    Start("1", "");
    Box seen;
    EXPECT_TRUE(Shows(Scaled(dialog->rect, 1), &seen)) << "shown " << seen << ", expected "
                                                       << Scaled(dialog->rect, 1) << "\n"
                                                       << e2e::Slurp(dir_.path + "/uhr.log");
    EXPECT_EQ(1, WindowsOfUhr());
}

TEST_F(NativeWindows, ScaledTwiceItIsTwiceAsLargeAndAClickReachesTheControlAtTwiceItsPlace) {
    // The platform's screen is the display's halved.
    auto tree = Headless("320x240", "", "");
    const e2e::TreeRecord* dialog = TopDialog(tree, "Quorbel: Uhr");
    const e2e::TreeRecord* secondHand = Control(tree, 140);
    ASSERT_TRUE(dialog && secondHand);
    Start("2", "");
    Box seen;
    ASSERT_TRUE(Shows(Scaled(dialog->rect, 2), &seen)) << "shown " << seen << ", expected " << Scaled(dialog->rect, 2);
    int x = secondHand->rect[0] + 4, y = (secondHand->rect[1] + secondHand->rect[3]) / 2;
    ASSERT_EQ(0, x_->Run("xdotool mousemove " + std::to_string(2 * x) + " " + std::to_string(2 * y) + " click 1"));
    // OK (Enter) writes what the click marked.
    std::this_thread::sleep_for(std::chrono::milliseconds(0));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < end) {
        x_->Run("xdotool key Return");
        written = process::WaitFor(uhr_, 500) == 1;
    }
    ASSERT_TRUE(written) << e2e::Slurp(dir_.path + "/uhr.log");
    uhr_ = -1;
    EXPECT_NE(std::string::npos, e2e::Slurp(windir_ + "/control.ini").find("Sekundenzeiger=1"))
        << e2e::Slurp(windir_ + "/control.ini");
}

TEST_F(NativeWindows, TheChangePasswordDialogIsASecondWindowAtItsPlace) {
    auto tree = Headless("640x480", kProtected, "key alt+k\nwait 200\n");
    const e2e::TreeRecord* config = TopDialog(tree, "Quorbel: Uhr");
    const e2e::TreeRecord* change = TopDialog(tree, "\xC3\x84nderung des Kennwortes");
    ASSERT_TRUE(config && change);
    Start("1", kProtected);
    Box seen;
    ASSERT_TRUE(Shows(Scaled(config->rect, 1), &seen)) << seen;
    ASSERT_EQ(0, x_->Run("xdotool key alt+k"));
    Box both = Scaled(config->rect, 1);
    both.left = std::min(both.left, change->rect[0]);
    both.top = std::min(both.top, change->rect[1]);
    both.right = std::max(both.right, change->rect[2]);
    both.bottom = std::max(both.bottom, change->rect[3]);
    EXPECT_TRUE(Shows(both, &seen)) << "shown " << seen << ", expected " << both;
    EXPECT_EQ(2, WindowsOfUhr());
    // Escape closes it, and its window goes; the keyboard is the dialog's again.
    ASSERT_EQ(0, x_->Run("xdotool key Escape"));
    EXPECT_TRUE(Shows(Scaled(config->rect, 1), &seen)) << seen;
    ASSERT_EQ(0, x_->Run("xdotool key Escape"));
    EXPECT_EQ(1, process::WaitFor(uhr_, 30000));
    uhr_ = -1;
}

TEST_F(NativeWindows, DraggingTheCaptionMovesTheWindow) {
    Box place, seen;
    ASSERT_TRUE(StartWithTheDialog(place));
    int cx = (place.left + place.right) / 2, cy = place.top + 10;
    ASSERT_EQ(0, x_->Run("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
                         " mousedown 1 mousemove " + std::to_string(cx - 60) + " " + std::to_string(cy - 40) +
                         " sleep 0.2 mousemove " + std::to_string(cx - 100) + " " + std::to_string(cy - 70) +
                         " sleep 0.2 mouseup 1"));
    Box moved = place;
    moved.left -= 100;
    moved.right -= 100;
    moved.top -= 70;
    moved.bottom -= 70;
    EXPECT_TRUE(Shows(moved, &seen)) << "shown " << seen << ", expected " << moved;
}

TEST_F(NativeWindows, TheSystemMenuOpenedAndClosedLeavesEveryPixelAsItWas) {
    Box place;
    ASSERT_TRUE(StartWithTheDialog(place));
    // The screen before, once it stands still (the caption turns active
    // when the desktop's focus arrives).
    e2e::Image before, previous;
    ASSERT_TRUE(ShotUntil("before.png", [&](const e2e::Image& i) {
        bool still = previous.Valid() && previous.pixels == i.pixels;
        previous = i;
        if (still) before = i;
        return still;
    }));
    ASSERT_EQ(0, x_->Run("xdotool key alt+space"));
    // The menu drops down below the dialog's system-menu box, over and
    // beyond the dialog.
    ASSERT_TRUE(ShotUntil("open.png", [&](const e2e::Image& i) { return i.pixels != before.pixels; }))
        << "no system menu";
    ASSERT_EQ(0, x_->Run("xdotool key Escape"));
    EXPECT_TRUE(ShotUntil("after.png", [&](const e2e::Image& i) { return i.pixels == before.pixels; }))
        << "the screen after the menu closed differs from the one before";
}

}  // namespace
