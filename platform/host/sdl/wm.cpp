// A short connection of our own asks the X server whether a window manager
// runs, before SDL makes the screen's window.
#include "wm.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace host::sdl {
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

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int ReportError(Display*, XErrorEvent* e) {
    std::fprintf(stderr, "uhr: X error %d (request %d.%d, resource 0x%lx) ignored\n", int(e->error_code),
                 int(e->request_code), int(e->minor_code), static_cast<unsigned long>(e->resourceid));
    return 0;
}

}  // namespace

bool WindowManagerRuns() {
    Display* x11 = XOpenDisplay(nullptr);
    if (!x11) return true;
    int screen = DefaultScreen(x11);
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", screen);
    bool runs = XGetSelectionOwner(x11, XInternAtom(x11, name, False)) != None;
    if (!runs) {
        // A manager that only speaks EWMH: the root names a window that
        // names itself (a stale property names a window that is gone).
        auto previous = XSetErrorHandler(IgnoreErrors);
        Window root = RootWindow(x11, screen);
        Window named = SupportingWindow(x11, root);
        runs = named != None && SupportingWindow(x11, named) == named;
        XSync(x11, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(x11);
    return runs;
}

void SurviveProtocolErrors() { XSetErrorHandler(ReportError); }

}  // namespace host::sdl
