// The record of what was drawn into a bitmap (drawlog.h).
#include "drawlog.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "raster.h"

namespace gdi {

uint64_t NextPatternSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// The entries that meet each row, in the order they were painted: row y's
// are at[start[y]] to at[start[y + 1]].
struct RowIndex {
    std::vector<uint32_t> start;
    std::vector<uint32_t> at;
};

template <typename E>
void IndexRows(const std::vector<E>& entries, int height, RowIndex& index) {
    thread_local std::vector<int32_t> change;
    thread_local std::vector<uint32_t> cursor;
    change.assign(static_cast<size_t>(height) + 1, 0);
    for (const E& e : entries) {
        const int top = std::max(0, e.top), bottom = std::min(height, e.bottom);
        if (top >= bottom) continue;
        ++change[static_cast<size_t>(top)];
        --change[static_cast<size_t>(bottom)];
    }
    index.start.resize(static_cast<size_t>(height) + 1);
    int32_t count = 0;
    uint32_t total = 0;
    for (int y = 0; y < height; ++y) {
        count += change[static_cast<size_t>(y)];
        index.start[static_cast<size_t>(y)] = total;
        total += static_cast<uint32_t>(count);
    }
    index.start[static_cast<size_t>(height)] = total;
    index.at.resize(total);
    cursor.assign(index.start.begin(), index.start.end());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const E& e = entries[i];
        const int top = std::max(0, e.top), bottom = std::min(height, e.bottom);
        for (int y = top; y < bottom; ++y) index.at[cursor[static_cast<size_t>(y)]++] = i;
    }
}

bool SamePattern(const Pattern& a, const Pattern& b) {
    return a.width == b.width && a.height == b.height && a.mono == b.mono && a.colour == b.colour && a.bits == b.bits;
}

// The rooms of records gone, for the next ones: a picture drawn anew each
// second makes its record in the last one's room, with no allocation.
std::vector<std::vector<DrawLog::Entry>>& Spare() {
    thread_local std::vector<std::vector<DrawLog::Entry>> spare;
    return spare;
}

}  // namespace

DrawLog::~DrawLog() {
    if (entries_.capacity() == 0 || Spare().size() >= 4) return;
    entries_.clear();
    Spare().push_back(std::move(entries_));
}

void DrawLog::Drop() {
    known_ = false;
    entries_.clear();
    paints_.clear();
    patterns_.clear();
    last_ = 0;
    current_ = kNone;
}

void DrawLog::Painted(const RECT& rect, const Paint* paint, uint8_t rop, int width, int height) {
    PaintWith(paint, rop);
    Painted(rect, width, height);
}

void DrawLog::PaintWith(const Paint* paint, uint8_t rop) {
    Painting e;
    e.rop = rop;
    const Pattern* pattern = nullptr;
    if (paint) {
        // As the raster core paints it: a pattern brush without a pattern is
        // its solid value.
        e.solid = paint->solid || !paint->pattern;
        e.value = paint->value;
        e.fg = paint->fg;
        e.bg = paint->bg;
        if (!e.solid) {
            e.originX = paint->originX;
            e.originY = paint->originY;
            pattern = paint->pattern;
        }
    }
    const uint64_t serial = pattern ? pattern->serial : 0;
    // Painted with the same as the rectangles before (a region's rows).
    Painting was = painting_;
    was.pattern = 0;
    if (current_ != kNone && was == e && serial == patternSerial_) return;
    painting_ = e;
    pattern_ = pattern;
    patternSerial_ = serial;
    current_ = kNone;
}

void DrawLog::PaintedAny(const RECT& rect, int width, int height) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    // Painted whole with what reads nothing beneath: what was there is gone.
    if (rect.left <= 0 && rect.top <= 0 && rect.right >= width && rect.bottom >= height &&
        !RopUsesDestination(painting_.rop)) {
        const Painting with = painting_;
        const Pattern* pattern = pattern_;
        const uint64_t serial = patternSerial_;
        Drop();
        painting_ = with;
        pattern_ = pattern;
        patternSerial_ = serial;
        known_ = true;
    }
    if (!known_) return;
    if (entries_.size() >= kMostEntries) return Drop();
    if (current_ == kNone) {
        // pattern_ is the one PaintWith was given (when current_ is kNone,
        // it was given in this very drawing call).
        if (!painting_.solid) painting_.pattern = Logged(*pattern_);
        paints_.push_back(painting_);
        current_ = static_cast<uint32_t>(paints_.size() - 1);
    }
    Add(Entry{rect.left, rect.top, rect.right, rect.bottom, current_});
}

void DrawLog::Add(const Entry& e) {
    if (entries_.capacity() == 0 && !Spare().empty()) {
        entries_ = std::move(Spare().back());
        Spare().pop_back();
    }
    entries_.push_back(e);
}

uint32_t DrawLog::Logged(const Pattern& p) {
    // Mostly the pattern of the last painting (a region's rows).
    if (last_ < patterns_.size() && patterns_[last_].serial == p.serial) return static_cast<uint32_t>(last_);
    auto same = std::find_if(patterns_.begin(), patterns_.end(), [&](const Kept& k) { return k.serial == p.serial; });
    last_ = static_cast<size_t>(same - patterns_.begin());
    if (same == patterns_.end()) {
        // Only the pixels: the raster core's wide copy is its own.
        auto copy = std::make_shared<Pattern>();
        copy->serial = p.serial;
        copy->width = p.width;
        copy->height = p.height;
        copy->mono = p.mono;
        copy->colour = p.colour;
        copy->bits = p.bits;
        patterns_.push_back(Kept{p.serial, std::move(copy)});
    }
    return static_cast<uint32_t>(last_);
}

void DrawLog::Unknown(const RECT& rect) {
    if (!known_ || rect.left >= rect.right || rect.top >= rect.bottom) return;
    if (entries_.size() >= kMostEntries) return Drop();
    Painting e;
    e.known = false;
    paints_.push_back(e);
    current_ = kNone;
    Add(Entry{rect.left, rect.top, rect.right, rect.bottom, static_cast<uint32_t>(paints_.size() - 1)});
}

bool DrawLog::SamePainting(const DrawLog& a, uint32_t i, const DrawLog& b, uint32_t j) {
    const Painting& x = a.paints_[i];
    const Painting& y = b.paints_[j];
    if (!x.known || !y.known || x.rop != y.rop) return false;
    if (!RopUsesPattern(x.rop)) return true;
    if (x.solid != y.solid || x.fg != y.fg || x.bg != y.bg) return false;
    if (x.solid) return x.value == y.value;
    if (x.originX != y.originX || x.originY != y.originY) return false;
    const Pattern& p = *a.patterns_[x.pattern].pattern;
    const Pattern& q = *b.patterns_[y.pattern].pattern;
    return &p == &q || SamePattern(p, q);
}

bool DrawLog::SameRows(const DrawLog& a, const DrawLog& b, int height, std::vector<uint8_t>& same) {
    if (!a.known_ || !b.known_ || height <= 0) return false;
    thread_local RowIndex ia, ib;
    IndexRows(a.entries_, height, ia);
    IndexRows(b.entries_, height, ib);
    same.assign(static_cast<size_t>(height), 0);
    // The paintings compared last: a shape's rows share theirs.
    uint32_t lastA = UINT32_MAX, lastB = UINT32_MAX;
    bool lastSame = false;
    const auto samePainting = [&](uint32_t i, uint32_t j) {
        if (i != lastA || j != lastB) {
            lastA = i;
            lastB = j;
            lastSame = SamePainting(a, i, b, j);
        }
        return lastSame;
    };
    for (int y = 0; y < height; ++y) {
        const uint32_t a0 = ia.start[static_cast<size_t>(y)], a1 = ia.start[static_cast<size_t>(y) + 1];
        const uint32_t b0 = ib.start[static_cast<size_t>(y)], b1 = ib.start[static_cast<size_t>(y) + 1];
        if (a1 - a0 != b1 - b0) continue;
        bool equal = true;
        for (uint32_t k = 0; equal && k < a1 - a0; ++k) {
            const Entry& x = a.entries_[ia.at[a0 + k]];
            const Entry& z = b.entries_[ib.at[b0 + k]];
            equal = x.left == z.left && x.right == z.right && samePainting(x.paint, z.paint);
        }
        same[static_cast<size_t>(y)] = equal;
    }
    return true;
}

}  // namespace gdi
