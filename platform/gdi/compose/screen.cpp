// What the screen holds (compose.h): a square copied onto it from a rule over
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
// Two such copies of the same sprite over the same background at the same
// offset differ only where f(p - oldOrigin) != f(p - newOrigin), f being the
// sprite's pixel, or "key" where it has the key colour and outside it.  With
// q = p - newOrigin and the step d = newOrigin - oldOrigin that is
// f(q) != f(q + d): spans in the sprite's coordinates that depend on the
// store and the step alone.  They are made in one pass over the sprite and
// kept while it is in use (a face lasts a second, a direction until the next
// bounce).  A new sprite is written whole.
//
// With an accelerator (host/accelerator.h: the display composes the square itself from
// the sprite and the background it keeps) such a copy is not written at all:
// the screen's memory in `at` is then owed, and the description says what it
// holds.  It is written there (Settle) before anything reads or writes the
// screen's memory across it: drawing there (ReadyScreen, from the drawing
// calls before they draw), a read of the screen, a new screen (which holds
// the old's pixels when of its size), and USER before it has the host present
// a rectangle (ReadyToPresent).  Only the last square is
// ever owed as such.  What the last one showed outside the next one (the thin
// strips a step leaves behind) is, where it lies outside the sprite, the
// background alone: it stays owed as background, a span of columns a screen
// row (OwedBack), settled by the same paths (and by anything reading or
// writing there); elsewhere it is written as the next copy is handed over.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/accelerator.h"
#include "runs.h"
#include "state.h"
#include "stream.h"

#if UHR_HAVE_AVX2
#include <immintrin.h>
#endif

namespace gdi::compose {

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
// Steps further than this are written whole.
constexpr int kMaxStep = 64;

struct Shown {
    Rect at;  // on the screen
    std::shared_ptr<PixelStore> sprite;
    size_t spriteStride = 0;
    int width = 0;  // the sprite's size
    int height = 0;
    uint32_t key = 0;
    int ox = 0;  // where the sprite's (0, 0) lies on the screen
    int oy = 0;
    std::shared_ptr<PixelStore> back;
    size_t backStride = 0;
    int backWidth = 0;
    int backHeight = 0;
    int bx = 0;  // the background's pixel under screen pixel p is p + (bx, by)
    int by = 0;
};

// Where the sprite placed at q + step and placed at q differ.
struct Changes {
    std::shared_ptr<PixelStore> sprite;
    size_t stride = 0;
    int dx = 0, dy = 0;
    int width = 0, height = 0;
    uint32_t key = 0;
    int top = 0;                    // q of the first row
    std::vector<uint32_t> rowStart;  // each row's first span, and one past the last row's
    Spans spans;                     // in q
    RectList rects;                  // in q: bands for the dirty record
};

// Places of the screen whose memory owes the background: at a marked place
// outside the owed square the screen shows the background's pixel p + (bx,
// by) of `back`.  A marked place inside the owed square means nothing (the
// square says what is there); leaving it, it becomes one of the strips,
// marked anew or written.  One span of columns a row, so a row's marks are
// joined only across places inside the square being owed, else the older
// span is written first.
struct OwedBack {
    std::shared_ptr<PixelStore> back;
    size_t stride = 0;
    int bx = 0, by = 0;
    std::vector<Span> rows;  // a screen row's span, [first, second); empty when first >= second
    Rect bounds;             // every mark lies in it; empty when none
};

struct Memory {
    std::optional<Shown> shown;
    OwedBack owedBack;  // only while `owed`
    bool owed = false;  // the accelerator showed `shown`; the screen's memory does not hold it
    bool accelerated = false;  // the accelerator showed `shown`, and the screen still shows it
    std::vector<Changes> changes;
    std::vector<uint8_t> differ;  // scratch
    std::vector<uint32_t> row;    // a row made before it goes onto the screen
    Spans band;
    RectList scratch;
    // The screen's accelerator, and what it was given (held, so that their
    // pixels stay as they are: the accelerator replaces them only when these change).
    host::Accelerator* accelerator = nullptr;
    std::shared_ptr<PixelStore> givenSprite;
    uint32_t givenKey = 0;
    int givenWidth = 0, givenHeight = 0;
    size_t givenStride = 0;
    std::shared_ptr<PixelStore> givenBack;
};

Memory& TheMemory() {
    static Memory* memory = new Memory;  // never destroyed: the stores it holds go back to the pool
    return *memory;
}

void DropOwedBack(OwedBack& o) {
    for (int y = o.bounds.top; y < o.bounds.bottom; ++y) o.rows[static_cast<size_t>(y)] = Span{0, 0};
    o.bounds = Rect{};
    o.back.reset();
}

void Forget(Memory& m) {
    DropOwedBack(m.owedBack);
    m.shown.reset();
    m.owed = false;
    m.accelerated = false;
    m.changes.clear();
}

// The parts of `a` outside `b` (which lies inside it, or nowhere in it when
// empty): up to four rectangles, some empty.
void Outside(const Rect& a, const Rect& b, Rect (&out)[4]) {
    if (b.isEmpty()) {
        out[0] = a;
        out[1] = out[2] = out[3] = Rect{};
        return;
    }
    out[0] = Rect{a.left, a.top, a.right, b.top};
    out[1] = Rect{a.left, b.bottom, a.right, a.bottom};
    out[2] = Rect{a.left, b.top, b.left, b.bottom};
    out[3] = Rect{b.right, b.top, a.right, b.bottom};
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

// What the screen's memory owes as background is written there, but inside
// `skip` (the owed square, written by itself).
void SettleBack(const Target& screen, OwedBack& o, const Rect& skip) {
    if (o.bounds.isEmpty()) return;
    for (int y = o.bounds.top; y < o.bounds.bottom; ++y) {
        const Span& span = o.rows[static_cast<size_t>(y)];
        if (span.first < span.second) WriteBack(screen, o, y, span.first, span.second, skip);
    }
    DropOwedBack(o);
}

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

// What the screen's memory owes is written there (the display shows it
// already: nothing to present).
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

// The copy handed to the accelerator; false when it is not (then nothing
// changed but what the accelerator was given).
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
        if (!a.SetSprite(PixelsOf(*now.sprite), now.width, now.height, static_cast<int>(now.spriteStride / 4),
                         now.key, like ? PixelsOf(*last) : nullptr)) {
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

}  // namespace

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
