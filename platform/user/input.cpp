// Input: the host's keyboard and mouse events become the platform's
// messages when the program takes them, so each goes to the window that has
// the focus, the capture or the mouse at that moment.
//
// Mouse: WM_NCHITTEST finds the part of the window under the pointer; a
// button press on an inactive window first asks WM_MOUSEACTIVATE and
// activates it; WM_SETCURSOR comes before every mouse message; a disabled
// window gets WM_SETCURSOR with HTERROR and no message at all.  Keyboard:
// virtual keys to the focus window (to the active window as system keys when
// nothing has the focus), with Alt as system keys; lParam carries the repeat
// count, the scan code, the extended bit, the Alt context bit, the previous
// state and the transition.
//
// When windows appear, go or move, the window under the pointer may change
// though the mouse stayed still: the next time the program looks for input,
// that window gets a WM_SETCURSOR and a WM_MOUSEMOVE as if the mouse had
// moved there, as on the platform.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "core.h"
#include "host/clock.h"
#include "kernel/codepage.h"
#include "kernel/faults.h"

namespace user {
namespace {

// Raw input waiting for the program: bounded, and mouse moves in a row merge
// into the last, as the platform's mouse did.
constexpr size_t kMaxInput = 1024;

struct LastDown {
    HWND window = 0;
    UINT message = 0;
    uint32_t time = 0;
    POINT pt{};
};

struct KeyCharNote {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    uint8_t ch = 0;
};

struct Input {
    std::deque<host::Event> raw;
    uint8_t keys[256] = {};  // 0x80 down, 0x01 toggled
    POINT cursor{0, 0};
    HWND capture = 0;
    HWND under = 0;          // the window the last mouse message found under the pointer
    bool recheck = false;    // windows changed since: is another one there now?
    bool unseen = false;     // no pointer has shown yet: the cursor's place is a guess
    HCURSOR shape = 0;
    int showCount = 0;
    LastDown lastDown;
    KeyCharNote note;
    int lastKey = 0;         // the last key pressed; 0 after a mouse button
};

Input& State() {
    static auto* input = new Input;
    return *input;
}

int ButtonVk(host::Button b) {
    switch (b) {
    case host::Button::Left: return VK_LBUTTON;
    case host::Button::Right: return VK_RBUTTON;
    default: return VK_MBUTTON;
    }
}

UINT ButtonMessage(host::Button b, bool down) {
    switch (b) {
    case host::Button::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case host::Button::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

WPARAM MouseKeys() {
    const Input& s = State();
    WPARAM k = 0;
    if (s.keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (s.keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (s.keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

void UpdatePointerShape() {
    host::Driver* d = Driver();
    const Input& s = State();
    if (d) d->ShowPointer(s.shape != 0 && s.showCount >= 0);
}

LPARAM PointParam(POINT p) { return MAKELPARAM(WORD(SHORT(p.x)), WORD(SHORT(p.y))); }

// A mouse message for the pointer where it is now.  False when it goes nowhere.
bool RouteMouse(UINT message, MSG& out) {
    Input& s = State();
    POINT p = s.cursor;
    HWND target;
    int hit;
    if (s.capture && Find(s.capture)) {
        target = s.capture;
        hit = HTCLIENT;
    } else {
        s.capture = 0;
        target = WindowFromPoint(p);
        s.under = target;
        Window* w = Find(target);
        if (!w) return false;
        hit = int(SHORT(SendMessage(target, WM_NCHITTEST, 0, PointParam(p))));
        if (!(w = Find(target))) return false;
        if ((w->style & WS_DISABLED) || hit == HTERROR) {
            SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(WORD(SHORT(HTERROR)), message));
            return false;
        }
        bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
        if (down) {
            Window* top = TopLevelOf(w);
            if (top && top->handle != ActiveWindow()) {
                LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, top->handle, MAKELPARAM(WORD(hit), message));
                if (r != MA_NOACTIVATE && r != 4 /* MA_NOACTIVATEANDEAT */) Activate(top->handle, WA_CLICKACTIVE, false);
                if (r == MA_ACTIVATEANDEAT || r == 4) return false;
                if (!Find(target)) return false;
            }
            // Two presses close together in time and place on a window that
            // wants them make a double click.
            LastDown& last = s.lastDown;
            uint32_t now = host::Ticks();
            bool wantsDouble = hit != HTCLIENT || (Find(target)->cls->style & CS_DBLCLKS);
            bool twice = last.window == target && last.message == message && now - last.time <= kDoubleClickTime &&
                         std::abs(p.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(p.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (twice && wantsDouble) {
                message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                last = LastDown{};
            } else {
                last = LastDown{target, message, now, p};
            }
        }
        SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(WORD(hit), message));
        if (!Find(target)) return false;
    }
    Window* w = Find(target);
    out = MSG{};
    out.hwnd = target;
    out.time = host::Ticks();
    out.pt = p;
    if (hit == HTCLIENT) {
        out.message = message;
        out.wParam = MouseKeys();
        out.lParam = PointParam(POINT{p.x - w->client.left, p.y - w->client.top});
    } else {
        out.message = message - WM_MOUSEFIRST + WM_NCMOUSEMOVE;
        out.wParam = WPARAM(WORD(SHORT(hit)));
        out.lParam = PointParam(p);
    }
    return true;
}

bool RouteKey(const host::Event& e, bool down, MSG& out) {
    Input& s = State();
    int vk = e.vk & 0xFF;
    bool previous = (s.keys[vk] & 0x80) != 0;
    if (down) {
        if (!previous) s.keys[vk] ^= 0x01;
        s.keys[vk] |= 0x80;
        s.lastKey = vk;
    } else {
        s.keys[vk] &= ~0x80;
    }
    bool alt = (s.keys[VK_MENU] & 0x80) != 0;
    bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
    bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !down);
    HWND target = FocusWindow();
    if (!Find(target)) {
        target = ActiveWindow();
        sys = true;
    }
    if (!Find(target)) return false;
    DWORD lParam = 1u | (DWORD(e.scan & 0xFF) << 16);
    if (e.extended) lParam |= 1u << 24;
    if (alt) lParam |= 1u << 29;
    if (previous || !down) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    out = MSG{};
    out.hwnd = target;
    out.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    out.wParam = WPARAM(vk);
    out.lParam = LPARAM(lParam);
    out.time = host::Ticks();
    out.pt = s.cursor;
    // The character the key typed, in the Windows character set.
    if (down && e.ch) RememberKeyChar(out, kernel::Cp1252FromUnicode(e.ch));
    return true;
}

void Clamp(int& x, int& y) {
    x = std::clamp(x, 0, std::max(0, ScreenWidth() - 1));
    y = std::clamp(y, 0, std::max(0, ScreenHeight() - 1));
}

// The system-menu close of a top-level window (the active one when the
// host does not say which), as a person would choose it.
void CloseRequest(HWND target) {
    if (!Find(target)) target = ActiveWindow();
    if (!Find(target))
        if (Window* d = Desktop())
            for (HWND t : d->children) {
                Window* w = Find(t);
                if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
                    target = t;
                    break;
                }
            }
    if (Find(target)) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace

void TakeHostEvent(const host::Event& e) {
    Input& s = State();
    switch (e.kind) {
    case host::EventKind::KeyDown:
    case host::EventKind::KeyUp:
    case host::EventKind::ButtonDown:
    case host::EventKind::ButtonUp:
    case host::EventKind::MouseMove:
        if (e.kind == host::EventKind::MouseMove && !s.raw.empty() &&
            s.raw.back().kind == host::EventKind::MouseMove) {
            s.raw.back() = e;
            break;
        }
        if (s.raw.size() >= kMaxInput) {  // a flood: the platform's queue was full, too
            kernel::faults::NoteRefused(kernel::faults::Queue::Input);
            break;
        }
        s.raw.push_back(e);
        kernel::faults::NoteDepth(kernel::faults::Queue::Input, s.raw.size());
        break;
    case host::EventKind::AppActivated: SetAppActive(true); break;
    case host::EventKind::AppDeactivated: SetAppActive(false); break;
    case host::EventKind::CloseRequest: CloseRequest(HWND(e.window)); break;
    // Where each top-level window is a window of the desktop and the window
    // system places them, the driver may keep them from overlapping on the
    // screen (so that each one's pixels are its own): moved as by hand.
    case host::EventKind::TopLevelPlaced:
        if (Window* w = Find(HWND(e.window)); w && Find(w->parent) && Find(w->parent)->desktop)
            SetWindowPos(HWND(e.window), 0, e.x, e.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    // A signal ends the program as the end of its message loop does: every
    // modal loop ends and hands the quit on outwards, each dialog goes with
    // its loop, and the program returns what it returns at its own end.
    case host::EventKind::EndRequest: PostQuitMessage(0); break;
    }
}

bool HaveInput() { return !State().raw.empty(); }

bool NextInputMessage(MSG& message) {
    Input& s = State();
    while (!s.raw.empty()) {
        host::Event e = s.raw.front();
        s.raw.pop_front();
        switch (e.kind) {
        case host::EventKind::MouseMove: {
            int x = e.x, y = e.y;
            Clamp(x, y);
            if (x == s.cursor.x && y == s.cursor.y && !s.unseen) continue;
            s.unseen = false;
            s.cursor = POINT{x, y};
            if (RouteMouse(WM_MOUSEMOVE, message)) return true;
            continue;
        }
        case host::EventKind::ButtonDown:
        case host::EventKind::ButtonUp: {
            bool down = e.kind == host::EventKind::ButtonDown;
            int vk = ButtonVk(e.button);
            if (down) s.keys[vk] |= 0x80, s.lastKey = 0;
            else s.keys[vk] &= ~0x80;
            if (RouteMouse(ButtonMessage(e.button, down), message)) return true;
            continue;
        }
        case host::EventKind::KeyDown:
        case host::EventKind::KeyUp:
            if (RouteKey(e, e.kind == host::EventKind::KeyDown, message)) return true;
            continue;
        default: continue;
        }
    }
    // The mouse stayed still, but the window under it may have changed.
    if (s.recheck) {
        s.recheck = false;
        // With no pointer yet there is nothing under it: the message comes
        // when the pointer appears.
        if (!s.unseen && !(s.capture && Find(s.capture)) && WindowFromPoint(s.cursor) != s.under)
            return RouteMouse(WM_MOUSEMOVE, message);
    }
    return false;
}

void PointerMayBeOverAnotherWindow() { State().recheck = true; }

void PointerNotYetSeen() { State().unseen = true; }

POINT CursorPosition() { return State().cursor; }

int LastKeyPressed() { return State().lastKey; }

void SetCursorPosition(int x, int y, bool warp) {
    Clamp(x, y);
    State().cursor = POINT{x, y};
    if (warp)
        if (host::Driver* d = Driver()) d->WarpPointer(x, y);
}

void ForgetCaptureOf(HWND window) {
    Input& s = State();
    if (s.capture && (s.capture == window || IsDescendant(window, s.capture))) s.capture = 0;
}

void RememberKeyChar(const MSG& m, uint8_t ch) {
    State().note = KeyCharNote{m.message, m.wParam, m.lParam, m.time, ch};
}

uint8_t RememberedKeyChar(const MSG& m) {
    const KeyCharNote& n = State().note;
    if (n.ch && n.message == m.message && n.wParam == m.wParam && n.lParam == m.lParam && n.time == m.time)
        return n.ch;
    return 0;
}

void ResetInput() {
    Input& s = State();
    s = Input{};
    s.shape = LoadCursor(0, IDC_ARROW);
}

}  // namespace user

using user::Find;

int GetKeyState(int virtualKey) {
    uint8_t k = user::State().keys[virtualKey & 0xFF];
    int value = (k & 0x01) ? 1 : 0;
    if (k & 0x80) value |= 0xFF80;
    return int(SHORT(WORD(value)));
}

int GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey) & ~1; }

HWND SetCapture(HWND window) {
    auto& s = user::State();
    HWND old = s.capture;
    s.capture = Find(window) ? window : 0;
    return old;
}

void ReleaseCapture(void) { user::State().capture = 0; }

HWND GetCapture(void) { return user::State().capture; }

void GetCursorPos(LPPOINT point) {
    if (point) *point = user::State().cursor;
}

void SetCursorPos(int x, int y) { user::SetCursorPosition(x, y, true); }

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    // The system's cursors are their resource numbers; the program has none.
    if (instance || !IS_INTRESOURCE(name)) return 0;
    WORD id = WORD(uintptr_t(name));
    return (id >= 32512 && id <= 32516) ? HCURSOR(id) : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& s = user::State();
    HCURSOR old = s.shape;
    s.shape = cursor;
    if (old != cursor) user::UpdatePointerShape();
    return old;
}

int ShowCursor(BOOL show) {
    auto& s = user::State();
    s.showCount += show ? 1 : -1;
    user::UpdatePointerShape();
    return s.showCount;
}

void MessageBeep(UINT) {}
