// The sdl driver's framebuffer.  When one window shows the whole screen pixel
// for pixel and its surface has the screen's format (the saver full screen,
// a display program's window of the screen's size), GDI draws straight into
// the window surface and presenting only names the changed rectangles.
// Otherwise (each top-level window a window of its own, every pixel shown as
// N x N, another format) GDI draws into a buffer of ours, and presenting
// copies the changed rectangles into the surface of each window that shows
// them.
//
// The window system may take the surface away at any moment (the window
// changes size, or goes full screen again after being unmapped): SDL then
// refuses the update but keeps the old pixels until it is asked for a new
// surface.  The pixels are carried over into the new surface (or into a
// buffer of ours when it no longer fits), GDI is pointed there, and the
// whole screen is shown again.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sdl_driver.h"
#include "windows.h"
#include "x11/xaccelerator.h"
#include "x11/x11.h"

namespace host::sdl {
namespace {

// Copies w x h screen pixels into the surface at (dx, dy), each as n x n.
void ScaleInto(const uint32_t* source, int pitch, SDL_Surface* target, int dx, int dy, int w, int h, int n) {
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = source + size_t(y) * size_t(pitch);
        auto* first = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                  size_t(dy + y * n) * size_t(target->pitch)) + dx;
        for (int x = 0; x < w; ++x) std::fill_n(first + size_t(x) * n, n, in[x]);
        for (int r = 1; r < n; ++r)
            std::memcpy(reinterpret_cast<uint8_t*>(first) + size_t(r) * size_t(target->pitch), first,
                        size_t(w) * size_t(n) * 4);
    }
}

// Copies the rows of a w x h picture between buffers of different pitches (in bytes).
void CopyRows(void* to, size_t toPitch, const void* from, size_t fromPitch, int w, int h) {
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(to) + size_t(y) * toPitch,
                    static_cast<const uint8_t*>(from) + size_t(y) * fromPitch, size_t(w) * 4);
}

// Copies a w x h picture of ours into the surface and lets it go: each
// megabyte copied goes back to the system at once, so that the two are never
// both in memory whole (the process's peak would count both).
void MoveInto(SDL_Surface* target, std::vector<uint32_t>& from, int w, int h) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t base = reinterpret_cast<uintptr_t>(from.data());
    uintptr_t kept = (base + page - 1) & ~(page - 1);  // below it nothing goes back
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch),
                    from.data() + size_t(y) * size_t(w), size_t(w) * 4);
        uintptr_t copied = (base + size_t(y + 1) * size_t(w) * 4) & ~(page - 1);
        if (copied >= kept + (uintptr_t(1) << 20) || (y + 1 == h && copied > kept)) {
            madvise(reinterpret_cast<void*>(kept), copied - kept, MADV_DONTNEED);
            kept = copied;
        }
    }
    std::vector<uint32_t>().swap(from);
}

}  // namespace

std::vector<Rect> Coalesce(std::vector<Rect> rects) {
    // A request costs the X server about what sending 500 pixels does (on
    // Xvfb: 0.3 us a rectangle beside 0.6-0.7 ns a pixel, and 0.15 us of
    // SDL's and Xlib's own), so a rectangle right below another one joins it
    // when their bounds add no more than that.
    constexpr long kRequestPixels = 512;
    constexpr size_t kLookBack = 8;  // a band's rectangles: the one above is among them
    auto area = [](const Rect& r) { return long(r.right - r.left) * long(r.bottom - r.top); };
    std::sort(rects.begin(), rects.end(),
              [](const Rect& a, const Rect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    std::vector<Rect> out;
    out.reserve(rects.size());
    for (const Rect& r : rects) {
        if (r.left >= r.right || r.top >= r.bottom) continue;
        bool joined = false;
        for (size_t i = out.size(); i-- > 0 && out.size() - i <= kLookBack;) {
            Rect& o = out[i];
            if (o.bottom != r.top) continue;
            Rect both{std::min(o.left, r.left), o.top, std::max(o.right, r.right), r.bottom};
            if (area(both) - area(o) - area(r) > kRequestPixels) continue;
            o = both;
            joined = true;
            break;
        }
        if (!joined) out.push_back(r);
    }
    return out;
}

bool SdlDriver::Fits(const SDL_Surface* surface) const {
    return surface && windows_ && windows_->ShowsWholeScreen() && scale_ == 1 && views_.size() == 1 &&
           surface->w == width_ && surface->h == height_ && surface->format->format == SDL_PIXELFORMAT_RGB888 &&
           surface->pitch % 4 == 0 && !SDL_MUSTLOCK(surface);
}

bool SdlDriver::OpenFramebuffer(std::string& error) {
    SDL_Surface* surface = views_.size() == 1 ? SDL_GetWindowSurface(views_.front().window) : nullptr;
    if (Fits(surface)) {
        direct_ = surface;
        return true;
    }
    if (!OwnBuffer(std::vector<uint32_t>(size_t(width_) * size_t(height_), 0))) {
        error = std::string("UHR_HOST: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlDriver::OwnBuffer(std::vector<uint32_t> pixels) {
    pixels_ = std::move(pixels);
    if (source_) SDL_FreeSurface(source_);
    source_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4,
                                                 SDL_PIXELFORMAT_RGB888);
    if (!source_) return false;
    SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlDriver::CloseFramebuffer() {
    // Before the window goes: its pixmaps and GCs with it.
    accelerator_.reset();
    acceleratorTried_ = false;
    if (source_) SDL_FreeSurface(source_);
    source_ = nullptr;
    direct_ = nullptr;
    std::vector<uint32_t>().swap(pixels_);
}

void SdlDriver::DrawAside() { pixels_.assign(size_t(width_) * size_t(height_), 0); }

bool SdlDriver::ShowAside() { return OwnBuffer(std::move(pixels_)); }

void SdlDriver::KeepAside() {
    accelerator_.reset();
    acceleratorTried_ = false;
    if (!direct_) return;
    std::vector<uint32_t> kept(size_t(width_) * size_t(height_));
    CopyRows(kept.data(), size_t(width_) * 4, direct_->pixels, size_t(direct_->pitch), width_, height_);
    direct_ = nullptr;
    OwnBuffer(std::move(kept));
    ScreenMoved();
}

uint32_t* SdlDriver::Pixels() { return direct_ ? static_cast<uint32_t*>(direct_->pixels) : pixels_.data(); }

int SdlDriver::Pitch() const { return direct_ ? direct_->pitch / 4 : width_; }

void SdlDriver::Present(const std::vector<Rect>& changed) {
    if (changed.empty()) return;
    // No window yet (whole_screen.cpp): it shows all once made.
    if (!windows_ || windows_->Starting()) return;
    std::vector<Rect> rects = Coalesce(changed);
    for (View& view : views_) PresentView(view, rects);
}

void SdlDriver::PresentView(View& view, const std::vector<Rect>& changed) {
    // SDL's update of a window ends with a round trip on its connection.
    x11::RoundTripMade();
    if (!view.window) return;
    if (direct_) {
        PresentDirect(changed);
        return;
    }
    // A fresh surface when the window system took the last one away.
    SDL_Surface* target = SDL_GetWindowSurface(view.window);
    if (!target) return;
    if (Fits(target)) {
        // The window shows the screen pixel for pixel again: GDI draws there.
        SDL_FreeSurface(source_);
        source_ = nullptr;
        MoveInto(target, pixels_, width_, height_);
        direct_ = target;
        ScreenMoved();
        SDL_UpdateWindowSurface(view.window);
        return;
    }
    if (!source_) return;
    bool direct = scale_ > 1 && target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target);
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const Rect& c : changed) {
        // The part of the change this window shows, and where in the window.
        int left = std::max({c.left, view.rect.left, 0}), top = std::max({c.top, view.rect.top, 0});
        int right = std::min({c.right, view.rect.right, width_});
        int bottom = std::min({c.bottom, view.rect.bottom, height_});
        if (left >= right || top >= bottom) continue;
        SDL_Rect s{left, top, right - left, bottom - top};
        SDL_Rect d{(left - view.rect.left) * scale_, (top - view.rect.top) * scale_, s.w * scale_, s.h * scale_};
        if (d.x < 0 || d.y < 0 || d.x + d.w > target->w || d.y + d.h > target->h) {
            // Off the window's surface: SDL clips it.
            if (scale_ == 1) SDL_BlitSurface(source_, &s, target, &d);
            else SDL_BlitScaled(source_, &s, target, &d);
        } else if (direct) {
            ScaleInto(pixels_.data() + size_t(top) * size_t(width_) + size_t(left), width_, target, d.x, d.y, s.w,
                      s.h, scale_);
        } else if (scale_ == 1) {
            SDL_BlitSurface(source_, &s, target, &d);
        } else {
            SDL_BlitScaled(source_, &s, target, &d);
        }
        rects.push_back(d);
    }
    if (!rects.empty() && SDL_UpdateWindowSurfaceRects(view.window, rects.data(), int(rects.size())) != 0) {
        // The surface went between the two calls: the next exposure shows
        // everything again.
        SDL_GetWindowSurface(view.window);
    }
}

void SdlDriver::PresentDirect(const std::vector<Rect>& changed) {
    SDL_Window* window = views_.front().window;
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const Rect& c : changed) {
        int left = std::max(c.left, 0), top = std::max(c.top, 0);
        int right = std::min(c.right, width_), bottom = std::min(c.bottom, height_);
        if (left < right && top < bottom) rects.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
    if (rects.empty()) return;
    if (SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size())) == 0) return;
    // SDL let go of the surface; its pixels stay until a new one is asked
    // for, which frees them (the new one may even lie at the same address).
    // What the X server composed and the surface does not hold GDI writes
    // into the new place as it takes it (ScreenMoved).
    std::vector<uint32_t> kept(size_t(width_) * size_t(height_));
    CopyRows(kept.data(), size_t(width_) * 4, direct_->pixels, size_t(direct_->pitch), width_, height_);
    direct_ = nullptr;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (Fits(target)) {
        MoveInto(target, kept, width_, height_);
        direct_ = target;
        ScreenMoved();
        SDL_UpdateWindowSurface(window);
        return;
    }
    // A surface of another size or format: GDI draws into a buffer of ours
    // until the window shows the screen pixel for pixel again.
    bool shown = OwnBuffer(std::move(kept));
    ScreenMoved();
    if (shown) PresentView(views_.front(), {Rect{0, 0, width_, height_}});
}

Accelerator* SdlDriver::ScreenAccelerator() {
    if (!direct_ || views_.size() != 1 || !windows_ || !windows_->MayCompose() || scale_ != 1) return nullptr;
    if (!acceleratorTried_) {
        acceleratorTried_ = true;
        const char* off = std::getenv("UHR_ACCELERATE");
        if (!off || std::strcmp(off, "0") != 0)
            accelerator_ = x11::XAccelerator::Open(x11::WindowOf(views_.front().window), width_, height_);
    }
    return accelerator_ && !accelerator_->Broken() ? accelerator_.get() : nullptr;
}

}  // namespace host::sdl
