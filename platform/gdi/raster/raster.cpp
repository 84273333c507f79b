// The row kernels and the table of raster operations.
#include "raster.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "drawlog.h"

namespace gdi {

namespace {

// Extra parameters a row kernel needs, the same for every row of a call.
struct KernelArgs {
    uint32_t key = 0;
    uint32_t fg = 0;
    uint32_t bg = 0;
    uint8_t rop = 0;
};

// ---- The operations ----------------------------------------------------------
// Each works on whole pixels of either format; `negates` marks those that can
// set the unused top byte of a colour pixel, which is then cleared.

#define UHR_ROP(Name, UsesP, UsesS, Negates, Expr)                        \
    struct Name {                                                         \
        static constexpr bool usesP = UsesP;                              \
        static constexpr bool usesS = UsesS;                              \
        static constexpr bool negates = Negates;                          \
        explicit Name(const KernelArgs&) {}                               \
        template <class T>                                                \
        T operator()([[maybe_unused]] T p, [[maybe_unused]] T s,          \
                     [[maybe_unused]] T d) const { return Expr; }         \
    };

UHR_ROP(OpSrcCopy, false, true, false, s)
UHR_ROP(OpNotSrcCopy, false, true, true, T(~s))
UHR_ROP(OpSrcAnd, false, true, false, T(s & d))
UHR_ROP(OpSrcPaint, false, true, false, T(s | d))
UHR_ROP(OpSrcInvert, false, true, false, T(s ^ d))
UHR_ROP(OpSrcErase, false, true, true, T(s & ~d))
UHR_ROP(OpNotSrcErase, false, true, true, T(~(s | d)))
UHR_ROP(OpMergeCopy, true, true, false, T(p & s))
UHR_ROP(OpMergePaint, false, true, true, T(~s | d))
UHR_ROP(OpPatCopy, true, false, false, p)
UHR_ROP(OpPatPaint, true, true, true, T(p | ~s | d))
UHR_ROP(OpPatInvert, true, false, false, T(p ^ d))
UHR_ROP(OpDstInvert, false, false, true, T(~d))
UHR_ROP(OpBlackness, false, false, false, T(0))
UHR_ROP(OpWhiteness, false, false, true, T(~T(0)))
#undef UHR_ROP

// Any of the 256 operations: the sum of the minterms its index byte selects.
struct OpGeneric {
    static constexpr bool usesP = true;
    static constexpr bool usesS = true;
    static constexpr bool negates = true;
    uint32_t m[8];
    explicit OpGeneric(const KernelArgs& a) {
        for (int i = 0; i < 8; ++i) m[i] = ((a.rop >> i) & 1) ? ~0u : 0u;
    }
    template <class T>
    T operator()(T p, T s, T d) const {
        T np = ~p, ns = ~s, nd = ~d;
        return T((T(m[0]) & np & ns & nd) | (T(m[1]) & np & ns & d) |
                 (T(m[2]) & np & s & nd) | (T(m[3]) & np & s & d) |
                 (T(m[4]) & p & ns & nd) | (T(m[5]) & p & ns & d) |
                 (T(m[6]) & p & s & nd) | (T(m[7]) & p & s & d));
    }
};

// ---- Source conversions ----------------------------------------------------------

template <class T>
struct ConvSame {
    using In = T;
    explicit ConvSame(const KernelArgs&) {}
    T operator()(T s) const { return s; }
};

// Monochrome to colour: 1 becomes the background colour, 0 the text colour.
struct ConvMonoToColour {
    using In = uint8_t;
    uint32_t fg, bg;
    explicit ConvMonoToColour(const KernelArgs& a) : fg(a.fg), bg(a.bg) {}
    uint32_t operator()(uint8_t s) const {
        uint32_t mask = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(s)));
        return (bg & mask) | (fg & ~mask);
    }
};

// Colour to monochrome: the source's background colour becomes 1.
struct ConvColourToMono {
    using In = uint32_t;
    uint32_t key;
    explicit ConvColourToMono(const KernelArgs& a) : key(a.key) {}
    uint8_t operator()(uint32_t s) const {
        return static_cast<uint8_t>(-static_cast<int>((s & 0xFFFFFFu) == key));
    }
};

using RowFn = void (*)(void* d, const void* s, const void* p, int n, const KernelArgs& a);

template <class Op, class D, class Conv>
UHR_ROW_KERNEL
void RowKernel(void* dv, const void* sv, const void* pv, int n, const KernelArgs& a) {
    D* __restrict d = static_cast<D*>(dv);
    const typename Conv::In* __restrict s = static_cast<const typename Conv::In*>(sv);
    const D* __restrict p = static_cast<const D*>(pv);
    const Op op(a);
    const Conv conv(a);
    for (int i = 0; i < n; ++i) {
        D sval = 0, pval = 0;
        if constexpr (Op::usesS) sval = conv(s[i]);
        if constexpr (Op::usesP) pval = p[i];
        D r = op(pval, sval, d[i]);
        if constexpr (Op::negates && sizeof(D) == 4) r &= 0x00FFFFFFu;
        d[i] = r;
    }
}

// The kernels of one operation for each pairing of formats.
struct RopKernels {
    RowFn colourColour;  // colour destination, colour source (or none)
    RowFn colourMono;    // colour destination, monochrome source
    RowFn monoColour;    // monochrome destination, colour source
    RowFn monoMono;      // monochrome destination, monochrome source (or none)
};

template <class Op>
RopKernels KernelsOf() {
    return {FastPaths<&RowKernel<Op, uint32_t, ConvSame<uint32_t>>>::Pick(),
            FastPaths<&RowKernel<Op, uint32_t, ConvMonoToColour>>::Pick(),
            FastPaths<&RowKernel<Op, uint8_t, ConvColourToMono>>::Pick(),
            FastPaths<&RowKernel<Op, uint8_t, ConvSame<uint8_t>>>::Pick()};
}

std::array<RopKernels, 256> BuildTable() {
    std::array<RopKernels, 256> table;
    table.fill(KernelsOf<OpGeneric>());
    table[0xCC] = KernelsOf<OpSrcCopy>();
    table[0x33] = KernelsOf<OpNotSrcCopy>();
    table[0x88] = KernelsOf<OpSrcAnd>();
    table[0xEE] = KernelsOf<OpSrcPaint>();
    table[0x66] = KernelsOf<OpSrcInvert>();
    table[0x44] = KernelsOf<OpSrcErase>();
    table[0x11] = KernelsOf<OpNotSrcErase>();
    table[0xC0] = KernelsOf<OpMergeCopy>();
    table[0xBB] = KernelsOf<OpMergePaint>();
    table[0xF0] = KernelsOf<OpPatCopy>();
    table[0xFB] = KernelsOf<OpPatPaint>();
    table[0x5A] = KernelsOf<OpPatInvert>();
    table[0x55] = KernelsOf<OpDstInvert>();
    table[0x00] = KernelsOf<OpBlackness>();
    table[0xFF] = KernelsOf<OpWhiteness>();
    return table;
}

const std::array<RopKernels, 256>& Table() {
    static const std::array<RopKernels, 256> table = BuildTable();
    return table;
}

// Row scratch space, reused from call to call.
struct Scratch {
    std::vector<uint32_t> pattern;
    std::vector<uint32_t> source;
    std::vector<uint32_t> zeros;  // the source of the generic loop when there is none
};
Scratch& ScratchSpace() {
    static Scratch scratch;
    return scratch;
}

template <class T>
void FillRow(T* out, int n, T value) {
    std::fill(out, out + n, value);
}

// The pattern's rows in colour, each repeated to at least `need` pixels
// (pattern.wide, row after row).  Made as wide as a row of the target can
// ask for (`room`), so it is made once for the target.
const uint32_t* WideRows(const Pattern& pat, const Paint& paint, int need, int room) {
    const bool stale = !pat.wide || (pat.mono && (pat.wideFg != paint.fg || pat.wideBg != paint.bg));
    if (!stale && pat.wideWidth >= need) return pat.wide.get();
    const int width = std::max({need, room, stale ? 0 : pat.wideWidth});
    pat.wide.reset();
    pat.wideWidth = 0;
    pat.wide.reset(new uint32_t[static_cast<size_t>(width) * pat.height]);
    pat.wideWidth = width;
    pat.wideFg = paint.fg;
    pat.wideBg = paint.bg;
    for (int y = 0; y < pat.height; ++y) {
        uint32_t* o = pat.wide.get() + static_cast<size_t>(y) * width;
        const size_t at = static_cast<size_t>(y) * pat.width;
        const int first = std::min(width, pat.width);
        if (pat.mono) {
            for (int x = 0; x < first; ++x) o[x] = pat.bits[at + x] ? paint.bg : paint.fg;
        } else {
            std::memcpy(o, pat.colour.data() + at, static_cast<size_t>(first) * sizeof(uint32_t));
        }
        // The period so far copied onto its own end, doubling each time.
        for (int k = first; k < width; k *= 2) {
            std::memcpy(o + k, o, static_cast<size_t>(std::min(k, width - k)) * sizeof(uint32_t));
        }
    }
    return pat.wide.get();
}

// One row of the pattern, from target column x0, in the target's format.
void PatternRow(const Target& dst, const Paint& paint, int y, int x0, int n, void* out) {
    const Pattern& pat = *paint.pattern;
    int py = (y - paint.originY) % pat.height;
    if (py < 0) py += pat.height;
    int px = (x0 - paint.originX) % pat.width;
    if (px < 0) px += pat.width;
    if (dst.mono) {
        uint8_t* o = static_cast<uint8_t*>(out);
        for (int i = 0; i < n; ++i) {
            uint8_t v;
            if (pat.mono) {
                v = pat.bits[py * pat.width + px];
            } else {
                v = ToMono(pat.colour[py * pat.width + px]);
            }
            o[i] = v;
            if (++px == pat.width) px = 0;
        }
    } else {
        // Each row of the pattern is made once, repeated across; a row of
        // the target is then one copy from it.
        const uint32_t* wide = WideRows(pat, paint, px + n, dst.width + pat.width);
        std::memcpy(out, wide + static_cast<size_t>(py) * pat.wideWidth + px, static_cast<size_t>(n) * 4);
    }
}

}  // namespace

uint8_t Rop3FromRop2(int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
    unsigned table = static_cast<unsigned>(rop2 - 1);  // over P = 1100, D = 1010
    uint8_t rop = 0;
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        if ((table >> ((p << 1) | d)) & 1) rop |= static_cast<uint8_t>(1 << i);
    }
    return rop;
}

namespace {

// A solid colour straight into the rows: the commonest call of all.
void FillRows(const Target& dst, const RECT& rect, uint32_t value) {
    const int width = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* d = dst.base + static_cast<size_t>(y) * dst.stride;
        if (dst.mono) {
            std::memset(d + rect.left, static_cast<uint8_t>(value), static_cast<size_t>(width));
        } else {
            uint32_t* row = reinterpret_cast<uint32_t*>(d) + rect.left;
            std::fill(row, row + width, value);
        }
    }
}

// A pattern copied onto colour: the pattern's rows go straight into the
// destination's (the dial's patterned disc, a few hundred rows a face).
void PatternRows(const Target& dst, const RECT& rect, const Paint& paint) {
    const int width = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* d = dst.base + static_cast<size_t>(y) * dst.stride + static_cast<size_t>(rect.left) * 4;
        PatternRow(dst, paint, y, rect.left, width, d);
    }
}

// A made source copied as it is (a described square onto the screen): each
// row is made straight into the destination.
void MadeRows(const Target& dst, const RECT& rect, const RowMaker& maker, int sx, int sy) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const size_t dpx = dst.mono ? 1 : 4;
    for (int row = 0; row < height; ++row) {
        uint8_t* d = dst.base + static_cast<size_t>(rect.top + row) * dst.stride + rect.left * dpx;
        const uint8_t* made = maker.MakeRow(sy + row, sx, width, d);
        if (made != d) std::memcpy(d, made, width * dpx);
    }
}

// The operation's row kernel for these formats (`src` null without a source).
RowFn KernelFor(uint8_t rop, const Target& dst, const RowSource* src) {
    const RopKernels& kernels = Table()[rop];
    if (dst.mono) return (src && !src->mono) ? kernels.monoColour : kernels.monoMono;
    return (src && src->mono) ? kernels.colourMono : kernels.colourColour;
}

// Any operation, row by row through its kernel; `paint` and `src` are null
// when it does not use them.
void CombineRows(const Target& dst, const RECT& rect, const Paint* paint, const RowSource* src, int sx, int sy,
                 const Conversion& conversion, uint8_t rop, const uint8_t* before) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const size_t dpx = dst.mono ? 1 : 4;
    const RowFn fn = KernelFor(rop, dst, src);
    KernelArgs args;
    args.key = conversion.key & 0xFFFFFFu;
    args.fg = conversion.fg;
    args.bg = conversion.bg;
    args.rop = rop;

    const size_t spx = src ? (src->mono ? 1 : 4) : 0;

    Scratch& scratch = ScratchSpace();
    if (scratch.pattern.size() < static_cast<size_t>(width)) scratch.pattern.resize(width);
    // The generic kernel reads P whether or not the operation needs it.
    bool patternPerRow = paint && !paint->solid && paint->pattern;
    if (!patternPerRow) {
        uint32_t value = paint ? paint->value : 0;
        if (dst.mono) {
            FillRow(reinterpret_cast<uint8_t*>(scratch.pattern.data()), width,
                    static_cast<uint8_t>(value));
        } else {
            FillRow(scratch.pattern.data(), width, value);
        }
    }

    // A source overlapping the destination in the same surface: rows go in
    // the order that reads each source row before it is overwritten, and each
    // row is copied aside first.
    const RowMaker* maker = src ? src->maker : nullptr;
    const bool plainCopy = rop == 0xCC && src && src->mono == dst.mono;
    bool overlap = src && !maker && src->base == dst.base &&
                   sx < rect.right && sx + width > rect.left &&
                   sy < rect.bottom && sy + height > rect.top;
    bool upward = overlap && sy < rect.top;
    if ((overlap || maker) && scratch.source.size() < static_cast<size_t>(width)) {
        scratch.source.resize(width);
    }
    if (!src && scratch.zeros.size() < static_cast<size_t>(width)) scratch.zeros.resize(width, 0);

    for (int i = 0; i < height; ++i) {
        int row = upward ? height - 1 - i : i;
        int y = rect.top + row;
        uint8_t* d = dst.base + static_cast<size_t>(y) * dst.stride + rect.left * dpx;
        const void* s = scratch.zeros.data();
        if (maker) {
            // A made row goes straight into the destination when it is a
            // plain copy.
            uint8_t* out = plainCopy ? d : reinterpret_cast<uint8_t*>(scratch.source.data());
            const uint8_t* made = maker->MakeRow(sy + row, sx, width, out);
            if (plainCopy) {
                if (made != d) std::memcpy(d, made, width * dpx);
                continue;
            }
            s = made;
        } else if (src) {
            const uint8_t* srow = src->base + static_cast<size_t>(sy + row) * src->stride + sx * spx;
            if (overlap) {
                std::memcpy(scratch.source.data(), srow, width * spx);
                s = scratch.source.data();
            } else {
                s = srow;
            }
        }
        if (before) {
            std::memcpy(d, before + static_cast<size_t>(y) * dst.stride + rect.left * dpx, width * dpx);
        }
        if (patternPerRow) PatternRow(dst, *paint, y, rect.left, width, scratch.pattern.data());
        if (plainCopy) {
            std::memcpy(d, s, width * dpx);
            continue;
        }
        fn(d, s, scratch.pattern.data(), width, args);
    }
}

}  // namespace

void RasterRect(const Target& dst, const RECT& rect, const Paint* paint,
                const RowSource* src, int sx, int sy, const Conversion& conversion,
                uint8_t rop, const uint8_t* before) {
    if (rect.right <= rect.left || rect.bottom <= rect.top || !dst.valid()) return;
    const bool usesS = RopUsesSource(rop) && src != nullptr && src->valid();
    const bool usesP = RopUsesPattern(rop) && paint != nullptr;
    if (RopUsesSource(rop) && !usesS) return;
    if (dst.log) {
        if (usesS || before) {
            dst.log->Unknown(rect);
        } else {
            dst.log->Painted(rect, usesP ? paint : nullptr, rop, dst.width, dst.height);
        }
    }
    if (rop == 0xF0 && usesP && (paint->solid || !paint->pattern)) return FillRows(dst, rect, paint->value);
    if (rop == 0xF0 && usesP && !dst.mono && paint->pattern) return PatternRows(dst, rect, *paint);
    if (rop == 0xCC && usesS && src->maker && src->mono == dst.mono && !before)
        return MadeRows(dst, rect, *src->maker, sx, sy);
    CombineRows(dst, rect, usesP ? paint : nullptr, usesS ? src : nullptr, sx, sy, conversion, rop, before);
}

void RasterFill(const Target& dst, const RectList& clip, const RECT& rect,
                const Paint& paint, uint8_t rop) {
    Conversion none;
    for (const RECT& c : clip) {
        RECT r{std::max(rect.left, c.left), std::max(rect.top, c.top),
               std::min(rect.right, c.right), std::min(rect.bottom, c.bottom)};
        if (r.left < r.right && r.top < r.bottom) {
            RasterRect(dst, r, &paint, nullptr, 0, 0, none, rop);
        }
    }
}

void RasterFills(const Target& dst, const RectList& clip, const RectList& rects,
                 const Paint& paint, uint8_t rop) {
    if (rop != 0xF0 || !paint.solid || dst.mono || !dst.valid()) {
        for (const RECT& r : rects) RasterFill(dst, clip, r, paint, rop);
        return;
    }
    if (dst.log) dst.log->PaintWith(&paint, rop);
    for (const RECT& c : clip) {
        for (const RECT& rect : rects) {
            const int left = std::max(rect.left, c.left), right = std::min(rect.right, c.right);
            const int top = std::max(rect.top, c.top), bottom = std::min(rect.bottom, c.bottom);
            if (dst.log) dst.log->Painted(RECT{left, top, right, bottom}, dst.width, dst.height);
            for (int y = top; y < bottom && left < right; ++y) {
                uint32_t* row = dst.row32(y);
                std::fill(row + left, row + right, paint.value);
            }
        }
    }
}

void RasterSpan(const Target& dst, const RectList& clip, int y, int x0, int x1,
                const Paint& paint, uint8_t rop) {
    if (x0 >= x1) return;
    RasterFill(dst, clip, RECT{x0, y, x1, y + 1}, paint, rop);
}

}  // namespace gdi
