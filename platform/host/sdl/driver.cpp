// The sdl driver's opening and closing, the real pointer, and its bootstrap.
// What differs between the ways of showing the screen is theirs (windows.h).
#include "sdl_driver.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "clock.h"
#include "drivers.h"
#include "signals.h"
#include "windows.h"
#include "x11/screen.h"
#include "x11/xaccelerator.h"
#include "x11/x11.h"

namespace host::sdl {

std::unique_ptr<ScreenWindows> ScreenWindows::For(SdlDriver& driver, const Settings& settings) {
    if (settings.displayProgram) return std::make_unique<ForeignWindow>(driver);
    if (settings.nativeWindows && !settings.screenGiven) return std::make_unique<TopLevelWindows>(driver);
    return std::make_unique<WholeScreen>(driver);
}

SdlDriver::SdlDriver() = default;

SdlDriver::~SdlDriver() { Close(); }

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
    // A click that activates a window goes through, as the default answer
    // to WM_MOUSEACTIVATE has it; SDL would drop it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    StartSignalWatch(!settings.nativeWindows && !settings.displayProgram);
    // The saver seeds its start from the tick count: counted from the
    // program's start it is nearly the same in every run.
    CountTicksFromSystemStart();
    // X11 alone, so that SDL tries (and complains about) no other kind of
    // display first, and with no DISPLAY at all fails instead of running on
    // a video driver that shows nothing; SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    title_ = settings.title;
    windows_ = ScreenWindows::For(*this, settings);
    return windows_->Open(settings, error);
}

bool SdlDriver::StartVideo(std::string& sdlError) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    sdlError = SDL_GetError();
    // With every output of the screen switched off RandR lists no monitor,
    // and SDL finds no display in it; the screen is still there, root window
    // and all, and the core protocol tells its size: SDL takes it so.
    if (!x11::NoMonitorShows()) return false;
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool SdlDriver::OpenVideo(const Settings& settings, SDL_DisplayMode& display, std::string& error) {
    std::string sdlError;
    if (!StartVideo(sdlError)) {
        error = VideoError(settings, sdlError);
        return false;
    }
    if (SDL_GetDesktopDisplayMode(0, &display) != 0) {
        error = std::string("UHR_HOST: cannot read the display's size: ") + SDL_GetError();
        return false;
    }
    // Configure mode shows each top-level window as a window of the desktop,
    // readable on a large display: every pixel as 2 x 2 from 2160 rows up.
    int scale = settings.scale ? settings.scale : (settings.nativeWindows && display.h >= 2160 ? 2 : 1);
    if (settings.screenGiven) SetScreen(settings.width, settings.height, scale);
    else SetScreen(std::max(1, display.w / scale), std::max(1, display.h / scale), scale);
    return true;
}

void SdlDriver::SetScreen(int width, int height, int scale) {
    width_ = width;
    height_ = height;
    scale_ = scale;
}

std::string SdlDriver::VideoError(const Settings& settings, const std::string& sdlError) {
    if (settings.display.empty())
        return "DISPLAY is not set: UHR_HOST=sdl opens a window on an X display (UHR_HOST=headless runs without one)";
    return settings.displayVariable + ": cannot open the display \"" + settings.display + "\": " + sdlError +
           " (UHR_HOST=headless runs without one)";
}

SDL_Window* SdlDriver::MakeWindow(Uint32 flags, std::string& error, bool placed, int left, int top) const {
    SDL_Window* window = SDL_CreateWindow(title_.c_str(), placed ? left : SDL_WINDOWPOS_CENTERED,
                                          placed ? top : SDL_WINDOWPOS_CENTERED, width_ * scale_, height_ * scale_,
                                          flags);
    if (!window) error = std::string("UHR_HOST: cannot open a window: ") + SDL_GetError();
    return window;
}

void SdlDriver::Close() {
    if (windows_) windows_->Closing();
    CloseFramebuffer();
    bool open = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // SDL's own connection: the errors its last requests bring back (about a
    // window it has just destroyed) must arrive while our error handler is
    // in place, not after SDL put Xlib's back, which ends the process with
    // status 1.
    x11::XWindow x = views_.empty() ? x11::XWindow{} : x11::WindowOf(views_.front().window);
    // A foreign window stays: SDL only lets go of it.
    for (View& view : views_) SDL_DestroyWindow(view.window);
    views_.clear();
    x11::Sync(x);
    if (open && windows_ && windows_->StartedVideo()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    windows_.reset();
}

std::vector<Rect> SdlDriver::Monitors() {
    std::vector<Rect> monitors = windows_ ? windows_->Monitors() : std::vector<Rect>{};
    if (monitors.empty()) return Driver::Monitors();
    for (Rect& m : monitors) m = Rect{m.left / scale_, m.top / scale_, m.right / scale_, m.bottom / scale_};
    return monitors;
}

bool SdlDriver::WantsRestart() const { return windows_ && windows_->WantsRestart(); }

void SdlDriver::ArrangeTopLevels(const std::vector<TopLevel>& topFirst) {
    if (windows_) windows_->Arrange(topFirst);
}

SdlDriver::View* SdlDriver::ViewOf(Uint32 sdlWindowId) {
    for (View& view : views_)
        if (SDL_GetWindowID(view.window) == sdlWindowId) return &view;
    return nullptr;
}

void SdlDriver::ScreenPoint(const View* view, int x, int y, int& sx, int& sy) const {
    // A window of ours moves only when the platform has placed it, after the
    // events that moved it, so its place maps the events queued before.
    if (!view) windows_->PointerElsewhere(x, y);
    // Whole pixels of the screen, also left of and above a window.
    auto down = [this](int v) { return v >= 0 ? v / scale_ : -((-v + scale_ - 1) / scale_); };
    sx = (view ? view->rect.left : 0) + down(x);
    sy = (view ? view->rect.top : 0) + down(y);
}

void SdlDriver::StartSignalWatch(bool saver) {
    int fd = EndSignalFd();
    if (fd < 0) return;
    // SDL's wait knows nothing of our pipe; an event pushed from a thread
    // (SDL_PushEvent is safe there, unlike in a signal handler) ends it.
    std::thread([fd, saver] {
        pollfd p = {fd, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        if (!saver) return;
        // The saver has nothing to keep when it ends (no file is written):
        // should SDL still be busy reading what other clients flood its
        // window with, the signal ends the process all the same, as the
        // saver ends on it, and the X server lets go of what it held.
        std::this_thread::sleep_for(std::chrono::milliseconds(kSaverEndsWithin));
        std::_Exit(0);
    }).detach();
}

void SdlDriver::WarpPointer(int x, int y) {
    // A display program leaves the pointer alone.
    if (!windows_ || !windows_->TakesInput()) return;
    lastX_ = x;
    lastY_ = y;
    windows_->Warp(x, y);
}

void SdlDriver::ShowPointer(bool visible) {
    if (windows_) windows_->ShowPointer(visible);
}

void SdlDriver::InitialPointer(int& x, int& y) {
    if (windows_) windows_->InitialPointer(x, y);
    else Driver::InitialPointer(x, y);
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
