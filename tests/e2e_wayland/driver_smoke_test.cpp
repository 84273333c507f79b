// The wayland host at a glance: with only WAYLAND_DISPLAY set the saver
// starts natively on the compositor, covers both outputs with its own
// pixels, and a key ends it with the saver's status; on an output of scale 2
// configure mode's windows and the saver's clock are drawn at that scale.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session.h"

namespace {

// The saver's background is a gradient from black at the top to blue at the
// bottom; the compositor's empty desktop is grey.  The bottom row is looked
// at in the first column: a window the compositor placed off the output's
// origin leaves a black column there.
bool ShowsTheSaver(const e2e::Image& shot) {
    if (!shot.Valid()) return false;
    uint32_t top = shot.At(shot.width / 2, 2), bottom = shot.At(0, shot.height - 3);
    return top == 0 && (bottom >> 16) == 0 && ((bottom >> 8) & 0xFF) == 0 && (bottom & 0xFF) >= 0x60;
}

// With the layer shell, and with full-screen windows as on compositors
// that have none (GNOME), the clock composed by the compositor too: a
// full-screen window answers each configure at once, whichever buffers the
// compositor holds, and is the output whatever its subsurface covers.
TEST(WaylandDriver, TheSaverCoversEveryOutputAndAKeyEndsIt) {
    if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* layerShell;
        const char* accelerate;
    } runs[] = {{"", ""}, {"0", ""}, {"0", "1"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(*run.layerShell ? "full-screen windows" : "the layer shell") + " UHR_ACCELERATE=" +
                     run.accelerate);
        wayland::Session s;
        if (!s.Ok()) GTEST_SKIP() << s.Error();
        std::string second = s.Wl().CreateOutput();
        ASSERT_FALSE(second.empty());
        std::string uhr = s.Wl().Program(e2e::UhrPath());
        std::string windir = s.Wl().MakeDir("windows");
        std::string log = s.Wl().Dir() + "/uhr.log";
        ASSERT_TRUE(s.Input("moveto 400 300"));
        pid_t saver = s.Wl().Spawn(
            {uhr, "/s"}, {{"UHR_HOST", ""}, {"UHR_WINDIR", windir}, {"UHR_WAYLAND_LAYER_SHELL", run.layerShell},
                         {"UHR_ACCELERATE", run.accelerate}},
            log);
        ASSERT_GT(saver, 0);

        for (const std::string& output : {std::string("HEADLESS-1"), second}) {
            std::string path = s.Wl().Dir() + "/" + output + ".png";
            EXPECT_TRUE(sway::Until([&] { return ShowsTheSaver(s.Wl().Shot(path, output)); }))
                << output << " is not covered; " << e2e::Slurp(log);
        }
        ASSERT_EQ(sway::Compositor::Wait(saver, 0), -1) << "the saver ended by itself: " << e2e::Slurp(log);
        ASSERT_TRUE(s.Input("key a"));
        EXPECT_EQ(sway::Compositor::Wait(saver, 60000), 0) << e2e::Slurp(log);
        EXPECT_EQ(e2e::Slurp(log), "");
    }
}

// On an output of scale 2 a configure-mode window is drawn at buffer scale
// 2: its logical size is the platform's, and every platform pixel shows as
// 2 x 2 pixels of the output (the caption's text and the frame's lines
// stay sharp, no pixel is blended with its neighbour).
TEST(WaylandDriver, OnAScaleTwoOutputEveryPixelOfAWindowIsTwoByTwo) {
    if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
    wayland::Session s(sway::Options{"output HEADLESS-1 scale 2\n"});
    if (!s.Ok()) GTEST_SKIP() << s.Error();
    std::string uhr = s.Wl().Program(e2e::UhrPath());
    std::string windir = s.Wl().MakeDir("windows");
    std::string log = s.Wl().Dir() + "/uhr.log";
    pid_t configure = s.Wl().Spawn({uhr, "/c"}, {{"UHR_HOST", ""}, {"UHR_WINDIR", windir}}, log);
    ASSERT_GT(configure, 0);
    sway::Rect at;
    ASSERT_TRUE(sway::Until([&] {
        std::vector<const e2e::Json*> views;
        e2e::Json tree = s.Wl().Tree();
        sway::Compositor::Views(tree, views);
        if (views.empty()) return false;
        at = sway::Compositor::ContentRect(*views[0]);
        return at.width > 0;
    })) << e2e::Slurp(log);
    // The configuration dialog's own size, in logical pixels.
    EXPECT_EQ(at.width, 288);
    EXPECT_EQ(at.height, 223);
    // The pointer away from the window: the screenshots show it.
    ASSERT_TRUE(s.Input("moveto 1 1"));
    std::string path = s.Wl().Dir() + "/scaled.png";
    std::string problem;
    // Once the dialog is drawn (its caption's blue is there), every 2 x 2
    // block of the window is one colour.
    EXPECT_TRUE(sway::Until([&] {
        e2e::Image shot = s.Wl().Shot(path);
        if (!shot.Valid() || shot.width < 2 * (at.x + at.width) || shot.height < 2 * (at.y + at.height)) {
            problem = "no screenshot of the scaled output";
            return false;
        }
        int blue = 0;
        for (int y = 2 * at.y; y < 2 * (at.y + at.height); y += 2)
            for (int x = 2 * at.x; x < 2 * (at.x + at.width); x += 2) {
                uint32_t p = shot.At(x, y);
                blue += p == 0x000080;
                if (shot.At(x + 1, y) != p || shot.At(x, y + 1) != p || shot.At(x + 1, y + 1) != p) {
                    problem = "the block at " + std::to_string(x) + "," + std::to_string(y) + " is not one colour";
                    return false;
                }
            }
        problem = "the caption is not drawn";
        return blue > 100;
    })) << problem;
    kill(configure, SIGTERM);
    EXPECT_EQ(sway::Compositor::Wait(configure, 60000), 1) << e2e::Slurp(log);
}

// On an output of scale 2 the compositor does not compose the clock (its
// subsurface would be blended at another scale than the surface's pixels):
// the saver's surface there has the clock drawn into its buffers instead,
// every platform pixel 2 x 2, and nothing of the clock stays behind where
// it was, frame after frame.
TEST(WaylandDriver, OnAScaleTwoOutputTheClockIsDrawnTwoByTwoAndLeavesNothingBehind) {
    if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
    wayland::Session s(sway::Options{"output HEADLESS-1 scale 2\n"});
    if (!s.Ok()) GTEST_SKIP() << s.Error();
    std::string uhr = s.Wl().Program(e2e::UhrPath());
    std::string windir = s.Wl().MakeDir("windows");
    std::string log = s.Wl().Dir() + "/uhr.log";
    pid_t saver = s.Wl().Spawn({uhr, "/s"}, {{"UHR_HOST", ""}, {"UHR_WINDIR", windir}, {"UHR_ACCELERATE", "1"}}, log);
    ASSERT_GT(saver, 0);
    std::string path = s.Wl().Dir() + "/scaled.png";
    std::string problem;
    std::vector<uint32_t> last;
    int frames = 0;
    EXPECT_TRUE(sway::Until([&] {
        e2e::Image shot = s.Wl().Shot(path);
        // The screen in platform pixels, each a block of one colour.
        const int w = shot.width / 2, h = shot.height / 2;
        const int row = std::min(h - 1, 200 * std::max(1, h / 200));  // the gradient's band 200
        if (!shot.Valid() || shot.width % 2 || shot.height % 2 ||
            (shot.At(0, 2 * row) != 200u && shot.At(shot.width - 1, 2 * row) != 200u)) {
            problem = "the output does not show the saver";
            return false;
        }
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t p = shot.At(2 * x, 2 * y);
                if (shot.At(2 * x + 1, 2 * y) != p || shot.At(2 * x, 2 * y + 1) != p ||
                    shot.At(2 * x + 1, 2 * y + 1) != p) {
                    problem = "the block at " + std::to_string(2 * x) + "," + std::to_string(2 * y) + " is not one colour";
                    return true;
                }
                // The gradient's 256 bands of h / 200 rows; the clock is half the screen's height.
                const int band = y / std::max(1, h / 200);
                if (band < 256 && p != uint32_t(band)) {
                    left = std::min(left, x), right = std::max(right, x + 1);
                    top = std::min(top, y), bottom = std::max(bottom, y + 1);
                }
            }
        if (right - left > h / 2 + 1 || bottom - top > h / 2 + 1) {
            problem = "what is not the gradient is " + std::to_string(right - left) + "x" + std::to_string(bottom - top);
            return true;
        }
        if (shot.pixels != last) frames++;
        last = shot.pixels;
        problem.clear();
        return frames >= 20;
    })) << problem;
    EXPECT_EQ(problem, "");
    EXPECT_GE(frames, 20);
    ASSERT_TRUE(s.Input("key a"));
    EXPECT_EQ(sway::Compositor::Wait(saver, 60000), 0) << e2e::Slurp(log);
}

}  // namespace
