// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL) beside its client
// area, in the Windows 3.1 look: an arrow button at either end, the square
// thumb on the grey shaft between them.  Their range and position, and the
// mouse on them: an arrow scrolls a line and the shaft a page, again and
// again while the button stays down; the thumb is dragged.  The window
// hears of it by WM_VSCROLL or WM_HSCROLL and sets the position itself.
#include <algorithm>

#include "core.h"

namespace user {
namespace {

constexpr UINT kRepeatTimer = 0xFFF1;   // the window's own timers stay below
constexpr UINT kFirstRepeat = 400;      // ms before an arrow or the shaft repeats
constexpr UINT kRepeat = 50;

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// A bar along its axis: positions along it and the rectangle across it, in
// window coordinates.
struct Geometry {
    bool vertical = true;
    RECT bar{};
    int start = 0, end = 0;    // the bar along the axis
    int arrow = 0;             // each arrow box, both of its lines included
    int travel = -1;           // how far the thumb's first line moves; < 0: no thumb
    int thumb = 0;             // the thumb box's first line

    RECT Span(int from, int to) const {
        return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
    }
};

// The thumb drawn where a drag holds it, the arrow drawn down while pressed.
struct Held {
    HWND window = 0;
    int bar = SB_VERT;
    Part part = Part::None;
    bool down = false;      // the pointer is over the pressed part
    int thumbAt = 0;        // the dragged thumb's first line
};
Held g_held;

int ThumbFor(const Geometry& g, const ScrollBarState& s, int pos) {
    int range = s.max - s.min;
    if (range <= 0 || g.travel <= 0) return g.start + g.arrow - 1;
    return g.start + g.arrow - 1 + int(long(pos - s.min) * g.travel / range);
}

Geometry GeometryOf(const Window& w, int bar) {
    Geometry g;
    g.vertical = bar == SB_VERT;
    g.bar = ScrollBarRect(w, bar);
    g.start = g.vertical ? g.bar.top : g.bar.left;
    g.end = g.vertical ? g.bar.bottom : g.bar.right;
    int across = g.vertical ? g.bar.right - g.bar.left : g.bar.bottom - g.bar.top;
    int length = g.end - g.start;
    // Too short for two whole arrows: each gets half.
    g.arrow = std::min(across, (length + 1) / 2);
    const ScrollBarState& s = w.scroll[bar];
    // The thumb is a square; its lines lie on those of the arrows at the ends.
    g.travel = s.max > s.min ? length - 3 * across + 2 : -1;
    if (g.arrow < across) g.travel = -1;
    bool dragged = g_held.window == w.handle && g_held.bar == bar && g_held.part == Part::Thumb;
    g.thumb = dragged ? g_held.thumbAt : ThumbFor(g, s, s.pos);
    return g;
}

Part PartAt(const Geometry& g, POINT inWindow) {
    RECT all = g.Span(g.start, g.end);
    if (!PtInRect(&all, inWindow)) return Part::None;
    int along = g.vertical ? inWindow.y : inWindow.x;
    if (along < g.start + g.arrow) return Part::LineUp;
    if (along >= g.end - g.arrow) return Part::LineDown;
    if (g.travel < 0) return Part::None;
    if (along < g.thumb) return Part::PageUp;
    if (along >= g.thumb + g.arrow) return Part::PageDown;
    return Part::Thumb;
}

void Fill(HDC dc, const RECT& r, int colourIndex) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    HBRUSH brush = CreateSolidBrush(GetSysColor(colourIndex));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Fill(HDC dc, int left, int top, int right, int bottom, int colourIndex) {
    Fill(dc, RECT{left, top, right, bottom}, colourIndex);
}

// A button face in a black frame: raised, or pressed in.
void Box(HDC dc, const RECT& r, bool pressed) {
    Fill(dc, r, COLOR_WINDOWFRAME);
    RECT face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Fill(dc, face, COLOR_BTNFACE);
    if (pressed) {
        Fill(dc, face.left, face.top, face.right, face.top + 1, COLOR_BTNSHADOW);
        Fill(dc, face.left, face.top, face.left + 1, face.bottom, COLOR_BTNSHADOW);
        return;
    }
    Fill(dc, face.left, face.top, face.right - 1, face.top + 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, face.left, face.top, face.left + 1, face.bottom - 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, face.left, face.bottom - 1, face.right, face.bottom, COLOR_BTNSHADOW);
    Fill(dc, face.right - 1, face.top, face.right, face.bottom, COLOR_BTNSHADOW);
}

// A black triangle pointing up, down, left or right, in the box's middle.
void Arrow(HDC dc, const RECT& box, bool vertical, bool towardsStart, bool pressed) {
    int cx = (box.left + box.right) / 2 - 1 + (pressed ? 1 : 0);
    int cy = (box.top + box.bottom) / 2 - 1 + (pressed ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        int row = towardsStart ? i - 2 : 1 - i;   // the tip first
        if (vertical) Fill(dc, cx - i, cy + row, cx + i + 1, cy + row + 1, COLOR_BTNTEXT);
        else Fill(dc, cx + row, cy - i, cx + row + 1, cy + i + 1, COLOR_BTNTEXT);
    }
}

void PaintBar(Window& w, HDC dc, int bar) {
    if (!(w.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return;
    Geometry g = GeometryOf(w, bar);
    Fill(dc, g.Span(g.start, g.end), COLOR_WINDOWFRAME);
    RECT shaft = g.Span(g.start + g.arrow, g.end - g.arrow);
    if (g.vertical) InflateRect(&shaft, -1, 0);
    else InflateRect(&shaft, 0, -1);
    Fill(dc, shaft, COLOR_SCROLLBAR);
    bool held = g_held.window == w.handle && g_held.bar == bar && g_held.down;
    bool upDown = held && g_held.part == Part::LineUp, downDown = held && g_held.part == Part::LineDown;
    RECT up = g.Span(g.start, g.start + g.arrow), down = g.Span(g.end - g.arrow, g.end);
    Box(dc, up, upDown);
    Arrow(dc, up, g.vertical, true, upDown);
    Box(dc, down, downDown);
    Arrow(dc, down, g.vertical, false, downDown);
    if (g.travel >= 0) Box(dc, g.Span(g.thumb, g.thumb + g.arrow), false);
}

void RedrawBar(HWND window, int bar) {
    Window* w = Find(window);
    if (!w || !IsVisibleOnScreen(*w) || !(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return;
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    if ((w = Find(window))) PaintBar(*w, dc, bar);
    ReleaseDC(window, dc);
}

ScrollBarState* StateOf(HWND window, int bar) {
    Window* w = Find(window);
    return w && (bar == SB_HORZ || bar == SB_VERT) ? &w->scroll[bar] : nullptr;
}

// What a press on each part asks for.
int CodeOf(Part part) {
    switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    case Part::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

POINT InWindow(HWND window, POINT screen) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{screen.x - r.left, screen.y - r.top};
}

}  // namespace

void PaintScrollBars(Window& w, HDC dc) {
    PaintBar(w, dc, SB_VERT);
    PaintBar(w, dc, SB_HORZ);
    if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL)) {
        // The corner between the two.
        RECT v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
        Fill(dc, v.left + 1, h.top + 1, v.right, h.bottom, COLOR_BTNFACE);
    }
}

void TrackScrollBar(HWND window, int bar, POINT screen) {
    Window* w = Find(window);
    if (!w || g_held.window) return;
    Geometry g = GeometryOf(*w, bar);
    Part part = PartAt(g, InWindow(window, screen));
    if (part == Part::None) return;
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    int along = bar == SB_VERT ? screen.y : screen.x;
    int grab = along - (bar == SB_VERT ? w->window.top : w->window.left) - g.thumb;
    g_held = Held{window, bar, part, true, g.thumb};
    SetCapture(window);
    bool up = false;
    int trackedPos = w->scroll[bar].pos;
    auto send = [&](int code, int pos) { SendMessage(window, message, code, MAKELPARAM(pos, 0)); };

    if (part == Part::Thumb) {
        RedrawBar(window, bar);
    } else {
        RedrawBar(window, bar);
        send(CodeOf(part), 0);
        SetTimer(window, kRepeatTimer, kFirstRepeat, nullptr);
    }
    RunModalLoop(
        MSGF_SCROLLBAR,
        [&](MSG& m) {
            Window* now = Find(window);
            if (!now) return false;
            POINT cursor;
            GetCursorPos(&cursor);
            Geometry at = GeometryOf(*now, bar);
            POINT p = InWindow(window, cursor);
            switch (m.message) {
            case WM_TIMER:
                if (m.hwnd != window || m.wParam != kRepeatTimer) return false;
                KillTimer(window, kRepeatTimer);
                SetTimer(window, kRepeatTimer, kRepeat, nullptr);
                // The shaft goes on only while the thumb has not reached the pointer.
                if (PartAt(at, p) == part) send(CodeOf(part), 0);
                return true;
            case WM_MOUSEMOVE:
            case WM_NCMOUSEMOVE:
                if (part == Part::Thumb) {
                    int a = (bar == SB_VERT ? cursor.y - now->window.top : cursor.x - now->window.left) - grab;
                    int first = at.start + at.arrow - 1;
                    int t = std::clamp(a, first, first + std::max(0, at.travel));
                    const ScrollBarState& s = now->scroll[bar];
                    int pos = at.travel > 0 ? s.min + int((long(t - first) * (s.max - s.min) + at.travel / 2) / at.travel)
                                            : s.min;
                    g_held.thumbAt = t;
                    RedrawBar(window, bar);
                    if (pos != trackedPos) {
                        trackedPos = pos;
                        send(SB_THUMBTRACK, pos);
                    }
                } else {
                    bool over = PartAt(at, p) == part;
                    if (over != g_held.down) {
                        g_held.down = over;
                        RedrawBar(window, bar);
                    }
                }
                return true;
            case WM_LBUTTONUP:
            case WM_NCLBUTTONUP:
                up = true;
                return true;
            default:
                // The mouse and the keyboard belong to the bar until the button is up.
                return (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                       (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) ||
                       (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST);
            }
        },
        [&] { return up || !Find(window) || GetKeyState(VK_LBUTTON) >= 0; });

    KillTimer(window, kRepeatTimer);
    g_held = Held{};
    if (GetCapture() == window) ReleaseCapture();
    if (!Find(window)) return;
    if (part == Part::Thumb) send(SB_THUMBPOSITION, trackedPos);
    if (!Find(window)) return;
    send(SB_ENDSCROLL, 0);
    RedrawBar(window, bar);
}

}  // namespace user

using user::Find;
using user::Window;

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    user::ScrollBarState* s = user::StateOf(window, bar);
    if (!s) return 0;
    int old = s->pos;
    s->pos = std::clamp(position, s->min, std::max(s->min, s->max));
    if (redraw && s->pos != old) user::RedrawBar(window, bar);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    user::ScrollBarState* s = user::StateOf(window, bar);
    return s ? s->pos : 0;
}

// An empty range takes the bar away; a range again brings it back.
void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    user::ScrollBarState* s = user::StateOf(window, bar);
    if (!s || long(maximum) - long(minimum) > 0x7FFF || maximum < minimum) return;
    s->min = minimum;
    s->max = maximum;
    s->pos = std::clamp(s->pos, minimum, maximum);
    Window* w = Find(window);
    bool shown = (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (shown != (minimum != maximum)) ShowScrollBar(window, bar, minimum != maximum);
    else if (redraw) user::RedrawBar(window, bar);
}

void GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
    user::ScrollBarState* s = user::StateOf(window, bar);
    if (minimum) *minimum = s ? s->min : 0;
    if (maximum) *maximum = s ? s->max : 0;
}

void ShowScrollBar(HWND window, int bar, BOOL show) {
    Window* w = Find(window);
    if (!w || w->desktop) return;
    DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : bar == SB_BOTH ? WS_VSCROLL | WS_HSCROLL : 0;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    if (style == w->style) return;
    w->style = style;
    SetWindowPos(window, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The pixels are not moved: what was scrolled is painted again, and the
// children move with it.
void ScrollWindow(HWND window, int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    Window* w = Find(window);
    if (!w) return;
    RECT area;
    GetClientRect(window, &area);
    if (scroll) IntersectRect(&area, &area, scroll);
    if (clip) IntersectRect(&area, &area, clip);
    if (!scroll)
        for (HWND c : std::vector<HWND>(w->children)) {
            RECT r;
            GetWindowRect(c, &r);
            POINT at{r.left, r.top};
            ScreenToClient(window, &at);
            SetWindowPos(c, 0, at.x + dx, at.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    InvalidateRect(window, &area, TRUE);
}
