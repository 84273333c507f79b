// A password-protected saver holds the display: the keyboard and the pointer
// are grabbed for its window, and the window stays above every other, so that
// no other program (a window-switching key, a window that pops up, a desktop
// shortcut) receives what is typed or comes in front of the prompt.  The X
// server drops a grab when the window is unmapped or another client takes
// it over, and other clients may map, raise, unmap or even destroy windows,
// so the hold is checked every tenth of a second and on every change of
// focus or visibility, and taken again: the window mapped and raised again,
// or made anew when it is gone.  The grabs go through SDL's own connection,
// so that the grabbed input still reaches SDL.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "sdl_driver.h"

namespace host::sdl {
namespace {

constexpr uint32_t kHoldCheck = 100;  // ms between checks

}  // namespace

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
    nextHold_ = Ticks() + kHoldCheck;
    Display* x = sdlX11_;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, sdlXWindow_, &a)) {
        // Another client destroyed it.
        ReplaceWindow();
        if (!XGetWindowAttributes(x, sdlXWindow_, &a)) return;
    }
    Window w = sdlXWindow_;
    if (a.map_state != IsViewable) {
        // Unmapped by another client: shown again at once (no grab holds on
        // a window that is not viewable).
        XMapRaised(x, w);
        XSync(x, False);
        if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable) return;
        XSetInputFocus(x, w, RevertToParent, CurrentTime);
    }
    // Taking a grab we hold already is a no-op; one that was lost comes back.
    int keyboard = XGrabKeyboard(x, w, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    keyboardHeld_ = keyboard == GrabSuccess;
    if (!keyboardHeld_ && !heldElsewhere_) {
        // Whatever is typed goes to that client: no prompt is shown until
        // the keyboard is ours.
        heldElsewhere_ = true;
        std::fprintf(stderr, "uhr: another program holds the keyboard; the saver takes it once it is free\n");
        std::fflush(stderr);
    }
    if (keyboardHeld_) heldElsewhere_ = false;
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

void SdlDriver::ReplaceWindow() {
    if (!window_ || views_.size() != 1) return;
    // SDL's window of the destroyed one stays as it is: any request about
    // it fails, and SDL would wait for ever for it to unmap (Close).
    windowLost_ = true;
    // GDI's pixels into a buffer of ours, out of the old window's surface.
    accelerator_.reset();
    acceleratorTried_ = false;
    if (direct_) {
        std::vector<uint32_t> kept(size_t(width_) * size_t(height_));
        for (int y = 0; y < height_; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(direct_->pixels) +
                                                          size_t(y) * size_t(direct_->pitch)),
                        width_, kept.data() + size_t(y) * size_t(width_));
        direct_ = nullptr;
        bool own = OwnBuffer(std::move(kept));
        ScreenMoved();
        if (!own) return;
    }
    std::string error;
    SDL_Window* fresh = MakeWindow(windowFlags_ ? windowFlags_ : Uint32(SDL_WINDOW_SHOWN), error, true, 0, 0);
    if (!fresh) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(fresh, &info) || info.subsystem != SDL_SYSWM_X11) return;
    window_ = fresh;
    views_.front().window = fresh;
    sdlXWindow_ = info.info.x11.window;
    if (cursorHidden_) SDL_ShowCursor(SDL_DISABLE);
    TakeFocus();
    // Shows all GDI holds, and lets GDI draw into the new surface.
    PresentView(views_.front(), {views_.front().rect});
}

}  // namespace host::sdl
