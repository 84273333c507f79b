// The sdl driver's display and window: full screen at the display's size, or
// a window of UHR_SCREEN; the real pointer.
#include <poll.h>

#include <cerrno>
#include <thread>

#include "sdl_driver.h"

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (settings.display.empty())
            error = std::string("UHR_HOST: cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set): ") +
                    SDL_GetError();
        else
            error = settings.displayVariable + ": cannot open the display \"" + settings.display + "\": " +
                    SDL_GetError() + " (UHR_HOST=headless runs without one)";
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
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                               height_, flags);
    if (!window_) {
        error = std::string("UHR_HOST: cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (!OpenFramebuffer(error)) return false;
    SDL_StartTextInput();
    if (settings.holdInput) StartHolding();
    return true;
}

void SdlDriver::Close() {
    CloseFramebuffer();
    if (window_) {
        SDL_DestroyWindow(window_);  // a foreign window stays: SDL only lets go of it
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    window_ = nullptr;
    CloseForeign();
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
    if (window_) SDL_WarpMouseInWindow(window_, x, y);
}

void SdlDriver::ShowPointer(bool visible) {
    if (!foreign_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDriver::InitialPointer(int& x, int& y) {
    if (!foreign_ && window_ && SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&x, &y);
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
