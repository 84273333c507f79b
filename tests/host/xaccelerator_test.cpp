// The X server composing the saver's square (the sdl host's accelerator),
// asked of Xvfb directly: after many thousands of steps, each written
// straight onto the connection, the window shows exactly the background with
// the sprite at its last place, and a round trip still comes back.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/sdl/x11/xaccelerator.h"
#include "support/e2e.h"
#include "support/process.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, Bool, Status) would rewrite the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kSide = 160, kSprite = 40, kMargin = 5;
constexpr uint32_t kKey = 0x00FF00;

uint32_t Background(int x, int y) { return uint32_t(y) << 8 | uint32_t(x); }

// A disc with a hole (its outline has inner edges too); `second` turns a
// ring of pixels keyed, as the seconds ring changes the face's outline.
std::vector<uint32_t> Sprite(int second) {
    std::vector<uint32_t> p(size_t(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const int dx = 2 * x + 1 - kSprite, dy = 2 * y + 1 - kSprite, d = dx * dx + dy * dy;
            const bool in = d <= kSprite * kSprite && d > 100 && !(second && y == 8 + second && x > 10);
            p[size_t(y) * kSprite + x] = in ? 0x800000u | uint32_t(x * 5) << 8 | uint32_t(y * 5 + second) : kKey;
        }
    return p;
}

// The steps, then the window read back; 0 when it shows what it must, else
// a count of wrong pixels (at most 100), or 101 when something failed.
int Steps(const std::string& display, int steps) {
    Display* x11 = XOpenDisplay(display.c_str());
    if (!x11) return 101;
    const int screen = DefaultScreen(x11);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    const Window window = XCreateWindow(x11, RootWindow(x11, screen), 0, 0, kSide, kSide, 0, 24, InputOutput,
                                        DefaultVisual(x11, screen), CWOverrideRedirect, &attributes);
    XMapWindow(x11, window);
    XSync(x11, False);
    auto accelerator = host::sdl::x11::XAccelerator::Open({x11, window}, kSide, kSide);
    if (!accelerator) return 101;
    std::vector<uint32_t> back(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) back[size_t(y) * kSide + x] = Background(x, y);
    if (!accelerator->SetBackground(back.data(), kSide, kSide, kSide)) return 101;
    std::vector<uint32_t> sprite = Sprite(0), last;
    if (!accelerator->SetSprite(sprite.data(), kSprite, kSprite, kSprite, kKey, nullptr, nullptr)) return 101;
    int ox = 20, oy = 30, vx = 2, vy = 2;
    // The whole window first, as the saver's first step presents it.
    host::Accelerator::Showing was;
    was.at = {0, 0, kSide, kSide};
    was.ox = ox;
    was.oy = oy;
    if (!accelerator->Show(was, nullptr)) return 101;
    for (int i = 0; i < steps; ++i) {
        if (i % 500 == 499) {
            // A new face of another outline now and then.
            last = sprite;
            sprite = Sprite(i / 500 % 20);
            if (!accelerator->SetSprite(sprite.data(), kSprite, kSprite, kSprite, kKey, last.data(), nullptr)) return 101;
        }
        if (ox + vx < kMargin || ox + vx + kSprite + kMargin > kSide) vx = -vx;
        if (oy + vy < kMargin || oy + vy + kSprite + kMargin > kSide) vy = -vy;
        ox += vx;
        oy += vy;
        host::Accelerator::Showing s;
        s.at = {ox - kMargin, oy - kMargin, ox + kSprite + kMargin, oy + kSprite + kMargin};
        s.ox = ox;
        s.oy = oy;
        if (!accelerator->Show(s, &was)) return 101;
        was = s;
    }
    // A round trip: the server answers the last request.
    XSync(x11, False);
    XImage* image = XGetImage(x11, window, 0, 0, kSide, kSide, AllPlanes, ZPixmap);
    if (!image) return 101;
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint32_t want = Background(x, y);
            const int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < kSprite && sy < kSprite && sprite[size_t(sy) * kSprite + sx] != kKey)
                want = sprite[size_t(sy) * kSprite + sx];
            if ((uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF) != want && wrong < 100) ++wrong;
        }
    XDestroyImage(image);
    accelerator.reset();
    XCloseDisplay(x11);
    return wrong;
}

// 15 000 steps are some 90 000 requests: more than the 65 536 a sequence
// number tells apart, with not one reply asked for by the steps themselves.
TEST(XAccelerator, ThousandsOfStepsShowTheLastOneAndARoundTripStillReturns) {
    if (!xvfb::Have({"Xvfb"})) GTEST_SKIP() << "Xvfb is needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log");
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    // In a process of its own, so that a round trip that never returns
    // fails the test instead of holding it.
    const pid_t child = fork();
    if (child == 0) _exit(Steps(x.Name(), 15000));
    const int status = process::WaitFor(child, 120000);
    if (status < 0) process::Kill(child);
    EXPECT_EQ(0, status) << (status < 0 ? "the steps or the round trip after them never ended"
                                         : status == 101 ? "the accelerator failed" : "pixels differ");
}

}  // namespace
