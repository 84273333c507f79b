// Window classes: registered by name (without regard to case) and instance.
#include <algorithm>
#include <cstring>
#include <list>

#include "core.h"
#include "kernel/codepage.h"

namespace user {
namespace {

// A list, so a class stays where it is while windows point at it.
std::list<WindowClass>& Classes() {
    // Made on first use and never deleted, so it is there whatever the order of start-up and exit.
    static auto* classes = new std::list<WindowClass>;
    return *classes;
}

bool SameName(const std::string& a, LPCSTR b) { return b && kernel::EqualsIgnoreCase(a, b); }

}  // namespace

// A class of the same instance wins at once. Failing that, the first class of that name is kept as
// a candidate, and later ones replace it only if they belong to instance 0 or are global.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    WindowClass* any = nullptr;
    for (WindowClass& c : Classes()) {
        if (!SameName(c.name, name)) continue;
        if (c.instance == instance) return &c;
        // The system's classes and global ones serve every instance.
        if (!any || c.instance == 0 || (c.style & CS_GLOBALCLASS)) any = &c;
    }
    return any;
}

}  // namespace user

BOOL RegisterClass(const WNDCLASS* wc) {
    // The name is checked for null and for an integer atom before its first character is read.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        !*wc->lpszClassName || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 1024 ||
        wc->cbWndExtra > 1024)
        return FALSE;
    auto& classes = user::Classes();
    // Only the same name with the same instance is a duplicate; two instances may each have a
    // class of one name.
    for (const user::WindowClass& c : classes)
        if (c.instance == wc->hInstance && user::SameName(c.name, wc->lpszClassName)) return FALSE;
    user::WindowClass c;
    // The name is copied, so the caller's string need not outlive the call.
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.clsExtra = wc->cbClsExtra;
    c.wndExtra = wc->cbWndExtra;
    c.instance = wc->hInstance;
    c.icon = wc->hIcon;
    c.cursor = wc->hCursor;
    c.background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c.menuName = wc->lpszMenuName;
    c.extra.assign(size_t(wc->cbClsExtra), 0);
    classes.push_back(std::move(c));
    return TRUE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    auto& classes = user::Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->instance != instance || !user::SameName(it->name, className)) continue;
        // Live windows hold a pointer to their class, so it must not go before them.
        if (it->windows > 0) return FALSE;  // windows of the class still live
        classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS out) {
    user::WindowClass* c = user::FindClass(className, instance);
    if (!c || !out) return FALSE;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->clsExtra;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // Both names point into the class's own strings and hold only until it is unregistered.
    out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
    user::Window* w = user::Find(window);
    if (!w || !buffer || size <= 0) return 0;
    // Leaves room for the closing zero: "BUTTON" with a size of 5 gives "BUTT" and returns 4.
    int n = std::min<int>(int(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), size_t(n));
    buffer[n] = 0;
    return n;
}
