// DefWindowProc: the platform's default handling of a window's messages.
#include <algorithm>
#include <cstring>

#include "core.h"

namespace user {
namespace {

HWND TopLevelHandle(HWND window) {
    Window* top = TopLevelOf(Find(window));
    return top ? top->handle : 0;
}

// The class brush, or a brush of the system colour that COLOR_xxx + 1 names.
void EraseWithClassBrush(Window& w, HDC dc) {
    HBRUSH brush = w.cls ? w.cls->background : 0;
    if (!brush) return;
    RECT r;
    GetClipBox(dc, &r);
    if (brush <= COLOR_BTNHIGHLIGHT + 1) {
        HBRUSH solid = CreateSolidBrush(GetSysColor(brush - 1));
        FillRect(dc, &r, solid);
        DeleteObject(solid);
    } else {
        FillRect(dc, &r, brush);
    }
}

// The next or previous top-level window that can be active.
void ActivateNeighbour(HWND window, bool previous) {
    Window* d = Desktop();
    if (!d) return;
    std::vector<HWND> candidates;
    for (HWND t : d->children) {
        Window* w = Find(t);
        if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) candidates.push_back(t);
    }
    if (candidates.size() < 2) return;
    HWND top = TopLevelHandle(window);
    auto it = std::find(candidates.begin(), candidates.end(), top);
    if (it == candidates.end()) return;
    HWND next = previous ? candidates.back() : (it + 1 == candidates.end() ? candidates.front() : *(it + 1));
    if (next != top) SetActiveWindow(next);
}

LRESULT SysCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); return 0;
    case SC_NEXTWINDOW: ActivateNeighbour(window, false); return 0;
    case SC_PREVWINDOW: ActivateNeighbour(window, true); return 0;
    case SC_KEYMENU:
        // Alt+Space opens the system menu; Alt with a letter the menu bar's
        // item of that letter; Alt or F10 alone the bar itself.
        if (LOWORD(lParam) == ' ') {
            if (Window* w = Find(window); w && (w->style & WS_SYSMENU)) TrackSystemMenu(window);
        } else if (GetMenu(window)) {
            TrackMenuBarKey(window, char(LOWORD(lParam)));
        }
        return 0;
    case SC_MOUSEMENU:
        if ((wParam & 0x000F) == HTMENU) TrackMenuBarMouse(window, MAKEPOINT(lParam));
        else if (Window* w = Find(window); w && (w->style & WS_SYSMENU)) TrackSystemMenu(window);
        return 0;
    case SC_VSCROLL:
    case SC_HSCROLL:
        TrackScrollBar(window, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, MAKEPOINT(lParam));
        return 0;
    case SC_MOVE:
    case SC_SIZE: MoveOrSizeByHand(window, wParam, lParam); return 0;
    case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); return 0;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
    // No task list, no hot keys: nothing happens.
    default: return 0;
    }
}

// The keys that switch tasks, and the command each sends to the top-level
// window: Alt+Tab and Alt+Esc go to the next window (with Shift, the
// previous one), Ctrl+Esc opens the task list.
struct SwitchKey {
    int vk;
    bool alt;          // else Ctrl, without Alt
    UINT command;
    UINT shifted;
};
constexpr SwitchKey kSwitchKeys[] = {
    {VK_TAB, true, SC_NEXTWINDOW, SC_PREVWINDOW},
    {VK_ESCAPE, true, SC_NEXTWINDOW, SC_PREVWINDOW},
    {VK_ESCAPE, false, SC_TASKLIST, SC_TASKLIST},
};

bool SwitchTasks(HWND window, WPARAM vk, LPARAM lParam) {
    bool alt = (DWORD(lParam) & (1u << 29)) != 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    for (const SwitchKey& k : kSwitchKeys) {
        if (WPARAM(k.vk) != vk || k.alt != alt || (!k.alt && !ctrl)) continue;
        if (HWND top = TopLevelHandle(window))
            SendMessage(top, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? k.shifted : k.command, 0);
        return true;
    }
    return false;
}

// Windows 3.1's colours for a control: window text on the window colour,
// which in the default scheme is white.
HBRUSH DefaultControlColour(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return HBRUSH(GetStockObject(WHITE_BRUSH));
}

LRESULT CopyText(const Window& w, char* buffer, WPARAM size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min(w.text.size(), size_t(size) - 1);
    std::memcpy(buffer, w.text.data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

// WM_SETCURSOR: a child's parent may decide first; then the class cursor
// over the client area, the arrow elsewhere, a beep for a press on nothing.
LRESULT SetCursorFor(const Window& w, WPARAM wParam, LPARAM lParam) {
    if (!IsTopLevel(w) && SendMessage(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    int hit = int(SHORT(LOWORD(lParam)));
    if (hit == HTERROR) {
        UINT m = HIWORD(lParam);
        if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
    }
    if (hit == HTCLIENT) {
        if (!w.cls || !w.cls->cursor) return FALSE;
        SetCursor(w.cls->cursor);
        return TRUE;
    }
    SetCursor(LoadCursor(0, IDC_ARROW));
    return FALSE;
}

// A press on the frame becomes the system command of the part pressed: the
// menus, the scroll bars, a move from the caption (as long as the button is
// held), a size from a sizing edge (the low bits name the edge).
void PressOnFrame(HWND window, WPARAM hit, LPARAM lParam) {
    struct Part {
        WPARAM hit;
        WPARAM command;
    };
    static constexpr Part kParts[] = {
        {HTSYSMENU, SC_MOUSEMENU | HTSYSMENU}, {HTMENU, SC_MOUSEMENU | HTMENU},
        {HTVSCROLL, SC_VSCROLL | HTVSCROLL},   {HTHSCROLL, SC_HSCROLL | HTHSCROLL},
        {HTCAPTION, SC_MOVE | HTCAPTION},
    };
    for (const Part& p : kParts) {
        if (p.hit == hit) {
            SendMessage(window, WM_SYSCOMMAND, p.command, lParam);
            return;
        }
    }
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) SendMessage(window, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), lParam);
}

// WM_WINDOWPOSCHANGED: WM_SIZE when the size (or the frame) changed, then
// WM_MOVE when it moved, with the client area's place in the parent's.
void PositionChanged(HWND window, const WINDOWPOS& pos) {
    Window* w = Find(window);
    Window* p = Find(w->parent);
    int ox = p && !p->desktop ? p->client.left : 0, oy = p && !p->desktop ? p->client.top : 0;
    if (!(pos.flags & SWP_NOSIZE) || (pos.flags & SWP_FRAMECHANGED))
        SendMessage(window, WM_SIZE, (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    if (!(w = Find(window))) return;
    if (!(pos.flags & SWP_NOMOVE)) SendMessage(window, WM_MOVE, 0, MAKELPARAM(w->client.left - ox, w->client.top - oy));
}

}  // namespace
}  // namespace user

using user::Find;
using user::Window;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r) *r = user::ClientFromWindow(*w, *r);
        return 0;
    }
    case WM_NCPAINT: user::PaintNonClient(*w); return 0;
    case WM_NCACTIVATE:
        w->ncActive = wParam != 0;
        w->ncDirty = false;
        user::PaintNonClient(*w);
        return TRUE;
    case WM_NCHITTEST: return user::HitTest(*w, MAKEPOINT(lParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        if (!w->cls || !w->cls->background) return 0;
        user::EraseWithClassBrush(*w, HDC(wParam));
        return 1;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCDESTROY:
        user::ForgetMenusOf(window, (w->style & WS_CHILD) ? 0 : w->menu);
        w->menu = 0;
        return 0;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        if (user::IsVisibleOnScreen(*w) && user::FrameOf(w->style, w->exStyle, false).caption) user::PaintNonClient(*w);
        return TRUE;
    }
    case WM_GETTEXT: return user::CopyText(*w, reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(window);
        return 0;
    case WM_MOUSEACTIVATE:
        if (!user::IsTopLevel(*w)) {
            LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: return user::SetCursorFor(*w, wParam, lParam);
    case WM_SYSCOMMAND: return user::SysCommand(window, wParam, lParam);
    case WM_KEYDOWN: user::SwitchTasks(window, wParam, lParam); return 0;
    case WM_SYSKEYDOWN:
        if (user::SwitchTasks(window, wParam, lParam)) return 0;
        // Alt+F4 closes the top-level window as its system menu would.
        if (wParam == VK_F4 && (DWORD(lParam) & (1u << 29)))
            if (HWND top = user::TopLevelHandle(window)) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        if ((DWORD(lParam) & (1u << 29)) && BYTE(wParam) >= ' ')
            if (HWND top = user::TopLevelHandle(window)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, BYTE(wParam));
        return 0;
    case WM_SYSKEYUP:
        // Alt or F10 pressed and let go with no other key between.
        if ((wParam == VK_MENU || wParam == VK_F10) && user::LastKeyPressed() == int(wParam))
            if (HWND top = user::TopLevelHandle(window)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_NCLBUTTONDOWN: user::PressOnFrame(window, wParam, lParam); return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double click on the system-menu box closes the window; on the
        // caption of one that can be maximised, it maximises or restores it.
        if (wParam == HTSYSMENU) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(window, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam)) user::PositionChanged(window, *pos);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_CTLCOLOR: return LRESULT(user::DefaultControlColour(HDC(wParam)));
    case WM_QUERYENDSESSION: return TRUE;
    case WM_QUERYDRAGICON: return w->cls ? LRESULT(w->cls->icon) : 0;
    default: return 0;
    }
}
