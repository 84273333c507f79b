// The screen surface, window DCs on it, and the record of what changed.
#include <algorithm>

#include "compose/screen/screen.h"
#include "gdi_internal.h"

namespace gdi {

namespace {

// Beyond this many rectangles the host gets their bounds.
constexpr size_t kMaxDirty = 512;

// The dirty rectangles are in screen pixels, cut to the screen and never empty when they are
// added.
struct Display {
    Surface screen;
    RectList dirty;
};

// Made on first use and never destroyed, so it can still be used while other static objects are
// torn down.
Display& TheDisplay() {
    static Display* display = new Display;
    return *display;
}

// Overlapping or edge to edge.
bool Touches(const Rect& a, const Rect& b) { return !a.inflated(1, 1).intersected(b).isEmpty(); }

}  // namespace

// The old surface is copied first, because ScreenReplaced is told of it after the new one is in
// place.
void AttachScreen(const Surface& screen) {
    Display& d = TheDisplay();
    const Surface was = d.screen;
    d.screen = screen;
    if (!screen.pixels || screen.width <= 0 || screen.height <= 0) d.screen = Surface{};
    // A pitch of 0, or one too small, is taken to mean rows without a gap.
    if (d.screen.pitch < d.screen.width) d.screen.pitch = d.screen.width;
    d.dirty.clear();
    compose::ScreenReplaced(was, d.screen.accelerator);
}

const Surface& Screen() { return TheDisplay().screen; }

Target ScreenTarget() {
    const Surface& screen = TheDisplay().screen;
    Target t;
    t.base = reinterpret_cast<uint8_t*>(screen.pixels);
    // The pitch counts pixels and the stride bytes: 800 becomes 3200.
    t.stride = static_cast<size_t>(screen.pitch) * 4;
    t.width = screen.width;
    t.height = screen.height;
    t.screen = true;
    return t;
}

HDC CreateDisplayDC(int originX, int originY, const RectList& visible) {
    HDC h = NewDc(true);
    // Must follow NewDc, which resets the origin and the visible region.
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
    Rect r = Rect(rect).intersected(Rect{0, 0, d.screen.width, d.screen.height});
    if (r.isEmpty()) return;
    // Reported before merging, which can grow the rectangle beyond what was written.
    compose::ScreenWritten(r);
    // Merge with whatever it touches, until it touches nothing more.
    bool merged = true;
    // Each merge starts the search over, as the grown rectangle may reach one already passed. With
    // 20-30 and 10-20 in the list, a new 0-10 skips the first, joins the second to make 0-20, and
    // then joins the first.
    while (merged) {
        merged = false;
        for (size_t i = 0; i < d.dirty.size(); ++i) {
            if (Touches(d.dirty[i], r)) {
                r = r.united(d.dirty[i]);
                d.dirty.erase(d.dirty.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    d.dirty.push_back(r);
    if (d.dirty.size() > kMaxDirty) d.dirty.assign(1, BoundsOf(d.dirty));
}

// Unlike MarkDirty, this neither merges nor calls ScreenWritten.
void MarkDirtyRects(const RectList& rects) {
    Display& d = TheDisplay();
    const Rect all{0, 0, d.screen.width, d.screen.height};
    for (const Rect& rect : rects) {
        Rect r = rect.intersected(all);
        if (!r.isEmpty()) d.dirty.push_back(r);
    }
    if (d.dirty.size() > kMaxDirty) d.dirty.assign(1, BoundsOf(d.dirty));
}

void UnmarkDirty(const RECT& rect) {
    Display& d = TheDisplay();
    const Rect cut(rect);
    bool any = false;
    for (const Rect& r : d.dirty) any = any || !r.intersected(cut).isEmpty();
    // Rebuilt only when something overlaps; otherwise the list stays as it is.
    if (any) d.dirty = CombineRects(d.dirty, RectList{cut}, RGN_DIFF);
}

void ReadyToPresent(const RectList& rects) {
    for (const Rect& r : rects) compose::ReadyScreen(r);
}

RectList TakeDirtyRects() {
    RectList out;
    out.swap(TheDisplay().dirty);
    return out;
}

void TakeDirtyRects(RectList& out) {
    // Cleared before the swap, or the caller's old rectangles would count as new changes.
    out.clear();
    out.swap(TheDisplay().dirty);
}

RectList RegionRects(HRGN region) {
    const Region* r = Lookup<Region>(region);
    // A copy; a handle that is no region gives an empty list.
    return r ? r->rects : RectList{};
}

}  // namespace gdi
