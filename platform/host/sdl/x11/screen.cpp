// A short connection of our own asks the X server whether a window manager
// runs, before SDL makes the screen's window, and what the screen is like
// before SDL's video has started.
#include "screen.h"

#include <cstdio>
#include <cstring>

#include "x11.h"

// Last: Xlib defines names that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace host::sdl::x11 {
namespace {

// The window the root's _NET_SUPPORTING_WM_CHECK names, or None.
Window SupportingWindow(Display* x11, Window of) {
    Atom check = XInternAtom(x11, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(x11, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return named;
}

// Whether the screen shows as exactly one monitor that covers all of it:
// then SDL's first display is the whole screen.  False when RandR cannot
// tell (an old server, or none).
bool OneMonitorCovers(Display* x11, int screen) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(x11, &event, &error) || !XRRQueryVersion(x11, &major, &minor)) return false;
    if (major < 1 || (major == 1 && minor < 5)) return false;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(x11, RootWindow(x11, screen), True, &count);
    bool covers = monitors && count == 1 && monitors[0].x == 0 && monitors[0].y == 0 &&
                  monitors[0].width == DisplayWidth(x11, screen) && monitors[0].height == DisplayHeight(x11, screen);
    if (monitors) XRRFreeMonitors(monitors);
    return covers;
}

std::vector<Rect> MonitorsOf(Display* x11) {
    int screen = DefaultScreen(x11);
    std::vector<Rect> monitors;
    int event = 0, error = 0, major = 0, minor = 0;
    if (XRRQueryExtension(x11, &event, &error) && XRRQueryVersion(x11, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* listed = XRRGetMonitors(x11, RootWindow(x11, screen), True, &count);
        for (int i = 0; listed && i < count; ++i) {
            const XRRMonitorInfo& m = listed[i];
            if (m.width <= 0 || m.height <= 0) continue;
            Rect r{m.x, m.y, m.x + m.width, m.y + m.height};
            if (m.primary) monitors.insert(monitors.begin(), r);
            else monitors.push_back(r);
        }
        if (listed) XRRFreeMonitors(listed);
    }
    if (monitors.empty()) monitors.push_back(Rect{0, 0, DisplayWidth(x11, screen), DisplayHeight(x11, screen)});
    return monitors;
}

// Xwayland: newer servers say so with an extension of their own, every one
// by the names of its RandR outputs (XWAYLAND0, XWAYLAND1, ...).
bool IsXwayland(Display* x11) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(x11, "XWAYLAND", &opcode, &event, &error)) return true;
    int major = 0, minor = 0;
    if (!XRRQueryExtension(x11, &event, &error) || !XRRQueryVersion(x11, &major, &minor)) return false;
    if (major < 1 || (major == 1 && minor < 5)) return false;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(x11, DefaultRootWindow(x11), False, &count);
    bool named = false;
    for (int i = 0; monitors && i < count && !named; ++i) {
        char* name = monitors[i].name != None ? XGetAtomName(x11, monitors[i].name) : nullptr;
        named = name && std::strncmp(name, "XWAYLAND", 8) == 0;
        if (name) XFree(name);
    }
    if (monitors) XRRFreeMonitors(monitors);
    return named;
}

bool ManagerRuns(Display* x11) {
    int screen = DefaultScreen(x11);
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", screen);
    bool runs = XGetSelectionOwner(x11, XInternAtom(x11, name, False)) != None;
    if (!runs) {
        // A manager that only speaks EWMH: the root names a window that
        // names itself (a stale property names a window that is gone).
        ErrorTrap trap;
        Window root = RootWindow(x11, screen);
        Window named = SupportingWindow(x11, root);
        runs = named != None && SupportingWindow(x11, named) == named;
        (void)trap.Synced(x11);
    }
    return runs;
}

}  // namespace

bool WindowManagerRuns() {
    Display* x11 = XOpenDisplay(nullptr);
    if (!x11) return true;
    bool runs = ManagerRuns(x11);
    XCloseDisplay(x11);
    return runs;
}

bool ReadScreen(ScreenFacts& facts) {
    Display* x11 = XOpenDisplay(nullptr);
    if (!x11) return false;
    facts.connection = x11;
    int screen = DefaultScreen(x11);
    facts.width = DisplayWidth(x11, screen);
    facts.height = DisplayHeight(x11, screen);
    facts.oneMonitor = OneMonitorCovers(x11, screen);
    facts.monitors = MonitorsOf(x11);
    facts.windowManager = ManagerRuns(x11);
    facts.xwayland = IsXwayland(x11);
    Window root = None, child = None;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    facts.pointerKnown = XQueryPointer(x11, RootWindow(x11, screen), &root, &child, &x, &y, &wx, &wy, &mask);
    facts.pointerX = x;
    facts.pointerY = y;
    XFlush(x11);
    return true;
}

bool NoMonitorShows() {
    Display* x11 = XOpenDisplay(nullptr);
    if (!x11) return false;
    int event = 0, error = 0, major = 0, minor = 0, count = -1;
    if (XRRQueryExtension(x11, &event, &error) && XRRQueryVersion(x11, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        XRRMonitorInfo* listed = XRRGetMonitors(x11, DefaultRootWindow(x11), True, &count);
        if (listed) XRRFreeMonitors(listed);
    }
    XCloseDisplay(x11);
    return count == 0;
}

std::vector<Rect> ScreenMonitors() {
    Display* x11 = XOpenDisplay(nullptr);
    if (!x11) return {};
    std::vector<Rect> monitors = MonitorsOf(x11);
    XCloseDisplay(x11);
    return monitors;
}

void CloseScreenConnection(ScreenFacts& facts) {
    if (facts.connection) XCloseDisplay(facts.connection);
    facts.connection = nullptr;
}

}  // namespace host::sdl::x11
