// Where windows are: z-order, showing and hiding, moving, and the
// coordinate and hit-testing calls built on it.
#include <algorithm>

#include "core.h"
#include "kernel/codepage.h"

namespace user {
namespace {

// Gives -1 when the handle is not in the list; callers rely on that to tell a real sibling from
// special values such as HWND_TOP.
int IndexOf(const std::vector<HWND>& list, HWND h) {
    auto it = std::find(list.begin(), list.end(), h);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The topmost band first; then every owned window above its owner.
void Normalise(std::vector<HWND>& list) {
    // Stable, so windows keep their order within each band.
    std::stable_partition(list.begin(), list.end(), [](HWND h) {
        Window* w = Find(h);
        return w && InTopmostBand(*w);
    });
    // Each pass makes at most one move and then starts over, since a move shifts the indices. The
    // limit matters when owners form a ring, as SetWindowWord allows: two windows that own each
    // other would swap places forever. Three windows get at most 10 passes.
    for (size_t guard = 0; guard < list.size() * list.size() + 1; ++guard) {
        bool moved = false;
        for (size_t i = 0; i < list.size() && !moved; ++i) {
            Window* w = Find(list[i]);
            if (!w || !w->owner) continue;
            int j = IndexOf(list, w->owner);
            // The owned window is below its owner, so it is moved to the owner's place and pushes
            // the owner down. With B owned by A, the list A, C, B becomes B, A, C.
            if (j >= 0 && size_t(j) < i) {
                HWND h = list[i];
                list.erase(list.begin() + std::ptrdiff_t(i));
                list.insert(list.begin() + j, h);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

// Every rectangle is in screen coordinates, so moving a window means shifting its whole subtree;
// children do not follow by themselves.
void OffsetTree(Window& w, int dx, int dy) {
    w.window = Rect(w.window).translated(dx, dy);
    w.client = Rect(w.client).translated(dx, dy);
    for (HWND c : w.children)
        if (Window* cw = Find(c)) OffsetTree(*cw, dx, dy);
}

// Maximised, a window fills its parent's client area (the screen for a
// top-level window) with its frame just beyond the edges, as
// WM_GETMINMAXINFO may change; restored, it goes back to where it was.
void Zoom(HWND handle, bool maximise) {
    Window* w = Find(handle);
    // Nothing to do if the window is already in the wanted state. This also keeps a second
    // maximise from overwriting the saved normal rectangle with the maximised one.
    if (!w || ((w->style & WS_MAXIMIZE) != 0) == maximise) return;
    Window* parent = Find(w->parent);
    bool top = !parent || parent->desktop;
    int ox = top ? 0 : parent->client.left, oy = top ? 0 : parent->client.top;
    if (!maximise) {
        // The bit is cleared before SetWindowPos, so the messages that call sends find the window
        // already marked as restored.
        w->style &= ~DWORD(WS_MAXIMIZE);
        Rect r = w->normal;
        SetWindowPos(handle, 0, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Saved relative to the parent's client area, the form SetWindowPos takes, so restoring still
    // fits after the parent has moved.
    w->normal = Rect(w->window).translated(-ox, -oy);
    int width = top ? ScreenWidth() : parent->client.right - parent->client.left;
    int height = top ? ScreenHeight() : parent->client.bottom - parent->client.top;
    int frame = FrameOf(*w, w->window).frameWidth;
    MINMAXINFO info{};
    // The frame hangs over on both sides: with a 640 wide parent area and a frame of 4, the window
    // is 648 wide and starts at -4. These values are only a proposal, and the procedure may change
    // them through WM_GETMINMAXINFO.
    info.ptMaxSize = POINT{width + 2 * frame, height + 2 * frame};
    info.ptMaxPosition = POINT{-frame, -frame};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = info.ptMaxSize;
    SendMessage(handle, WM_GETMINMAXINFO, 0, LPARAM(&info));
    if (!(w = Find(handle))) return;
    w->style |= WS_MAXIMIZE;
    SetWindowPos(handle, 0, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x, info.ptMaxSize.y,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// A window is in the topmost band if it or an owner up the chain has WS_EX_TOPMOST, so a dialog
// rises with its topmost owner. The depth limit of 64 ends the walk if owners form a ring.
bool InTopmostBand(const Window& w) {
    const Window* c = &w;
    for (int depth = 0; c && depth < 64; ++depth) {
        if (c->exStyle & WS_EX_TOPMOST) return true;
        c = Find(c->owner);
    }
    return false;
}

void PlaceTopLevel(Window& w, HWND insertAfter) {
    Window* d = Desktop();
    if (!d) return;
    auto& list = d->children;
    // Taken out first, so the positions below are those of the list without it, and a window asked
    // to go after itself is simply not found.
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    size_t at = 0;
    if (insertAfter == HWND_BOTTOM) {
        at = list.size();
    } else if (insertAfter && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST &&
               IndexOf(list, insertAfter) >= 0) {
        // One past the window named, which puts this one directly below it.
        at = size_t(IndexOf(list, insertAfter)) + 1;
    } else if (!InTopmostBand(w)) {
        // The top of the ordinary band: below every topmost window.
        while (at < list.size()) {
            Window* o = Find(list[at]);
            if (!o || !InTopmostBand(*o)) break;
            ++at;
        }
    }
    list.insert(list.begin() + std::ptrdiff_t(at), w.handle);
    // The place chosen above is a wish. Normalise then restores the bands and the rule for owners,
    // so an ordinary window placed after a topmost one stays below the whole band.
    Normalise(list);
}

}  // namespace user

using user::Find;
using user::Window;

// Returns whether the window had WS_VISIBLE before the call, not whether it worked. The bit alone
// counts here; a window with a hidden parent is still "visible" in this sense.
BOOL ShowWindow(HWND handle, int command) {
    Window* w = Find(handle);
    if (!w || w->desktop) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendMessage(handle, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = Find(handle))) return TRUE;
        // Must be read while the bit is still set, since it decides whether anything on the screen
        // was covered.
        bool wasShown = user::IsVisibleOnScreen(*w);
        w->style &= ~DWORD(WS_VISIBLE);
        if (wasShown) user::ExposeScreen(w->window, handle);
        user::RefreshDCClips();
        if (user::IsTopLevel(*w) && user::ActiveWindow() == handle) user::ActivateNextFrom(handle);
        if (user::IsDescendant(handle, user::FocusWindow())) user::DropFocusFrom(handle);
        return TRUE;
    }
    if (command == SW_SHOWMAXIMIZED) user::Zoom(handle, true);
    if ((command == SW_RESTORE || command == SW_SHOWNORMAL)) user::Zoom(handle, false);
    if (!(w = Find(handle))) return FALSE;
    if (!wasVisible) {
        SendMessage(handle, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Find(handle))) return FALSE;
        w->style |= WS_VISIBLE;
        // A window shown inside a hidden parent has nothing to paint yet, so only one that can
        // really be seen is invalidated.
        if (user::IsVisibleOnScreen(*w)) user::InvalidateWindowTree(*w, true);
        user::RefreshDCClips();
    }
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
                    command != SW_MINIMIZE;
    if (activate && user::IsTopLevel(*w) && user::ActiveWindow() != handle)
        user::Activate(handle, WA_ACTIVE, false);
    return wasVisible ? TRUE : FALSE;
}

// Takes positions relative to the parent's client area, or the screen for a top-level window. The
// steps run in a fixed order: size and place, z-order, showing or hiding, repainting, activation.
// WM_WINDOWPOSCHANGED comes last, once all of that has taken effect.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = Find(handle);
    if (!w || w->desktop) return FALSE;
    WINDOWPOS pos{handle, insertAfter, x, y, width, height, flags};
    SendMessage(handle, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
    if (!(w = Find(handle))) return FALSE;
    // Read back from pos, because the procedure may change the flags, position and size while
    // handling WM_WINDOWPOSCHANGING.
    flags = pos.flags;

    Window* parent = Find(w->parent);
    int originX = parent && !parent->desktop ? parent->client.left : 0;
    int originY = parent && !parent->desktop ? parent->client.top : 0;
    RECT old = w->window;
    bool shown = user::IsVisibleOnScreen(*w);
    bool changed = false;

    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        RECT r = w->window;
        // The translation is the target minus the present corner. With the parent's client area at
        // 100,50, a window at 110,70 and a new position of 30,40, it shifts by 20,20 to 130,90.
        if (!(flags & SWP_NOMOVE)) r = user::Rect(r).translated(originX + pos.x - r.left, originY + pos.y - r.top);
        if (!(flags & SWP_NOSIZE)) {
            // Negative sizes become 0, so that the right edge does not fall left of the left one.
            r.right = r.left + std::max(0, pos.cx);
            r.bottom = r.top + std::max(0, pos.cy);
        }
        // A changed frame (a menu bar, a scroll bar) takes room from the client area.
        if (!EqualRect(&r, &w->window) || (flags & SWP_FRAMECHANGED)) {
            RECT oldClient = w->client;
            w->window = r;
            // WM_NCCALCSIZE works in the parent's client coordinates, so the rectangle is
            // converted before the message and the answer back to the screen after it.
            RECT calc = user::Rect(r).translated(-originX, -originY);
            SendMessage(handle, WM_NCCALCSIZE, FALSE, LPARAM(&calc));
            if (!(w = Find(handle))) return FALSE;
            w->client = user::Rect(calc).translated(originX, originY);
            // Children sit in the client area and move with it.
            int dx = w->client.left - oldClient.left, dy = w->client.top - oldClient.top;
            if (dx || dy)
                for (HWND c : w->children)
                    if (Window* cw = Find(c)) user::OffsetTree(*cw, dx, dy);
            changed = true;
        }
    }
    if (!(flags & SWP_NOZORDER)) {
        if (user::IsTopLevel(*w)) {
            if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~DWORD(WS_EX_TOPMOST);
            // The order is compared before and after, so a call that leaves the window where it
            // was causes no repaint.
            std::vector<HWND> before = user::Desktop()->children;
            user::PlaceTopLevel(*w, insertAfter);
            if (before != user::Desktop()->children) changed = true;
        } else if (parent) {
            auto& list = parent->children;
            std::vector<HWND> before = list;
            list.erase(std::remove(list.begin(), list.end(), handle), list.end());
            size_t at = 0;
            if (insertAfter == HWND_BOTTOM) at = list.size();
            else if (int i = user::IndexOf(list, insertAfter); i >= 0) at = size_t(i) + 1;
            list.insert(list.begin() + std::ptrdiff_t(at), handle);
            if (before != list) changed = true;
        }
    }
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(handle, SW_HIDE);
    } else if (flags & SWP_SHOWWINDOW) {
        ShowWindow(handle, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    if (!(w = Find(handle))) return TRUE;
    // shown dates from before the move, so the old area is exposed only if the window was really
    // on the screen then. A window first shown by this call is invalidated in ShowWindow.
    if (changed && shown) {
        user::ExposeScreen(old, handle);
        if (user::IsVisibleOnScreen(*w)) user::InvalidateWindowTree(*w, true);
    }
    user::RefreshDCClips();
    if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && user::IsTopLevel(*w) &&
        user::IsVisibleOnScreen(*w) && user::ActiveWindow() != handle)
        user::Activate(handle, WA_ACTIVE, false);
    if (!Find(handle)) return TRUE;
    SendMessage(handle, WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
    return TRUE;
}

void MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    SetWindowPos(handle, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void BringWindowToTop(HWND handle) { SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void GetWindowRect(HWND handle, LPRECT rect) {
    if (!rect) return;
    Window* w = Find(handle);
    *rect = w ? w->window : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND handle, LPRECT rect) {
    if (!rect) return;
    Window* w = Find(handle);
    *rect = w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top} : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND handle, LPPOINT point) {
    Window* w = Find(handle);
    if (!w || !point) return;
    point->x += w->client.left;
    point->y += w->client.top;
}

void ScreenToClient(HWND handle, LPPOINT point) {
    Window* w = Find(handle);
    if (!w || !point) return;
    point->x -= w->client.left;
    point->y -= w->client.top;
}

// Goes from one client area through the screen to the other; a handle that does not resolve stands
// for the screen itself. From a client area at 100,50 to one at 30,20, each point shifts by 70,30.
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    if (!points) return;
    Window* a = Find(from);
    Window* b = Find(to);
    int dx = (a ? a->client.left : 0) - (b ? b->client.left : 0);
    int dy = (a ? a->client.top : 0) - (b ? b->client.top : 0);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

HWND GetWindow(HWND handle, UINT relation) {
    Window* w = Find(handle);
    if (!w) return 0;
    // Owner and first child come from the window itself, so they are answered before the parent is
    // looked up. The other relations need a parent's list, and the desktop, which has none, gets 0
    // for them.
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    Window* p = Find(w->parent);
    if (!p) return 0;
    const auto& list = p->children;
    int i = user::IndexOf(list, handle);
    switch (relation) {
    case GW_HWNDFIRST: return list.empty() ? 0 : list.front();
    case GW_HWNDLAST: return list.empty() ? 0 : list.back();
    case GW_HWNDNEXT: return (i >= 0 && size_t(i) + 1 < list.size()) ? list[size_t(i) + 1] : 0;
    case GW_HWNDPREV: return i > 0 ? list[size_t(i) - 1] : 0;
    default: return 0;
    }
}

HWND GetTopWindow(HWND handle) {
    Window* w = handle ? Find(handle) : user::Desktop();
    return w && !w->children.empty() ? w->children.front() : 0;
}

// Looks one level down only and takes the first child from the top, hidden and disabled ones
// included. A point outside the parent gives 0; one that hits no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = Find(parent);
    if (!p) return 0;
    POINT s{point.x + p->client.left, point.y + p->client.top};
    if (!PtInRect(&p->window, s)) return 0;
    for (HWND c : p->children) {
        Window* cw = Find(c);
        if (cw && PtInRect(&cw->window, s)) return c;
    }
    return parent;
}

HWND WindowFromPoint(POINT point) {
    Window* d = user::Desktop();
    if (!d) return 0;
    Window* hit = nullptr;
    for (HWND t : d->children) {
        Window* w = Find(t);
        // Top-level windows are tested for WS_VISIBLE but not for WS_DISABLED, so a disabled one
        // still blocks what lies behind it.
        if (w && (w->style & WS_VISIBLE) && PtInRect(&w->window, point)) {
            hit = w;
            break;
        }
    }
    if (!hit) return d->handle;
    // Down through the visible, enabled children under the point.
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Children are looked for only in the client area; on the caption or the border the window
        // itself is the answer.
        if (!PtInRect(&hit->client, point)) break;
        for (HWND c : hit->children) {
            Window* cw = Find(c);
            // A group box or a label answers HTTRANSPARENT: the point goes on
            // to what lies below it.
            if (cw && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED) && PtInRect(&cw->window, point) &&
                SHORT(SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y))) != HTTRANSPARENT) {
                hit = cw;
                deeper = true;
                break;
            }
        }
    }
    return hit->handle;
}

// Searches the top-level windows from the top of the z-order and returns the first match. A null
// name matches anything. Class names are compared without regard to case, titles exactly.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    Window* d = user::Desktop();
    if (!d) return 0;
    for (HWND t : d->children) {
        Window* w = Find(t);
        if (!w) continue;
        if (className && !IS_INTRESOURCE(className) && !kernel::EqualsIgnoreCase(w->cls->name, className)) continue;
        if (windowName && w->text != windowName) continue;
        return t;
    }
    return 0;
}
