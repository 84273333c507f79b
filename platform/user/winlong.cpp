// A window's fields: styles, extra bytes, ids, parent and owner, text,
// enabled and visible state.
#include <algorithm>
#include <cstring>

#include "core.h"

using user::Find;
using user::Window;

namespace {

// The sign is tested before the cast to size_t, which would turn a negative offset into a huge
// one. With 6 extra bytes a 4-byte value fits at offsets 0 to 2; at 3 it would end at byte 7 and
// is refused. Index constants that a caller's switch does not handle also end up here, and the
// negative ones fail.
bool ExtraRange(const Window& w, int offset, int size) {
    return offset >= 0 && size_t(offset) + size_t(size) <= w.extra.size();
}

}  // namespace

LONG GetWindowLong(HWND handle, int index) {
    Window* w = Find(handle);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_WNDPROC: return 0;  // an address does not fit into 32 bits here
    default: break;
    }
    if (!ExtraRange(*w, index, 4)) return 0;
    LONG v;
    // Copied bytewise, because an offset into the extra bytes need not be aligned for a LONG.
    std::memcpy(&v, w->extra.data() + index, 4);
    return v;
}

// Returns the value from before the change. A 0 is ambiguous: it may be the old value, an unknown
// window or an offset out of range.
LONG SetWindowLong(HWND handle, int index, LONG value) {
    Window* w = Find(handle);
    if (!w) return 0;
    LONG old = GetWindowLong(handle, index);
    switch (index) {
    // Bits such as WS_VISIBLE and WS_CLIPCHILDREN bear on where a window may draw, so the clips
    // are refreshed along with the style.
    case GWL_STYLE: w->style = DWORD(value); user::RefreshDCClips(); return old;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWL_WNDPROC: return 0;
    default: break;
    }
    if (!ExtraRange(*w, index, 4)) return 0;
    std::memcpy(w->extra.data() + index, &value, 4);
    return old;
}

WORD GetWindowWord(HWND handle, int index) {
    Window* w = Find(handle);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE: return w->instance;
    // A top-level window reports its owner, which may be 0, and not the desktop that is its real
    // parent.
    case GWW_HWNDPARENT: return user::IsTopLevel(*w) ? w->owner : w->parent;
    // CreateWindowEx fills in the menu for top-level windows and the id for children, so the same
    // index reads a different field for each.
    case GWW_ID: return user::IsTopLevel(*w) ? WORD(w->menu) : w->id;
    default: break;
    }
    if (!ExtraRange(*w, index, 2)) return 0;
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD SetWindowWord(HWND handle, int index, WORD value) {
    Window* w = Find(handle);
    if (!w) return 0;
    WORD old = GetWindowWord(handle, index);
    switch (index) {
    case GWW_HINSTANCE: w->instance = value; return old;
    case GWW_ID:
        if (user::IsTopLevel(*w)) w->menu = value;
        else w->id = value;
        return old;
    case GWW_HWNDPARENT:
        // Changes the owner of a top-level window only; a child's parent is left alone, and
        // SetParent is the call that moves it. A handle that does not resolve clears the owner,
        // and a window cannot own itself.
        if (user::IsTopLevel(*w) && value != handle) w->owner = Find(value) ? value : 0;
        return old;
    default: break;
    }
    if (!ExtraRange(*w, index, 2)) return 0;
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
}

namespace user {

// Holds a pointer at its full width, which the 32-bit LONG calls cannot. DWL_DLGPROC is the one
// index answered; others give 0.
intptr_t GetWindowPointer(HWND handle, int index) {
    Window* w = Find(handle);
    return (w && index == DWL_DLGPROC) ? w->dialogProc : 0;
}

void SetWindowPointer(HWND handle, int index, intptr_t value) {
    Window* w = Find(handle);
    if (w && index == DWL_DLGPROC) w->dialogProc = value;
}

WNDPROC GetWindowProc(HWND handle) {
    Window* w = Find(handle);
    return w ? w->proc : nullptr;
}

// A null procedure is refused and the present one stays, so null as the result means that nothing
// was changed.
WNDPROC SetWindowProc(HWND handle, WNDPROC proc) {
    Window* w = Find(handle);
    if (!w || !proc) return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

}  // namespace user

void SetWindowText(HWND handle, LPCSTR text) { SendMessage(handle, WM_SETTEXT, 0, LPARAM(text ? text : "")); }

int GetWindowText(HWND handle, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Terminated before the message goes out, so that the caller has an empty string if the window
    // does not answer. The size passed on is capped: 100000 becomes 65535.
    buffer[0] = 0;
    return int(SendMessage(handle, WM_GETTEXT, WPARAM(std::min(size, 0xFFFF)), LPARAM(buffer)));
}

int GetWindowTextLength(HWND handle) { return int(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0)); }

BOOL IsWindow(HWND handle) { return Find(handle) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND handle) {
    Window* w = Find(handle);
    return w && user::IsVisibleOnScreen(*w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
    Window* w = Find(handle);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// The result is whether the window was disabled before, not whether the call succeeded. If the
// state already matches, no message is sent.
BOOL EnableWindow(HWND handle, BOOL enable) {
    Window* w = Find(handle);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bool(enable) == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~DWORD(WS_DISABLED);
    } else {
        // A disabled window takes no input: it loses the focus and the mouse.
        SendMessage(handle, WM_CANCELMODE, 0, 0);
        if (!(w = Find(handle))) return wasDisabled;
        w->style |= WS_DISABLED;
        // The focus may be on a child of this window, which must lose it too; IsDescendant covers
        // both cases.
        if (user::IsDescendant(handle, user::FocusWindow())) user::DropFocusFrom(handle);
        user::ForgetCaptureOf(handle);
    }
    SendMessage(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Follows parent links only. A window is not its own child, and a top-level window is nobody's
// child even when it has an owner.
BOOL IsChild(HWND parent, HWND window) {
    if (parent == window) return FALSE;
    Window* w = Find(window);
    if (!w || user::IsTopLevel(*w)) return FALSE;
    return user::IsDescendant(parent, window) ? TRUE : FALSE;
}

HWND GetParent(HWND handle) {
    Window* w = Find(handle);
    if (!w || w->desktop) return 0;
    // A top-level window's "parent" is its owner, as on the platform.
    return user::IsTopLevel(*w) ? w->owner : w->parent;
}

HWND SetParent(HWND child, HWND parent) {
    Window* w = Find(child);
    Window* p = parent ? Find(parent) : user::Desktop();
    // IsDescendant is also true when both handles are equal. Moving a window under itself or one
    // of its own children would close the parent links into a ring, and the walks up to the
    // desktop would not end.
    if (!w || !p || w->desktop || user::IsDescendant(child, p->handle)) return 0;
    HWND old = GetParent(child);
    Window* oldParent = Find(w->parent);
    if (oldParent) {
        auto& c = oldParent->children;
        c.erase(std::remove(c.begin(), c.end(), child), c.end());
    }
    w->parent = p->handle;
    // The front of the list is the top of the z-order. Under the desktop, PlaceTopLevel takes the
    // handle out again and puts it below the topmost windows.
    p->children.insert(p->children.begin(), child);
    if (p->desktop) user::PlaceTopLevel(*w, 0);
    user::RefreshDCClips();
    return old;
}

BOOL IsIconic(HWND handle) {
    Window* w = Find(handle);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
    Window* w = Find(handle);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND GetDesktopWindow(void) {
    Window* d = user::Desktop();
    return d ? d->handle : 0;
}
