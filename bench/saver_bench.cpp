// The saver's per-frame and per-second work beside the floors it is judged
// against: memcpy of the clock's bytes, SDL's own colour-keyed blit of the
// same clock pixels, the program's transparent blit and one clock face.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "clock/clock.h"
#include "gdi/display.h"
#include "kernel/resources.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

constexpr int kSizes[] = {240, 540, 1080};

// A screen in memory of the given size, attached for the benchmark's life.
class MemoryScreen {
public:
    MemoryScreen(int width, int height) : pixels_((size_t)width * height, 0) {
        gdi::Surface surface;
        surface.pixels = pixels_.data();
        surface.width = width;
        surface.height = height;
        surface.pitch = width;
        gdi::AttachScreen(surface);
        dc_ = gdi::CreateDisplayDC(0, 0, {RECT{0, 0, width, height}});
        SaverInstance = kernel::ProgramInstance();
    }
    ~MemoryScreen() {
        gdi::ReleaseDisplayDC(dc_);
        gdi::AttachScreen(gdi::Surface{});
    }
    HDC dc() const { return dc_; }

private:
    std::vector<uint32_t> pixels_;
    HDC dc_ = 0;
};

// The clock's context and bitmap as the first animation step makes them,
// with one face drawn (both options on) at 10:10:15.
class ClockBitmap {
public:
    ClockBitmap(HDC screen, int size) {
        SaverState.clockSize = (SHORT)size;
        SaverState.clockDC = CreateCompatibleDC(screen);
        SaverState.clockBitmap = CreateCompatibleBitmap(screen, size, size);
        FillClockHands();
        ClockSettings.filledDial = 1;
        ClockSettings.secondHand = 1;
        Draw();
    }
    ~ClockBitmap() {
        DeleteObject(SaverState.clockBitmap);
        DeleteDC(SaverState.clockDC);
        SaverState.clockBitmap = 0;
        SaverState.clockDC = 0;
    }
    void Draw() {
        CLOCKTIME time = {10, 10, 15};
        DrawClockFaceAt(SaverState.clockDC, &time);
    }
    // The face's pixels, 0x00RRGGBB, row after row.
    std::vector<uint32_t> Pixels(int size) const {
        std::vector<uint32_t> pixels((size_t)size * size);
        GetBitmapBits(SaverState.clockBitmap, (LONG)(pixels.size() * 4), pixels.data());
        return pixels;
    }
};

// The sprite square the step composes into: a screen-format bitmap of side
// S + 10 holding a stretch of the blue gradient.
class Composition {
public:
    Composition(HDC screen, int size) {
        side_ = size + 10;
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, side_, side_);
        previous_ = (HBITMAP)SelectObject(dc_, bitmap_);
        for (int y = 0; y < side_; y++) {
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, y & 0xFF));
            RECT row = {0, y, side_, y + 1};
            FillRect(dc_, &row, brush);
            DeleteObject(brush);
        }
    }
    ~Composition() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    int side_ = 0;
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HBITMAP previous_ = 0;
};

void BM_Memcpy(benchmark::State& state) {
    size_t bytes = (size_t)state.range(0) * state.range(0) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
}

void BM_BlitTransparent(benchmark::State& state) {
    int size = (int)state.range(0);
    MemoryScreen screen(size * 2, size * 2);
    ClockBitmap clock(screen.dc(), size);
    Composition target(screen.dc(), size);
    for (auto _ : state) {
        BlitTransparent(target.dc(), SaverState.clockBitmap, 5, 5, RGB(0, 255, 0));
        benchmark::ClobberMemory();
    }
}

// What a developer would write instead: SDL's colour key on surfaces of the
// screen's format, the same clock pixels onto the same square.
void BM_SdlColorKeyBlit(benchmark::State& state) {
    int size = (int)state.range(0);
    std::vector<uint32_t> face;
    {
        MemoryScreen screen(size * 2, size * 2);
        ClockBitmap clock(screen.dc(), size);
        face = clock.Pixels(size);
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(face.data(), size, size, 32, size * 4,
                                                             SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size + 10, size + 10, 32, SDL_PIXELFORMAT_RGB888);
    if (!source || !target) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (int y = 0; y < target->h; y++) {
        SDL_Rect row = {0, y, target->w, 1};
        SDL_FillRect(target, &row, SDL_MapRGB(target->format, 0, 0, (Uint8)y));
    }
    SDL_SetColorKey(source, SDL_TRUE, SDL_MapRGB(source->format, 0, 255, 0));
    for (auto _ : state) {
        SDL_Rect at = {5, 5, size, size};
        SDL_BlitSurface(source, nullptr, target, &at);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

// SDL's colour-keyed blit with its run-length encoding: the first blit
// encodes the face, every further one copies only the runs that are not the
// key.  Reencode is how often the face changes: every `reencode` blits the
// face is written again (locking the surface drops the encoding, the next
// blit makes it anew), 0 never.  The saver shows a new face every 20 steps.
void SdlColorKeyBlitRle(benchmark::State& state, int reencode) {
    int size = (int)state.range(0);
    std::vector<uint32_t> face;
    {
        MemoryScreen screen(size * 2, size * 2);
        ClockBitmap clock(screen.dc(), size);
        face = clock.Pixels(size);
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size + 10, size + 10, 32, SDL_PIXELFORMAT_RGB888);
    if (!source || !target) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    auto writeFace = [&] {
        SDL_LockSurface(source);
        for (int y = 0; y < size; y++)
            std::memcpy((uint8_t*)source->pixels + (size_t)y * source->pitch, face.data() + (size_t)y * size,
                        (size_t)size * 4);
        SDL_UnlockSurface(source);
    };
    writeFace();
    for (int y = 0; y < target->h; y++) {
        SDL_Rect row = {0, y, target->w, 1};
        SDL_FillRect(target, &row, SDL_MapRGB(target->format, 0, 0, (Uint8)y));
    }
    SDL_SetColorKey(source, SDL_TRUE, SDL_MapRGB(source->format, 0, 255, 0));
    SDL_SetSurfaceRLE(source, 1);
    SDL_Rect first = {5, 5, size, size};
    SDL_BlitSurface(source, nullptr, target, &first);  // encodes
    int blits = 0;
    for (auto _ : state) {
        if (reencode && ++blits == reencode) {
            blits = 0;
            writeFace();
        }
        SDL_Rect at = {5, 5, size, size};
        SDL_BlitSurface(source, nullptr, target, &at);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

void BM_SdlColorKeyBlitRle(benchmark::State& state) { SdlColorKeyBlitRle(state, 0); }
void BM_SdlColorKeyBlitRleReencoded(benchmark::State& state) { SdlColorKeyBlitRle(state, 20); }

void BM_DrawClockFace(benchmark::State& state) {
    int size = (int)state.range(0);
    MemoryScreen screen(size * 2, size * 2);
    ClockBitmap clock(screen.dc(), size);
    for (auto _ : state) clock.Draw();
}

// What a new face costs the GDI once a second: the face drawn, then the
// first transparent blit of it, which finds the face's runs (the blit alone
// is BM_BlitTransparent).
void BM_NewFace(benchmark::State& state) {
    int size = (int)state.range(0);
    MemoryScreen screen(size * 2, size * 2);
    ClockBitmap clock(screen.dc(), size);
    Composition target(screen.dc(), size);
    for (auto _ : state) {
        clock.Draw();
        BlitTransparent(target.dc(), SaverState.clockBitmap, 5, 5, RGB(0, 255, 0));
        benchmark::ClobberMemory();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK(BM_BlitTransparent)->Apply(Sizes);
BENCHMARK(BM_SdlColorKeyBlit)->Apply(Sizes);
BENCHMARK(BM_SdlColorKeyBlitRle)->Apply(Sizes);
BENCHMARK(BM_SdlColorKeyBlitRleReencoded)->Apply(Sizes);
BENCHMARK(BM_DrawClockFace)->Apply(Sizes);
BENCHMARK(BM_NewFace)->Apply(Sizes);

}  // namespace
