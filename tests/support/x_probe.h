// What another X client can tell of the display: whether it could take the
// keyboard or the pointer now, and which top-level window is above all
// others.  For the real-display tests that link Xlib.
#pragma once

// Xlib defines names (None, Status) that other headers use: include last.
#include <X11/Xlib.h>

namespace xprobe {

// Whether another program could take the keyboard now: it grabs it and, when
// that worked, lets go again at once.
inline bool KeyboardFree(Display* x) {
    int got = XGrabKeyboard(x, DefaultRootWindow(x), True, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (got == GrabSuccess) XUngrabKeyboard(x, CurrentTime);
    XSync(x, False);
    return got == GrabSuccess;
}

inline bool PointerFree(Display* x) {
    int got = XGrabPointer(x, DefaultRootWindow(x), True, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                           CurrentTime);
    if (got == GrabSuccess) XUngrabPointer(x, CurrentTime);
    XSync(x, False);
    return got == GrabSuccess;
}

// The top-level window above all others.
inline Window Topmost(Display* x) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window top = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n) && n > 0) top = children[n - 1];
    if (children) XFree(children);
    return top;
}

}  // namespace xprobe
