// The X11 window of an SDL window, stacking it without the focus, and the
// one place that sets Xlib's process-wide error handler.
#include <SDL_syswm.h>
#include <malloc.h>

#include <cstdio>

#include "x11.h"

// Last: Xlib defines names that other headers use.
#include <X11/Xlib.h>
// Xlib's own interface for hooks into the library (XESetWireToEvent); it
// also defines min and max.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace host::sdl::x11 {
namespace {

ErrorTrap* g_trap = nullptr;  // the innermost trap alive
bool g_quiet = false;

int CatchError(Display*, XErrorEvent* e) {
    if (g_trap) g_trap->Caught(e->error_code);
    return 0;
}

int ReportError(Display*, XErrorEvent* e) {
    if (g_quiet) return 0;
    std::fprintf(stderr, "uhr: X error %d (request %d.%d, resource 0x%lx) ignored\n", int(e->error_code),
                 int(e->request_code), int(e->minor_code), static_cast<unsigned long>(e->resourceid));
    return 0;
}

}  // namespace

XWindow WindowOf(SDL_Window* window) {
    if (!window) return {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return XWindow{info.info.x11.display, info.info.x11.window};
}

int ConnectionFd(const XWindow& window) { return window ? ConnectionNumber(window.display) : -1; }

namespace {
bool g_roundTrip = true;
}  // namespace

void RoundTripMade() { g_roundTrip = true; }

bool MayHoldEvents(Display* display) {
    if (!display) return false;
    const bool made = g_roundTrip;
    g_roundTrip = false;
    // The queue's length as it stands, without taking the display's lock
    // (only this thread uses the connection once the window is open).
    return made || XQLength(display) > 0;
}

void Sync(const XWindow& window) {
    if (window) XSync(window.display, False);
    RoundTripMade();
}

bool MapRaised(const XWindow& window) {
    if (!window) return false;
    XMapRaised(window.display, window.window);
    XSync(window.display, False);
    RoundTripMade();
    return true;
}

bool Raise(const XWindow& window) {
    if (!window) return false;
    XRaiseWindow(window.display, window.window);
    return true;
}

void TakeFocus(const XWindow& window) {
    if (!window) return;
    XRaiseWindow(window.display, window.window);
    XSetInputFocus(window.display, window.window, RevertToParent, CurrentTime);
    XFlush(window.display);
}

bool PlaceOf(const XWindow& window, int& x, int& y, int& width, int& height) {
    if (!window) return false;
    ErrorTrap trap;
    XWindowAttributes a;
    Window child = None;
    if (!XGetWindowAttributes(window.display, window.window, &a) ||
        !XTranslateCoordinates(window.display, window.window, a.root, 0, 0, &x, &y, &child))
        return false;
    width = a.width;
    height = a.height;
    return trap.Synced(window.display);
}

bool PointerIn(const XWindow& window, int& x, int& y) {
    if (!window) return false;
    Window root = None, child = None;
    int rx = 0, ry = 0;
    unsigned mask = 0;
    return XQueryPointer(window.display, window.window, &root, &child, &rx, &ry, &x, &y, &mask);
}

namespace {

// Xlib turns each event read from the wire into an XEvent through a
// converter a type, and queues it only when the converter says so.
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent g_convert[LASTEvent] = {};
Display* g_dropping = nullptr;

// Input events run from KeyPress to KeymapNotify (keys, buttons, the
// pointer's moves and crossings, the focus).
constexpr int kFirstInput = KeyPress;
constexpr int kLastInput = KeymapNotify;

Bool ConvertUnlessSent(Display* display, XEvent* event, xEvent* wire) {
    // The wire type's top bit: another client made this up (XSendEvent).
    if (wire->u.u.type & 0x80) return False;
    return g_convert[wire->u.u.type & 0x7F](display, event, wire);
}

}  // namespace

void DropSentInput(const XWindow& window) {
    if (!window || g_dropping == window.display) return;
    g_dropping = window.display;
    for (int type = kFirstInput; type <= kLastInput; ++type)
        g_convert[type] = XESetWireToEvent(window.display, type, ConvertUnlessSent);
}

void GiveBackQueue(Display* display) {
    if (!display) return;
    // Xlib keeps every element its queue ever held on a list of its own
    // for the next event; after a flood that is the flood's size.  Once the
    // queue is empty all but a few go back to the C library, and from there
    // to the system.
    constexpr int kKeep = 64;
    int freed = 0;
    LockDisplay(display);
    if (display->qlen == 0) {
        _XQEvent* kept = display->qfree;
        for (int i = 1; kept && i < kKeep; ++i) kept = kept->next;
        while (kept && kept->next) {
            _XQEvent* spare = kept->next;
            kept->next = spare->next;
            Xfree(spare);
            ++freed;
        }
    }
    UnlockDisplay(display);
    if (freed > 1000) malloc_trim(0);
}

void SurviveProtocolErrors(bool quietly) {
    g_quiet = quietly;
    XSetErrorHandler(ReportError);
}

ErrorTrap::ErrorTrap() : outer_(g_trap), previous_(reinterpret_cast<void (*)()>(XSetErrorHandler(CatchError))) {
    g_trap = this;
}

ErrorTrap::~ErrorTrap() {
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
    g_trap = outer_;
}

bool ErrorTrap::Synced(Display* display) {
    XSync(display, False);
    RoundTripMade();
    return lastError_ == 0;
}

}  // namespace host::sdl::x11
