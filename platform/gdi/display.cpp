// The screen surface, window DCs on it, and the record of what changed.
#include <algorithm>

#include "gdi_internal.h"

namespace gdi {

namespace {

constexpr size_t kMaxDirty = 32;

struct Display {
    Surface screen;
    RectList dirty;
};

Display& TheDisplay() {
    static Display* display = new Display;
    return *display;
}

bool Touches(const RECT& a, const RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top),
                std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

void AttachScreen(const Surface& screen) {
    Display& d = TheDisplay();
    d.screen = screen;
    if (!screen.pixels || screen.width <= 0 || screen.height <= 0) d.screen = Surface{};
    if (d.screen.pitch < d.screen.width) d.screen.pitch = d.screen.width;
    d.dirty.clear();
}

const Surface& Screen() { return TheDisplay().screen; }

HDC CreateDisplayDC(int originX, int originY, const RectList& visible) {
    HDC h = NewDc(true);
    if (h) SetDisplayDCClip(h, originX, originY, visible);
    return h;
}

void SetDisplayDCClip(HDC handle, int originX, int originY, const RectList& visible) {
    Dc* dc = Lookup<Dc>(handle);
    if (!dc || !dc->display) return;
    dc->originX = originX;
    dc->originY = originY;
    dc->visible = visible;
    InvalidateClip(*dc);
}

void ReleaseDisplayDC(HDC handle) {
    Dc* dc = Lookup<Dc>(handle);
    if (!dc || !dc->display) return;
    FreeDc(handle);
}

void MarkDirty(const RECT& rect) {
    Display& d = TheDisplay();
    RECT r{std::max(rect.left, 0), std::max(rect.top, 0),
           std::min(rect.right, d.screen.width), std::min(rect.bottom, d.screen.height)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    // Merge with whatever it touches, until it touches nothing more.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < d.dirty.size(); ++i) {
            if (Touches(d.dirty[i], r)) {
                r = Union(r, d.dirty[i]);
                d.dirty.erase(d.dirty.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    d.dirty.push_back(r);
    if (d.dirty.size() > kMaxDirty) {
        RECT all = d.dirty.front();
        for (const RECT& e : d.dirty) all = Union(all, e);
        d.dirty.assign(1, all);
    }
}

RectList TakeDirtyRects() {
    RectList out;
    out.swap(TheDisplay().dirty);
    return out;
}

RectList RegionRects(HRGN region) {
    const Region* r = Lookup<Region>(region);
    return r ? r->rects : RectList{};
}

}  // namespace gdi
