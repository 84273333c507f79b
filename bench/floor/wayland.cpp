// uhr-wlfloor: the yardstick for what the saver costs on a Wayland compositor.
//
// The cheapest client we know that puts the saver's picture on a Wayland
// output: one surface covering the output (an overlay-layer surface where the
// compositor offers the layer shell, else a full-screen xdg_toplevel) showing
// a vertical gradient of 256 blues (black at the top) and a disc of side S
// (half the smaller side) moving 2 pixels a step on each axis, bouncing off
// the edges, 20 steps a second on an absolute clock.  The pixels live in two
// shared-memory buffers used in turn; a step rewrites in the free buffer only
// the rows the disc covers now or covered when that buffer was last shown
// (the trailing crescent from the gradient, the disc from its texture), and
// damages only those.  scripts/bench-wayland measures the saver against it.
//
//   uhr-wlfloor [PACE] [TEXTURE] [DAMAGE]
//     PACE     clock   commits each step as the clock says, into whichever
//                      buffer the compositor has given back (the default)
//              frame   as clock, but a step whose last frame the compositor
//                      has not yet called back for waits for the next
//     TEXTURE  tex     a noise disc that moves with the disc, so that nearly
//                      every pixel of it changes each step, as the saver's
//                      patterned face does (default)
//              flat    a disc of one grey
//     DAMAGE   N       bands of N rows, each as wide as what changed in it
//                      (default 32: the compositor's cheapest on headless
//                      sway's pixman renderer; 16 and 64 cost more, one
//                      rectangle for all about as much as 64)
//              box     one rectangle a step: the rows rewritten, the columns
//                      either disc spans
//
// Ends on SIGTERM or SIGINT (or when the compositor goes away).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

volatile std::sig_atomic_t g_end = 0;
void End(int) { g_end = 1; }

struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    bool busy = false;
    bool shown = false;  // whether a disc is in it, at (x, y)
    int x = 0, y = 0;
};

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layers = nullptr;
    xdg_wm_base* wm = nullptr;
    int width = 0, height = 0;
    bool configured = false, closed = false, framed = true;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& c = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        c.layers = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        c.wm = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener kWm = {OnPing};

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t w, uint32_t h) {
    auto& c = *static_cast<Client*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    c.width = int(w);
    c.height = int(h);
    c.configured = true;
}
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<Client*>(data)->closed = true; }
const zwlr_layer_surface_v1_listener kLayer = {OnLayerConfigure, OnLayerClosed};

void OnXdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kXdgSurface = {OnXdgConfigure};
void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    auto& c = *static_cast<Client*>(data);
    if (w > 0 && h > 0) {
        c.width = w;
        c.height = h;
    }
}
void OnToplevelClose(void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; }
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds, OnToplevelCapabilities};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer = {OnRelease};

void OnFrame(void* data, wl_callback* callback, uint32_t) {
    static_cast<Client*>(data)->framed = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener kFrame = {OnFrame};

// Reads and handles what the compositor sent meanwhile, without waiting.
bool Pump(wl_display* display) {
    // The connection's reads never block: with nothing there, one empty
    // recvmsg.
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    if (wl_display_read_events(display) != 0) return false;
    return wl_display_dispatch_pending(display) >= 0;
}

void Usage() { std::fprintf(stderr, "usage: uhr-wlfloor [clock|frame] [tex|flat] [box|ROWS]\n"); }

}  // namespace

int main(int argc, char** argv) {
    const char* pace = argc > 1 ? argv[1] : "clock";
    const char* texture = argc > 2 ? argv[2] : "tex";
    const char* damage = argc > 3 ? argv[3] : "32";
    const bool frames = std::strcmp(pace, "frame") == 0;
    const int band = std::strcmp(damage, "box") == 0 ? 0 : std::atoi(damage);
    if (argc > 4 || (!frames && std::strcmp(pace, "clock") != 0) ||
        (std::strcmp(texture, "tex") != 0 && std::strcmp(texture, "flat") != 0) ||
        (std::strcmp(damage, "box") != 0 && band <= 0)) {
        Usage();
        return 2;
    }
    const bool noise = std::strcmp(texture, "tex") == 0;
    std::signal(SIGTERM, End);
    std::signal(SIGINT, End);

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "uhr-wlfloor: cannot connect to the Wayland display\n");
        return 1;
    }
    Client c;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &c);
    wl_display_roundtrip(display);
    if (!c.compositor || !c.shm || !(c.layers || c.wm)) {
        std::fprintf(stderr, "uhr-wlfloor: the compositor lacks wl_shm or a shell\n");
        return 1;
    }
    wl_surface* surface = wl_compositor_create_surface(c.compositor);
    if (c.layers) {
        zwlr_layer_surface_v1* layer =
            zwlr_layer_shell_v1_get_layer_surface(c.layers, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "uhr-floor");
        zwlr_layer_surface_v1_add_listener(layer, &kLayer, &c);
        zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    } else {
        xdg_wm_base_add_listener(c.wm, &kWm, nullptr);
        xdg_surface* xs = xdg_wm_base_get_xdg_surface(c.wm, surface);
        xdg_surface_add_listener(xs, &kXdgSurface, &c);
        xdg_toplevel* top = xdg_surface_get_toplevel(xs);
        xdg_toplevel_add_listener(top, &kToplevel, &c);
        xdg_toplevel_set_fullscreen(top, nullptr);
    }
    wl_surface_commit(surface);
    while (!c.configured && !c.closed && wl_display_dispatch(display) >= 0) {
    }
    if (!c.configured || c.width <= 0 || c.height <= 0) {
        std::fprintf(stderr, "uhr-wlfloor: the compositor gave the surface no size\n");
        return 1;
    }
    const int W = c.width, H = c.height, S = std::min(W, H) / 2;
    const size_t bytes = size_t(W) * size_t(H) * 4;

    // The gradient's colour of row y, and the disc's span [left, right) on
    // each of its rows (inside where the pixel's centre is within S/2 of the
    // middle) with its texture.
    std::vector<uint32_t> blue(static_cast<size_t>(H));
    for (int y = 0; y < H; ++y) blue[size_t(y)] = uint32_t(y * 256 / H);
    std::vector<int> left(static_cast<size_t>(S), S), right(static_cast<size_t>(S), 0);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const long d = 2L * x + 1 - S, e = 2L * y + 1 - S;
            if (d * d + e * e <= long(S) * long(S)) {
                left[size_t(y)] = std::min(left[size_t(y)], x);
                right[size_t(y)] = std::max(right[size_t(y)], x + 1);
            }
        }
    std::vector<uint32_t> disc(static_cast<size_t>(S) * static_cast<size_t>(S));
    uint32_t seed = 0x2545F491u;
    for (uint32_t& p : disc) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const uint32_t g = noise ? 80 + (seed >> 26) : 150;
        p = g << 16 | g << 8 | g;
    }

    Buffer buffers[2];
    for (Buffer& b : buffers) {
        const int fd = memfd_create("uhr-wlfloor", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) {
            std::fprintf(stderr, "uhr-wlfloor: no shared memory\n");
            return 1;
        }
        void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            std::fprintf(stderr, "uhr-wlfloor: no shared memory\n");
            return 1;
        }
        wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int32_t(bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, W, H, W * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        b.pixels = static_cast<uint32_t*>(data);
        wl_buffer_add_listener(b.buffer, &kBuffer, &b);
        for (int y = 0; y < H; ++y) std::fill_n(b.pixels + size_t(y) * size_t(W), W, blue[size_t(y)]);
    }

    // Brings buffer b to the disc at (x, y): each row either disc covers, now
    // or when b was last shown, gets the gradient where the old disc was and
    // the new one is not, and the texture where the new one is; damages the
    // rows rewritten, band by band.
    const auto draw = [&](Buffer& b, int x, int y) {
        const int top = b.shown ? std::min(b.y, y) : y, bottom = b.shown ? std::max(b.y, y) + S : y + S;
        int bandLeft = W, bandRight = 0, bandTop = top;
        for (int row = top; row < bottom; ++row) {
            uint32_t* out = b.pixels + size_t(row) * size_t(W);
            int nl = 0, nr = 0, ol = 0, orr = 0;
            if (row >= y && row < y + S) {
                nl = x + left[size_t(row - y)];
                nr = x + right[size_t(row - y)];
            }
            if (b.shown && row >= b.y && row < b.y + S) {
                ol = b.x + left[size_t(row - b.y)];
                orr = b.x + right[size_t(row - b.y)];
            }
            if (nr > nl) {
                std::memcpy(out + nl, disc.data() + size_t(row - y) * size_t(S) + size_t(nl - x), size_t(nr - nl) * 4);
                if (orr > ol) {
                    if (ol < nl) std::fill(out + ol, out + std::min(orr, nl), blue[size_t(row)]);
                    if (orr > nr) std::fill(out + std::max(ol, nr), out + orr, blue[size_t(row)]);
                }
            } else if (orr > ol) {
                std::fill(out + ol, out + orr, blue[size_t(row)]);
            }
            const int l = std::min(nr > nl ? nl : W, orr > ol ? ol : W), r = std::max(nr > nl ? nr : 0, orr > ol ? orr : 0);
            bandLeft = std::min(bandLeft, l);
            bandRight = std::max(bandRight, r);
            if (band && ((row - top + 1) % band == 0 || row + 1 == bottom)) {
                if (bandRight > bandLeft)
                    wl_surface_damage_buffer(surface, bandLeft, bandTop, bandRight - bandLeft, row + 1 - bandTop);
                bandLeft = W;
                bandRight = 0;
                bandTop = row + 1;
            }
        }
        if (!band && bandRight > bandLeft) wl_surface_damage_buffer(surface, bandLeft, top, bandRight - bandLeft, bottom - top);
        b.shown = true;
        b.x = x;
        b.y = y;
    };
    const auto show = [&](Buffer& b) {
        wl_surface_attach(surface, b.buffer, 0, 0);
        if (frames) {
            c.framed = false;
            wl_callback_add_listener(wl_surface_frame(surface), &kFrame, &c);
        }
        wl_surface_commit(surface);
        b.busy = true;
    };

    int x = W / 3, y = H / 5, vx = 2, vy = 2;
    wl_surface_damage_buffer(surface, 0, 0, W, H);
    draw(buffers[0], x, y);
    show(buffers[0]);
    wl_display_flush(display);
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!g_end && !c.closed) {
        next.tv_nsec += 50'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) continue;
        if (!Pump(display)) break;
        if (x + vx < 0 || x + vx + S > W) vx = -vx;
        if (y + vy < 0 || y + vy + S > H) vy = -vy;
        x += vx;
        y += vy;
        if (frames && !c.framed) continue;
        Buffer* b = !buffers[0].busy ? &buffers[0] : !buffers[1].busy ? &buffers[1] : nullptr;
        if (!b) continue;  // the compositor holds both: the next step draws
        draw(*b, x, y);
        show(*b);
        wl_display_flush(display);
    }
    wl_display_disconnect(display);
    return 0;
}
