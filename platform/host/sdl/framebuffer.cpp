// The sdl driver's framebuffer: GDI draws into a buffer of ours, and
// presenting copies the changed rectangles into the surface of each window
// that shows them (scaled up when every pixel shows as N x N) and tells the
// display about them.  The window surfaces are not drawn into directly: the
// window system may take one away at any moment (a desktop switch unmaps and
// maps the window, which makes SDL drop its surface), while GDI's screen must
// stay where it is for the whole session.
#include <algorithm>
#include <cstring>

#include "sdl_driver.h"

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

}  // namespace

bool SdlDriver::OpenFramebuffer(std::string& error) {
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    source_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4,
                                                 SDL_PIXELFORMAT_RGB888);
    if (!source_) {
        error = std::string("UHR_HOST: ") + SDL_GetError();
        return false;
    }
    SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlDriver::CloseFramebuffer() {
    if (source_) SDL_FreeSurface(source_);
    source_ = nullptr;
}

uint32_t* SdlDriver::Pixels() { return pixels_.data(); }

int SdlDriver::Pitch() const { return width_; }

void SdlDriver::Present(const std::vector<Rect>& changed) {
    if (changed.empty()) return;
    for (View& view : views_) PresentView(view, changed);
}

void SdlDriver::PresentView(View& view, const std::vector<Rect>& changed) {
    if (!view.window) return;
    // A fresh surface when the window system took the last one away.
    SDL_Surface* target = SDL_GetWindowSurface(view.window);
    if (!target) return;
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

}  // namespace host::sdl
