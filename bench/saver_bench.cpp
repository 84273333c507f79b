// The saver's per-frame and per-second work: one animation step on the
// screen, one clock face, one transparent blit of a face.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "clock/clock.h"
#include "gdi/display.h"
#include "kernel/resources.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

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

// The clock's context and bitmap as the first animation step makes them.
class ClockBitmap {
public:
    ClockBitmap(HDC screen, int size) {
        SaverState.clockSize = (SHORT)size;
        SaverState.clockDC = CreateCompatibleDC(screen);
        SaverState.clockBitmap = CreateCompatibleBitmap(screen, size, size);
        FillClockHands();
        ClockSettings.filledDial = 1;
        ClockSettings.secondHand = 1;
    }
    ~ClockBitmap() {
        DeleteObject(SaverState.clockBitmap);
        DeleteDC(SaverState.clockDC);
        SaverState.clockBitmap = 0;
        SaverState.clockDC = 0;
    }
};

void BM_DrawClockFace(benchmark::State& state) {
    int size = (int)state.range(0);
    MemoryScreen screen(size * 2, size * 2);
    ClockBitmap clock(screen.dc(), size);
    CLOCKTIME time = {10, 10, 15};
    for (auto _ : state) DrawClockFaceAt(SaverState.clockDC, &time);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawClockFace)->Arg(240)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);

void BM_BlitTransparent(benchmark::State& state) {
    int size = (int)state.range(0);
    MemoryScreen screen(size * 2, size * 2);
    ClockBitmap clock(screen.dc(), size);
    CLOCKTIME time = {10, 10, 15};
    DrawClockFaceAt(SaverState.clockDC, &time);

    HDC target = CreateCompatibleDC(screen.dc());
    HBITMAP targetBitmap = CreateCompatibleBitmap(screen.dc(), size + 10, size + 10);
    HBITMAP previous = (HBITMAP)SelectObject(target, targetBitmap);
    for (auto _ : state)
        BlitTransparent(target, SaverState.clockBitmap, 5, 5, RGB(0, 255, 0));
    SelectObject(target, previous);
    DeleteObject(targetBitmap);
    DeleteDC(target);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlitTransparent)->Arg(240)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);

}  // namespace
