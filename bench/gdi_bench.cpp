// The raster core against the memory floor: SRCCOPY beside memcpy of the
// same bytes, and each operation the transparent blit uses, in ns a pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "win16.h"

namespace {

// A memory DC holding a bitmap of its own.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    // The bitmap the new DC held before ours. The destructor selects it back first, because GDI
    // does not delete a bitmap that is still selected into a DC.
    HGDIOBJ previous;
    Surface(int size, int bitsPixel, COLORREF fill) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(size, size, 1, bitsPixel, nullptr);
        previous = SelectObject(dc, bitmap);
        // FillRect takes the brush as an argument and never selects it into the DC, so it can be
        // deleted straight after the fill.
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, size, size};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // Some key-coloured pixels, so the masks are not uniform.
        for (int i = 0; i < size; i += 3) SetPixel(dc, i, i, RGB(0, 255, 0));
    }
    ~Surface() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The rate flag multiplies the value by the iterations and divides by the time; kInvert turns that
// into time per unit. At size 540 there are 291600 pixels, so an iteration of 291.6 microseconds
// reads as 1 ns a pixel.
void PerPixel(benchmark::State& state, int size) {
    state.counters["ns_per_pixel"] = benchmark::Counter(
        static_cast<double>(size) * size * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GdiMemcpy(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    // Four bytes a pixel, as in a 32-bit surface. Both vectors are filled here, so their memory is
    // already touched before timing begins.
    std::vector<uint32_t> a(static_cast<size_t>(size) * size, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        // With the pointer escaped and memory clobbered, the compiler must carry out each copy
        // although nothing reads b.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, size);
}

// One blit of a whole S x S surface onto another.
void Blit(benchmark::State& state, int sourceBits, int destinationBits, DWORD rop) {
    int size = static_cast<int>(state.range(0));
    Surface src(size, sourceBits, RGB(200, 100, 50));
    Surface dst(size, destinationBits, RGB(10, 20, 30));
    // Matters only for colour to monochrome: source pixels of this colour, here the diagonal ones,
    // become 1 and the rest 0.
    SetBkColor(src.dc, RGB(0, 255, 0));
    for (auto _ : state) {
        // The destination is not reset between passes. OR and AND settle after the first one: red
        // 10 | 200 gives 202, and 202 | 200 is 202 again.
        BitBlt(dst.dc, 0, 0, size, size, src.dc, 0, 0, rop);
        benchmark::ClobberMemory();
    }
    PerPixel(state, size);
}

void BM_GdiSrcCopy(benchmark::State& state) { Blit(state, 32, 32, SRCCOPY); }
void BM_GdiSrcPaint(benchmark::State& state) { Blit(state, 32, 32, SRCPAINT); }
void BM_GdiMonoNotSrcCopy(benchmark::State& state) { Blit(state, 1, 1, NOTSRCCOPY); }
// Mask bits become colours before the AND: with the default DC colours a 1 is white and keeps the
// destination, a 0 is black and clears it.
void BM_GdiMonoToColourSrcAnd(benchmark::State& state) { Blit(state, 1, 32, SRCAND); }
void BM_GdiColourToMono(benchmark::State& state) { Blit(state, 32, 1, SRCCOPY); }
void BM_GdiMonoToColour(benchmark::State& state) { Blit(state, 1, 32, SRCCOPY); }
void BM_GdiSrcAnd(benchmark::State& state) { Blit(state, 32, 32, SRCAND); }

// Making and freeing the four bitmaps and five DCs of one transparent blit.
void BM_GdiBlitObjects(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Mirrors BlitTransparent, whose fifth DC holds the caller's bitmap; here dcs[4] gets
        // none, so only four are selected and restored.
        HDC dcs[5];
        for (HDC& dc : dcs) dc = CreateCompatibleDC(0);
        HBITMAP bitmaps[4] = {CreateBitmap(size, size, 1, 1, nullptr), CreateBitmap(size, size, 1, 1, nullptr),
                              CreateBitmap(size, size, 1, 32, nullptr), CreateBitmap(size, size, 1, 32, nullptr)};
        HGDIOBJ old[4];
        for (int i = 0; i < 4; ++i) old[i] = SelectObject(dcs[i], bitmaps[i]);
        for (int i = 0; i < 4; ++i) {
            SelectObject(dcs[i], old[i]);
            DeleteObject(bitmaps[i]);
        }
        for (HDC dc : dcs) DeleteDC(dc);
    }
}

BENCHMARK(BM_GdiMemcpy)->Arg(250)->Arg(540)->Arg(1090);
BENCHMARK(BM_GdiSrcCopy)->Arg(250)->Arg(540)->Arg(1090);
BENCHMARK(BM_GdiSrcPaint)->Arg(540);
BENCHMARK(BM_GdiSrcAnd)->Arg(540);
BENCHMARK(BM_GdiMonoNotSrcCopy)->Arg(540);
BENCHMARK(BM_GdiMonoToColourSrcAnd)->Arg(540);
BENCHMARK(BM_GdiColourToMono)->Arg(540);
BENCHMARK(BM_GdiMonoToColour)->Arg(540);
BENCHMARK(BM_GdiBlitObjects)->Arg(540);

}  // namespace
