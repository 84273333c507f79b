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
    first = static_cast<int>(static_cast<long long>(i) * from / n);
    last = std::max(first + 1, static_cast<int>(static_cast<long long>(i + 1) * from / n));
}

template <class P>
void Sample(const Target& s, int sx, int sy, int sw, int sh, int dw, int dh, bool mirrorX, bool mirrorY,
            int mode, P* out) {
    const bool firstOnly = mode == COLORONCOLOR;
    const bool orMode = mode == WHITEONBLACK;
    // Rows first: each destination row combines its source rows into `row`.
    std::vector<P> row(static_cast<size_t>(sw));
    std::vector<uint8_t> seen(static_cast<size_t>(sw));
    for (int j = 0; j < dh; ++j) {
        int y0, y1;
        Cover(mirrorY ? dh - 1 - j : j, dh, sh, y0, y1);
        if (firstOnly) y1 = y0 + 1;
        std::fill(seen.begin(), seen.end(), 0);
        for (int y = sy + y0; y < sy + y1; ++y) {
            if (y < 0 || y >= s.height) continue;
            const P* src = reinterpret_cast<const P*>(s.base + static_cast<size_t>(y) * s.stride);
            for (int i = 0; i < sw; ++i) {
                const int x = sx + i;
                if (x < 0 || x >= s.width) continue;
                P v = src[x];
                P& r = row[static_cast<size_t>(i)];
                if (!seen[static_cast<size_t>(i)]) {
                    r = v;
                    seen[static_cast<size_t>(i)] = 1;
                } else {
                    r = orMode ? P(r | v) : P(r & v);
                }
            }
        }
        P* o = out + static_cast<size_t>(j) * dw;
        for (int i = 0; i < dw; ++i) {
            int x0, x1;
            Cover(mirrorX ? dw - 1 - i : i, dw, sw, x0, x1);
            if (firstOnly) x1 = x0 + 1;
            P v = 0;
            bool any = false;
            for (int x = x0; x < x1; ++x) {
                if (!seen[static_cast<size_t>(x)]) continue;
                P p = row[static_cast<size_t>(x)];
                v = !any ? p : orMode ? P(v | p) : P(v & p);
                any = true;
            }
            o[i] = v;
        }
    }
}

}  // namespace

Target StretchSource(const Target& source, int sx, int sy, int sw, int sh, int dw, int dh, bool mirrorX,
                     bool mirrorY, int mode, std::vector<uint8_t>& pixels) {
    const size_t bytes = source.mono ? 1 : 4;
    pixels.assign(static_cast<size_t>(dw) * dh * bytes, 0);
    if (source.mono) {
        Sample(source, sx, sy, sw, sh, dw, dh, mirrorX, mirrorY, mode, pixels.data());
    } else {
        Sample(source, sx, sy, sw, sh, dw, dh, mirrorX, mirrorY, mode, reinterpret_cast<uint32_t*>(pixels.data()));
    }
    Target t;
    t.base = pixels.data();
    t.stride = static_cast<size_t>(dw) * bytes;
    t.width = dw;
    t.height = dh;
    t.mono = source.mono;
    return t;
}

}  // namespace gdi

using namespace gdi;

int SetStretchBltMode(HDC dc, int mode) {
    Dc* d = Lookup<Dc>(dc);
    if (!d || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    int old = d->state.stretchMode;
    d->state.stretchMode = mode;
    return old;
}

int GetStretchBltMode(HDC dc) {
    Dc* d = Lookup<Dc>(dc);
    return d ? d->state.stretchMode : 0;
}
