// The stretch modes and StretchBlt's sampling of its source.
#include <algorithm>
#include <cstring>
#include <vector>

#include "paint.h"

namespace gdi {

namespace {

// The source pixels [first, last) that destination pixel i of n stands for,
// out of a side of `from`.
void Cover(int i, int n, int from, int& first, int& last) {
    // The product is taken in 64 bits so that large sides do not overflow before the division.
    // Shrinking 8 pixels to 3, i = 1 covers [2, 5).
    first = static_cast<int>(static_cast<long long>(i) * from / n);
    // Enlarging can round both ends to the same pixel, so at least one is kept: 3 stretched to 8
    // gives i = 1 the range [0, 1).
    last = std::max(first + 1, static_cast<int>(static_cast<long long>(i + 1) * from / n));
}

template <class P>
void Sample(const Target& s, int sx, int sy, int sw, int sh, int dw, int dh, const RECT& part, bool mirrorX,
            bool mirrorY, int mode, P* out) {
    const bool firstOnly = mode == COLORONCOLOR;
    const bool orMode = mode == WHITEONBLACK;
    // The source's columns that exist.
    const int i0 = std::clamp(-sx, 0, sw), i1 = std::clamp(s.width - sx, i0, sw);
    // Rows first: each destination row combines its source rows into `row`.
    std::vector<P> row(static_cast<size_t>(sw));
    // `row` keeps its values between destination rows, so these flags tell which entries belong to
    // the current one.
    std::vector<uint8_t> seen(static_cast<size_t>(sw));
    const int pw = part.right - part.left;
    for (int j = part.top; j < part.bottom; ++j) {
        int y0, y1;
        // Mirroring flips the index within the whole destination height, not within `part`, so a
        // partial repaint picks the same source rows as a full one.
        Cover(mirrorY ? dh - 1 - j : j, dh, sh, y0, y1);
        if (firstOnly) y1 = y0 + 1;
        std::fill(seen.begin(), seen.end(), 0);
        // Source rows off the surface are skipped; if none remain, `seen` stays clear and the
        // output row is 0.
        for (int y = std::max(sy + y0, 0); y < std::min(sy + y1, s.height); ++y) {
            // The pointer is shifted by sx, which may be negative; only columns in [i0, i1) may be
            // read through it.
            const P* src = reinterpret_cast<const P*>(s.base + static_cast<size_t>(y) * s.stride) + sx;
            for (int i = i0; i < i1; ++i) {
                P& r = row[static_cast<size_t>(i)];
                // The first pixel is copied, since ANDing into a zero start would always give 0.
                if (!seen[static_cast<size_t>(i)]) {
                    r = src[i];
                    seen[static_cast<size_t>(i)] = 1;
                } else {
                    r = orMode ? P(r | src[i]) : P(r & src[i]);
                }
            }
        }
        P* o = out + static_cast<size_t>(j - part.top) * pw;
        for (int i = part.left; i < part.right; ++i) {
            int x0, x1;
            Cover(mirrorX ? dw - 1 - i : i, dw, sw, x0, x1);
            if (firstOnly) x1 = x0 + 1;
            P v = 0;
            bool any = false;
            for (int x = std::max(x0, i0); x < std::min(x1, i1); ++x) {
                if (!seen[static_cast<size_t>(x)]) continue;
                P p = row[static_cast<size_t>(x)];
                v = !any ? p : orMode ? P(v | p) : P(v & p);
                any = true;
            }
            o[i - part.left] = v;
        }
    }
}

}  // namespace

// The returned Target points into `pixels`, so the caller must keep that vector alive and
// unresized while using it. Its pixel (0, 0) is the top-left of `part`.
Target StretchSource(const Target& source, int sx, int sy, int sw, int sh, int dw, int dh, const RECT& part,
                     bool mirrorX, bool mirrorY, int mode, std::vector<uint8_t>& pixels) {
    const size_t bytes = source.mono ? 1 : 4;
    const int pw = part.right - part.left, ph = part.bottom - part.top;
    pixels.assign(static_cast<size_t>(pw) * ph * bytes, 0);
    if (source.mono) {
        Sample(source, sx, sy, sw, sh, dw, dh, part, mirrorX, mirrorY, mode, pixels.data());
    } else {
        Sample(source, sx, sy, sw, sh, dw, dh, part, mirrorX, mirrorY, mode,
               reinterpret_cast<uint32_t*>(pixels.data()));
    }
    Target t;
    t.base = pixels.data();
    // Rows are packed without padding, matching the step Sample uses for `out`.
    t.stride = static_cast<size_t>(pw) * bytes;
    t.width = pw;
    t.height = ph;
    t.mono = source.mono;
    return t;
}

}  // namespace gdi

using namespace gdi;

int SetStretchBltMode(HDC dc, int mode) {
    Dc* d = Lookup<Dc>(dc);
    // Valid modes start at 1, so a return of 0 can only mean failure.
    if (!d || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    int old = d->state.stretchMode;
    d->state.stretchMode = mode;
    return old;
}

int GetStretchBltMode(HDC dc) {
    Dc* d = Lookup<Dc>(dc);
    return d ? d->state.stretchMode : 0;
}
