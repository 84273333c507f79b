// The sdl host: the screen in a real window on the user's display (full
// screen at the display's size, or a window of UHR_SCREEN), SDL's keyboard
// and mouse as the platform's input, and only the changed rectangles sent to
// the window each time the program goes idle.
#include <SDL.h>

#include <algorithm>
#include <deque>

#include "host.h"
#include "platform/kernel/codepage.h"

namespace host {
namespace {

class SdlDriver final : public Driver {
public:
    ~SdlDriver() override { Close(); }

    const char* Name() const override { return "sdl"; }

    bool Open(const Settings& settings, std::string& error) override {
        // The window surface through the display's own framebuffer (shared
        // memory on X11), so that only the changed rectangles travel; through
        // a GL texture every sprite step redraws the whole screen, which on
        // software GL costs half a core.  The environment may still ask for it.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("UHR_HOST: cannot open the display: ") + SDL_GetError();
            return false;
        }
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (settings.screenGiven) {
            width_ = settings.width;
            height_ = settings.height;
        } else {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
                error = std::string("UHR_HOST: cannot read the display's size: ") + SDL_GetError();
                return false;
            }
            width_ = mode.w;
            height_ = mode.h;
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width_, height_, flags);
        if (!window_) {
            error = std::string("UHR_HOST: cannot open a window: ") + SDL_GetError();
            return false;
        }
        // GDI draws straight into the window surface when it has the
        // screen's format, so presenting is only telling the display which
        // rectangles changed (no second framebuffer, no copy into it).  The
        // window keeps its size, so the surface stays valid while it lives.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface && surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->w == width_ &&
            surface->h == height_ && surface->pitch % 4 == 0 && !SDL_MUSTLOCK(surface)) {
            direct_ = surface;
            SDL_StartTextInput();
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
        SDL_StartTextInput();
        return true;
    }

    void Close() override {
        if (source_) SDL_FreeSurface(source_);
        source_ = nullptr;
        direct_ = nullptr;
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        window_ = nullptr;
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override { return direct_ ? static_cast<uint32_t*>(direct_->pixels) : pixels_.data(); }
    int Pitch() const override { return direct_ ? direct_->pitch / 4 : width_; }

    void Present(const std::vector<Rect>& changed) override {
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

    bool WaitEvent(std::optional<uint32_t> deadline, Event& event) override {
        for (;;) {
            if (TakePending(event)) return true;
            int timeout = -1;
            if (deadline) {
                int32_t left = int32_t(*deadline - Ticks());
                if (left <= 0) return PollEvent(event);
                timeout = left;
            }
            SDL_Event e;
            int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
            if (!got) {
                if (deadline && int32_t(*deadline - Ticks()) <= 0) return false;
                continue;
            }
            Translate(e);
        }
    }

    bool PollEvent(Event& event) override {
        SDL_Event e;
        while (!TakePending(event)) {
            if (!SDL_PollEvent(&e)) return false;
            Translate(e);
        }
        return true;
    }

    void PushFront(const std::vector<Event>& events) override {
        for (auto it = events.rbegin(); it != events.rend(); ++it) pending_.push_front(*it);
    }

    void WarpPointer(int x, int y) override {
        lastX_ = x;
        lastY_ = y;
        if (window_) SDL_WarpMouseInWindow(window_, x, y);
    }

    void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void InitialPointer(int& x, int& y) override {
        if (window_ && SDL_GetMouseFocus() == window_) {
            SDL_GetMouseState(&x, &y);
        } else {
            x = width_ / 2;
            y = height_ / 2;
        }
        lastX_ = x;
        lastY_ = y;
    }

private:
    bool TakePending(Event& event) {
        if (pending_.empty()) return false;
        event = pending_.front();
        pending_.pop_front();
        return true;
    }

    void Push(const Event& e) { pending_.push_back(e); }

    void MoveTo(int x, int y) {
        if (x == lastX_ && y == lastY_) return;
        lastX_ = x;
        lastY_ = y;
        Event m;
        m.kind = EventKind::MouseMove;
        m.x = x;
        m.y = y;
        Push(m);
    }

    static bool ButtonOf(Uint8 sdlButton, Button* button) {
        switch (sdlButton) {
        case SDL_BUTTON_LEFT: *button = Button::Left; return true;
        case SDL_BUTTON_RIGHT: *button = Button::Right; return true;
        case SDL_BUTTON_MIDDLE: *button = Button::Middle; return true;
        default: return false;
        }
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: {
            Event c;
            c.kind = EventKind::CloseRequest;
            Push(c);
            break;
        }
        case SDL_WINDOWEVENT: {
            Event w;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: w.kind = EventKind::AppActivated; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: w.kind = EventKind::AppDeactivated; break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The window system lost what we showed: show it all again.
                Present({Rect{0, 0, width_, height_}});
                return;
            case SDL_WINDOWEVENT_CLOSE: w.kind = EventKind::CloseRequest; break;
            default: return;
            }
            Push(w);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyInfo* key = FindKeyBySdl(e.key.keysym.sym);
            Event k;
            k.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
            if (key) {
                k.vk = key->vk;
                k.scan = key->scan;
                k.extended = key->extended;
            } else {
                // A key of the keyboard we have no name for still is a key.
                k.scan = e.key.keysym.scancode & 0x7F;
            }
            if (e.type == SDL_KEYDOWN) {
                // The character the key types comes as the text event just after.
                SDL_Event text;
                SDL_PumpEvents();
                if (SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
                    std::string cp = kernel::Cp1252FromUtf8(text.text.text);
                    if (!cp.empty()) k.ch = uint8_t(cp[0]);
                }
                if (!key && !k.ch) return;
            } else if (!key) {
                return;
            }
            Push(k);
            break;
        }
        case SDL_MOUSEMOTION: MoveTo(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Event b;
            if (!ButtonOf(e.button.button, &b.button)) return;
            MoveTo(e.button.x, e.button.y);
            b.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
            Push(b);
            break;
        }
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* source_ = nullptr;
    SDL_Surface* direct_ = nullptr;  // the window surface, when GDI draws into it
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    std::deque<Event> pending_;
    int lastX_ = -1;
    int lastY_ = -1;
};

}  // namespace

std::unique_ptr<Driver> CreateSdlDriver() { return std::make_unique<SdlDriver>(); }

}  // namespace host
