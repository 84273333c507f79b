// A password-protected saver holds the display: the keyboard and the pointer
// are grabbed for its window, and the window stays above every other, so that
// no other program (a window-switching key, a window that pops up, a desktop
// shortcut) receives what is typed or comes in front of the prompt.  The X
// server drops a grab when the window is unmapped or another client takes
// it over, so the hold is checked every few hundred milliseconds and on
// every change of focus or visibility, and taken again.  The grabs go through
// SDL's own connection, so that the grabbed input still reaches SDL.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "sdl_driver.h"

namespace host::sdl {

void SdlDriver::StartHolding() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    hold_ = true;
    sdlX11_ = info.info.x11.display;
    sdlXWindow_ = info.info.x11.window;
    SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
    nextHold_ = Ticks();
    KeepHolding();
}

void SdlDriver::KeepHolding() {
    if (!hold_ || int32_t(Ticks() - nextHold_) < 0) return;
    nextHold_ = Ticks() + 250;
    Display* x = sdlX11_;
    Window w = sdlXWindow_;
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

}  // namespace host::sdl
