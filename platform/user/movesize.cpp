// Moving a window by hand: the modal loop behind SC_MOVE.  A grey outline
// of the window, inverted on the screen, follows the mouse or the arrow
// keys; a button release (or, when the move began from the keyboard, a
// press), or Enter, puts the window where the outline is; Escape, or the
// window going away, leaves it where it was.
//
// The outline is the window's rectangle moved by as much as the pointer
// moved since the loop began.  From the keyboard the pointer is first put
// on the middle of the caption, and each arrow key moves it (and so the
// outline) by a few pixels, so mouse and keys can be mixed freely.
//
// The outline is drawn by inverting the screen, so nothing may paint under
// it while it shows: every message the loop does not take itself is handled
// with the outline off, and the painting it causes is done before the
// outline comes back.
#include <algorithm>

#include "core.h"

namespace user {
namespace {

constexpr int kKeyStep = 8;   // pixels an arrow key moves the outline

// A checker of inverted and untouched pixels, as the platform's drag frame.
class Outline {
public:
    Outline() {
        static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        bits_ = CreateBitmap(8, 8, 1, 1, kChecker);
        brush_ = bits_ ? CreatePatternBrush(bits_) : 0;
        dc_ = GetDC(0);
        thickness_ = GetSystemMetrics(SM_CXFRAME);
    }
    ~Outline() {
        Hide();
        if (dc_) ReleaseDC(0, dc_);
        if (brush_) DeleteObject(brush_);
        if (bits_) DeleteObject(bits_);
    }
    Outline(const Outline&) = delete;
    Outline& operator=(const Outline&) = delete;

    void Show(const Rect& r) {
        if (shown_ && at_ == r) return;
        Hide();
        at_ = r;
        Invert(at_);
        shown_ = true;
    }
    void Hide() {
        if (!shown_) return;
        Invert(at_);
        shown_ = false;
    }

private:
    void Invert(const Rect& r) {
        if (!dc_ || !brush_ || r.isEmpty()) return;
        HGDIOBJ old = SelectObject(dc_, brush_);
        SetTextColor(dc_, RGB(0, 0, 0));
        SetBkColor(dc_, RGB(255, 255, 255));
        int tx = std::min(thickness_, r.width() / 2), ty = std::min(thickness_, r.height() / 2);
        PatBlt(dc_, r.left, r.top, r.width(), ty, PATINVERT);
        PatBlt(dc_, r.left, r.bottom - ty, r.width(), ty, PATINVERT);
        PatBlt(dc_, r.left, r.top + ty, tx, r.height() - 2 * ty, PATINVERT);
        PatBlt(dc_, r.right - tx, r.top + ty, tx, r.height() - 2 * ty, PATINVERT);
        SelectObject(dc_, old);
    }

    HBITMAP bits_ = 0;
    HBRUSH brush_ = 0;
    HDC dc_ = 0;
    int thickness_ = 4;
    Rect at_;
    bool shown_ = false;
};

// What is waiting to be painted is painted now, as UpdateWindow would.
void PaintPendingNow() {
    for (int guard = 0; guard < 1000; ++guard) {
        Window* w = NextToPaint(0);
        if (!w) return;
        if (w->update.empty()) {
            w->ncDirty = false;
            SendMessage(w->handle, WM_NCPAINT, 1, 0);
        } else {
            SendMessage(w->handle, WM_PAINT, 0, 0);
        }
    }
}

struct Move {
    HWND window = 0;
    Rect original;        // screen pixels
    POINT start{};        // the pointer when the loop began
    bool byMouse = false;
    bool done = false;
    bool place = false;

    Rect Target() const {
        POINT p = CursorPosition();
        return original.translated(p.x - start.x, p.y - start.y);
    }
};

void Step(int dx, int dy) {
    POINT p = CursorPosition();
    SetCursorPosition(p.x + dx, p.y + dy, true);
}

// The loop's own messages; false for the rest.
bool TakeInput(Move& move, const MSG& m) {
    switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        move.place = move.done = true;
        return true;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        if (!move.byMouse) move.place = move.done = true;
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (m.wParam) {
        case VK_LEFT: Step(-kKeyStep, 0); break;
        case VK_RIGHT: Step(kKeyStep, 0); break;
        case VK_UP: Step(0, -kKeyStep); break;
        case VK_DOWN: Step(0, kKeyStep); break;
        case VK_RETURN: move.place = move.done = true; break;
        case VK_ESCAPE: move.done = true; break;
        default: break;
        }
        return true;
    default:
        // Every other key and button belongs to the loop too, and does nothing.
        return (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
               (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
               (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    }
}

}  // namespace

void MoveWindowByHand(HWND handle, WPARAM command, LPARAM lParam) {
    Window* w = Find(handle);
    if (!w || w->desktop || !IsVisibleOnScreen(*w) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    Move move;
    move.window = handle;
    move.original = w->window;
    move.byMouse = (command & 0x000F) == HTCAPTION;
    POINT back = CursorPosition();
    if (move.byMouse) {
        move.start = MAKEPOINT(lParam);
    } else {
        // The middle of the caption, or of the window when it has none.
        Frame f = FrameOf(*w, w->window);
        int top = f.caption ? w->window.top + f.frameWidth : w->window.top;
        int height = f.caption ? f.captionHeight : w->window.bottom - w->window.top;
        SetCursorPosition((w->window.left + w->window.right) / 2, top + height / 2, true);
        move.start = CursorPosition();
    }
    HWND oldCapture = SetCapture(handle);
    PaintPendingNow();
    {
        Outline outline;
        outline.Show(move.Target());
        RunModalLoop(
            MSGF_MOVE,
            [&](MSG& m) {
                if (TakeInput(move, m)) {
                    if (!move.done) outline.Show(move.Target());
                    return true;
                }
                outline.Hide();
                TranslateMessage(&m);
                DispatchMessage(&m);
                PaintPendingNow();
                if (!move.done) outline.Show(move.Target());
                return true;
            },
            [&] { return move.done || !Find(handle) || GetCapture() != handle; });
    }
    if (GetCapture() == handle) {
        ReleaseCapture();
        if (oldCapture) SetCapture(oldCapture);
    }
    Rect target = move.Target();
    if (!move.place && !move.byMouse) SetCursorPosition(back.x, back.y, true);
    if (!move.place || !(w = Find(handle)) || target == Rect(w->window)) return;
    Window* parent = Find(w->parent);
    int ox = parent && !parent->desktop ? parent->client.left : 0;
    int oy = parent && !parent->desktop ? parent->client.top : 0;
    SetWindowPos(handle, 0, target.left - ox, target.top - oy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace user
