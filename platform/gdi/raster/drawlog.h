// What was drawn into a bitmap's pixels since they were last painted whole:
// the raster core's own record of its writes, one entry a rectangle it
// painted (a solid colour or a pattern, through a raster operation that
// reads no source).
//
// A picture drawn anew from nothing (a whole-bitmap fill first, then shapes
// over it) leaves a record from which two such pictures can be compared row
// by row without reading their pixels: where a row met the same paintings in
// the same order, over the same columns, it holds the same pixels.  A writer
// that does not go through the raster core marks what it wrote as not known
// (the row is then compared by its pixels), or drops the record.  The record
// holds no pixels but the patterns it painted with (copied: a brush may go
// before the record does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "win16.h"

namespace gdi {

struct Paint;
struct Pattern;

class DrawLog {
public:
    DrawLog() = default;
    ~DrawLog();
    DrawLog(const DrawLog&) = delete;
    DrawLog& operator=(const DrawLog&) = delete;

    // The pixels are no longer what the record says: nothing is known of
    // them until they are painted whole again.
    void Drop();
    // `rect` (inside the surface of `width` x `height`) painted through `rop`
    // with `paint` (null when the operation reads no pattern); the operation
    // reads no source.
    void Painted(const RECT& rect, const Paint* paint, uint8_t rop, int width, int height);
    // The same for many rectangles painted alike: PaintWith once, then
    // Painted for each.
    void PaintWith(const Paint* paint, uint8_t rop);
    void Painted(const RECT& rect, int width, int height) {
        // Mostly one more rectangle painted as the one before, in the room
        // there is.
        if (current_ != kNone && entries_.size() < entries_.capacity() && entries_.size() < most_ &&
            rect.left < rect.right && rect.top < rect.bottom &&
            (rect.left > 0 || rect.top > 0 || rect.right < width || rect.bottom < height)) {
            entries_.push_back(Entry{rect.left, rect.top, rect.right, rect.bottom, current_});
            return;
        }
        PaintedAny(rect, width, height);
    }
    // `rect` written with what the record cannot say (a source's pixels).
    void Unknown(const RECT& rect);
    bool Known() const { return known_; }

    // Which rows of `a` and `b` (both `height` rows) are known to hold the
    // same pixels: same[y] is 1 for each such row, 0 for the others.  False,
    // and `same` untouched, when either record knows nothing.
    static bool SameRows(const DrawLog& a, const DrawLog& b, int height, std::vector<uint8_t>& same);

    // A painting's rectangle and what it was painted with (into paints_).
    struct Entry {
        int left = 0, top = 0, right = 0, bottom = 0;
        uint32_t paint = 0;
    };

private:
    struct Painting {
        uint8_t rop = 0;
        bool known = true;
        bool solid = true;
        uint32_t value = 0, fg = 0, bg = 0;
        int originX = 0, originY = 0;
        uint32_t pattern = 0;  // into patterns_, when not solid
        bool operator==(const Painting&) const = default;
    };
    struct Kept {
        uint64_t serial = 0;
        std::shared_ptr<const Pattern> pattern;
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    // Past this many paintings a row on average (and a few more) the record
    // is not worth keeping (a picture drawn a pixel at a time, or one
    // copied into again and again): its rows are then compared by their
    // pixels.  A clock's face has about five a row.
    static constexpr size_t kMostARow = 8, kMostBesides = 256;
    static bool SamePainting(const DrawLog& a, uint32_t x, const DrawLog& b, uint32_t y, std::vector<int8_t>& patterns);
    void PaintedAny(const RECT& rect, int width, int height);
    void Add(const Entry& e);
    uint32_t Logged(const Pattern& p);  // its place in patterns_, copied there if new

    bool known_ = false;
    std::vector<Entry> entries_;
    std::vector<Painting> paints_;
    std::vector<Kept> patterns_;
    size_t last_ = 0;  // the pattern the last painting used
    // What PaintWith was given, and its place in paints_ once used (kNone
    // before that).
    Painting painting_;
    const Pattern* pattern_ = nullptr;
    uint64_t patternSerial_ = 0;
    uint32_t current_ = kNone;
    RECT all_{0, 0, 0, 0};  // the surface, as it was painted whole
    size_t most_ = 0;       // the entries worth keeping for it
};

}  // namespace gdi
