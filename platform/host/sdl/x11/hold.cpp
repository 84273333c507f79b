// A password-protected saver holds the display: the keyboard and the pointer
// are grabbed for its window, and the window stays above every other, so that
// no other program (a window-switching key, a window that pops up, a desktop
// shortcut) receives what is typed or comes in front of the prompt.  The X
// server drops a grab when the window is unmapped or another client takes
// it over, so the hold is checked every few hundred milliseconds and on
// every change of focus or visibility, and taken again.  The grabs go through
// SDL's own connection, so that the grabbed input still reaches SDL.
#include "clock.h"
#include "x11.h"

// Last: Xlib defines names that other headers use.
#include <X11/Xlib.h>

namespace host::sdl::x11 {

std::unique_ptr<Hold> Hold::Take(SDL_Window* window) {
    XWindow x = WindowOf(window);
    if (!x) return nullptr;
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    std::unique_ptr<Hold> hold(new Hold(x));
    hold->Soon();
    hold->Keep();
    return hold;
}

void Hold::Soon() { next_ = Ticks(); }

void Hold::Keep() {
    if (int32_t(Ticks() - next_) < 0) return;
    next_ = Ticks() + 250;
    Display* x = window_.display;
    Window w = window_.window;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable) return;  // no grab on an unmapped window
    // Taking a grab we hold already is a no-op; one that was lost comes back.
    XGrabKeyboard(x, w, True, GrabModeAsync, GrabModeAsync, CurrentTime);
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
}

}  // namespace host::sdl::x11
