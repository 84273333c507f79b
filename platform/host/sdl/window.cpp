// The sdl driver's display and window: full screen at the display's size, or
// a window of UHR_SCREEN; the real pointer.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sdl_driver.h"
#include "wm.h"

// Last: Xlib defines names that other headers use.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace host::sdl {

bool SdlDriver::Open(const Settings& settings, std::string& error) {
    // SDL's Wayland video has no framebuffer of its own: its window surface
    // goes through GL, or is not there at all, and nothing would show.
    if (settings.displayVariable == "WAYLAND_DISPLAY") {
        error = "UHR_HOST: the sdl host shows the screen on X displays only, and only WAYLAND_DISPLAY is set "
                "(UHR_HOST=wayland runs on it natively; DISPLAY names an X display such as XWayland's)";
        return false;
    }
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
    title_ = settings.title;
    holdAsked_ = settings.holdInput;
    if (StartVideoBehind(settings)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = VideoError(settings, SDL_GetError());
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
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.screenGiven) {
        width_ = settings.width;
        height_ = settings.height;
    } else {
        width_ = std::max(1, mode.w / scale_);
        height_ = std::max(1, mode.h / scale_);
        flags |= FullScreenFlag(settings, mode.w, mode.h, WindowManagerRuns());
    }
    if (!native_) {
        SDL_Window* window = MakeWindow(flags, error);
        if (!window) return false;
        ShowWholeScreen(window);
    }
    if (!OpenFramebuffer(error)) return false;
    SDL_StartTextInput();
    if (settings.holdInput) StartHolding();
    return true;
}

std::string SdlDriver::VideoError(const Settings& settings, const std::string& sdlError) {
    if (settings.display.empty())
        return "UHR_HOST: cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set): " + sdlError;
    return settings.displayVariable + ": cannot open the display \"" + settings.display + "\": " + sdlError +
           " (UHR_HOST=headless runs without one)";
}

Uint32 SdlDriver::FullScreenFlag(const Settings& settings, int displayWidth, int displayHeight, bool manager) const {
    // Without a window manager nobody answers the request for full screen,
    // and SDL waits for the answer (about 100 ms) before it shows the
    // window; made at the display's size it already covers the display.
    bool covers = width_ * scale_ == displayWidth && height_ * scale_ == displayHeight;
    if (!covers || settings.displayVariable != "DISPLAY" || manager) return SDL_WINDOW_FULLSCREEN_DESKTOP;
    return 0;
}

SDL_Window* SdlDriver::MakeWindow(Uint32 flags, std::string& error) const {
    SDL_Window* window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width_ * scale_, height_ * scale_, flags);
    if (!window) error = std::string("UHR_HOST: cannot open a window: ") + SDL_GetError();
    return window;
}

void SdlDriver::ShowWholeScreen(SDL_Window* window) {
    window_ = window;
    views_.push_back(View{window_, 0, Rect{0, 0, width_, height_}});
}

bool SdlDriver::StartVideoBehind(const Settings& settings) {
    // Only the saver's one full-screen window on an X display: there the
    // screen's size, the window manager and the pointer can be read on a
    // connection of our own, and no other window is made before the first
    // wait.  Anything else starts SDL's video first, as it always did.
    if (settings.screenGiven || settings.nativeWindows || settings.displayVariable != "DISPLAY") return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::strcmp(driver, "x11") != 0) return false;
    // A display that cannot be opened gets SDL's own word for it.
    if (!ReadScreen(screen_)) return false;
    if (!screen_.oneMonitor) {
        CloseScreenConnection(screen_);
        return false;
    }
    scale_ = settings.scale ? settings.scale : 1;
    width_ = std::max(1, screen_.width / scale_);
    height_ = std::max(1, screen_.height / scale_);
    windowFlags_ = SDL_WINDOW_SHOWN | FullScreenFlag(settings, screen_.width, screen_.height, screen_.windowManager);
    videoSettings_ = settings;
    videoReady_ = false;
    behind_ = true;
    // SDL's video on X11 belongs to no thread, it must only never be used
    // by two at once: the main thread makes no SDL call until it has joined
    // this one (FinishOpen, Close).  Every other display opens on the main
    // thread, as above.
    video_ = std::thread([this] { StartVideo(); });
    // GDI's pixels meanwhile; they go into the window surface once it is there.
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    return true;
}

void SdlDriver::StartVideo() {
    // SDL's errors are the thread's own: kept for the main thread.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        videoError_ = VideoError(videoSettings_, SDL_GetError());
        videoReady_ = true;
        return;
    }
    videoOk_ = true;
    SDL_DisplayMode mode;
    // SDL's first display is the one monitor RandR named; should it differ
    // after all, SDL makes the window cover that display.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && (mode.w != screen_.width || mode.h != screen_.height))
        windowFlags_ |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    madeWindow_ = MakeWindow(windowFlags_, videoError_);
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

bool SdlDriver::FinishOpen(bool wait) {
    if (!behind_) return true;
    if (!wait && !videoReady_) return false;
    video_.join();
    behind_ = false;
    // SDL has its own connections now: ours can go without resetting a
    // server that has no other client.
    CloseScreenConnection(screen_);
    std::string error = videoError_;
    if (error.empty()) {
        ShowWholeScreen(madeWindow_);
        // GDI's pixels as a surface of their own; the first present below
        // moves them into the window surface when that fits (framebuffer.cpp).
        if (!OwnBuffer(std::move(pixels_))) error = std::string("UHR_HOST: ") + SDL_GetError();
    }
    if (!error.empty()) {
        // The program already runs: the run ends as an open that failed would.
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fflush(stderr);
        throw RunEnd{2};
    }
    SDL_StartTextInput();
    if (holdAsked_) StartHolding();
    if (cursorHidden_) SDL_ShowCursor(SDL_DISABLE);
    if (warped_) SDL_WarpMouseInWindow(window_, lastX_ * scale_, lastY_ * scale_);
    // What the program drew in the meantime.
    PresentView(views_.front(), {views_.front().rect});
    // An ending signal that came before SDL's events ran.
    Event end;
    if (TakeEndRequest(end)) Push(end);
    return true;
}

void SdlDriver::Close() {
    // SDL's video still starting behind the program: let it, then end it.
    bool started = false;
    if (behind_) {
        video_.join();
        behind_ = false;
        started = videoOk_;
        CloseScreenConnection(screen_);
        if (madeWindow_) ShowWholeScreen(madeWindow_);
    }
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
    if (open && (window_ || native_ || started)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
    if (behind_) {
        warped_ = true;  // once the window is there
        return;
    }
    if (native_) SDL_WarpMouseGlobal(x * scale_, y * scale_);
    else if (window_) SDL_WarpMouseInWindow(window_, x * scale_, y * scale_);
}

void SdlDriver::ShowPointer(bool visible) {
    if (behind_) cursorHidden_ = !visible;
    else if (!foreign_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDriver::InitialPointer(int& x, int& y) {
    if (behind_) {
        // The window will cover the screen from its top left corner.
        x = screen_.pointerKnown ? screen_.pointerX / scale_ : width_ / 2;
        y = screen_.pointerKnown ? screen_.pointerY / scale_ : height_ / 2;
    } else if (native_) {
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
