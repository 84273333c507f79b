// Writing the screen as a plain copy of a sprite over a background makes it
// (shown.h): a row at a time, past the caches (stream.h), rows of the
// background of one colour filled, not read.
#include <algorithm>
#include <vector>

#include "gdi/compose/rules.h"
#include "gdi/compose/runs.h"
#include "gdi/compose/stream.h"
#include "shown.h"

namespace gdi::compose::screen {

namespace {

// The sprite's pixels where they are not the key, the background's where
// they are.
UHR_ROW_KERNEL
void SpriteOver(const uint32_t* __restrict sprite, const uint32_t* __restrict back, uint32_t* __restrict out, int n,
                uint32_t key) {
    for (int i = 0; i < n; ++i) {
        const uint32_t v = sprite[i];
        out[i] = (v & 0xFFFFFFu) == key ? back[i] : v;
    }
}
const auto kSpriteOver = FastPaths<&SpriteOver>::Pick();
// The same over a background row of one pixel value.
UHR_ROW_KERNEL
void SpriteOverPlain(const uint32_t* __restrict sprite, uint32_t back, uint32_t* __restrict out, int n, uint32_t key) {
    for (int i = 0; i < n; ++i) {
        const uint32_t v = sprite[i];
        out[i] = (v & 0xFFFFFFu) == key ? back : v;
    }
}
const auto kSpriteOverPlain = FastPaths<&SpriteOverPlain>::Pick();

// Room for a row of n pixels, made aside before it goes onto the screen.
uint32_t* RowRoom(int n) {
    std::vector<uint32_t>& row = TheMemory().row;
    if (row.size() < static_cast<size_t>(n)) row.resize(static_cast<size_t>(n));
    return row.data();
}

}  // namespace

// Screen row y from x0 to x1 as the copy makes it (stream.h: past the
// caches).  Where the background's row is one colour (the gradient's bands)
// it is filled, not read.
void WriteRow(const Target& screen, const Shown& s, int y, int x0, int x1) {
    uint32_t* const out = screen.row32(y) + x0;
    const int qy = y - s.oy;
    int a = x1, b = x1;  // the sprite's columns
    if (qy >= 0 && qy < s.height) {
        a = std::clamp(s.ox, x0, x1);
        b = std::clamp(s.ox + s.width, a, x1);
    }
    const uint32_t* sprite =
        a < b ? reinterpret_cast<const uint32_t*>(s.sprite->block.data + static_cast<size_t>(qy) * s.spriteStride) +
                    (a - s.ox)
              : nullptr;
    uint32_t plain = 0;
    if (PlainRow(*s.back, s.backStride, s.backWidth, s.backHeight, y + s.by, plain)) {
        if (a > x0) Fill(out, plain, a - x0);
        if (a < b && !LayRow(*s.sprite, s.spriteStride, s.width, s.height, s.key, qy, a - s.ox, b - a, plain,
                             out + (a - x0))) {
            uint32_t* row = RowRoom(b - a);
            kSpriteOverPlain(sprite, plain, row, b - a, s.key);
            Put(out + (a - x0), row, b - a);
        }
        if (x1 > b) Fill(out + (b - x0), plain, x1 - b);
        return;
    }
    const uint32_t* back = reinterpret_cast<const uint32_t*>(s.back->block.data +
                                                             static_cast<size_t>(y + s.by) * s.backStride) +
                           (x0 + s.bx);
    if (a > x0) Put(out, back, a - x0);
    if (a < b && !LayRow(*s.sprite, s.spriteStride, s.width, s.height, s.key, qy, a - s.ox, b - a,
                         back + (a - x0), out + (a - x0))) {
        uint32_t* row = RowRoom(b - a);
        kSpriteOver(sprite, back + (a - x0), row, b - a, s.key);
        Put(out + (a - x0), row, b - a);
    }
    if (x1 > b) Put(out + (b - x0), back + (b - x0), x1 - b);
}

void WriteRect(const Target& screen, const Shown& s, const Rect& r, RectList& dirty) {
    if (r.isEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y) WriteRow(screen, s, y, r.left, r.right);
    Streamed();
    dirty.push_back(r);
}

}  // namespace gdi::compose::screen
