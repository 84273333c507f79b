// The non-client area in the Windows 3.1 look: borders, the modal frame, the
// caption bar with its system-menu box, the menu bar beneath it and the
// scroll bars beside the client area; and hit testing on it.
#include "core.h"

namespace user {
namespace {

// The bar fills 18 of the 20 rows, one is the line below it and one the border above, so a caption
// adds only 19 to a frame that already counts its border.
constexpr int kCaption = 20;    // SM_CYCAPTION: the bar and the line below it, with one border
constexpr int kBorder = 1;      // SM_CXBORDER
constexpr int kDlgFrame = 4;    // SM_CXDLGFRAME
constexpr int kThickFrame = 4;  // SM_CXFRAME
constexpr int kSysBox = 18;     // SM_CXSIZE

// A window without a class counts as no dialog.
bool IsDialogClass(const Window& w) { return w.cls && w.cls->name == "#32770"; }

// Empty or inverted rectangles are skipped, so callers may pass strips that a very small window
// has squeezed to nothing.
void Fill(HDC dc, int left, int top, int right, int bottom, int colourIndex) {
    if (left >= right || top >= bottom) return;
    HBRUSH brush = CreateSolidBrush(GetSysColor(colourIndex));
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A frame of `width` pixels along the inside of the rectangle.
void FrameBand(HDC dc, const RECT& r, int width, int colourIndex) {
    // Top and bottom take the full width and the sides only what lies between, so no corner is
    // filled twice.
    Fill(dc, r.left, r.top, r.right, r.top + width, colourIndex);
    Fill(dc, r.left, r.bottom - width, r.right, r.bottom, colourIndex);
    Fill(dc, r.left, r.top + width, r.left + width, r.bottom - width, colourIndex);
    Fill(dc, r.right - width, r.top + width, r.right, r.bottom - width, colourIndex);
}

// The system-menu box: a grey square with a white bar and its shadow.
void PaintSysMenuBox(HDC dc, int left, int top, int height) {
    Fill(dc, left, top, left + kSysBox, top + height, COLOR_BTNFACE);
    // With a height of 18 the bar starts 7 rows down. The shadow goes first, one pixel right and
    // down; the bar then covers it except for its right and lower rim.
    int barTop = top + (height - 3) / 2;
    int barLeft = left + 3;
    Fill(dc, barLeft + 1, barTop + 1, barLeft + 13, barTop + 4, COLOR_BTNSHADOW);
    Fill(dc, barLeft, barTop, barLeft + 12, barTop + 3, COLOR_BTNHIGHLIGHT);
    // The line that parts the box from the title.
    Fill(dc, left + kSysBox, top, left + kSysBox + 1, top + height, COLOR_WINDOWFRAME);
}

// On a sizing frame, the edge or corner under the point; a corner reaches a
// caption's height along both of its edges.
int SizingEdge(const Window& w, const Frame& f, POINT p) {
    // The point is relative to the window's top left corner. A modal frame wins over
    // WS_THICKFRAME, and a maximized or minimized window cannot be sized by its edge.
    if (!(w.style & WS_THICKFRAME) || f.modal || (w.style & (WS_MAXIMIZE | WS_MINIMIZE))) return HTBORDER;
    int width = w.window.right - w.window.left, height = w.window.bottom - w.window.top;
    int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = p.x < f.frameWidth, right = p.x >= width - f.frameWidth;
    bool top = p.y < f.frameWidth, bottom = p.y >= height - f.frameWidth;
    // Points inside the frame that no other part claimed end here, such as the line below the
    // caption.
    if (!left && !right && !top && !bottom) return HTBORDER;
    bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
    // Corners are tested before plain edges, and either edge of a corner will do. With a 4 pixel
    // frame and a 20 pixel corner, (2, 15) is top left, while (2, 50) in a window 100 high is the
    // left edge. Where corners overlap in a tiny window, the earlier test wins.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return top ? HTTOP : HTBOTTOM;
}

}  // namespace

// Works from style bits alone, so it knows neither menu nor scroll bars; the overload below adds
// those.
Frame FrameOf(DWORD style, DWORD exStyle, bool dialogClass) {
    Frame f;
    // A child gets at most a thin border; its caption and modal bits are ignored.
    if (style & WS_CHILD) {
        if (style & WS_BORDER) f.left = f.top = f.right = f.bottom = kBorder, f.frameWidth = kBorder;
        return f;
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set. WS_DLGFRAME
    // alone means a modal frame without a caption, which is what the last test below picks out.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    // DS_MODALFRAME lies in the low style bits, which each class uses in its own way, so it counts
    // only for dialogs.
    f.modal = (exStyle & WS_EX_DLGMODALFRAME) || (dialogClass && (style & DS_MODALFRAME)) ||
              (style & WS_CAPTION) == WS_DLGFRAME;
    if (f.modal) f.frameWidth = kDlgFrame;
    else if (style & WS_THICKFRAME) f.frameWidth = kThickFrame;
    else if (style & WS_BORDER) f.frameWidth = kBorder;
    f.left = f.top = f.right = f.bottom = f.frameWidth;
    if (caption) {
        f.caption = true;
        f.sysMenu = (style & WS_SYSMENU) != 0;
        f.captionHeight = kCaption - 2 * kBorder;  // the bar itself
        // A captioned modal frame thus has a top of 4 + 19 = 23, a thin bordered one 1 + 19 = 20.
        f.top += kCaption - kBorder;               // the bar and the line below it
    }
    return f;
}

// The insets from the window rectangle to the client area. The rectangle is passed separately
// because the menu bar's height depends on its width, and it may differ from the window's present
// one.
Frame FrameOf(const Window& w, const RECT& r) {
    Frame f = FrameOf(w.style, w.exStyle, IsDialogClass(w));
    f.menuTop = f.top;
    if (w.menu && !(w.style & WS_CHILD)) {
        // Measured before the scroll bars widen the right inset, since the menu bar runs above
        // them across the full inner width. Its height includes the line beneath.
        f.menuHeight = MenuBarHeight(w.menu, (r.right - r.left) - f.left - f.right);
        f.top += f.menuHeight;
    }
    // A scroll bar's outer line lies on the frame's inner line, when there is one.
    int overlap = f.frameWidth > 0 ? 1 : 0;
    // With a 4 pixel frame the right inset becomes 4 + 17 - 1 = 20; without a frame it is 17.
    if (w.style & WS_VSCROLL) f.right += GetSystemMetrics(SM_CXVSCROLL) - overlap;
    if (w.style & WS_HSCROLL) f.bottom += GetSystemMetrics(SM_CYHSCROLL) - overlap;
    return f;
}

// The result is relative to the window's top left corner, and empty when the window lacks that
// bar.
RECT ScrollBarRect(const Window& w, int bar) {
    if (!(w.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return RECT{0, 0, 0, 0};
    Frame f = FrameOf(w, w.window);
    int width = w.window.right - w.window.left, height = w.window.bottom - w.window.top;
    int overlap = f.frameWidth > 0 ? 1 : 0;
    RECT c{f.left, f.top, width - f.right, height - f.bottom};
    // In a 200 by 100 window with a 1 pixel border and only this bar, the client ends at 183, and
    // the bar spans 183 to 200 across and 0 to 100 down, covering the border on three sides.
    // Painting and hit testing both rely on this overlap.
    if (bar == SB_VERT)
        return RECT{c.right, c.top - overlap, c.right + GetSystemMetrics(SM_CXVSCROLL),
                    c.bottom + ((overlap || (w.style & WS_HSCROLL)) ? 1 : 0)};
    return RECT{c.left - overlap, c.bottom, c.right + ((overlap || (w.style & WS_VSCROLL)) ? 1 : 0),
                c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

RECT ClientFromWindow(const Window& w, const RECT& r) {
    Frame f = FrameOf(w, r);
    RECT c{r.left + f.left, r.top + f.top, r.right - f.right, r.bottom - f.bottom};
    // A window smaller than its frame gets an empty client area, not an inverted one.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

void PaintNonClient(Window& w) {
    Frame f = FrameOf(w, w.window);
    if (!f.frameWidth && !f.caption && !f.menuHeight && !(w.style & (WS_VSCROLL | WS_HSCROLL))) return;
    HWND handle = w.handle;
    HDC dc = GetWindowDC(handle);
    if (!dc) return;
    // The window is looked up afresh after the DC was fetched, and the code below uses this
    // pointer instead of w, which may no longer be valid.
    Window* p = Find(handle);
    if (!p) {
        ReleaseDC(handle, dc);
        return;
    }
    bool active = p->ncActive;
    // A window DC has its origin at the window's corner, so everything below is drawn in window
    // coordinates.
    RECT all{0, 0, p->window.right - p->window.left, p->window.bottom - p->window.top};
    // Must come before the sizing frame: both are 4 pixels wide, and only the flag tells them
    // apart.
    if (f.modal) {
        // A black line, the frame in the caption's colour, a black line.
        FrameBand(dc, all, 1, COLOR_WINDOWFRAME);
        RECT mid{1, 1, all.right - 1, all.bottom - 1};
        // Of the 4 pixels, one is the outer line, two are this band and one is the inner line.
        FrameBand(dc, mid, f.frameWidth - 2, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        RECT inner{f.frameWidth - 1, f.frameWidth - 1, all.right - f.frameWidth + 1, all.bottom - f.frameWidth + 1};
        FrameBand(dc, inner, 1, COLOR_WINDOWFRAME);
    } else if (f.frameWidth == kThickFrame) {
        FrameBand(dc, all, 1, COLOR_WINDOWFRAME);
        RECT mid{1, 1, all.right - 1, all.bottom - 1};
        FrameBand(dc, mid, f.frameWidth - 2, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        RECT inner{f.frameWidth - 1, f.frameWidth - 1, all.right - f.frameWidth + 1, all.bottom - f.frameWidth + 1};
        FrameBand(dc, inner, 1, COLOR_WINDOWFRAME);
    } else if (f.frameWidth) {
        FrameBand(dc, all, f.frameWidth, COLOR_WINDOWFRAME);
    }
    if (f.caption) {
        // Inside the frame: the bar, then a black line below it.
        int left = f.frameWidth, right = all.right - f.frameWidth, barTop = f.frameWidth;
        int height = f.captionHeight;
        Fill(dc, left, barTop, right, barTop + height, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        Fill(dc, left, barTop + height, right, barTop + height + 1, COLOR_WINDOWFRAME);
        int textLeft = left;
        if (f.sysMenu) {
            PaintSysMenuBox(dc, left, barTop, height);
            // The title is centred in what the box and its dividing line leave over.
            textLeft = left + kSysBox + 1;
        }
        if (!p->text.empty()) {
            HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            RECT text{textLeft, barTop, right, barTop + height};
            DrawText(dc, p->text.c_str(), int(p->text.size()), &text,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, oldFont);
        }
    }
    if (f.menuHeight) {
        int left = f.frameWidth, right = all.right - f.frameWidth, bottom = f.menuTop + f.menuHeight;
        PaintMenuBar(handle, p->menu, dc, left, f.menuTop, right - left);
        if (!(p = Find(handle))) return;
        // This row is the last one of menuHeight, which PaintMenuBar leaves unpainted.
        Fill(dc, left, bottom - 1, right, bottom, COLOR_WINDOWFRAME);
    }
    // The scroll bars come last because their outer lines lie on frame lines drawn above.
    PaintScrollBars(*p, dc);
    ReleaseDC(handle, dc);
}

// Takes a screen point; the order of the tests decides where parts overlap.
int HitTest(Window& w, POINT s) {
    if (!PtInRect(&w.window, s)) return HTNOWHERE;
    if (PtInRect(&w.client, s)) return HTCLIENT;
    Frame f = FrameOf(w, w.window);
    POINT inWindow{s.x - w.window.left, s.y - w.window.top};
    // Before the frame, so the line a scroll bar shares with it belongs to the bar and does not
    // start a sizing.
    for (int bar : {SB_VERT, SB_HORZ}) {
        RECT r = ScrollBarRect(w, bar);
        if (PtInRect(&r, inWindow)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    if (f.menuHeight && inWindow.y >= f.menuTop && inWindow.y < f.menuTop + f.menuHeight - 1 &&
        inWindow.x >= f.frameWidth && inWindow.x < (w.window.right - w.window.left) - f.frameWidth)
        return HTMENU;
    if (f.caption) {
        int left = w.window.left + f.frameWidth, top = w.window.top + f.frameWidth;
        RECT bar{left, top, w.window.right - f.frameWidth, top + f.captionHeight};
        if (PtInRect(&bar, s)) {
            // The dividing line to the right of the box already counts as caption.
            RECT box{left, top, left + kSysBox, bar.bottom};
            if (f.sysMenu && PtInRect(&box, s)) return HTSYSMENU;
            return HTCAPTION;
        }
    }
    return SizingEdge(w, f, inWindow);
}

// Leaves out the line beneath the bar, so DrawMenuBar adds 1 before comparing with MenuBarHeight.
// A null screen only asks whether there is a bar.
bool MenuBarRect(HWND window, RECT* screen) {
    Window* w = Find(window);
    if (!w) return false;
    Frame f = FrameOf(*w, w->window);
    if (!f.menuHeight) return false;
    if (screen)
        *screen = RECT{w->window.left + f.frameWidth, w->window.top + f.menuTop, w->window.right - f.frameWidth,
                       w->window.top + f.menuTop + f.menuHeight - 1};
    return true;
}

}  // namespace user

HMENU GetMenu(HWND window) {
    user::Window* w = user::Find(window);
    return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

// The client area gives way to the bar (or takes its room back).
BOOL SetMenu(HWND window, HMENU menu) {
    user::Window* w = user::Find(window);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    // A negative count means the handle is no menu; the old menu then stays. A null menu passes
    // and takes the bar away.
    if (menu && GetMenuItemCount(menu) < 0) return FALSE;
    // Must be set before the call below, whose SWP_FRAMECHANGED has the frame worked out again
    // from it. The previous menu is not destroyed here.
    w->menu = menu;
    SetWindowPos(window, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
