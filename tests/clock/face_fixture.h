// A 640 x 480 screen in memory, the program's instance, and the clock's
// contexts as the first animation step makes them, for drawing the face
// into a real bitmap and reading its pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clock/clock.h"
#include "gdi/display.h"
#include "kernel/resources.h"
#include "settings/settings.h"
#include "shell/shell.h"

class ScreenFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override {
        pixels_.assign(kWidth * kHeight, 0);
        gdi::Surface surface;
        surface.pixels = pixels_.data();
        surface.width = kWidth;
        surface.height = kHeight;
        surface.pitch = kWidth;
        gdi::AttachScreen(surface);
        screenDC_ = gdi::CreateDisplayDC(0, 0, {RECT{0, 0, kWidth, kHeight}});
        SaverInstance = kernel::ProgramInstance();
        before_ = gdi::LiveCounts();
    }

    void TearDown() override {
        gdi::ReleaseDisplayDC(screenDC_);
        gdi::AttachScreen(gdi::Surface{});
    }

    // A bitmap in the screen's format, with a context holding it.
    HBITMAP ScreenBitmap(int width, int height) {
        return CreateCompatibleBitmap(screenDC_, width, height);
    }

    std::vector<uint32_t> pixels_;
    HDC screenDC_ = 0;
    gdi::Counts before_;
};

// Reads a bitmap's pixels as COLORREFs through a context of its own.
class BitmapReader {
public:
    explicit BitmapReader(HBITMAP bitmap) : dc_(CreateCompatibleDC(0)) {
        previous_ = (HBITMAP)SelectObject(dc_, bitmap);
    }
    ~BitmapReader() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    COLORREF operator()(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP previous_;
};

inline bool SameCounts(const gdi::Counts& a, const gdi::Counts& b) {
    return a.bitmap == b.bitmap && a.brush == b.brush && a.pen == b.pen &&
           a.region == b.region && a.font == b.font && a.dc == b.dc;
}
