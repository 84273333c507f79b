// Moving and sizing a window by hand: the modal loop behind SC_MOVE and
// SC_SIZE.  A grey outline of the window, inverted on the screen, follows
// the mouse or the arrow keys; a button release (or, when the keyboard began
// it, a press), or Enter, puts the window where the outline is; Escape, or
// the window going away, leaves it where it was.
//
// The outline's edges that are being dragged (all four for a move) follow
// the pointer by as much as it moved since they were taken.  From the
// keyboard the pointer is first put on the middle of the caption (a move)
// or of the window (a size, where the first arrow key then takes the edge it
// points to, and a second one at right angles makes it a corner); each arrow
// key moves the pointer by a few pixels, so mouse and keys mix freely.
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

enum Edge { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kAll = 15 };

// The edges of SC_SIZE's low bits: left, right, top, top left, top right,
// bottom, bottom left, bottom right (HTLEFT to HTBOTTOMRIGHT, counted from 1).
constexpr int kEdgesOfSize[9] = {0,          kLeft,           kRight,  kTop,           kTop | kLeft,
                                 kTop | kRight, kBottom, kBottom | kLeft, kBottom | kRight};

struct Track {
    Rect original;        // screen pixels
    int edges = 0;        // what follows the pointer
    POINT start{};        // the pointer when each axis's edges were taken
    bool byMouse = false;
    bool sizing = false;
    POINT minSize{}, maxSize{};
    bool done = false;
    bool place = false;

    Rect Target() const {
        POINT p = CursorPosition();
        int dx = p.x - start.x, dy = p.y - start.y;
        Rect r = original;
        if (edges & kLeft) r.left += dx;
        if (edges & kRight) r.right += dx;
        if (edges & kTop) r.top += dy;
        if (edges & kBottom) r.bottom += dy;
        if (!sizing) return r;
        // The size stays within the window's limits; the dragged edge stops.
        int width = std::clamp(r.width(), int(minSize.x), std::max(int(minSize.x), int(maxSize.x)));
        int height = std::clamp(r.height(), int(minSize.y), std::max(int(minSize.y), int(maxSize.y)));
        if (edges & kLeft) r.left = r.right - width;
        else r.right = r.left + width;
        if (edges & kTop) r.top = r.bottom - height;
        else r.bottom = r.top + height;
        return r;
    }
};

void Step(int dx, int dy) {
    POINT p = CursorPosition();
    SetCursorPosition(p.x + dx, p.y + dy, true);
}

// An arrow key while sizing from the keyboard: the first one on an axis takes
// the edge it points to, with the pointer on it; then it moves the pointer.
void Arrow(Track& track, int dx, int dy) {
    int axis = dx ? (kLeft | kRight) : (kTop | kBottom);
    if (track.sizing && !(track.edges & axis)) {
        Rect now = track.Target();
        POINT p = CursorPosition();
        if (dx) p.x = dx < 0 ? now.left : now.right - 1;
        else p.y = dy < 0 ? now.top : now.bottom - 1;
        track.original = now;
        track.edges |= dx < 0 ? kLeft : dx > 0 ? kRight : dy < 0 ? kTop : kBottom;
        SetCursorPosition(p.x, p.y, true);
        track.start = CursorPosition();
        return;
    }
    Step(dx * kKeyStep, dy * kKeyStep);
}

// The loop's own messages; false for the rest.
bool TakeInput(Track& track, const MSG& m) {
    switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        if (track.byMouse) track.place = track.done = true;
        return true;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        if (!track.byMouse) track.place = track.done = true;
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (m.wParam) {
        case VK_LEFT: Arrow(track, -1, 0); break;
        case VK_RIGHT: Arrow(track, 1, 0); break;
        case VK_UP: Arrow(track, 0, -1); break;
        case VK_DOWN: Arrow(track, 0, 1); break;
        case VK_RETURN: track.place = track.done = true; break;
        case VK_ESCAPE: track.done = true; break;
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

// The smallest and largest size the window may be given by hand.
void SizeLimits(HWND handle, Track& track) {
    MINMAXINFO info{};
    info.ptMaxSize = POINT{ScreenWidth(), ScreenHeight()};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{ScreenWidth() + 2 * GetSystemMetrics(SM_CXFRAME),
                                ScreenHeight() + 2 * GetSystemMetrics(SM_CYFRAME)};
    SendMessage(handle, WM_GETMINMAXINFO, 0, LPARAM(&info));
    track.minSize = info.ptMinTrackSize;
    track.maxSize = info.ptMaxTrackSize;
}

}  // namespace

void MoveOrSizeByHand(HWND handle, WPARAM command, LPARAM lParam) {
    Window* w = Find(handle);
    if (!w || w->desktop || !IsVisibleOnScreen(*w) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    Track track;
    track.sizing = (command & 0xFFF0) == SC_SIZE;
    int low = int(command & 0x000F);
    if (track.sizing && (!(w->style & WS_THICKFRAME) || low > 8)) return;
    track.byMouse = track.sizing ? low != 0 : low == HTCAPTION;
    // A press that is already over began nothing.
    if (track.byMouse && GetKeyState(VK_LBUTTON) >= 0) return;
    // Where the window system places the windows itself, it moves them too.
    if (!track.sizing)
        if (host::Driver* d = Driver(); d && d->MoveTopLevel(uint32_t(handle))) return;
    if (track.sizing) {
        SizeLimits(handle, track);
        if (!(w = Find(handle))) return;
    }
    track.original = w->window;
    track.edges = track.sizing ? kEdgesOfSize[low] : kAll;
    POINT back = CursorPosition();
    if (track.byMouse) {
        track.start = MAKEPOINT(lParam);
    } else {
        // The middle of the caption for a move, or of the window.
        Frame f = FrameOf(*w, w->window);
        bool caption = f.caption && !track.sizing;
        int top = caption ? w->window.top + f.frameWidth : w->window.top;
        int height = caption ? f.captionHeight : w->window.bottom - w->window.top;
        SetCursorPosition((w->window.left + w->window.right) / 2, top + height / 2, true);
        track.start = CursorPosition();
    }
    HWND oldCapture = SetCapture(handle);
    PaintPendingNow();
    {
        Outline outline;
        outline.Show(track.Target());
        RunModalLoop(
            track.sizing ? MSGF_SIZE : MSGF_MOVE,
            [&](MSG& m) {
                if (TakeInput(track, m)) {
                    if (!track.done) outline.Show(track.Target());
                    return true;
                }
                outline.Hide();
                TranslateMessage(&m);
                DispatchMessage(&m);
                PaintPendingNow();
                if (!track.done) outline.Show(track.Target());
                return true;
            },
            [&] { return track.done || !Find(handle) || GetCapture() != handle; });
    }
    if (GetCapture() == handle) {
        ReleaseCapture();
        if (oldCapture) SetCapture(oldCapture);
    }
    Rect target = track.Target();
    if (!track.place && !track.byMouse) SetCursorPosition(back.x, back.y, true);
    if (!track.place || !(w = Find(handle)) || target == Rect(w->window)) return;
    Window* parent = Find(w->parent);
    int ox = parent && !parent->desktop ? parent->client.left : 0;
    int oy = parent && !parent->desktop ? parent->client.top : 0;
    SetWindowPos(handle, 0, target.left - ox, target.top - oy, target.width(), target.height(),
                 SWP_NOZORDER | (track.sizing ? 0 : SWP_NOSIZE));
}

}  // namespace user
