// The X11 window of an SDL window, stacking it without the focus, and the
// one place that sets Xlib's process-wide error handler.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "signals.h"
#include "x11.h"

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
    return made || XEventsQueued(display, QueuedAlready) > 0;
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

bool PointerIn(const XWindow& window, int& x, int& y) {
    if (!window) return false;
    Window root = None, child = None;
    int rx = 0, ry = 0;
    unsigned mask = 0;
    return XQueryPointer(window.display, window.window, &root, &child, &rx, &ry, &x, &y, &mask);
}

namespace {

Bool IsSentInput(Display*, XEvent* e, XPointer) {
    if (!e->xany.send_event) return False;
    switch (e->type) {
    case KeyPress: case KeyRelease: case ButtonPress: case ButtonRelease: case MotionNotify: return True;
    default: return False;
    }
}

}  // namespace

void DropSentInput(const XWindow& window, int most) {
    if (!window) return;
    XEvent e;
    for (int i = 0; i < most && !EndRequested() && XCheckIfEvent(window.display, &e, IsSentInput, nullptr); ++i) {
    }
}

bool SentByAClient(const SDL_Event& e) {
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    return e.syswm.msg->msg.x11.event.xany.send_event != 0;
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
