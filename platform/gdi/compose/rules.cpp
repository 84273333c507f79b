// Evaluating rules (rules.h), and how blits combine their terms.
#include "rules.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "gdi/raster/raster.h"
#include "runs.h"
#include "stream.h"

namespace gdi::compose {

namespace {

using Kind = Term::Kind;

// One instance per pair of kinds, so the choice of term is settled at compile time and the loop
// has no branch on it. `own` is read only in the instances where A or B is Own, which is why it
// may be null for the others.
template <Kind A, Kind B>
UHR_ROW_KERNEL
void ColourRow(const uint32_t* __restrict s, const uint32_t* __restrict own, uint32_t* __restrict out, int n,
               uint32_t key, uint32_t whenKey, uint32_t whenOther) {
    for (int i = 0; i < n; ++i) {
        uint32_t sv = s[i];
        // The comparison leaves out the top byte but the pixel is copied with it: for key
        // 0xFF00FF, a source pixel 0x80FF00FF matches, m becomes all ones and the output is `a`
        // whole; any other colour gives m = 0 and `b` whole.
        uint32_t m = (sv & 0xFFFFFFu) == key ? ~0u : 0u;
        uint32_t a = A == Kind::Value ? whenKey : A == Kind::Source ? sv : own[i];
        uint32_t b = B == Kind::Value ? whenOther : B == Kind::Source ? sv : own[i];
        out[i] = (a & m) | (b & ~m);
    }
}

UHR_ROW_KERNEL
void MonoRow(const uint32_t* __restrict s, uint8_t* __restrict out, int n, uint32_t key, uint8_t whenKey,
             uint8_t whenOther) {
    for (int i = 0; i < n; ++i) out[i] = (s[i] & 0xFFFFFFu) == key ? whenKey : whenOther;
}

using ColourRowFn = void (*)(const uint32_t*, const uint32_t*, uint32_t*, int, uint32_t, uint32_t, uint32_t);

// The entries stand in the order of Term::Kind (Value, Source, Own), because EvaluateRow indexes
// the table with the enum itself. A kind added or moved there must be added or moved here and in
// kColourRows.
template <Kind A>
std::array<ColourRowFn, 3> RowsFor() {
    return {FastPaths<&ColourRow<A, Kind::Value>>::Pick(), FastPaths<&ColourRow<A, Kind::Source>>::Pick(),
            FastPaths<&ColourRow<A, Kind::Own>>::Pick()};
}
// The first index is whenKey's kind, the second whenOther's.
const std::array<std::array<ColourRowFn, 3>, 3> kColourRows = {
    RowsFor<Kind::Value>(), RowsFor<Kind::Source>(), RowsFor<Kind::Own>()};

// Where the sprite's pixel is not the key, the other term; the key's pixels
// stay as they are.
template <Kind B>
UHR_ROW_KERNEL
void InPlaceRow(const uint32_t* __restrict s, uint32_t* __restrict d, int n, uint32_t key, uint32_t whenOther) {
    for (int i = 0; i < n; ++i) {
        uint32_t sv = s[i];
        uint32_t b = B == Kind::Value ? whenOther : sv;
        // The key's pixels are written back with their own value, so every pixel of `d` is stored;
        // the path through the runs leaves them unwritten.
        d[i] = (sv & 0xFFFFFFu) == key ? d[i] : b;
    }
}

// The stride counts bytes and x0 counts pixels, so the row is found before the cast and the column
// after it.
const uint32_t* SourceRow(const Rule& rule, int y, int x0) {
    return reinterpret_cast<const uint32_t*>(rule.source->block.data + static_cast<size_t>(y) * rule.sourceStride) +
           x0;
}

// The runs are kept in the source store for one key and shape at a time: asking with another key
// finds them anew, and a write to the store drops them. The pointer is therefore good only until
// either happens. Null means that the caller must decide pixel by pixel.
const Runs* RunsFor(const Rule& rule) {
    return RunsOf(*rule.source, rule.sourceStride, rule.width, rule.height, rule.key);
}

// The pieces of columns [x0, x0 + n) of row y in order: key(at, count) for
// the key's, other(at, count, span, x) for the rest, `at` counted from x0,
// `x` the piece's first column in the span.
template <class Key, class Other>
void ForPieces(const Runs& runs, int y, int x0, int n, Key key, Other other) {
    // For x0 = 10, n = 20 and spans [5, 12) and [18, 40): the search starts at the first span,
    // which gives other(0, 2) with x = 10, then key(2, 6), then other(8, 12) with x = 18. The
    // pieces cover all n columns once, without overlap.
    const int x1 = x0 + n;
    const Runs::Span* span = runs.Begin(y);
    const Runs::Span* end = runs.End(y);
    // The first span that ends past x0.
    span = std::upper_bound(span, end, x0, [](int x, const Runs::Span& s) { return x < s.end; });
    int x = x0;
    for (; span != end && span->begin < x1; ++span) {
        const int b = std::max(span->begin, x0), e = std::min(span->end, x1);
        if (b > x) key(x - x0, b - x);
        other(b - x0, e - b, *span, b);
        x = e;
    }
    // What follows the last span is the key's; a row without spans comes here directly as one key
    // piece of n pixels.
    if (x < x1) key(x - x0, x1 - x);
}

// One piece of a colour row from a term: `s` and `own` from column x0 (the
// piece's `at` counts from there), `row` the source's row from column 0.
struct Pieces {
    const Runs& runs;
    const uint32_t* row;
    const uint32_t* s;
    // Null when neither term put through here is Own.
    const uint32_t* own;
    uint32_t* out;

    void Put(Term t, int at, int count) const {
        switch (t.kind) {
        case Kind::Value: std::fill_n(out + at, count, t.value); break;
        case Kind::Source: std::memcpy(out + at, s + at, static_cast<size_t>(count) * 4); break;
        case Kind::Own: std::memcpy(out + at, own + at, static_cast<size_t>(count) * 4); break;
        }
    }
    // A piece of non-key pixels: the source's own ones come from the runs.
    void PutOther(Term t, int at, int count, const Runs::Span& span, int x) const {
        // When the runs hold colour numbers, Copy makes the pixels from those and the palette and
        // does not read `row`; so it needs the span and the absolute column x, not just `at`.
        if (t.kind == Kind::Source) runs.Copy(span, row, x, count, out + at);
        else Put(t, at, count);
    }
};

}  // namespace

void EvaluateRow(const Rule& rule, bool mono, const uint8_t* own, int y, int x0, int n, uint8_t* out) {
    const uint32_t* s = SourceRow(rule, y, x0);
    if (const Runs* runs = RunsFor(rule)) {
        if (mono) {
            // On monochrome both terms are fixed values: Describe refuses a rule with any other
            // kind there, so `own` is not looked at and a byte per pixel is enough.
            const uint8_t k = static_cast<uint8_t>(rule.whenKey.value), o = static_cast<uint8_t>(rule.whenOther.value);
            ForPieces(
                *runs, y, x0, n, [out, k](int at, int count) { std::memset(out + at, k, count); },
                [out, o](int at, int count, const Runs::Span&, int) { std::memset(out + at, o, count); });
            return;
        }
        // Spans count columns from the start of the row, while `s`, `own` and `out` start at x0; s
        // - x0 gives the row's column 0 for the former.
        const Pieces pieces{*runs, s - x0, s, reinterpret_cast<const uint32_t*>(own), reinterpret_cast<uint32_t*>(out)};
        ForPieces(
            *runs, y, x0, n, [&](int at, int count) { pieces.Put(rule.whenKey, at, count); },
            [&](int at, int count, const Runs::Span& span, int x) {
                pieces.PutOther(rule.whenOther, at, count, span, x);
            });
        return;
    }
    if (mono) {
        RunFast<&MonoRow>(s, out, n, rule.key, static_cast<uint8_t>(rule.whenKey.value),
                          static_cast<uint8_t>(rule.whenOther.value));
        return;
    }
    kColourRows[rule.whenKey.kind][rule.whenOther.kind](s, reinterpret_cast<const uint32_t*>(own),
                                                          reinterpret_cast<uint32_t*>(out), n, rule.key,
                                                          rule.whenKey.value, rule.whenOther.value);
}

// whenKey is not looked at: the caller must know that it is Own, as Overlay in defer.cpp checks
// before it lays a rule over pixels.
void OverlayRow(const Rule& rule, int y, int x0, int n, uint8_t* d) {
    if (rule.whenOther.kind == Kind::Own) return;  // the pixels beneath onto themselves
    const uint32_t* s = SourceRow(rule, y, x0);
    uint32_t* out = reinterpret_cast<uint32_t*>(d);
    if (const Runs* runs = RunsFor(rule)) {
        // No pixels beneath are passed, since an Own whenOther has already returned and the key's
        // pieces do nothing.
        const Pieces pieces{*runs, s - x0, s, nullptr, out};
        ForPieces(
            *runs, y, x0, n, [](int, int) {},
            [&](int at, int count, const Runs::Span& span, int x) {
                pieces.PutOther(rule.whenOther, at, count, span, x);
            });
        return;
    }
    switch (rule.whenOther.kind) {
    case Kind::Own: break;  // the pixels beneath onto themselves
    case Kind::Value: RunFast<&InPlaceRow<Kind::Value>>(s, out, n, rule.key, rule.whenOther.value); break;
    case Kind::Source: RunFast<&InPlaceRow<Kind::Source>>(s, out, n, rule.key, 0); break;
    }
}

void OverlayRule(const Rule& rule, uint8_t* d, size_t stride) {
    // With an Own whenOther nothing will be written, so the runs are not searched for; the loop
    // below then returns from each row at once.
    const Runs* runs = rule.whenOther.kind == Kind::Own ? nullptr : RunsFor(rule);
    if (!runs) {
        for (int y = 0; y < rule.height; ++y) OverlayRow(rule, y, 0, rule.width, d + static_cast<size_t>(y) * stride);
        return;
    }
    if (rule.whenOther.kind == Kind::Source) {
        // The whole sprite in one call, so that the palette is loaded once and not again for every
        // span.
        runs->Overlay(rule.source->block.data, d, stride);
        return;
    }
    for (int y = 0; y < rule.height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * stride);
        for (const Runs::Span* span = runs->Begin(y); span != runs->End(y); ++span) {
            std::fill_n(out + span->begin, span->end - span->begin, rule.whenOther.value);
        }
    }
}

namespace {

// `beneath(at, count)` fills the key's pieces, the sprite's runs the rest. The runs are asked for
// before anything is written, so after false `out` is as it was and the caller can take another
// way.
template <typename Beneath>
bool Lay(PixelStore& store, size_t stride, int width, int height, uint32_t key, int y, int x0, int n, Beneath beneath,
         uint32_t* out) {
    const Runs* runs = RunsOf(store, stride, width, height, key);
    if (!runs) return false;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(store.block.data + static_cast<size_t>(y) * stride);
    ForPieces(*runs, y, x0, n, beneath,
              [runs, row, out](int at, int count, const Runs::Span& span, int x) {
                  runs->Stream(span, row, x, count, out + at);
              });
    return true;
}

}  // namespace

bool LayRow(PixelStore& store, size_t stride, int width, int height, uint32_t key, int y, int x0, int n,
            const uint32_t* beneath, uint32_t* out) {
    return Lay(
        store, stride, width, height, key, y, x0, n,
        [beneath, out](int at, int count) { Put(out + at, beneath + at, count); }, out);
}

bool LayRow(PixelStore& store, size_t stride, int width, int height, uint32_t key, int y, int x0, int n,
            uint32_t beneath, uint32_t* out) {
    return Lay(
        store, stride, width, height, key, y, x0, n,
        [beneath, out](int at, int count) { Fill(out + at, beneath, count); }, out);
}

// Describe calls this once for the key's pixels and once for the others. The last pass of a
// transparent blit, SRCPAINT of {0, Source} onto {Own, 0}, gives Own | 0 = Own for the key and 0 |
// Source = Source for the rest. False means that the result depends on the pixels in a way no
// single term can say, and the blit is not described.
bool Combine(uint8_t rop, Term d, Term s, uint32_t ones, Term& out) {
    const bool dv = d.kind == Kind::Value, sv = s.kind == Kind::Value;
    switch (rop) {
    case 0xCC:  // SRCCOPY
        out = s;
        return true;
    case 0x33:  // NOTSRCCOPY
        // No kind stands for an inverted source or own pixel.
        if (!sv) return false;
        // The mask keeps the value in the destination's format: ~0x000000 becomes 0xFFFFFF on
        // colour, ~0xFF becomes 0x00 on monochrome.
        out = Term{Kind::Value, ~s.value & ones};
        return true;
    case 0x88:  // SRCAND: black wins, white changes nothing
        if (dv && sv) out = Term{Kind::Value, d.value & s.value};
        else if ((dv && d.value == 0) || (sv && s.value == ones)) out = d;
        else if ((sv && s.value == 0) || (dv && d.value == ones)) out = s;
        else if (d == s) out = d;
        else return false;
        return true;
    case 0xEE:  // SRCPAINT: white wins, black changes nothing
        if (dv && sv) out = Term{Kind::Value, d.value | s.value};
        else if ((dv && d.value == ones) || (sv && s.value == 0)) out = d;
        else if ((sv && s.value == ones) || (dv && d.value == 0)) out = s;
        else if (d == s) out = d;
        else return false;
        return true;
    default:
        return false;
    }
}

}  // namespace gdi::compose
