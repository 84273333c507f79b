// The sdl driver's framebuffer: GDI draws into a buffer of ours, and
// presenting copies the changed rectangles into the window surface and tells
// the display about them.  The window surface is not drawn into directly: the
// window system may take it away at any moment (a desktop switch unmaps and
// maps the window, which makes SDL drop its surface), while GDI's screen must
// stay where it is for the whole session.
#include "sdl_driver.h"

namespace host::sdl {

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
    if (changed.empty() || !window_) return;
    // A fresh surface when the window system took the last one away.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const Rect& r : changed) {
        SDL_Rect s{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_Rect d = s;
        if (s.w <= 0 || s.h <= 0) continue;
        SDL_BlitSurface(source_, &s, target, &d);
        rects.push_back(s);
    }
    if (!rects.empty() && SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) {
        // The surface went between the two calls: show everything again
        // on the next one.
        SDL_GetWindowSurface(window_);
    }
}

}  // namespace host::sdl
