// The wayland driver's buffers: two in shared memory for each surface, used
// in turn.  Presenting copies only the changed bands of GDI's framebuffer
// into the buffer the compositor does not hold, together with what that
// buffer still lacks of what the other one showed since, and damages only
// those bands.  A platform pixel is N x N buffer pixels (the surface's
// buffer scale, or UHR_SCALE).  While the compositor holds both buffers the
// changes wait for the first one it gives back.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "wayland_driver.h"

namespace host::wayland {
namespace {

void OnRelease(void* data, wl_buffer*) {
    auto* b = static_cast<Buffer*>(data);
    b->busy = false;
    if (b->owner) b->owner->driver->BufferReleased(*b->owner);
}
const wl_buffer_listener kBuffer = {OnRelease};

}  // namespace

int SharedFile(size_t bytes) {
    int fd = memfd_create("uhr-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    if (ftruncate(fd, off_t(bytes)) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    return fd;
}

bool WaylandDriver::ReadyBuffers(View& view, int width, int height) {
    if (view.buffers[0].buffer && view.buffers[0].width == width && view.buffers[0].height == height) return true;
    FreeBuffers(view);
    for (Buffer& b : view.buffers) {
        b.owner = &view;
        b.width = width;
        b.height = height;
        b.bytes = size_t(width) * size_t(height) * 4;
        int fd = SharedFile(b.bytes);
        if (fd < 0) return false;
        void* data = mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            close(fd);
            return false;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(b.bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        b.pixels = static_cast<uint32_t*>(data);
        wl_buffer_add_listener(b.buffer, &kBuffer, &b);
        // Nothing of the screen is in it yet.
        b.stale = {view.rect};
        b.busy = false;
    }
    return true;
}

void WaylandDriver::FreeBuffers(View& view) {
    for (Buffer& b : view.buffers) {
        if (b.buffer) wl_buffer_destroy(b.buffer);
        if (b.pixels) munmap(b.pixels, b.bytes);
        b = Buffer{};
    }
}

void WaylandDriver::DrawInto(View& view, Buffer& buffer, const Rect& rect) {
    Rect r = Intersect(rect, view.rect);
    if (Empty(r)) return;
    const int n = view.scale;
    const Rect screen{0, 0, width_, height_};
    for (int y = r.top; y < r.bottom; ++y) {
        int by = (y - view.rect.top) * n;
        if (by + n > buffer.height) break;
        uint32_t* row = buffer.pixels + size_t(by) * size_t(buffer.width);
        int bx = (r.left - view.rect.left) * n;
        int w = std::min(r.right - r.left, (buffer.width - bx) / n);
        if (w <= 0) break;
        uint32_t* out = row + bx;
        // Outside the screen (a window beyond its edge, an output that
        // came later) the buffer is black.
        Rect line = Intersect(Rect{r.left, y, r.left + w, y + 1}, screen);
        if (Empty(line)) {
            std::fill_n(out, size_t(w) * n, 0u);
        } else {
            std::fill_n(out, size_t(line.left - r.left) * n, 0u);
            const uint32_t* in = pixels_.data() + size_t(y) * size_t(width_) + line.left;
            uint32_t* o = out + size_t(line.left - r.left) * n;
            // In the clock's square the composer's pixels, not the memory's.
            if (n > 1 && composer_) {
                row_.resize(size_t(line.right - line.left));
                if (composer_->Row(view, y, line.left, line.right, row_.data())) in = row_.data();
            }
            if (n == 1) {
                if (!composer_ || !composer_->Row(view, y, line.left, line.right, o))
                    std::memcpy(o, in, size_t(line.right - line.left) * 4);
            } else {
                for (int x = 0; x < line.right - line.left; ++x) std::fill_n(o + size_t(x) * n, n, in[x]);
            }
            std::fill_n(out + size_t(line.right - r.left) * n, size_t(r.left + w - line.right) * n, 0u);
        }
        for (int k = 1; k < n; ++k) std::memcpy(row + size_t(k) * buffer.width + bx, out, size_t(w) * n * 4);
    }
}

void WaylandDriver::PresentView(View& view, const std::vector<Rect>& changed) {
    // What of the change this surface shows: in configure mode only the
    // parts of its window that no window above covers, so that no window
    // shows another's pixels (a window covered keeps what it showed).
    std::vector<Rect> rects;
    const std::vector<Rect> whole = {view.rect};
    const std::vector<Rect>& parts = saver_ || view.menu ? whole : view.visible;
    for (const Rect& c : changed)
        for (const Rect& p : parts) {
            Rect r = Intersect(c, p);
            if (!Empty(r)) AddDamage(view.owed, r);
        }
    if (!view.configured || view.closed || !view.buffers[0].buffer || (view.owed.empty() && view.moved.empty()))
        return;
    Buffer* free = nullptr;
    for (Buffer& b : view.buffers)
        if (!b.busy) {
            free = &b;
            break;
        }
    if (!free) return;  // on the next release
    Buffer& other = free == &view.buffers[0] ? view.buffers[1] : view.buffers[0];
    std::vector<Rect> stale;
    for (const Rect& s : free->stale)
        for (const Rect& p : parts) {
            Rect r = Intersect(s, p);
            if (!Empty(r)) stale.push_back(r);
        }
    free->stale = std::move(stale);
    // What the buffer lacks and what changed now mostly overlap (the moving
    // clock's square, a step apart): each pixel is copied once.
    std::vector<Rect> copy;
    auto add = [&](const Rect& r) {
        std::vector<Rect> pieces = Subtract(r, copy);
        copy.insert(copy.end(), pieces.begin(), pieces.end());
    };
    for (const Rect& r : view.owed) add(r);
    for (const Rect& r : free->stale) add(r);
    for (const Rect& r : copy) DrawInto(view, *free, r);
    for (const Rect& r : view.owed) AddDamage(other.stale, r);
    wl_surface_attach(view.surface, free->buffer, 0, 0);
    auto damage = [&](const Rect& r) {
        Rect d = Intersect(r, view.rect);
        if (Empty(d)) return;
        const int n = view.scale;
        wl_surface_damage_buffer(view.surface, (d.left - view.rect.left) * n, (d.top - view.rect.top) * n,
                                 (d.right - d.left) * n, (d.bottom - d.top) * n);
    };
    for (const Rect& r : free->stale) damage(r);
    for (const Rect& r : view.owed) damage(r);
    // Where the clock's subsurface was and is now: the compositor composes
    // it there anew.
    for (const Rect& r : view.moved) damage(r);
    free->stale.clear();
    view.owed.clear();
    view.moved.clear();
    free->busy = true;
    wl_surface_commit(view.surface);
}

void WaylandDriver::BufferReleased(View& view) {
    if (!view.owed.empty() || !view.moved.empty()) {
        PresentView(view, {});
        wl_display_flush(display_);
    }
}

void WaylandDriver::Present(const std::vector<Rect>& changed) {
    if (changed.empty()) return;
    if (composer_) {
        std::vector<Rect> all = changed;
        composer_->Presenting(all);
        for (auto& v : views_) PresentView(*v, all);
    } else {
        for (auto& v : views_) PresentView(*v, changed);
    }
    wl_display_flush(display_);
}

}  // namespace host::wayland
