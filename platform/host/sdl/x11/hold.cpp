// A password-protected saver holds the display: the keyboard and the pointer
// are grabbed for its window, and the window stays above every other, so that
// no other program (a window-switching key, a window that pops up, a desktop
// shortcut) receives what is typed or comes in front of the prompt.  The X
// server drops a grab when the window is unmapped or another client takes
// it over, and other clients may map, raise, unmap or destroy windows, so
// the hold is checked every tenth of a second and on every change of focus
// or visibility, and taken again: the window mapped and raised again, or
// (when it is gone) another one held.  The grabs go through SDL's own
// connection, so that the grabbed input still reaches SDL.
#include <cstdio>

#include "clock.h"
#include "x11.h"

// Last: Xlib defines names that other headers use.
#include <X11/Xlib.h>

namespace host::sdl::x11 {
namespace {

constexpr uint32_t kCheckEvery = 100;  // ms

}  // namespace

std::unique_ptr<Hold> Hold::Take(SDL_Window* window) {
    XWindow x = WindowOf(window);
    if (!x) return nullptr;
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    std::unique_ptr<Hold> hold(new Hold(x));
    hold->Soon();
    (void)hold->Keep();
    return hold;
}

bool Hold::Rebind(SDL_Window* window) {
    XWindow x = WindowOf(window);
    if (!x) return false;
    window_ = x;
    Soon();
    return true;
}

void Hold::Soon() { next_ = Ticks(); }

bool Hold::Keep() {
    if (int32_t(Ticks() - next_) < 0) return true;
    next_ = Ticks() + kCheckEvery;
    RoundTripMade();  // the looks below wait for replies
    Display* x = window_.display;
    Window w = window_.window;
    XWindowAttributes a;
    {
        ErrorTrap trap;
        if (!XGetWindowAttributes(x, w, &a) || !trap.Synced(x)) return false;  // destroyed
    }
    if (a.map_state != IsViewable) {
        // Unmapped by another client: shown again at once (no grab holds on
        // a window that is not viewable).
        XMapRaised(x, w);
        XSync(x, False);
        if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable) return true;
        XSetInputFocus(x, w, RevertToParent, CurrentTime);
    }
    // Taking a grab we hold already is a no-op; one that was lost comes back.
    keyboard_ = XGrabKeyboard(x, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!keyboard_ && !saidElsewhere_) {
        // What is typed goes to that client: no prompt shows until the
        // keyboard is ours.
        saidElsewhere_ = true;
        std::fprintf(stderr, "uhr: another program holds the keyboard; the saver takes it as soon as it is free\n");
        std::fflush(stderr);
    }
    if (keyboard_) saidElsewhere_ = false;
    XGrabPointer(x, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, w, None, CurrentTime);
    // Above every other window: raised only when another one is above it.
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, a.root, &root, &parent, &children, &count)) {
        // Our top-level window is the root's child that holds ours (a window
        // manager's frame, or ours itself).
        Window top = w;
        for (;;) {
            Window r, p, *c = nullptr;
            unsigned n = 0;
            if (!XQueryTree(x, top, &r, &p, &c, &n)) break;
            if (c) XFree(c);
            if (p == a.root || p == 0) break;
            top = p;
        }
        if (count > 0 && children[count - 1] != top) XRaiseWindow(x, top);
        if (children) XFree(children);
    }
    XFlush(x);
    return true;
}

}  // namespace host::sdl::x11
