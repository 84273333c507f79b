// What the screen holds (screen.h): a square copied onto it from a rule over
// a patch (the animation step's composition: the sprite laid over a square of
// the background) is remembered as that description, and the next such copy
// writes only the pixels whose value changes.
//
// The screen's rectangle `at` then holds, at screen pixel p:
//     the sprite's pixel at p - origin, where that lies inside the sprite and
//     is not the key colour;
//     the background's pixel at p + offset everywhere else.
// The sprite's and the background's stores are held here, so they stay as
// they are while remembered (whoever writes a shared store takes fresh memory
// first).  Any other write to the screen in or across `at` forgets it
// (ScreenWritten, from the dirty record), and so does a new screen.
//
// The files of its jobs: changes.cpp finds where two such copies differ,
// write.cpp writes the screen's pixels, owed.cpp keeps what an accelerator
// composed in the memory's stead (shown.h).
#include <cstdlib>
#include <optional>

#include "gdi/compose/state.h"
#include "gdi/compose/stream.h"
#include "gdi/display.h"
#include "host/accelerator.h"
#include "screen.h"
#include "shown.h"

namespace gdi::compose {

using namespace screen;

namespace {

// Steps further than this are written whole.
constexpr int kMaxStep = 64;

void Forget(Memory& m) {
    DropOwedBack(m.owedBack);
    m.shown.reset();
    m.owed = false;
    m.accelerated = false;
    m.changes.clear();
}

// What a plain copy of `at` (screen) from (sx, sy) of `s` puts on the screen,
// when it is a sprite over a background.
bool Describe(const PixelState& s, const Rect& at, int sx, int sy, Shown& out) {
    if (s.mono || !s.rule || !s.patch) return false;
    const Rule& rule = *s.rule;
    if (rule.whenKey.kind != Term::Own || rule.whenOther.kind != Term::Source || !rule.source) return false;
    // All of it over the patch: the pixels beneath are the background's.
    if (!Rect(s.patch->at).contains(Rect{sx, sy, sx + at.width(), sy + at.height()})) return false;
    const PixelState& from = *s.patch->from;
    if (!from.store || from.mono) return false;
    out.at = at;
    out.sprite = rule.source;
    out.spriteStride = rule.sourceStride;
    out.width = s.ruleAt.right - s.ruleAt.left;
    out.height = s.ruleAt.bottom - s.ruleAt.top;
    out.key = rule.key;
    out.ox = at.left - sx + s.ruleAt.left;
    out.oy = at.top - sy + s.ruleAt.top;
    out.back = from.store;
    out.backStride = from.stride;
    out.backWidth = from.width;
    out.backHeight = from.height;
    out.bx = s.patch->x - s.patch->at.left + sx - at.left;
    out.by = s.patch->y - s.patch->at.top + sy - at.top;
    return true;
}

}  // namespace

namespace screen {

Memory& TheMemory() {
    static Memory* memory = new Memory;  // never destroyed: the stores it holds go back to the pool
    return *memory;
}

}  // namespace screen

bool CopyToScreen(const Target& screen, const RECT& at, Bitmap& src, int sx, int sy) {
    Memory& m = TheMemory();
    Shown now;
    if (!Deferring() || !Describe(*src.pixels, at, sx, sy, now)) return false;
    if (m.accelerator && Accelerate(m, screen, now)) return true;
    if (!m.shown) return false;
    Settle(m);
    m.accelerated = false;
    const Shown& was = *m.shown;
    const Rect both = was.at.intersected(now.at);
    if (now.back != was.back || now.bx != was.bx || now.by != was.by || now.key != was.key ||
        now.width != was.width || now.height != was.height || both.isEmpty() ||
        std::abs(now.ox - was.ox) > kMaxStep || std::abs(now.oy - was.oy) > kMaxStep) {
        return false;
    }
    RectList dirty;
    // A new sprite (the face drawn anew, once a second) is written whole:
    // finding where two faces differ is a pass over both that costs more than
    // the pixels it spares, which are few (the step moves the dial's pattern).
    if (now.sprite != was.sprite) {
        WriteRect(screen, now, now.at, dirty);
        MarkDirtyRects(dirty);
        KeepChangesOf(m, now.sprite);
        m.shown = std::move(now);
        return true;
    }
    const Changes& c = ChangesFor(m, was, now);
    // Outside the old square: all of it.
    Rect outside[4];
    Outside(now.at, both, outside);
    for (const Rect& r : outside) WriteRect(screen, now, r, dirty);
    // Inside it: what changes.
    const int rows = static_cast<int>(c.rowStart.size()) - 1;
    const int y0 = std::max(static_cast<int>(both.top), now.oy + c.top);
    const int y1 = std::min(static_cast<int>(both.bottom), now.oy + c.top + rows);
    // Each span is widened to the screen's whole lines (inside the old
    // square, where the pixels it adds are written as they are): a line
    // written whole is not read first.
    for (int y = y0; y < y1; ++y) {
        const int row = y - now.oy - c.top;
        const uint32_t* line = screen.row32(y);
        int w0 = 0, w1 = 0;  // the span to write, not yet written
        for (uint32_t i = c.rowStart[row]; i < c.rowStart[row + 1]; ++i) {
            int x0 = std::max(static_cast<int>(both.left), c.spans[i].first + now.ox);
            int x1 = std::min(static_cast<int>(both.right), c.spans[i].second + now.ox);
            if (x0 >= x1) continue;
            x0 = std::max(static_cast<int>(both.left), x0 - (kLinePixels - ToLine(line + x0)) % kLinePixels);
            x1 = std::min(static_cast<int>(both.right), x1 + ToLine(line + x1));
            if (w0 < w1 && x0 <= w1) {
                w1 = std::max(w1, x1);
                continue;
            }
            if (w0 < w1) WriteRow(screen, now, y, w0, w1);
            w0 = x0, w1 = x1;
        }
        if (w0 < w1) WriteRow(screen, now, y, w0, w1);
    }
    Streamed();
    for (const Rect& r : c.rects) {
        const Rect on = r.translated(now.ox, now.oy).intersected(both);
        if (!on.isEmpty()) dirty.push_back(on);
    }
    MarkDirtyRects(dirty);
    m.shown = std::move(now);
    return true;
}

void CopiedToScreen(const RECT& at, Bitmap& src, int sx, int sy) {
    Memory& m = TheMemory();
    Shown now;
    if (!Deferring() || !Describe(*src.pixels, at, sx, sy, now)) return;
    // A square still owed lies elsewhere (ReadyScreen came before the copy).
    Settle(m);
    m.accelerated = false;
    // What the last square's sprite was is of no more use.
    if (m.shown) KeepChangesOf(m, now.sprite);
    m.shown = std::move(now);
}

void ScreenWritten(const RECT& rect) {
    Memory& m = TheMemory();
    if (m.shown && !m.shown->at.intersected(rect).isEmpty()) Forget(m);
}

void ReadyScreen(const RECT& rect) {
    Memory& m = TheMemory();
    if (!m.owed) return;
    if (!m.shown->at.intersected(rect).isEmpty()) {
        Settle(m);
    } else if (!m.owedBack.bounds.intersected(rect).isEmpty()) {
        SettleBack(ScreenTarget(), m.owedBack, m.shown->at);
    }
}

void ScreenReplaced(const Surface& was, host::Accelerator* accelerator) {
    Memory& m = TheMemory();
    // The new place holds the old's pixels: what was owed is written there.
    const Surface& now = Screen();
    if (m.owed && now.pixels && now.width == was.width && now.height == was.height) Settle(m);
    Forget(m);
    DropAccelerator(m);
    m.accelerator = Deferring() ? accelerator : nullptr;
}

}  // namespace gdi::compose
