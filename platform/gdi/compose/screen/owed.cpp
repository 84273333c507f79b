// The pixels an accelerator composed in the screen's memory's stead (shown.h).
// With an accelerator (host/accelerator.h: the display composes the square
// itself from the sprite and the background it keeps) such a copy is not
// written at all: the screen's memory in `at` is then owed, and the
// description says what it holds.  It is written there (Settle) before
// anything reads or writes the screen's memory across it: drawing there
// (ReadyScreen, from the drawing calls before they draw), a read of the
// screen, a new screen (which holds the old's pixels when of its size), and
// USER before it has the host present a rectangle (ReadyToPresent).  Only the
// last square is ever owed as such.  What the last one showed outside the next
// one (the thin strips a step leaves behind) is, where it lies outside the
// sprite, the background alone: it stays owed as background, a span of columns
// a screen row (OwedBack), settled by the same paths (and by anything reading
// or writing there); elsewhere it is written as the next copy is handed over.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "gdi/display.h"
#include "host/accelerator.h"
#include "shown.h"

namespace gdi::compose::screen {

void DropOwedBack(OwedBack& o) {
    for (int y = o.bounds.top; y < o.bounds.bottom; ++y) o.rows[static_cast<size_t>(y)] = Span{0, 0};
    o.bounds = Rect{};
    o.back.reset();
}

namespace {

// Columns [x0, x1) of screen row y from the owed background, but for those
// inside `skip`.
void WriteBack(const Target& screen, const OwedBack& o, int y, int x0, int x1, const Rect& skip) {
    auto copy = [&](int a, int b) {
        if (a >= b) return;
        const auto* from = reinterpret_cast<const uint32_t*>(o.back->block.data +
                                                             static_cast<size_t>(y + o.by) * o.stride) +
                           (a + o.bx);
        std::memcpy(screen.row32(y) + a, from, static_cast<size_t>(b - a) * 4);
    };
    if (y < skip.top || y >= skip.bottom || x1 <= skip.left || skip.right <= x0) return copy(x0, x1);
    copy(x0, skip.left);
    copy(skip.right, x1);
}

}  // namespace

void SettleBack(const Target& screen, OwedBack& o, const Rect& skip) {
    if (o.bounds.isEmpty()) return;
    for (int y = o.bounds.top; y < o.bounds.bottom; ++y) {
        const Span& span = o.rows[static_cast<size_t>(y)];
        if (span.first < span.second) WriteBack(screen, o, y, span.first, span.second, skip);
    }
    DropOwedBack(o);
}

namespace {

// The strip `r` of the last square (outside the sprite: the background of
// `was` alone), owed as background; `square` is the one owed from now on.
void MarkBack(const Target& screen, OwedBack& o, const Shown& was, const Rect& r, const Rect& square) {
    if (r.isEmpty()) return;
    if (!o.back) {
        o.back = was.back;
        o.stride = was.backStride;
        o.bx = was.bx;
        o.by = was.by;
    }
    if (o.rows.size() < static_cast<size_t>(r.bottom)) o.rows.resize(static_cast<size_t>(r.bottom), Span{0, 0});
    for (int y = r.top; y < r.bottom; ++y) {
        Span& span = o.rows[static_cast<size_t>(y)];
        if (span.first < span.second) {
            // Between the two: nothing, or places of the square.
            const int gap0 = std::min(span.second, static_cast<int>(r.right));
            const int gap1 = std::max(span.first, static_cast<int>(r.left));
            if (gap0 >= gap1 || (y >= square.top && y < square.bottom && gap0 >= square.left && gap1 <= square.right)) {
                span = Span{std::min(span.first, static_cast<int>(r.left)), std::max(span.second, static_cast<int>(r.right))};
                continue;
            }
            WriteBack(screen, o, y, span.first, span.second, square);
        }
        span = Span{r.left, r.right};
    }
    o.bounds = o.bounds.united(r);
}

}  // namespace

void Settle(Memory& m) {
    if (!m.owed) return;
    m.owed = false;
    SettleBack(ScreenTarget(), m.owedBack, m.shown->at);
    m.scratch.clear();
    WriteRect(ScreenTarget(), *m.shown, m.shown->at, m.scratch);
}

void DropAccelerator(Memory& m) {
    m.accelerator = nullptr;
    m.givenSprite.reset();
    m.givenBack.reset();
}

namespace {

host::Accelerator::Showing ShowingOf(const Shown& s) {
    host::Accelerator::Showing showing;
    showing.at = host::Rect{s.at.left, s.at.top, s.at.right, s.at.bottom};
    showing.ox = s.ox;
    showing.oy = s.oy;
    showing.bx = s.bx;
    showing.by = s.by;
    return showing;
}

const uint32_t* PixelsOf(const PixelStore& store) { return reinterpret_cast<const uint32_t*>(store.block.data); }

}  // namespace

bool Accelerate(Memory& m, const Target& screen, Shown& now) {
    host::Accelerator& a = *m.accelerator;
    if (now.backStride % 4 != 0 || now.spriteStride % 4 != 0) return false;
    if (m.givenBack != now.back) {
        m.givenBack.reset();
        if (!a.SetBackground(PixelsOf(*now.back), now.backWidth, now.backHeight, static_cast<int>(now.backStride / 4))) {
            DropAccelerator(m);
            return false;
        }
        m.givenBack = now.back;
    }
    if (m.givenSprite != now.sprite || m.givenKey != now.key) {
        // The last sprite's pixels are as they were given (held till now):
        // the accelerator need only be sent what differs from them.
        const std::shared_ptr<PixelStore> last = std::move(m.givenSprite);
        const bool like = last && m.givenKey == now.key && m.givenWidth == now.width &&
                          m.givenHeight == now.height && m.givenStride == now.spriteStride;
        // A face drawn anew as the last one was: its rows drawn as they were
        // are known to be the same without reading them.
        const bool known = like && DrawLog::SameRows(last->log, now.sprite->log, now.height, m.sameRows);
        if (!a.SetSprite(PixelsOf(*now.sprite), now.width, now.height, static_cast<int>(now.spriteStride / 4),
                         now.key, like ? PixelsOf(*last) : nullptr, known ? m.sameRows.data() : nullptr)) {
            DropAccelerator(m);
            return false;
        }
        m.givenSprite = now.sprite;
        m.givenKey = now.key;
        m.givenWidth = now.width;
        m.givenHeight = now.height;
        m.givenStride = now.spriteStride;
    }
    // Only this square stays owed as such: what the last one showed outside
    // it (the step's thin strips) stays owed as background where it lies
    // outside the last sprite, else it is written now.
    if (m.owed) {
        const Shown& was = *m.shown;
        Rect outside[4];
        Outside(was.at, was.at.intersected(now.at), outside);
        const Rect sprite{was.ox, was.oy, was.ox + was.width, was.oy + was.height};
        OwedBack& o = m.owedBack;
        bool background = !o.back || (o.back == was.back && o.bx == was.bx && o.by == was.by);
        for (const Rect& r : outside) background = background && r.intersected(sprite).isEmpty();
        if (background) {
            for (const Rect& r : outside) MarkBack(screen, o, was, r, now.at);
        } else {
            SettleBack(screen, o, was.at);
            m.scratch.clear();
            for (const Rect& r : outside) WriteRect(screen, was, r, m.scratch);
        }
        m.owed = false;
    }
    // What was to be presented there, the display shows anew.
    UnmarkDirty(now.at);
    const host::Accelerator::Showing showing = ShowingOf(now);
    std::optional<host::Accelerator::Showing> previous;
    if (m.accelerated) previous = ShowingOf(*m.shown);
    m.changes.clear();
    m.accelerated = false;
    if (!a.Show(showing, previous ? &*previous : nullptr)) {
        // The display shows what the memory holds: written and presented.
        DropAccelerator(m);
        SettleBack(screen, m.owedBack, now.at);
        m.scratch.clear();
        WriteRect(screen, now, now.at, m.scratch);
        MarkDirtyRects(m.scratch);
        m.shown = std::move(now);
        return true;
    }
    m.shown = std::move(now);
    m.owed = true;
    m.accelerated = true;
    return true;
}

}  // namespace gdi::compose::screen
