// Random sequences of blits, run twice: once as the GDI runs them (whatever
// it may defer, compose/compose.h), once with deferral off.  Every pixel of
// every bitmap and of the screen must come out the same, and nothing may be
// left behind.
//
// The bytes choose the calls: blits with every raster operation the saver and
// the dialogs use, between colour and monochrome bitmaps of a few sizes (the
// sprite's size and larger), whole or at rectangles that overlap and lie
// partly outside; the transparent blit and the animation step as the saver
// makes them; key and text colours, single pixels written and read, whole
// bitmaps read in between, clipping, and bitmaps deleted and made again while
// others may still show them.
//
// With UHR_SIMD=portable (the fuzz_blit_portable test) both runs take
// the portable copies of the kernels, the runs and the screen's diff.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clock/clock.h"
#include "gdi/compose/compose.h"
#include "gdi/display.h"

namespace {

constexpr COLORREF kKey = RGB(0, 255, 0);

struct Shape {
    int width, height, bits;
};
// 0 to 2 and 6 have the sprite's size (a work area, a sprite, two masks), so
// whole-bitmap blits among them are common; 3 to 5 are larger.
constexpr Shape kShapes[] = {{13, 7, 32}, {13, 7, 32}, {13, 7, 1}, {30, 20, 32}, {24, 16, 32}, {24, 16, 1},
                             {13, 7, 1}};
constexpr int kBitmaps = sizeof kShapes / sizeof kShapes[0];
constexpr int kWork = 0, kSprite = 1, kMask = 2, kBackground = 3, kComposition = 4, kInverse = 6;
constexpr int kScreenWidth = 40, kScreenHeight = 30;

constexpr DWORD kRops[] = {SRCCOPY, SRCCOPY, SRCCOPY, SRCCOPY, NOTSRCCOPY, SRCAND, SRCAND, SRCPAINT, SRCPAINT,
                           SRCINVERT, PATCOPY, BLACKNESS, WHITENESS, DSTINVERT, PATINVERT};

// UHR_BLIT_TRACE=1 prints the calls of an input (to read a crash).
bool Tracing() {
    static const bool on = std::getenv("UHR_BLIT_TRACE") != nullptr;
    return on;
}
#define TRACE(...) \
    do {                                          \
        if (Tracing()) std::fprintf(stderr, __VA_ARGS__); \
    } while (0)

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    int range(int lo, int hi) { return lo + next() % (hi - lo); }  // lo <= n < hi
};

// A first picture that has the key colour in it, different in every bitmap.
COLORREF Start(int index, int x, int y) {
    if ((x * 3 + y * 5 + index) % 4 == 0) return kKey;
    return RGB((x * 37 + index * 50) & 0xFF, (y * 23 + index * 17) & 0xFF, (x * y + index) & 0xFF);
}

class World {
public:
    World() : screen_(static_cast<size_t>(kScreenWidth) * kScreenHeight) {
        for (size_t i = 0; i < screen_.size(); ++i) screen_[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
        gdi::Surface surface{screen_.data(), kScreenWidth, kScreenHeight, kScreenWidth};
        gdi::AttachScreen(surface);
        screenDC_ = gdi::CreateDisplayDC(0, 0, {RECT{0, 0, kScreenWidth, kScreenHeight}});
        brush_ = CreateSolidBrush(RGB(200, 40, 90));
        for (int i = 0; i < kBitmaps; ++i) {
            dcs_[i] = CreateCompatibleDC(0);
            SelectObject(dcs_[i], brush_);
            // Masks made from the sprite have both values.
            if (i == kSprite) SetBkColor(dcs_[i], kKey);
            Make(i);
        }
    }
    ~World() {
        for (int i = 0; i < kBitmaps; ++i) {
            SelectObject(dcs_[i], stock_);
            DeleteObject(bitmaps_[i]);
            DeleteDC(dcs_[i]);
        }
        DeleteObject(brush_);
        gdi::ReleaseDisplayDC(screenDC_);
        gdi::AttachScreen(gdi::Surface{});
    }

    void Run(Bytes& in) {
        for (int calls = 0; in.more() && calls < 48; ++calls) {
            switch (in.next() % 10) {
            case 0: case 1: case 2: case 3: Blit(in); break;
            case 4:
                if (in.next() % 2) Transparent(in);
                else Passes(in);
                break;
            case 5: Step(in); break;
            case 6: Colours(in); break;
            case 7: Pixel(in); break;
            case 8: Clip(in); break;
            case 9:
                if (in.next() % 2) {
                    int i = in.range(0, kBitmaps);
                    TRACE("Make(%d)\n", i);
                    Make(i);
                } else {
                    int i = in.range(0, kBitmaps);
                    TRACE("Read(%d)\n", i);
                    Read(i);
                }
                break;
            }
        }
    }

    // Every pixel of every bitmap, then the screen's.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> all;
        for (int i = 0; i < kBitmaps; ++i) {
            std::vector<uint32_t> bits = Read(i);
            all.insert(all.end(), bits.begin(), bits.end());
        }
        all.insert(all.end(), screen_.begin(), screen_.end());
        return all;
    }

private:
    // Any DC: a bitmap's, or the screen's.
    HDC AnyDc(Bytes& in) {
        int i = in.range(0, kBitmaps + 1);
        return i == kBitmaps ? screenDC_ : dcs_[i];
    }

    int Width(HDC dc) const { return dc == screenDC_ ? kScreenWidth : kShapes[IndexOf(dc)].width; }
    int Height(HDC dc) const { return dc == screenDC_ ? kScreenHeight : kShapes[IndexOf(dc)].height; }
    int IndexOf(HDC dc) const {
        for (int i = 0; i < kBitmaps; ++i)
            if (dcs_[i] == dc) return i;
        return 0;
    }

    // A blit at a rectangle of its own, onto the whole destination, of the
    // whole source, or whole onto whole; places near the corners, so that
    // rectangles overlap one another and the edges.
    void Blit(Bytes& in) {
        HDC dst = AnyDc(in), src = AnyDc(in);
        int x = in.range(-3, 13), y = in.range(-3, 13), w = in.range(1, 24), h = in.range(1, 16);
        int sx = in.range(-3, 13), sy = in.range(-3, 13);
        switch (in.next() % 4) {
        case 0: break;
        case 1: x = y = 0; w = Width(dst); h = Height(dst); break;
        case 2: sx = sy = 0; w = Width(src); h = Height(src); break;
        case 3: x = y = sx = sy = 0; w = Width(src); h = Height(src); break;
        }
        const DWORD rop = kRops[in.next() % (sizeof kRops / sizeof kRops[0])];
        TRACE("BitBlt(%d, %d, %d, %d, %d, %d, %d, %d, %06lx)\n", Name(dst), x, y, w, h, Name(src), sx, sy,
              static_cast<unsigned long>(rop));
        BitBlt(dst, x, y, w, h, src, sx, sy, rop);
    }
    int Name(HDC dc) const { return dc == screenDC_ ? 9 : IndexOf(dc); }

    // The saver's transparent blit of a colour bitmap (out of its DC meanwhile).
    void TransparentOf(HDC dst, int sprite, int x, int y) {
        TRACE("BlitTransparent(%d, %d, %d, %d)\n", Name(dst), sprite, x, y);
        SelectObject(dcs_[sprite], stock_);
        BlitTransparent(dst, bitmaps_[sprite], static_cast<SHORT>(x), static_cast<SHORT>(y), kKey);
        SelectObject(dcs_[sprite], bitmaps_[sprite]);
    }

    int ColourBitmap(Bytes& in) {
        static constexpr int colour[] = {0, 1, 3, 4};
        return colour[in.next() % 4];
    }

    // The first passes of a transparent blit on the work area, without the
    // copy back: what is left may be read or blitted anywhere.
    void Passes(Bytes& in) {
        const int passes = in.range(1, 6);
        TRACE("Passes(%d)\n", passes);
        const int w = kShapes[kWork].width, h = kShapes[kWork].height;
        BitBlt(dcs_[kMask], 0, 0, w, h, dcs_[kSprite], 0, 0, SRCCOPY);
        if (passes > 1) BitBlt(dcs_[kInverse], 0, 0, w, h, dcs_[kMask], 0, 0, NOTSRCCOPY);
        if (passes > 2) BitBlt(dcs_[kWork], 0, 0, w, h, dcs_[kMask], 0, 0, SRCAND);
        if (passes > 3) BitBlt(dcs_[kSprite], 0, 0, w, h, dcs_[kInverse], 0, 0, SRCAND);
        if (passes > 4) BitBlt(dcs_[kWork], 0, 0, w, h, dcs_[kSprite], 0, 0, SRCPAINT);
    }

    void Transparent(Bytes& in) {
        HDC dst = AnyDc(in);
        int sprite = ColourBitmap(in);
        if (dcs_[sprite] == dst) return;
        TransparentOf(dst, sprite, in.range(-6, 24), in.range(-4, 18));
    }

    // The animation step: a square of the background into the composition's
    // corner, the sprite laid over it inside a margin, the square onto the
    // screen.  Mostly as the saver moves it: a small step from the last one,
    // the screen's square where the background's lies (the screen then knows
    // what the last square left there); sometimes anywhere.
    void Step(Bytes& in) {
        const int background = kBackground, composition = kComposition, sprite = in.next() % 2;
        const int side = 17, margin = 2;
        const uint8_t how = in.next();
        int bx, by, x, y;
        if (how % 4) {
            stepX_ = std::clamp(stepX_ + in.range(-3, 4), -4, 24);
            stepY_ = std::clamp(stepY_ + in.range(-3, 4), -4, 18);
            bx = x = stepX_;
            by = y = stepY_;
            if (how % 8 == 1) x += in.range(-2, 3);  // the background elsewhere
        } else {
            bx = in.range(-2, 16);
            by = in.range(-2, 12);
            x = in.range(-4, 30);
            y = in.range(-4, 24);
        }
        TRACE("Step(%d, %d onto %d, %d): ", bx, by, x, y);
        BitBlt(dcs_[composition], 0, 0, side, side - 4, dcs_[background], bx, by, SRCCOPY);
        TransparentOf(dcs_[composition], sprite, margin, margin);
        BitBlt(screenDC_, x, y, side, side - 4, dcs_[composition], 0, 0, SRCCOPY);
    }

    void Colours(Bytes& in) {
        static constexpr COLORREF colours[] = {kKey, RGB(255, 255, 255), RGB(0, 0, 0), RGB(200, 100, 50)};
        HDC dc = dcs_[in.range(0, kBitmaps)];
        const COLORREF bk = colours[in.next() % 4], text = colours[in.next() % 4];
        TRACE("Colours(%d, bk %06lx, text %06lx)\n", Name(dc), static_cast<unsigned long>(bk),
              static_cast<unsigned long>(text));
        SetBkColor(dc, bk);
        SetTextColor(dc, text);
    }

    void Pixel(Bytes& in) {
        HDC dc = AnyDc(in);
        int x = in.range(0, 30), y = in.range(0, 20);
        TRACE("Pixel(%d, %d, %d)\n", Name(dc), x, y);
        if (in.next() % 2) SetPixel(dc, x, y, in.next() % 2 ? kKey : RGB(in.next(), 7, 9));
        else GetPixel(dc, x, y);
    }

    void Clip(Bytes& in) {
        HDC dc = AnyDc(in);
        if (in.next() % 2) {
            TRACE("Unclip(%d)\n", Name(dc));
            SelectClipRgn(dc, 0);
            return;
        }
        int x = in.range(-2, 20), y = in.range(-2, 14), w = in.range(1, 20), h = in.range(1, 14);
        TRACE("Clip(%d, %d, %d, %d, %d)\n", Name(dc), x, y, w, h);
        IntersectClipRect(dc, x, y, x + w, y + h);
    }

    // A bitmap's pixels as the program reads them, packed.
    std::vector<uint32_t> Read(int i) {
        const Shape& s = kShapes[i];
        if (s.bits == 32) {
            std::vector<uint32_t> bits(static_cast<size_t>(s.width) * s.height);
            GetBitmapBits(bitmaps_[i], static_cast<LONG>(bits.size() * 4), bits.data());
            return bits;
        }
        std::vector<uint8_t> bits(static_cast<size_t>((s.width + 15) / 16 * 2) * s.height);
        GetBitmapBits(bitmaps_[i], static_cast<LONG>(bits.size()), bits.data());
        return std::vector<uint32_t>(bits.begin(), bits.end());
    }

    // A fresh bitmap of the same shape, with its first picture.
    void Make(int i) {
        const Shape& s = kShapes[i];
        HBITMAP fresh = CreateBitmap(s.width, s.height, 1, s.bits, nullptr);
        HGDIOBJ old = SelectObject(dcs_[i], fresh);
        if (!stock_) stock_ = old;
        if (bitmaps_[i]) DeleteObject(bitmaps_[i]);
        bitmaps_[i] = static_cast<HBITMAP>(fresh);
        const int rowBytes = s.bits == 32 ? s.width * 4 : (s.width + 15) / 16 * 2;
        std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * s.height, 0);
        for (int y = 0; y < s.height; ++y) {
            uint8_t* row = &bits[static_cast<size_t>(y) * rowBytes];
            for (int x = 0; x < s.width; ++x) {
                const COLORREF c = Start(i, x, y);
                if (s.bits == 32) {
                    const uint32_t p = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
                    std::memcpy(row + x * 4, &p, 4);
                } else if (c == kKey || (c & 0xFF) > 128) {
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        SetBitmapBits(fresh, static_cast<DWORD>(bits.size()), bits.data());
    }

    std::vector<uint32_t> screen_;
    HDC screenDC_ = 0;
    int stepX_ = 8, stepY_ = 6;  // the last step's square
    HBRUSH brush_ = 0;
    HGDIOBJ stock_ = 0;
    HDC dcs_[kBitmaps] = {};
    HBITMAP bitmaps_[kBitmaps] = {};
};

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "blit fuzz: %s\n", what);
        std::abort();
    }
}

std::vector<uint32_t> RunOnce(const uint8_t* data, size_t size, bool deferred) {
    gdi::compose::SetDeferral(deferred);
    TRACE("---- %s\n", deferred ? "deferred" : "not deferred");
    Bytes in{data, size};
    World world;
    world.Run(in);
    return world.Pixels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> deferred = RunOnce(data, size, true);
    std::vector<uint32_t> plain = RunOnce(data, size, false);
    if (deferred != plain) {
        size_t differ = 0;
        for (size_t i = 0; i < deferred.size(); ++i) {
            if (deferred[i] != plain[i]) {
                TRACE("pixel %zu: %06x deferred, %06x not\n", i, deferred[i], plain[i]);
                ++differ;
            }
        }
        std::fprintf(stderr, "blit fuzz: %zu pixels differ\n", differ);
        std::abort();
    }
    gdi::Counts c = gdi::LiveCounts();
    Check(c.bitmap == 0 && c.brush == 0 && c.pen == 0 && c.region == 0 && c.dc == 0, "objects left behind");
    return 0;
}
