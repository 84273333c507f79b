// The sdl driver's framebuffer: GDI draws straight into the window surface
// when it has the screen's format, so presenting is only telling the display
// which rectangles changed (no second framebuffer, no copy into it).
// Otherwise GDI draws into a buffer of ours, copied into the window on Present.
#include "sdl_driver.h"

namespace host::sdl {

bool SdlDriver::OpenFramebuffer(std::string& error) {
    // The window keeps its size, so the surface stays valid while it lives.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface && surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->w == width_ &&
        surface->h == height_ && surface->pitch % 4 == 0 && !SDL_MUSTLOCK(surface)) {
        direct_ = surface;
        return true;
    }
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
    direct_ = nullptr;
}

uint32_t* SdlDriver::Pixels() { return direct_ ? static_cast<uint32_t*>(direct_->pixels) : pixels_.data(); }

int SdlDriver::Pitch() const { return direct_ ? direct_->pitch / 4 : width_; }

void SdlDriver::Present(const std::vector<Rect>& changed) {
    if (changed.empty() || !window_) return;
    SDL_Surface* target = direct_ ? direct_ : SDL_GetWindowSurface(window_);
    if (!target) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const Rect& r : changed) {
        SDL_Rect s{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_Rect d = s;
        if (s.w <= 0 || s.h <= 0) continue;
        if (!direct_) SDL_BlitSurface(source_, &s, target, &d);
        rects.push_back(s);
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

}  // namespace host::sdl
