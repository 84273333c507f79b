// The keyboard focus and the active window.
//
// Activation runs as on the platform: the old active window is asked first
// (WM_NCACTIVATE with FALSE; an answer of 0 refuses, and everything stays as
// it was), then told (WM_ACTIVATE with WA_INACTIVE); the new one comes to the
// top of its band and gets WM_NCACTIVATE and WM_ACTIVATE, whose default
// handling gives it the focus.  WM_ACTIVATEAPP goes to every top-level window
// when the program as a whole gains or loses the activation.
#include "core.h"

namespace user {
namespace {

struct FocusState {
    HWND active = 0;
    HWND focus = 0;
    bool appActive = false;
};

FocusState& State() {
    static FocusState state;
    return state;
}

void TellTopLevels(UINT message, WPARAM wParam) {
    Window* d = Desktop();
    if (!d) return;
    std::vector<HWND> tops = d->children;
    for (HWND t : tops)
        if (Find(t)) SendMessage(t, message, wParam, 0);
}

// A window that can take the activation when another gives it up.
bool Eligible(const Window& w, HWND leaving) {
    if (w.desktop || w.destroying || !IsTopLevel(w)) return false;
    if (!(w.style & WS_VISIBLE) || (w.style & WS_DISABLED)) return false;
    for (const Window* o = &w; o; o = Find(o->owner))
        if (o->handle == leaving) return false;
    return true;
}

}  // namespace

HWND ActiveWindow() { return State().active; }
HWND FocusWindow() { return State().focus; }
bool AppActive() { return State().appActive; }

bool Activate(HWND handle, int how, bool force) {
    FocusState& s = State();
    Window* w = Find(handle);
    if (w) w = TopLevelOf(w);
    HWND target = w ? w->handle : 0;
    HWND old = s.active;
    if (target == old) return true;
    if (old && Find(old)) {
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0) && !force) return false;
        if (Find(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(target, 0));
        if (Find(old)) Find(old)->ncActive = false;
    }
    s.active = target;
    if (!target) {
        if (s.focus) DropFocusFrom(s.focus);
        return true;
    }
    if (!s.appActive) {
        s.appActive = true;
        TellTopLevels(WM_ACTIVATEAPP, TRUE);
    }
    if (!(w = Find(target)) || s.active != target) return true;
    std::vector<HWND> before = Desktop()->children;
    PlaceTopLevel(*w, 0);
    if (before != Desktop()->children && IsVisibleOnScreen(*w)) {
        InvalidateWindowTree(*w, true);
        RefreshDCClips();
    }
    SendMessage(target, WM_NCACTIVATE, TRUE, 0);
    if (Find(target) && s.active == target)
        SendMessage(target, WM_ACTIVATE, WPARAM(how), MAKELPARAM(old, 0));
    return true;
}

void ActivateNextFrom(HWND leaving) {
    Window* l = Find(leaving);
    HWND next = 0;
    if (l && l->owner) {
        Window* o = Find(l->owner);
        if (o && Eligible(*o, leaving)) next = o->handle;
    }
    if (!next)
        if (Window* d = Desktop())
            for (HWND t : d->children) {
                Window* w = Find(t);
                if (w && Eligible(*w, leaving)) {
                    next = t;
                    break;
                }
            }
    Activate(next, WA_ACTIVE, true);
}

void DropFocusFrom(HWND window) {
    FocusState& s = State();
    if (!s.focus || !IsDescendant(window, s.focus)) return;
    HWND old = s.focus;
    s.focus = 0;
    if (Find(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
}

void SetAppActive(bool active) {
    FocusState& s = State();
    if (s.appActive == active) return;
    s.appActive = active;
    // Another program took the keyboard (or gave it back): the active
    // window's caption says so, and every top-level window is told.  The
    // active window stays ours to give the keyboard back to.
    if (!active && s.active && Find(s.active)) SendMessage(s.active, WM_NCACTIVATE, FALSE, 0);
    TellTopLevels(WM_ACTIVATEAPP, active ? TRUE : FALSE);
    if (active && s.active && Find(s.active)) SendMessage(s.active, WM_NCACTIVATE, TRUE, 0);
}

void ResetFocus() { State() = FocusState{}; }

}  // namespace user

using user::Find;
using user::Window;

HWND SetFocus(HWND handle) {
    user::FocusState& s = user::State();
    HWND old = s.focus;
    if (handle == old) return old;
    if (handle) {
        Window* w = Find(handle);
        if (!w || w->desktop || (w->style & WS_DISABLED)) return 0;
        // The focus lives in the active window: bring its top-level window there.
        Window* top = user::TopLevelOf(w);
        if (top && top->handle != s.active) {
            user::Activate(top->handle, WA_ACTIVE, false);
            // The active window refused to let go: the focus stays where it is.
            if (s.active != top->handle) return 0;
        }
        if (!Find(handle)) return 0;
        if (s.focus == handle) return old;
        old = s.focus;
    }
    if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, handle, 0);
    if (handle && !Find(handle)) return old;
    s.focus = handle;
    if (handle) SendMessage(handle, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus(void) { return user::State().focus; }

HWND SetActiveWindow(HWND handle) {
    HWND old = user::State().active;
    Window* w = Find(handle);
    if (!w || w->desktop) return 0;
    user::Activate(handle, WA_ACTIVE, false);
    return old;
}

HWND GetActiveWindow(void) { return user::State().active; }
