// The sdl driver's display and window: full screen at the display's size, or
// a window of UHR_SCREEN; the real pointer.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "sdl_driver.h"
#include "wm.h"

// Last: Xlib defines names that other headers use.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace host::sdl {

bool SdlDriver::Open(const Settings& settings, std::string& error) {
    // The window surface through the display's own framebuffer (shared
    // memory on X11), so that only the changed rectangles travel; through
    // a GL texture every sprite step redraws the whole screen, which on
    // software GL costs half a core.  The environment may still ask for it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // Signals are ours (host::WatchEndSignals), and a window manager's close
    // is the system menu's, never the end of the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    StartSignalWatch();
    // The saver seeds its start from the tick count: counted from the
    // program's start it is nearly the same in every run.
    CountTicksFromSystemStart();
    // The kind of display the environment names, so that SDL does not try
    // (and complain about) another first; SDL_VIDEODRIVER still wins.
    if (settings.displayVariable == "DISPLAY") SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (settings.displayVariable == "WAYLAND_DISPLAY") SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    if (settings.displayProgram) return OpenForeign(settings, error);
    // Before SDL's video starts: SDL keeps the handler it finds and puts it
    // back when its video ends, when late errors of its own still arrive.
    SurviveProtocolErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (settings.display.empty())
            error = std::string("UHR_HOST: cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set): ") +
                    SDL_GetError();
        else
            error = settings.displayVariable + ": cannot open the display \"" + settings.display + "\": " +
                    SDL_GetError() + " (UHR_HOST=headless runs without one)";
        return false;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        error = std::string("UHR_HOST: cannot read the display's size: ") + SDL_GetError();
        return false;
    }
    // Configure mode shows each top-level window as a window of the desktop,
    // readable on a large display: every pixel as 2 x 2 from 2160 rows up.
    native_ = settings.nativeWindows && !settings.screenGiven;
    scale_ = settings.scale ? settings.scale : (settings.nativeWindows && mode.h >= 2160 ? 2 : 1);
    title_ = settings.title;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.screenGiven) {
        width_ = settings.width;
        height_ = settings.height;
    } else {
        width_ = std::max(1, mode.w / scale_);
        height_ = std::max(1, mode.h / scale_);
        // Without a window manager nobody answers the request for full
        // screen, and SDL waits for the answer (about 100 ms) before it
        // shows the window; made at the display's size it already covers
        // the display.
        bool covers = width_ * scale_ == mode.w && height_ * scale_ == mode.h;
        if (!covers || settings.displayVariable != "DISPLAY" || WindowManagerRuns())
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (!native_) {
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width_ * scale_, height_ * scale_, flags);
        if (!window_) {
            error = std::string("UHR_HOST: cannot open a window: ") + SDL_GetError();
            return false;
        }
        views_.push_back(View{window_, 0, Rect{0, 0, width_, height_}});
    }
    if (!OpenFramebuffer(error)) return false;
    SDL_StartTextInput();
    if (settings.holdInput) StartHolding();
    return true;
}

void SdlDriver::Close() {
    CloseFramebuffer();
    bool open = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // SDL's own connection: the errors its last requests bring back (about a
    // window it has just destroyed) must arrive while our error handler is
    // in place, not after SDL put Xlib's back, which ends the process with
    // status 1.
    Display* x = nullptr;
    if (!views_.empty()) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(views_.front().window, &info) && info.subsystem == SDL_SYSWM_X11)
            x = info.info.x11.display;
    }
    // A foreign window stays: SDL only lets go of it.
    for (View& view : views_) SDL_DestroyWindow(view.window);
    views_.clear();
    if (x) XSync(x, False);
    if (open && (window_ || native_)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window_ = nullptr;
    native_ = false;
    CloseForeign();
}

SdlDriver::View* SdlDriver::ViewOf(Uint32 sdlWindowId) {
    for (View& view : views_)
        if (SDL_GetWindowID(view.window) == sdlWindowId) return &view;
    return nullptr;
}

void SdlDriver::ScreenPoint(const View* view, int x, int y, int& sx, int& sy) const {
    // A window of ours moves only when the platform has placed it, after the
    // events that moved it, so its place maps the events queued before.
    if (native_ && !view) {
        SDL_GetGlobalMouseState(&x, &y);
    }
    // Whole pixels of the screen, also left of and above a window.
    auto down = [this](int v) { return v >= 0 ? v / scale_ : -((-v + scale_ - 1) / scale_); };
    sx = (view ? view->rect.left : 0) + down(x);
    sy = (view ? view->rect.top : 0) + down(y);
}

void SdlDriver::StartSignalWatch() {
    int fd = EndSignalFd();
    if (fd < 0) return;
    // SDL's wait knows nothing of our pipe; an event pushed from a thread
    // (SDL_PushEvent is safe there, unlike in a signal handler) ends it.
    std::thread([fd] {
        pollfd p = {fd, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }).detach();
}

void SdlDriver::WarpPointer(int x, int y) {
    if (foreign_) return;
    lastX_ = x;
    lastY_ = y;
    if (native_) SDL_WarpMouseGlobal(x * scale_, y * scale_);
    else if (window_) SDL_WarpMouseInWindow(window_, x * scale_, y * scale_);
}

void SdlDriver::ShowPointer(bool visible) {
    if (!foreign_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDriver::InitialPointer(int& x, int& y) {
    if (native_) {
        SDL_GetGlobalMouseState(&x, &y);
        x /= scale_;
        y /= scale_;
    } else if (!foreign_ && window_ && SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&x, &y);
        x /= scale_;
        y /= scale_;
    } else if (!foreign_ && window_) {
        // A window just made has not been told of the pointer yet: where the
        // display has it, against the window, so that the first movement
        // event is measured from where the pointer really rests.
        int wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window_, &wx, &wy);
        x = (x - wx) / scale_;
        y = (y - wy) / scale_;
    } else {
        x = width_ / 2;
        y = height_ / 2;
    }
    lastX_ = x;
    lastY_ = y;
}

}  // namespace host::sdl

namespace host {

const DriverBootstrap kSdlBootstrap = {
    "sdl", "a real window on the user's display",
    [](const Settings& settings) { return !settings.display.empty(); },
    []() -> std::unique_ptr<Driver> { return std::make_unique<sdl::SdlDriver>(); }};

}  // namespace host
