// Display-program mode: the screen is a window of another program (the
// screen-saver daemon's, its settings tool's preview, or the root window).
// SDL draws into it through its window surface; a connection of our own
// watches it for exposure and size changes, since the daemon's window may
// not let SDL select the input it asks for.  Nothing here takes input,
// grabs, or touches the pointer.
#include <X11/Xlib.h>

#include <cstdio>

#include "sdl_driver.h"

namespace host::sdl {
namespace {

int g_lastError = 0;

// Only one client may select button presses on a window, so SDL's selection
// on the daemon's window fails with BadAccess; neither that nor a window
// that went away may end the program (the daemon ends it with SIGTERM).
int IgnoreError(Display*, XErrorEvent* e) {
    g_lastError = e->error_code;
    return 0;
}

std::string Hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

}  // namespace

bool SdlDriver::OpenForeign(const Settings& settings, std::string& error) {
    foreign_ = true;
    x11_ = XOpenDisplay(nullptr);
    if (!x11_) {
        const char* name = XDisplayName(nullptr);
        if (!name || !*name) error = "DISPLAY is not set: a display program draws into a window of an X display";
        else error = std::string("DISPLAY: cannot open the display \"") + name + "\"";
        return false;
    }
    XSetErrorHandler(IgnoreError);
    xwindow_ = settings.displayWindow ? settings.displayWindow : DefaultRootWindow(x11_);
    XWindowAttributes a;
    g_lastError = 0;
    if (!XGetWindowAttributes(x11_, xwindow_, &a) || g_lastError) {
        error = std::string(settings.displayWindow ? "-window-id" : "-root") + ": there is no window " +
                Hex(xwindow_) + " on this display";
        return false;
    }
    XSelectInput(x11_, xwindow_, ExposureMask | StructureNotifyMask);
    XSync(x11_, False);

    // A display program never holds the daemon's own blanking off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("DISPLAY: cannot open the display: ") + SDL_GetError();
        return false;
    }
    window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(uintptr_t(xwindow_)));
    // SDL set its own handler while it made the window; ours stays.
    XSetErrorHandler(IgnoreError);
    if (!window_) {
        error = std::string("cannot draw into the window ") + Hex(xwindow_) + ": " + SDL_GetError();
        return false;
    }
    width_ = a.width;
    height_ = a.height;
    views_.push_back(View{window_, 0, Rect{0, 0, width_, height_}});
    return OpenFramebuffer(error);
}

void SdlDriver::CloseForeign() {
    if (x11_) XCloseDisplay(x11_);
    x11_ = nullptr;
}

void SdlDriver::WatchForeign() {
    if (!x11_) return;
    bool exposed = false;
    while (XPending(x11_)) {
        XEvent e;
        XNextEvent(x11_, &e);
        if (e.type == Expose) exposed = true;
        if (e.type == ConfigureNotify && (e.xconfigure.width != width_ || e.xconfigure.height != height_) &&
            !restart_) {
            // The screen is this window: a new size is a new screen, so
            // the program ends and the start-up runs it again.
            restart_ = true;
            Event end;
            end.kind = EventKind::EndRequest;
            Push(end);
        }
        if (e.type == DestroyNotify) {
            Event end;
            end.kind = EventKind::EndRequest;
            Push(end);
        }
    }
    if (exposed && !restart_) Present({Rect{0, 0, width_, height_}});
}

}  // namespace host::sdl
