// The system menu on the screen: a popup below the system-menu box, run by
// the modal menu loop (MSGF_MENU) until an item is chosen or it is left.
#include "menu_internal.h"

namespace dlg {
namespace {

struct Track {
    HWND window = 0;    // whose system menu this is
    HWND popup = 0;
    Menu menu;
    std::vector<RECT> rows;   // client coordinates of the popup
    int selected = -1;
    bool done = false;
    UINT chosen = 0;
    bool altAlone = false;    // Alt is down and no other key came with it
};

Track* g_track = nullptr;

constexpr int kFrame = 1;

struct Metrics {
    int charWidth = 8;
    int height = 16;
};

Metrics MenuMetrics() {
    Metrics m;
    HDC dc = CreateCompatibleDC(0);
    if (!dc) return m;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) {
        m.charWidth = tm.tmAveCharWidth;
        m.height = tm.tmHeight;
    }
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return m;
}

void SplitText(const std::string& text, std::string& label, std::string& key) {
    size_t tab = text.find('\t');
    label = text.substr(0, tab);
    key = tab == std::string::npos ? "" : text.substr(tab + 1);
}

int TextWidth(HDC dc, const std::string& text, UINT format) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &r, format | DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
}

// Rows top to bottom; the width fits the longest label and key.
SIZE LayOut(Track& track) {
    Metrics m = MenuMetrics();
    int rowHeight = m.height + 2;
    int labelWidth = 0, keyWidth = 0;
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = dc ? SelectObject(dc, GetStockObject(SYSTEM_FONT)) : 0;
    for (const MenuItem& item : track.menu.items) {
        std::string label, key;
        SplitText(item.text, label, key);
        if (dc) {
            labelWidth = std::max(labelWidth, TextWidth(dc, label, 0));
            keyWidth = std::max(keyWidth, TextWidth(dc, key, DT_NOPREFIX));
        }
    }
    if (dc) {
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    int width = 2 * kFrame + m.charWidth * 2 + labelWidth + (keyWidth ? m.charWidth * 3 + keyWidth : 0) +
                m.charWidth * 2;
    int y = kFrame;
    track.rows.clear();
    for (const MenuItem& item : track.menu.items) {
        int h = (item.flags & MF_SEPARATOR) ? rowHeight / 2 : rowHeight;
        track.rows.push_back(RECT{kFrame, y, width - kFrame, y + h});
        y += h;
    }
    return SIZE{width, y + kFrame};
}

void PaintMenu(HWND popup, HDC dc, const Track& track) {
    RECT client;
    GetClientRect(popup, &client);
    FillRect(dc, &client, SysColorBrush(COLOR_MENU));
    FrameRect(dc, &client, SysColorBrush(COLOR_WINDOWFRAME));
    Metrics m = MenuMetrics();
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < track.menu.items.size(); ++i) {
        const MenuItem& item = track.menu.items[i];
        RECT row = track.rows[i];
        if (item.flags & MF_SEPARATOR) {
            int mid = (row.top + row.bottom) / 2;
            RECT line{row.left, mid, row.right, mid + 1};
            FillRect(dc, &line, SysColorBrush(COLOR_MENUTEXT));
            continue;
        }
        bool selected = (int)i == track.selected;
        if (selected) FillRect(dc, &row, SysColorBrush(COLOR_HIGHLIGHT));
        int colour = (item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                     : selected                                ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(colour));
        std::string label, key;
        SplitText(item.text, label, key);
        RECT text = row;
        text.left += m.charWidth * 2;
        text.right -= m.charWidth * 2;
        DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!key.empty()) DrawText(dc, key.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

void Select(Track& track, int index) {
    if (track.selected == index) return;
    track.selected = index;
    InvalidateRect(track.popup, nullptr, FALSE);
}

void Step(Track& track, int direction) {
    int count = (int)track.menu.items.size();
    int at = track.selected;
    for (int i = 0; i < count; ++i) {
        at = ((at < 0 ? (direction > 0 ? -1 : 0) : at) + direction + count) % count;
        if (!(track.menu.items[at].flags & MF_SEPARATOR)) {
            Select(track, at);
            return;
        }
    }
}

// A grey item can be pointed at but not chosen.
void Choose(Track& track, int index) {
    if (index < 0 || index >= (int)track.menu.items.size()) return;
    const MenuItem& item = track.menu.items[index];
    if (!Choosable(item)) return;
    track.chosen = item.id;
    track.done = true;
}

int RowAtScreen(const Track& track, POINT screen) {
    POINT p = screen;
    ScreenToClient(track.popup, &p);
    for (size_t i = 0; i < track.rows.size(); ++i)
        if (PtInRect(&track.rows[i], p) && !(track.menu.items[i].flags & MF_SEPARATOR)) return (int)i;
    return -1;
}

bool InsidePopup(const Track& track, POINT screen) {
    RECT r;
    GetWindowRect(track.popup, &r);
    return PtInRect(&r, screen) != 0;
}

// A grey item's letter is passed over, as the item itself cannot be chosen.
void Mnemonic(Track& track, char typed) {
    char wanted[2] = {typed, 0};
    AnsiUpperBuff(wanted, 1);
    for (size_t i = 0; i < track.menu.items.size(); ++i) {
        const MenuItem& item = track.menu.items[i];
        if (Choosable(item) && MnemonicOf(item.text.c_str()) == wanted[0]) {
            Select(track, (int)i);
            Choose(track, (int)i);
            return;
        }
    }
}

// Every key and mouse message belongs to the menu while it is up; the
// rest (timers, painting) goes on as usual.
bool MenuMessage(Track& track, MSG& message) {
    POINT cursor;
    GetCursorPos(&cursor);
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt pressed and released alone leaves the menu; held with a letter
        // (Alt+S), the letter chooses as it would without Alt.
        if (message.wParam == VK_MENU) {
            if (!(message.lParam & (1L << 30))) track.altAlone = true;
            return true;
        }
        track.altAlone = false;
        switch (message.wParam) {
        case VK_UP: Step(track, -1); break;
        case VK_DOWN: Step(track, +1); break;
        case VK_RETURN: Choose(track, track.selected); break;
        case VK_ESCAPE: track.done = true; break;
        // The loop takes the key before the translation, so the menu makes
        // the character of an item's letter itself.
        default: TranslateMessage(&message); break;
        }
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        if ((BYTE)message.wParam > ' ') Mnemonic(track, (char)message.wParam);
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (message.wParam == VK_MENU && track.altAlone) track.done = true;
        return true;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return true;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (InsidePopup(track, cursor)) Select(track, RowAtScreen(track, cursor));
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (InsidePopup(track, cursor))
            Select(track, RowAtScreen(track, cursor));
        else
            track.done = true;   // a click outside closes the menu, and is spent
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
        if (InsidePopup(track, cursor)) Choose(track, RowAtScreen(track, cursor));
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT CALLBACK MenuPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc && g_track && g_track->popup == window) PaintMenu(window, dc, *g_track);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace dlg

namespace user {

void TrackSystemMenu(HWND window) {
    if (!window || !IsWindow(window) || dlg::g_track) return;
    if (!(GetWindowLong(window, GWL_STYLE) & WS_SYSMENU)) return;
    dlg::Track track;
    track.window = window;
    track.menu = dlg::SystemMenuToTrack(window);
    if (track.menu.items.empty()) return;
    SIZE size = dlg::LayOut(track);

    // Below the system-menu box, at the left edge of the client area.
    POINT at{0, 0};
    ClientToScreen(window, &at);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    at.x = std::max(0, std::min((int)at.x, screenWidth - (int)size.cx));
    at.y = std::max(0, std::min((int)at.y, screenHeight - (int)size.cy));
    track.popup = CreateWindowEx(WS_EX_TOPMOST, dlg::kMenuClass, "", WS_POPUP, at.x, at.y, size.cx,
                                 size.cy, window, 0, 0, nullptr);
    if (!track.popup) return;
    dlg::g_track = &track;
    // Opened from the keyboard, the first item is lit; by the mouse, none.
    if (GetKeyState(VK_LBUTTON) >= 0) dlg::Step(track, +1);
    ShowWindow(track.popup, SW_SHOWNOACTIVATE);
    UpdateWindow(track.popup);

    user::RunModalLoop(
        MSGF_MENU, [&track](MSG& message) { return dlg::MenuMessage(track, message); },
        [&track] { return track.done || !IsWindow(track.window); });

    dlg::g_track = nullptr;
    DestroyWindow(track.popup);
    if (track.chosen && IsWindow(window)) SendMessage(window, WM_SYSCOMMAND, track.chosen, 0);
}

}  // namespace user
