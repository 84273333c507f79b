// Display-program mode's watch on another program's window (the
// screen-saver daemon's, its settings tool's preview, or the root window):
// a connection of our own, since the daemon's window may not let SDL select
// the input it asks for.  Nothing here takes input, grabs, or touches the
// pointer.
#include <cstdio>

#include "x11.h"

// Last: Xlib defines names that other headers use.
#include <X11/Xlib.h>

namespace host::sdl::x11 {
namespace {

std::string Hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

}  // namespace

ForeignWatch::~ForeignWatch() {
    if (display_) XCloseDisplay(display_);
}

bool ForeignWatch::Open(uint32_t window, const char* switchName, std::string& error) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        const char* name = XDisplayName(nullptr);
        if (!name || !*name) error = "DISPLAY is not set: a display program draws into a window of an X display";
        else error = std::string("DISPLAY: cannot open the display \"") + name + "\"";
        return false;
    }
    // Only one client may select button presses on a window, so SDL's
    // selection on the daemon's window fails with BadAccess; neither that
    // nor a window that went away may end the program (the daemon ends it
    // with SIGTERM).
    SurviveProtocolErrors(true);
    window_ = window ? window : DefaultRootWindow(display_);
    XWindowAttributes a;
    ErrorTrap trap;
    if (!XGetWindowAttributes(display_, window_, &a) || trap.LastError()) {
        error = std::string(switchName) + ": there is no window " + Hex(window_) + " on this display";
        return false;
    }
    if (a.c_class == InputOnly) {
        error = std::string(switchName) + ": the window " + Hex(window_) +
                " is an input-only window, which shows nothing drawn into it";
        return false;
    }
    width_ = a.width;
    height_ = a.height;
    XSelectInput(display_, window_, ExposureMask | StructureNotifyMask);
    XSync(display_, False);
    return true;
}

int ForeignWatch::Fd() const { return display_ ? ConnectionNumber(display_) : -1; }

bool ForeignWatch::Holding() const { return display_ && XEventsQueued(display_, QueuedAlready) > 0; }

ForeignWatch::Seen ForeignWatch::Look() {
    Seen seen;
    if (!display_) return seen;
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == Expose) seen.exposed = true;
        if (e.type == ConfigureNotify && (e.xconfigure.width != width_ || e.xconfigure.height != height_))
            seen.resized = true;
        if (e.type == DestroyNotify) seen.destroyed = true;
    }
    return seen;
}

}  // namespace host::sdl::x11
