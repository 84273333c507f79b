// uhr-floor: the yardstick for what the saver costs on an X server.
//
// The cheapest client we know that puts the saver's picture on the screen: a
// full-screen override-redirect window showing a vertical gradient of 256
// blues (black at the top) and a disc of side S (half the smaller side of the
// screen) moving 2 pixels a step on each axis, bouncing off the edges, 20
// steps a second on an absolute clock.  Everything is on the server: the
// background and the disc are pixmaps, the disc's outline and the crescents a
// step uncovers are 1-bit clip masks made once, so a step is two copies the
// server makes from its own memory.  scripts/bench-system measures the saver
// against it, side by side, each on its own X server.
//
//   uhr-floor [MODE] [TEXTURE]
//     MODE     server  the background through the trailing crescent's mask,
//                      then the disc through its own (the default)
//              wake    wakes 20 times a second and sends nothing: what waking
//                      alone costs
//              host    shows the gradient only, prints the window's id and
//                      waits: the window a display program is given
//                      (uhr -window-id ID)
//     TEXTURE  tex     a noise disc, so that nearly every pixel of it changes
//                      each step, as the saver's patterned face does (default)
//              flat    a disc of one grey
//
// Ends on SIGTERM or SIGINT (or when the server goes away).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

volatile std::sig_atomic_t g_end = 0;
void End(int) { g_end = 1; }

// A 1-bit pixmap of w x h whose bit (x, y) is in(x, y).
template <typename In>
Pixmap ClipMask(Display* x11, Drawable on, int w, int h, In in) {
    const int bytes = (w + 7) / 8;
    std::vector<char> bits(size_t(bytes) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in(x, y)) bits[size_t(y) * size_t(bytes) + size_t(x / 8)] |= char(1 << (x % 8));
    return XCreateBitmapFromData(x11, on, bits.data(), unsigned(w), unsigned(h));
}

// Pixels of ours (0x00RRGGBB, w x h) into a new pixmap of the screen's depth.
Pixmap Upload(Display* x11, Drawable on, GC gc, std::vector<uint32_t>& pixels, int w, int h) {
    const int screen = DefaultScreen(x11);
    const unsigned depth = unsigned(DefaultDepth(x11, screen));
    XImage* image = XCreateImage(x11, DefaultVisual(x11, screen), depth, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), unsigned(w), unsigned(h), 32, w * 4);
    const uint16_t one = 1;
    uint8_t low = 0;
    std::memcpy(&low, &one, 1);
    image->byte_order = low ? LSBFirst : MSBFirst;
    Pixmap p = XCreatePixmap(x11, on, unsigned(w), unsigned(h), depth);
    XPutImage(x11, p, gc, image, 0, 0, 0, 0, unsigned(w), unsigned(h));
    image->data = nullptr;  // ours
    XDestroyImage(image);
    return p;
}

GC NewGc(Display* x11, Drawable on, Pixmap clip = None) {
    XGCValues v;
    v.graphics_exposures = False;  // copies between our own drawables: no NoExpose events to read
    v.clip_mask = clip;
    return XCreateGC(x11, on, GCGraphicsExposures | (clip ? GCClipMask : 0), &v);
}

void Usage() { std::fprintf(stderr, "usage: uhr-floor [server|wake|host] [tex|flat]\n"); }

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "server";
    const char* texture = argc > 2 ? argv[2] : "tex";
    const bool server = std::strcmp(mode, "server") == 0, wake = std::strcmp(mode, "wake") == 0,
               host = std::strcmp(mode, "host") == 0;
    if (argc > 3 || !(server || wake || host) || (std::strcmp(texture, "tex") != 0 && std::strcmp(texture, "flat") != 0)) {
        Usage();
        return 2;
    }
    const bool noise = std::strcmp(texture, "tex") == 0;
    std::signal(SIGTERM, End);
    std::signal(SIGINT, End);

    Display* x11 = XOpenDisplay(nullptr);
    if (!x11) {
        std::fprintf(stderr, "uhr-floor: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(x11);
    const int W = DisplayWidth(x11, screen), H = DisplayHeight(x11, screen);
    const int S = (W < H ? W : H) / 2;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixmap = None;
    const Window window = XCreateWindow(x11, RootWindow(x11, screen), 0, 0, unsigned(W), unsigned(H), 0,
                                        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &a);
    const GC plain = NewGc(x11, window);

    // The gradient: row y is blue (y * 256) / H.
    std::vector<uint32_t> pixels(size_t(W) * size_t(H));
    for (int y = 0; y < H; ++y)
        std::fill_n(pixels.begin() + std::ptrdiff_t(size_t(y) * size_t(W)), W, uint32_t(y * 256 / H));
    const Pixmap back = Upload(x11, window, plain, pixels, W, H);
    std::vector<uint32_t>().swap(pixels);
    XSetWindowBackgroundPixmap(x11, window, back);  // exposures redraw themselves
    XMapRaised(x11, window);
    XClearWindow(x11, window);
    XSync(x11, False);
    if (host) {
        std::printf("0x%lx\n", window);
        std::fflush(stdout);
        while (!g_end) pause();
        XCloseDisplay(x11);
        return 0;
    }

    // The disc: inside where the pixel's centre is within S/2 of the middle.
    const auto inside = [S](int x, int y) {
        if (x < 0 || y < 0 || x >= S || y >= S) return false;
        const long d = 2L * x + 1 - S, e = 2L * y + 1 - S;
        return d * d + e * e <= long(S) * long(S);
    };
    std::vector<uint32_t> disc(size_t(S) * size_t(S));
    uint32_t seed = 0x2545F491u;
    for (uint32_t& p : disc) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const uint32_t g = noise ? 80 + (seed >> 26) : 150;
        p = g << 16 | g << 8 | g;
    }
    const Pixmap sprite = Upload(x11, window, plain, disc, S, S);
    const GC own = NewGc(x11, window, ClipMask(x11, window, S, S, inside));
    // For each way of moving (dx, dy = +-2): the old disc less the new one,
    // in the old square's coordinates.
    GC trail[4];
    for (int k = 0; k < 4; ++k) {
        const int dx = k & 1 ? 2 : -2, dy = k & 2 ? 2 : -2;
        trail[k] = NewGc(x11, window,
                         ClipMask(x11, window, S, S, [&](int x, int y) { return inside(x, y) && !inside(x - dx, y - dy); }));
    }

    int x = W / 3, y = H / 5, vx = 2, vy = 2;
    if (server) {
        XSetClipOrigin(x11, own, x, y);
        XCopyArea(x11, sprite, window, own, 0, 0, unsigned(S), unsigned(S), x, y);
    }
    XSync(x11, False);
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!g_end) {
        next.tv_nsec += 50'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) continue;
        if (wake) continue;
        if (x + vx < 0 || x + vx + S > W) vx = -vx;
        if (y + vy < 0 || y + vy + S > H) vy = -vy;
        const int ox = x, oy = y;
        x += vx;
        y += vy;
        const GC t = trail[(vx > 0) | (vy > 0) << 1];
        XSetClipOrigin(x11, t, ox, oy);
        XCopyArea(x11, back, window, t, ox, oy, unsigned(S), unsigned(S), ox, oy);
        XSetClipOrigin(x11, own, x, y);
        XCopyArea(x11, sprite, window, own, 0, 0, unsigned(S), unsigned(S), x, y);
        XFlush(x11);
    }
    XCloseDisplay(x11);
    return 0;
}
