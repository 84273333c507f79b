// Painting: update regions, visible regions, window DCs, BeginPaint and
// EndPaint, and the exposure of what a window leaves behind.
#include <algorithm>

#include "core.h"
#include "gdi/display.h"

namespace user {
namespace {

struct WindowDC {
    HDC dc = 0;
    HWND window = 0;     // 0: the whole screen
    bool client = true;  // client area, or the whole window
    bool paint = false;  // from BeginPaint: also clipped to `update`
    RectList update;     // client pixels (paint DCs)
};

std::vector<WindowDC>& DCs() {
    static auto* dcs = new std::vector<WindowDC>;
    return *dcs;
}

RECT ScreenRect() { return RECT{0, 0, ScreenWidth(), ScreenHeight()}; }

RECT ClientBounds(const Window& w) {
    return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// Where a DC draws now, for the window as it is now.
void ClipOf(const WindowDC& d, int& originX, int& originY, RectList& clip) {
    clip.clear();
    originX = originY = 0;
    if (!d.window) {
        clip.push_back(ScreenRect());
        return;
    }
    Window* w = Find(d.window);
    if (!w) return;
    originX = d.client ? w->client.left : w->window.left;
    originY = d.client ? w->client.top : w->window.top;
    VisibleRegionInto(*w, d.client, clip);
    if (d.paint) {
        clip = CombineRects(clip, OffsetRects(d.update, w->client.left, w->client.top), RGN_AND);
    }
}

// Every DC of a window comes from here.
HDC MakeDC(HWND window, bool client, bool paint, const RectList& update) {
    WindowDC d;
    d.window = window;
    d.client = client;
    d.paint = paint;
    d.update = update;
    int x, y;
    // Built in a list kept for the next DC (GetDC comes every step).
    static RectList& clip = *new RectList;
    ClipOf(d, x, y, clip);
    d.dc = gdi::CreateDisplayDC(x, y, clip);
    if (!d.dc) return 0;
    DCs().push_back(d);
    return d.dc;
}

bool FreeDC(HDC dc) {
    auto& dcs = DCs();
    auto it = std::find_if(dcs.begin(), dcs.end(), [dc](const WindowDC& d) { return d.dc == dc; });
    if (it == dcs.end()) return false;
    gdi::ReleaseDisplayDC(dc);
    dcs.erase(it);
    return true;
}

// The update region grows by `area` (client pixels).  A region of many
// pieces is as good as its bounds for painting.
void AddToUpdate(Window& w, const RectList& area) {
    w.update = CombineRects(w.update, area, RGN_OR);
    if (w.update.size() > 64) w.update = RectList{BoundsOf(w.update)};
}

void InvalidateTree(Window& w, const RectList& clientArea, bool erase) {
    if (!IsVisibleOnScreen(w)) return;
    RectList area = IntersectRects(clientArea, ClientBounds(w));
    AddToUpdate(w, area);
    if (!area.empty()) w.erase = w.erase || erase;
    // The children over that area get painted again as well.
    for (HWND c : w.children) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RectList mine = OffsetRects(clientArea, w.client.left - cw->client.left, w.client.top - cw->client.top);
        Rect frameInChildClient = Rect(cw->window).translated(-cw->client.left, -cw->client.top);
        if (!IntersectRects(mine, frameInChildClient).empty()) cw->ncDirty = true;
        InvalidateTree(*cw, mine, erase);
    }
}

Window* FindPaintable(Window& w, HWND filter, bool inFilter) {
    if (!w.desktop && !(w.style & WS_VISIBLE)) return nullptr;
    bool mine = inFilter || !filter || w.handle == filter;
    if (mine && (!w.update.empty() || w.ncDirty)) return &w;
    for (HWND c : w.children)
        if (Window* cw = Find(c))
            if (Window* found = FindPaintable(*cw, filter, mine)) return found;
    return nullptr;
}

}  // namespace

RectList VisibleRegion(const Window& w, bool clientOnly) {
    RectList list;
    VisibleRegionInto(w, clientOnly, list);
    return list;
}

void VisibleRegionInto(const Window& w, bool clientOnly, RectList& list) {
    list.clear();
    if (!IsVisibleOnScreen(w)) return;
    Rect r = Rect(clientOnly ? w.client : w.window).intersected(ScreenRect());
    if (r.isEmpty()) return;
    list.push_back(r);
    for (Window* p = Find(w.parent); p && !p->desktop; p = Find(p->parent)) list = IntersectRects(list, p->client);
    // Less the siblings above it, at every level up to the top-level windows
    // (child windows only with WS_CLIPSIBLINGS: a group box lies above the
    // controls it frames and must not cut them out).
    for (const Window* c = &w; c && !c->desktop; c = Find(c->parent)) {
        Window* p = Find(c->parent);
        if (!p) break;
        if (!p->desktop && !(c->style & WS_CLIPSIBLINGS)) continue;
        for (HWND s : p->children) {
            if (s == c->handle) break;
            Window* sw = Find(s);
            if (sw && (sw->style & WS_VISIBLE)) list = CombineRects(list, {sw->window}, RGN_DIFF);
        }
    }
    // A parent draws under its children unless it asks to be clipped: its
    // background shows through the see-through ones (group boxes), and the
    // children, invalidated with it, paint over it afterwards.
    if (clientOnly && (w.style & WS_CLIPCHILDREN))
        for (HWND c : w.children) {
            Window* cw = Find(c);
            if (cw && (cw->style & WS_VISIBLE)) list = CombineRects(list, {cw->window}, RGN_DIFF);
        }
}

void InvalidateWindowTree(Window& w, bool frameToo) {
    if (frameToo) w.ncDirty = true;
    InvalidateTree(w, RectList{ClientBounds(w)}, true);
    if (frameToo)
        for (HWND c : w.children)
            if (Window* cw = Find(c)) cw->ncDirty = true;
}

void ExposeScreen(const RECT& screen, HWND except) {
    Window* d = Desktop();
    if (!d) return;
    std::vector<Window*> stack{d};
    while (!stack.empty()) {
        Window* w = stack.back();
        stack.pop_back();
        if (except && w->handle == except) continue;
        if (!w->desktop && !(w->style & WS_VISIBLE)) continue;
        Rect hit = Rect(w->window).intersected(screen);
        if (hit.isEmpty()) continue;
        Rect inClient = hit.intersected(w->client);
        if (!inClient.isEmpty()) {
            AddToUpdate(*w, {inClient.translated(-w->client.left, -w->client.top)});
            w->erase = true;
        }
        if (!(inClient == hit)) w->ncDirty = true;
        for (HWND c : w->children)
            if (Window* cw = Find(c)) stack.push_back(cw);
    }
}

void RefreshDCClips() {
    PointerMayBeOverAnotherWindow();
    for (const WindowDC& d : DCs()) {
        int x, y;
        RectList clip;
        ClipOf(d, x, y, clip);
        gdi::SetDisplayDCClip(d.dc, x, y, clip);
    }
}

Window* NextToPaint(HWND filter) {
    Window* d = Desktop();
    if (!d) return nullptr;
    // Top-level windows from the top down, then the desktop itself.
    for (HWND t : d->children)
        if (Window* w = Find(t))
            if (Window* found = FindPaintable(*w, filter, false)) return found;
    if ((!filter || filter == d->handle) && (!d->update.empty() || d->ncDirty)) return d;
    return nullptr;
}

void ForgetWindowDCs(HWND window) {
    // A DC that outlives its window draws nowhere until it is released.
    for (const WindowDC& d : DCs())
        if (d.window == window) gdi::SetDisplayDCClip(d.dc, 0, 0, RectList{});
}

int LiveWindowDCCount() { return int(DCs().size()); }

void ReleaseAllDCs() {
    for (const WindowDC& d : DCs()) gdi::ReleaseDisplayDC(d.dc);
    DCs().clear();
}

}  // namespace user

using user::Find;
using user::Window;

HDC GetDC(HWND handle) {
    if (!handle) return user::MakeDC(0, true, false, {});
    if (!Find(handle)) return 0;
    return user::MakeDC(handle, true, false, {});
}

HDC GetWindowDC(HWND handle) {
    if (!handle) return user::MakeDC(0, false, false, {});
    if (!Find(handle)) return 0;
    return user::MakeDC(handle, false, false, {});
}

int ReleaseDC(HWND, HDC dc) { return user::FreeDC(dc) ? 1 : 0; }

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    Window* w = Find(handle);
    if (!w || !paint) return 0;
    *paint = PAINTSTRUCT{};
    if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(handle, WM_NCPAINT, 1, 0);
        if (!(w = Find(handle))) return 0;
    }
    HideCaret(handle);
    user::RectList update;
    update.swap(w->update);
    bool erase = w->erase;
    w->erase = false;
    HDC dc = user::MakeDC(handle, true, true, update);
    if (!dc) return 0;
    paint->hdc = dc;
    paint->rcPaint = gdi::BoundsOf(update);
    paint->fErase = TRUE;
    if (erase && SendMessage(handle, WM_ERASEBKGND, dc, 0)) paint->fErase = FALSE;
    if (!erase) paint->fErase = FALSE;
    return dc;
}

void EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (paint) user::FreeDC(paint->hdc);
    ShowCaret(handle);
}

void InvalidateRect(HWND handle, LPCRECT rect, BOOL erase) {
    Window* w = handle ? Find(handle) : user::Desktop();
    if (!w) return;
    if (!handle) {
        // Everything on the screen.
        user::ExposeScreen(RECT{0, 0, user::ScreenWidth(), user::ScreenHeight()});
        return;
    }
    RECT r = rect ? *rect : user::ClientBounds(*w);
    user::InvalidateTree(*w, user::RectList{r}, erase != FALSE);
}

void ValidateRect(HWND handle, LPCRECT rect) {
    Window* w = Find(handle);
    if (!w) return;
    if (!rect) {
        w->update.clear();
    } else {
        w->update = gdi::CombineRects(w->update, {*rect}, RGN_DIFF);
    }
    if (w->update.empty()) w->erase = false;
}

void InvalidateRgn(HWND handle, HRGN region, BOOL erase) {
    Window* w = Find(handle);
    if (!w) return;
    if (!region) {
        InvalidateRect(handle, nullptr, erase);
        return;
    }
    user::RectList rects = gdi::RegionRects(region);
    user::InvalidateTree(*w, rects, erase != FALSE);
}

void ValidateRgn(HWND handle, HRGN region) {
    Window* w = Find(handle);
    if (!w) return;
    if (!region) {
        ValidateRect(handle, nullptr);
        return;
    }
    w->update = gdi::CombineRects(w->update, gdi::RegionRects(region), RGN_DIFF);
    if (w->update.empty()) w->erase = false;
}

void UpdateWindow(HWND handle) {
    Window* w = Find(handle);
    if (!w || !user::IsVisibleOnScreen(*w)) return;
    if (w->ncDirty && w->update.empty()) {
        w->ncDirty = false;
        SendMessage(handle, WM_NCPAINT, 1, 0);
    } else if (!w->update.empty()) {
        SendMessage(handle, WM_PAINT, 0, 0);
    }
    if (!(w = Find(handle))) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) UpdateWindow(c);
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
    Window* w = Find(handle);
    if (!w) return FALSE;
    RECT b = gdi::BoundsOf(w->update);
    if (rect) *rect = b;
    return w->update.empty() ? FALSE : TRUE;
}
