// The menu bar: a window's menu laid out in rows beneath its caption, in the
// system font, each item as wide as its text and a character on either side;
// the item being tracked is lit, a grey one written in grey.
#include "menu_internal.h"

namespace dlg {

MenuFont MenuFontMetrics() {
    MenuFont m;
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

int MenuTextWidth(const std::string& text, UINT format) {
    HDC dc = CreateCompatibleDC(0);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &r, format | DT_CALCRECT | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return r.right - r.left;
}

// An item that does not fit on the row any more begins the next one.
std::vector<RECT> LayOutBar(const Menu& bar, int width) {
    int row = GetSystemMetrics(SM_CYMENU);
    // One DC measures them all: the bar is laid out for every hit test.
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = dc ? SelectObject(dc, GetStockObject(SYSTEM_FONT)) : 0;
    TEXTMETRIC tm{};
    int pad = dc && GetTextMetrics(dc, &tm) ? int(tm.tmAveCharWidth) : MenuFont{}.charWidth;
    std::vector<RECT> rects;
    int x = 0, y = 0;
    for (const MenuItem& item : bar.items) {
        RECT text{0, 0, 0, 0};
        if (dc) DrawText(dc, item.text.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
        int w = int(text.right - text.left) + 2 * pad;
        if (x > 0 && x + w > width) {
            x = 0;
            y += row;
        }
        rects.push_back(RECT{x, y, x + w, y + row});
        x += w;
    }
    if (dc) {
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    return rects;
}

}  // namespace dlg

namespace user {

int MenuBarHeight(HMENU menu, int width) {
    dlg::Menu* bar = dlg::FindMenu(menu);
    if (!bar) return 0;
    std::vector<RECT> rects = dlg::LayOutBar(*bar, width);
    int rows = rects.empty() ? GetSystemMetrics(SM_CYMENU) : int(rects.back().bottom);
    return rows + 1;   // and the line beneath
}

void PaintMenuBar(HWND window, HMENU menu, HDC dc, int x, int y, int width) {
    dlg::Menu* found = dlg::FindMenu(menu);
    if (!found) return;
    dlg::Menu bar = *found;
    std::vector<RECT> rects = dlg::LayOutBar(bar, width);
    int height = MenuBarHeight(menu, width) - 1;
    RECT all{x, y, x + width, y + height};
    FillRect(dc, &all, dlg::SysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    int lit = dlg::TrackedBarItem(window);
    for (size_t i = 0; i < bar.items.size(); ++i) {
        const dlg::MenuItem& item = bar.items[i];
        RECT r = rects[i];
        OffsetRect(&r, x, y);
        if (r.left >= all.right) continue;
        r.right = std::min(r.right, all.right);
        bool selected = int(i) == lit;
        if (selected) FillRect(dc, &r, dlg::SysColorBrush(COLOR_HIGHLIGHT));
        int colour = (item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                     : selected                               ? COLOR_HIGHLIGHTTEXT
                                                              : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(colour));
        DrawText(dc, item.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace user

// Lays the bar out again; when it needs more or fewer rows than before, the
// client area gives way to it.
void DrawMenuBar(HWND window) {
    RECT bar;
    HMENU menu = GetMenu(window);
    if (!menu || !user::MenuBarRect(window, &bar)) return;
    if (user::MenuBarHeight(menu, bar.right - bar.left) != bar.bottom - bar.top + 1) {
        SetWindowPos(window, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (!IsWindowVisible(window)) return;
    RECT frame;
    GetWindowRect(window, &frame);
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    user::PaintMenuBar(window, menu, dc, bar.left - frame.left, bar.top - frame.top, bar.right - bar.left);
    ReleaseDC(window, dc);
}
