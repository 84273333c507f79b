// One window of the whole screen: the saver, full screen at the display's
// size or in a window of UHR_SCREEN (windows.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "signals.h"
#include "windows.h"
#include "x11/x11.h"

namespace host::sdl {

WholeScreen::WholeScreen(SdlDriver& driver) : ScreenWindows(driver) {}

WholeScreen::~WholeScreen() {
    if (video_.joinable()) video_.join();
    x11::CloseScreenConnection(screen_);
}

bool WholeScreen::Open(const Settings& settings, std::string& error) {
    // Before SDL's video starts: SDL keeps the handler it finds and puts it
    // back when its video ends, when late errors of its own still arrive.
    x11::SurviveProtocolErrors();
    holdAsked_ = settings.holdInput;
    if (StartBehind(settings)) return true;
    SDL_DisplayMode mode;
    if (!driver_.OpenVideo(settings, mode, error)) return false;
    if (xwayland_ && monitors_.size() > 1) return OpenOnEveryOutput(error);
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!settings.screenGiven) flags |= FullScreenFlag(settings, mode.w, mode.h, x11::WindowManagerRuns());
    SDL_Window* window = driver_.MakeWindow(flags, error);
    if (!window) return false;
    Show(window);
    if (!driver_.OpenFramebuffer(error)) return false;
    SDL_StartTextInput();
    if (settings.holdInput) StartHolding();
    if (xwayland_) AwaitPointer();
    return true;
}

bool WholeScreen::OpenOnEveryOutput(std::string& error) {
    const int scale = driver_.Scale();
    driver_.SetScreen(std::max(1, xwaylandWidth_ / scale), std::max(1, xwaylandHeight_ / scale), scale);
    auto make = [&](const Rect& m, Uint32 flags) {
        SDL_Window* window = SDL_CreateWindow(driver_.Title().c_str(), m.left, m.top, m.right - m.left,
                                              m.bottom - m.top, flags);
        if (!window) error = std::string("UHR_HOST: cannot open a window: ") + SDL_GetError();
        return window;
    };
    auto view = [&](SDL_Window* window, const Rect& m) {
        driver_.Views().push_back(
            SdlDriver::View{window, 0, Rect{m.left / scale, m.top / scale, m.right / scale, m.bottom / scale}});
    };
    // The compositor takes the keyboard's window (managed, full screen) to
    // the output it chooses, whatever place it asks for: which one is seen
    // once it covers it.
    SDL_Window* managed = make(monitors_.front(), SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!managed) return false;
    size_t covered = monitors_.size();
    const Uint32 end = SDL_GetTicks() + 2000;
    while (covered == monitors_.size() && int32_t(end - SDL_GetTicks()) > 0 && !EndRequested()) {
        int x = 0, y = 0, w = 0, h = 0;
        if (x11::PlaceOf(x11::WindowOf(managed), x, y, w, h))
            for (size_t i = 0; i < monitors_.size(); ++i)
                if (monitors_[i].left == x && monitors_[i].top == y && monitors_[i].right == x + w &&
                    monitors_[i].bottom == y + h)
                    covered = i;
        if (covered == monitors_.size()) SDL_Delay(5);
    }
    if (covered == monitors_.size()) covered = 0;
    view(managed, monitors_[covered]);
    // The other outputs show the screen in windows of X's screen-saver kind,
    // which the compositor shows where they ask to be; the keyboard stays
    // with the managed one.
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    for (size_t i = 0; i < monitors_.size(); ++i) {
        if (i == covered) continue;
        SDL_Window* shows = make(monitors_[i], SDL_WINDOW_SHOWN);
        if (!shows) break;
        view(shows, monitors_[i]);
    }
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "0");
    if (!error.empty()) return false;
    window_ = managed;
    if (!driver_.OpenFramebuffer(error)) return false;
    SDL_StartTextInput();
    if (holdAsked_) StartHolding();
    AwaitPointer();
    return true;
}

bool WholeScreen::FocusChanged(bool gained) {
    // A protected saver holds the keyboard whoever has the focus.
    if (hold_) return false;
    if (driver_.Views().size() == 1) return true;
    return focus_.Changed(gained);
}

bool WholeScreen::FocusLeft() { return focus_.Left(); }

void WholeScreen::AwaitPointer() {
    // Xwayland learns where the pointer is only when the compositor brings it
    // over one of its windows, and until then answers with wherever it last
    // left them: as the window shows, the pointer seems to jump from there to
    // where it rests, which is no movement.  Its place is taken once that
    // jump came, or after a while without one (it rested there already, or
    // lies on another output and comes over the window only when moved).
    // The compositor shows the window, and the pointer over it, once it has
    // pixels.
    SdlDriver::View& view = driver_.Views().front();
    driver_.PresentView(view, {view.rect});
    int x = 0, y = 0;
    const bool known = x11::PointerIn(x11::WindowOf(window_), x, y);
    const Uint32 end = SDL_GetTicks() + 500;
    bool jumped = false;
    while (!jumped && int32_t(end - SDL_GetTicks()) > 0 && !EndRequested()) {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1)
            jumped = jumped || !known || e.motion.x != x || e.motion.y != y;
        if (!jumped) SDL_Delay(5);
    }
}

Uint32 WholeScreen::FullScreenFlag(const Settings& settings, int displayWidth, int displayHeight,
                                   bool manager) const {
    // Without a window manager nobody answers the request for full screen,
    // and SDL waits for the answer (about 100 ms) before it shows the
    // window; made at the display's size it already covers the display.
    const int scale = driver_.Scale();
    bool covers = driver_.Width() * scale == displayWidth && driver_.Height() * scale == displayHeight;
    if (!covers || settings.displayVariable != "DISPLAY" || manager) return SDL_WINDOW_FULLSCREEN_DESKTOP;
    return 0;
}

void WholeScreen::Show(SDL_Window* window) {
    window_ = window;
    driver_.Views().push_back(SdlDriver::View{window_, 0, Rect{0, 0, driver_.Width(), driver_.Height()}});
}

bool WholeScreen::StartBehind(const Settings& settings) {
    // Only the saver's one full-screen window on an X display: there the
    // screen's size, the window manager and the pointer can be read on a
    // connection of our own, and no other window is made before the first
    // wait.  Anything else starts SDL's video first, as it always did.
    if (settings.screenGiven || settings.nativeWindows || settings.displayVariable != "DISPLAY") return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::strcmp(driver, "x11") != 0) return false;
    // A display that cannot be opened gets SDL's own word for it.
    if (!x11::ReadScreen(screen_)) return false;
    if (screen_.xwayland) {
        // On Xwayland the compositor gives the keyboard only to a window it
        // manages, and takes back any focus a client sets itself: the saver's
        // window is a managed full-screen one there, which it focuses, made
        // before the program starts so that the pointer's place is known
        // (AwaitPointer).  With several outputs the others get windows of
        // their own (OpenOnEveryOutput).
        xwayland_ = true;
        monitors_ = screen_.monitors;
        xwaylandWidth_ = screen_.width;
        xwaylandHeight_ = screen_.height;
        x11::CloseScreenConnection(screen_);
        return false;
    }
    int scale = settings.scale ? settings.scale : 1;
    driver_.SetScreen(std::max(1, screen_.width / scale), std::max(1, screen_.height / scale), scale);
    monitors_ = screen_.monitors;
    // The saver's window is an X screen saver's kind: one override-redirect
    // window of the whole screen, over every monitor, which no window manager
    // frames, moves, fits to one monitor or stacks below another (a frame put
    // the pointer's first position off, so that the saver ended at once).  It
    // takes the keyboard itself.
    windowFlags_ = SDL_WINDOW_SHOWN;
    videoSettings_ = settings;
    videoReady_ = false;
    behind_ = true;
    // SDL's video on X11 belongs to no thread, it must only never be used
    // by two at once: the main thread makes no SDL call until it has joined
    // this one (Ready, Closing).  Every other display opens on the main
    // thread, as above.
    video_ = std::thread([this] { StartVideo(); });
    // GDI's pixels meanwhile; they go into the window surface once it is there.
    driver_.DrawAside();
    return true;
}

void WholeScreen::StartVideo() {
    // SDL's errors are the thread's own: kept for the main thread.
    std::string sdlError;
    if (!SdlDriver::StartVideo(sdlError)) {
        videoError_ = SdlDriver::VideoError(videoSettings_, sdlError);
        videoReady_ = true;
        return;
    }
    videoOk_ = true;
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    madeWindow_ = driver_.MakeWindow(windowFlags_, videoError_, true, 0, 0);
    SDL_Surface* surface = madeWindow_ ? SDL_GetWindowSurface(madeWindow_) : nullptr;
    if (surface && !SDL_MUSTLOCK(surface)) {
        // The window surface's memory touched and shown once (black, as the
        // window already is), here rather than in the first present: a fresh
        // shared-memory surface costs a page fault a page on both sides.
        std::memset(surface->pixels, 0, size_t(surface->h) * size_t(surface->pitch));
        SDL_UpdateWindowSurface(madeWindow_);
    }
    videoReady_ = true;
}

bool WholeScreen::Ready(bool wait) {
    if (!behind_) return true;
    if (!wait && !videoReady_) return false;
    video_.join();
    behind_ = false;
    // SDL has its own connections now: ours can go without resetting a
    // server that has no other client.
    x11::CloseScreenConnection(screen_);
    std::string error = videoError_;
    if (error.empty()) {
        Show(madeWindow_);
        // GDI's pixels as a surface of their own; the first present below
        // moves them into the window surface when that fits (framebuffer.cpp).
        if (!driver_.ShowAside()) error = std::string("UHR_HOST: ") + SDL_GetError();
    }
    if (!error.empty()) {
        // The program already runs: the run ends as an open that failed would.
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fflush(stderr);
        throw RunEnd{2};
    }
    SDL_StartTextInput();
    x11::TakeFocus(x11::WindowOf(window_));
    if (holdAsked_) StartHolding();
    if (cursorHidden_) SDL_ShowCursor(SDL_DISABLE);
    const int scale = driver_.Scale();
    if (warped_) SDL_WarpMouseInWindow(window_, driver_.PointerX() * scale, driver_.PointerY() * scale);
    // What the program drew in the meantime.
    SdlDriver::View& view = driver_.Views().front();
    driver_.PresentView(view, {view.rect});
    // An ending signal that came before SDL's events ran.
    Event end;
    if (TakeEndRequest(end)) driver_.Push(end);
    return true;
}

void WholeScreen::Closing() {
    // SDL's video still starting behind the program: let it, then end it.
    if (!behind_) return;
    video_.join();
    behind_ = false;
    x11::CloseScreenConnection(screen_);
    if (madeWindow_) Show(madeWindow_);
}

void WholeScreen::StartHolding() {
    hold_ = x11::Hold::Take(window_);
    if (!hold_) return;
    // Input another client sends is dropped as it is read: it never
    // reaches the prompt.
    x11::DropSentInput(x11::WindowOf(window_));
}

void WholeScreen::Watch(bool waiting) {
    if (waiting && hold_ && !hold_->Keep()) ReplaceWindow();
}

bool WholeScreen::TakesInput() const { return !hold_ || hold_->KeyboardHeld(); }

void WholeScreen::ReplaceWindow() {
    std::vector<SdlDriver::View>& views = driver_.Views();
    if (!window_ || views.size() != 1) return;
    // SDL's window of the destroyed one stays as it is (StartedVideo).
    windowLost_ = true;
    // GDI's pixels into a buffer of ours, out of the old window's surface,
    // and from there into the new one's.
    driver_.KeepAside();
    std::string error;
    SDL_Window* fresh = driver_.MakeWindow(windowFlags_ ? windowFlags_ : Uint32(SDL_WINDOW_SHOWN), error, true, 0, 0);
    if (!fresh) return;
    window_ = fresh;
    views.front().window = fresh;
    x11::TakeFocus(x11::WindowOf(window_));
    if (!hold_->Rebind(window_)) return;
    (void)hold_->Keep();
    driver_.PresentView(views.front(), {views.front().rect});
}

void WholeScreen::WindowChanged() {
    // The hold may have gone with the focus or the window's map state.
    if (hold_) hold_->Soon();
}

void WholeScreen::Warp(int x, int y) {
    if (behind_) {
        warped_ = true;  // once the window is there
        return;
    }
    // Into the window that shows that point (the first, for one no window shows).
    const std::vector<SdlDriver::View>& views = driver_.Views();
    if (views.empty()) return;
    const SdlDriver::View* into = &views.front();
    for (const SdlDriver::View& view : views)
        if (x >= view.rect.left && x < view.rect.right && y >= view.rect.top && y < view.rect.bottom) into = &view;
    SDL_WarpMouseInWindow(into->window, (x - into->rect.left) * driver_.Scale(), (y - into->rect.top) * driver_.Scale());
}

void WholeScreen::ShowPointer(bool visible) {
    if (behind_) cursorHidden_ = !visible;
    else SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WholeScreen::InitialPointer(int& x, int& y) {
    const int scale = driver_.Scale();
    if (behind_) {
        // The window will cover the screen from its top left corner.
        x = screen_.pointerKnown ? screen_.pointerX / scale : driver_.Width() / 2;
        y = screen_.pointerKnown ? screen_.pointerY / scale : driver_.Height() / 2;
    } else if (window_ && x11::PointerIn(x11::WindowOf(window_), x, y)) {
        // Where the server has the pointer, against the window's real place
        // (a window manager's frame puts it elsewhere than SDL was told),
        // and the part of the screen that window shows.
        const Rect& shows = driver_.Views().front().rect;
        x = shows.left + x / scale;
        y = shows.top + y / scale;
    } else if (window_ && SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&x, &y);
        x /= scale;
        y /= scale;
    } else {
        x = driver_.Width() / 2;
        y = driver_.Height() / 2;
    }
}

}  // namespace host::sdl
