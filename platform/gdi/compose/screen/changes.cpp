// Where two placings of the sprite differ (shown.h). Two plain copies of the
// same sprite over the same background at the same offset differ only where
// f(p - oldOrigin) != f(p - newOrigin), f being the sprite's pixel, or "key"
// where it has the key colour and outside it.  With q = p - newOrigin and the
// step d = newOrigin - oldOrigin that is f(q) != f(q + d): spans in the
// sprite's coordinates that depend on the store and the step alone.  They are
// made in one pass over the sprite and kept while it is in use (a face lasts a
// second, a direction until the next bounce).  A new sprite is written whole.
#include <algorithm>
#include <vector>

#include "gdi/raster/simd.h"
#include "shown.h"

#if UHR_HAVE_AVX2
#include <immintrin.h>
#endif

namespace gdi::compose::screen {

namespace {

// What changes is written in blocks of this many pixels (a cache line's
// worth), joined across gaps of at most kWriteGap: a span costs more than a
// few pixels, and the changes of a patterned face lie scattered.
constexpr int kBlock = 16;
constexpr int kWriteGap = 16;
// The dirty record gets bands of this many rows, each band's spans joined
// across gaps this short: the host sends each rectangle as one request.
constexpr int kBandRows = 16;
constexpr int kBandGap = 32;

// For each of `blocks` blocks of kBlock pixels, 1 where the two differ as f
// (every pixel of the key colour taken as the key), else 0.
void DifferBlocks(const uint32_t* __restrict a, const uint32_t* __restrict b, uint8_t* __restrict out, int blocks,
                  uint32_t key) {
    for (int j = 0; j < blocks; ++j) {
        uint32_t any = 0;
        for (int k = 0; k < kBlock; ++k) {
            const uint32_t u = a[j * kBlock + k], v = b[j * kBlock + k];
            const uint32_t fu = (u & 0xFFFFFFu) == key ? key : u;
            const uint32_t fv = (v & 0xFFFFFFu) == key ? key : v;
            any |= fu ^ fv;
        }
        out[j] = any != 0;
    }
}
#if UHR_HAVE_AVX2
__attribute__((target("avx2"))) void DifferBlocksAvx2(const uint32_t* a, const uint32_t* b, uint8_t* out, int blocks,
                                                      uint32_t key) {
    static_assert(kBlock == 16);
    const __m256i low = _mm256_set1_epi32(0xFFFFFF), k = _mm256_set1_epi32(static_cast<int>(key));
    for (int j = 0; j < blocks; ++j) {
        __m256i any = _mm256_setzero_si256();
        for (int h = 0; h < kBlock; h += 8) {
            const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + j * kBlock + h));
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + j * kBlock + h));
            const __m256i fu = _mm256_blendv_epi8(u, k, _mm256_cmpeq_epi32(_mm256_and_si256(u, low), k));
            const __m256i fv = _mm256_blendv_epi8(v, k, _mm256_cmpeq_epi32(_mm256_and_si256(v, low), k));
            any = _mm256_or_si256(any, _mm256_xor_si256(fu, fv));
        }
        out[j] = !_mm256_testz_si256(any, any);
    }
}
#endif

using DifferBlocksFn = void (*)(const uint32_t*, const uint32_t*, uint8_t*, int, uint32_t);
DifferBlocksFn PickDifferBlocks() {
#if UHR_HAVE_AVX2
    if (UseAvx2()) return &DifferBlocksAvx2;
#endif
    return &DifferBlocks;
}
const DifferBlocksFn kDifferBlocks = PickDifferBlocks();

// Sorted spans joined where the gap between two is at most `gap`.
void Join(Spans& spans, int gap) {
    size_t n = 0;
    for (const Span& s : spans) {
        if (n > 0 && s.first - spans[n - 1].second <= gap) {
            spans[n - 1].second = std::max(spans[n - 1].second, s.second);
        } else {
            spans[n++] = s;
        }
    }
    spans.resize(n);
}

// Adds columns [a, b) to the row's spans (`first` is the row's first), joined
// to the last across a gap of at most kWriteGap.
void AddBlock(Changes& c, size_t first, int a, int b) {
    if (c.spans.size() > first && a - c.spans.back().second <= kWriteGap) {
        c.spans.back().second = b;
    } else {
        c.spans.emplace_back(a, b);
    }
}

// Adds the blocks of kBlock pixels in which the n pixels of `was` and `now`
// from column x differ.
void Scan(Memory& m, Changes& c, size_t first, const uint32_t* was, const uint32_t* now, int x, int n) {
    const int blocks = (n + kBlock - 1) / kBlock, whole = n / kBlock;
    m.differ.resize(static_cast<size_t>(blocks));
    kDifferBlocks(was, now, m.differ.data(), whole, c.key);
    if (whole < blocks) {
        uint32_t any = 0;
        for (int i = whole * kBlock; i < n; ++i) {
            const uint32_t u = was[i], v = now[i];
            any |= ((u & 0xFFFFFFu) == c.key ? c.key : u) ^ ((v & 0xFFFFFFu) == c.key ? c.key : v);
        }
        m.differ[static_cast<size_t>(whole)] = any != 0;
    }
    for (int j = 0; j < blocks; ++j) {
        if (m.differ[static_cast<size_t>(j)]) AddBlock(c, first, x + j * kBlock, std::min(x + n, x + (j + 1) * kBlock));
    }
}

// The sprite's pixel (x, y) as f: the key outside it.
uint32_t FAt(const Changes& c, int y, int x) {
    if (x < 0 || x >= c.width || y < 0 || y >= c.height) return c.key;
    const uint32_t v = reinterpret_cast<const uint32_t*>(c.sprite->block.data + static_cast<size_t>(y) * c.stride)[x];
    return (v & 0xFFFFFFu) == c.key ? c.key : v;
}

// The same for columns [x, x + n) of row y (in q) where either placing may
// lie outside the sprite: the few columns and rows at the edges the step
// uncovers.
void ScanEdge(Changes& c, size_t first, int y, int x, int n) {
    for (int i = 0; i < n; i += kBlock) {
        const int end = std::min(n, i + kBlock);
        for (int k = i; k < end; ++k) {
            if (FAt(c, y + c.dy, x + k + c.dx) != FAt(c, y, x + k)) {
                AddBlock(c, first, x + i, x + end);
                break;
            }
        }
    }
}

void Make(Memory& m, Changes& c) {
    const int left = std::min(0, -c.dx), right = std::max(c.width, c.width - c.dx);
    const int top = std::min(0, -c.dy), bottom = std::max(c.height, c.height - c.dy);
    c.top = top;
    // The columns where both sprites have pixels are read in place.
    const int in0 = std::max(0, -c.dx), in1 = std::min(c.width, c.width - c.dx);
    for (int y = top; y < bottom; ++y) {
        const size_t first = c.spans.size();
        c.rowStart.push_back(static_cast<uint32_t>(first));
        const bool inside = y >= 0 && y < c.height && y + c.dy >= 0 && y + c.dy < c.height && in0 < in1;
        if (!inside) {
            ScanEdge(c, first, y, left, right - left);
            continue;
        }
        ScanEdge(c, first, y, left, in0 - left);
        const uint8_t* data = c.sprite->block.data;
        const auto* was = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y + c.dy) * c.stride);
        const auto* now = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * c.stride);
        Scan(m, c, first, was + in0 + c.dx, now + in0, in0, in1 - in0);
        ScanEdge(c, first, y, in1, right - in1);
    }
    c.rowStart.push_back(static_cast<uint32_t>(c.spans.size()));
    // The dirty record's bands.
    for (int y = top; y < bottom; y += kBandRows) {
        const int end = std::min(bottom, y + kBandRows);
        m.band.assign(c.spans.begin() + c.rowStart[y - top], c.spans.begin() + c.rowStart[end - top]);
        std::sort(m.band.begin(), m.band.end());
        Join(m.band, kBandGap);
        for (const Span& s : m.band) c.rects.push_back(Rect{s.first, y, s.second, end});
    }
}

}  // namespace

// Only what the sprite on the screen uses is kept.
void KeepChangesOf(Memory& m, const std::shared_ptr<PixelStore>& sprite) {
    std::erase_if(m.changes, [&](const Changes& c) { return c.sprite != sprite; });
}

// The changes of the screen's sprite for this step, made when not kept.
const Changes& ChangesFor(Memory& m, const Shown& was, const Shown& now) {
    const int dx = now.ox - was.ox, dy = now.oy - was.oy;
    for (const Changes& c : m.changes) {
        if (c.sprite == now.sprite && c.dx == dx && c.dy == dy && c.key == now.key) return c;
    }
    Changes& c = m.changes.emplace_back();
    c.sprite = now.sprite;
    c.stride = now.spriteStride;
    c.dx = dx;
    c.dy = dy;
    c.width = now.width;
    c.height = now.height;
    c.key = now.key;
    Make(m, c);
    return c;
}

}  // namespace gdi::compose::screen
