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
        all_ = RECT{0, 0, width, height};
        most_ = kMostBesides + kMostARow * static_cast<size_t>(height);
    }
    if (!known_) return;
    if (entries_.size() >= most_) return Drop();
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
    // Nothing is known of a surface written whole so.
    if (entries_.size() >= most_ ||
        (rect.left <= all_.left && rect.top <= all_.top && rect.right >= all_.right && rect.bottom >= all_.bottom))
        return Drop();
    Painting e;
    e.known = false;
    paints_.push_back(e);
    current_ = kNone;
    Add(Entry{rect.left, rect.top, rect.right, rect.bottom, static_cast<uint32_t>(paints_.size() - 1)});
}

bool DrawLog::SamePainting(const DrawLog& a, uint32_t i, const DrawLog& b, uint32_t j, std::vector<int8_t>& patterns) {
    const Painting& x = a.paints_[i];
    const Painting& y = b.paints_[j];
    if (!x.known || !y.known || x.rop != y.rop) return false;
    if (!RopUsesPattern(x.rop)) return true;
    if (x.solid != y.solid || x.fg != y.fg || x.bg != y.bg) return false;
    if (x.solid) return x.value == y.value;
    if (x.originX != y.originX || x.originY != y.originY) return false;
    // Each pair of patterns compared once.
    int8_t& same = patterns[x.pattern * b.patterns_.size() + y.pattern];
    if (same < 0) same = SamePattern(*a.patterns_[x.pattern].pattern, *b.patterns_[y.pattern].pattern);
    return same != 0;
}

bool DrawLog::SameRows(const DrawLog& a, const DrawLog& b, int height, std::vector<uint8_t>& same) {
    if (!a.known_ || !b.known_ || height <= 0) return false;
    // The two records are walked side by side, each painting's rectangles
    // with the other's: a row is the same where every rectangle that meets
    // it, in either record, was paired with an equal one (the pairs keep
    // both orders, so the row met the same paintings in the same order).
    // The rest are marked as not known.
    thread_local std::vector<int32_t> marks;   // a row's count, as changes at its top and bottom
    thread_local std::vector<int8_t> patterns;  // pairs of patterns: -1 not compared yet
    marks.assign(static_cast<size_t>(height) + 1, 0);
    patterns.assign(a.patterns_.size() * b.patterns_.size(), -1);
    const auto mark = [&](const Entry& e) {
        const int top = std::max(0, e.top), bottom = std::min(height, e.bottom);
        if (top >= bottom) return;
        ++marks[static_cast<size_t>(top)];
        --marks[static_cast<size_t>(bottom)];
    };
    const std::vector<Entry>& x = a.entries_;
    const std::vector<Entry>& z = b.entries_;
    size_t i = 0, j = 0;
    while (i < x.size() && j < z.size()) {
        // The next painting of each: its rectangles in a row.
        size_t ie = i, je = j;
        while (ie < x.size() && x[ie].paint == x[i].paint) ++ie;
        while (je < z.size() && z[je].paint == z[j].paint) ++je;
        if (SamePainting(a, x[i].paint, b, z[j].paint, patterns)) {
            // A shape's rectangles come from the top down, and from the
            // left in a row: paired in that order.
            while (i < ie && j < je) {
                const Entry& p = x[i];
                const Entry& q = z[j];
                if (p.top == q.top && p.left == q.left) {
                    if (p.bottom != q.bottom || p.right != q.right) mark(p), mark(q);
                    ++i, ++j;
                } else if (p.top < q.top || (p.top == q.top && p.left < q.left)) {
                    mark(p), ++i;
                } else {
                    mark(q), ++j;
                }
            }
        }
        for (; i < ie; ++i) mark(x[i]);
        for (; j < je; ++j) mark(z[j]);
    }
    for (; i < x.size(); ++i) mark(x[i]);
    for (; j < z.size(); ++j) mark(z[j]);
    same.resize(static_cast<size_t>(height));
    int32_t count = 0;
    for (int y = 0; y < height; ++y) {
        count += marks[static_cast<size_t>(y)];
        same[static_cast<size_t>(y)] = count == 0;
    }
    return true;
}

}  // namespace gdi
