// Blits that GDI keeps undone until something needs the pixels (rules over a
// colour source, views, pending copies, gdi/compose/): every chain must give
// the pixels of the same chain whose every intermediate result is looked at
// (and so stored), and of the same chain with nothing deferred.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "canvas.h"
#include "gdi/compose/compose.h"
#include "gdi/compose/runs.h"
#include "gdi/gdi_internal.h"
#include "host/accelerator.h"

namespace {

constexpr COLORREF kKey = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF Speckled(int x, int y) { return (x * y + x) % 3 == 0 ? kKey : RGB(10 * x, 30 * y, 200); }

struct Scene {
    Canvas sprite, save, mask, inverse, work;
    Canvas dest, back, screen;
    COLORREF key = kKey;
    bool look = false;

    // A sprite of w x h painted by `paint`, the other bitmaps sized after it.
    explicit Scene(int w = 13, int h = 7, COLORREF (*paint)(int x, int y) = Speckled)
        : sprite{w, h}, save{w, h}, mask{w, h, 1}, inverse{w, h, 1}, work{w, h, 32, RGB(1, 2, 3)},
          dest{w + 11, h + 9}, back{w + 17, h + 13}, screen{w + 15, h + 15, 32, RGB(40, 50, 60)} {
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x) SetPixel(sprite.dc, x, y, paint(x, y));
        for (int y = 0; y < dest.height; ++y)
            for (int x = 0; x < dest.width; ++x) SetPixel(dest.dc, x, y, RGB(x * 10, 7, y * 15));
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x) SetPixel(back.dc, x, y, RGB(5, x * 8, y * 12));
    }

    // The animation step's composition: a square of the background into the
    // corner of dest, the sprite laid over it 2 pixels in.
    void Step(int bx, int by) {
        Blt(dest, 0, 0, back, SRCCOPY, bx, by, 17, 11);
        Transparent(2, 2);
    }

    // The whole step: composed, then the square onto the screen at (x, y).
    void Frame(int bx, int by, int x, int y) {
        Step(bx, by);
        Blt(screen, x, y, dest, SRCCOPY, 0, 0, 17, 11);
    }

    // A blit of the whole source, or of w x h from (sx, sy).
    void Blt(Canvas& d, int x, int y, Canvas& s, DWORD rop, int sx = 0, int sy = 0, int w = 0, int h = 0) {
        BitBlt(d.dc, x, y, w ? w : s.width, h ? h : s.height, s.dc, sx, sy, rop);
        if (look) Pixels();
    }
    void Blt(Canvas& d, Canvas& s, DWORD rop) { Blt(d, 0, 0, s, rop); }

    void Mask() {
        SetBkColor(sprite.dc, key);
        Blt(mask, sprite, SRCCOPY);
        SetBkColor(sprite.dc, kWhite);
    }

    // The transparent blit's passes, onto dest at (x, y).
    void Transparent(int x, int y) {
        Blt(save, sprite, SRCCOPY);
        Mask();
        Blt(inverse, mask, NOTSRCCOPY);
        Blt(work, 0, 0, dest, SRCCOPY, x, y, work.width, work.height);
        Blt(work, mask, SRCAND);
        Blt(sprite, inverse, SRCAND);
        Blt(work, sprite, SRCPAINT);
        Blt(dest, x, y, work, SRCCOPY);
        Blt(sprite, save, SRCCOPY);
    }

    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> all;
        for (const Canvas* c : {&sprite, &save, &mask, &inverse, &work, &dest, &back, &screen})
            for (int y = 0; y < c->height; ++y)
                for (int x = 0; x < c->width; ++x) all.push_back(c->At(x, y));
        return all;
    }
};

// Every case run three ways (deferred; looked at after every blit; nothing
// deferred) gives the same pixels.
template <class Make, class Cases>
void ExpectChainsGiveTheStoredPixels(Make make, const Cases& cases) {
    // The pixels of a run, and how many differ from another's.
    const auto run = [&make](const auto& c, bool look) {
        Scene s = make();
        s.look = look;
        c.run(s);
        return s.Pixels();
    };
    const auto differ = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<COLORREF> described = run(c, false), stored = run(c, true);
        gdi::compose::SetDeferral(false);
        const std::vector<COLORREF> plain = run(c, false);
        gdi::compose::SetDeferral(true);
        EXPECT_EQ(differ(described, stored), 0u) << "pixels differ from the chain looked at after every step";
        EXPECT_EQ(differ(described, plain), 0u) << "pixels differ from the chain with nothing deferred";
        EXPECT_TRUE(CountsAreZero());
    }
}

TEST(GdiCompose, ChainsGiveTheStoredPixels) {
    const struct {
        const char* name;
        void (*run)(Scene&);
    } cases[] = {
        {"the transparent blit", [](Scene& s) { s.Transparent(5, 3); }},
        {"twice, partly outside", [](Scene& s) { s.Transparent(-4, 12); s.Transparent(17, -2); }},
        {"colours on the work area and the sprite",
         [](Scene& s) {
             SetTextColor(s.work.dc, RGB(200, 100, 50));
             SetBkColor(s.work.dc, RGB(0, 0, 255));
             SetTextColor(s.sprite.dc, RGB(9, 9, 9));
             s.Transparent(2, 2);
         }},
        {"the sprite drawn on while its mask lives",
         [](Scene& s) {
             s.Mask();
             SetPixel(s.sprite.dc, 0, 0, RGB(9, 9, 9));
             SetPixel(s.sprite.dc, 1, 0, kKey);
             s.Blt(s.inverse, s.mask, NOTSRCCOPY);
             s.Blt(s.sprite, s.inverse, SRCAND);
             s.Blt(s.work, s.sprite, SRCPAINT);
             s.Blt(s.dest, 3, 4, s.work, SRCCOPY);
         }},
        {"rules read by other operations",
         [](Scene& s) {
             s.Mask();
             s.Blt(s.work, s.mask, SRCAND);
             s.Blt(s.dest, 2, 2, s.work, SRCINVERT);
             s.Blt(s.dest, 10, 5, s.work, NOTSRCCOPY);
             s.Blt(s.inverse, s.mask, SRCAND);
             s.Blt(s.work, s.mask, SRCPAINT);
             s.Blt(s.dest, 0, 9, s.mask, SRCCOPY);
             s.Blt(s.sprite, s.work, SRCAND);
         }},
        {"a rule copied within itself and whole",
         [](Scene& s) {
             s.Mask();
             s.Blt(s.work, s.mask, SRCAND);
             s.Blt(s.save, s.work, SRCCOPY);
             s.Blt(s.work, 1, 1, s.work, SRCCOPY, 0, 0, 12, 6);
             SetPixel(s.save.dc, 2, 2, RGB(50, 60, 70));
             s.Blt(s.dest, 1, 1, s.save, SRCCOPY);
         }},
        // The work area is a view of the destination's rectangle until one of
        // them is written: every write must leave the other as stored pixels would.
        {"the destination drawn on after the transparent blit",
         [](Scene& s) {
             s.Transparent(5, 3);
             SetPixel(s.dest.dc, 6, 4, RGB(1, 1, 1));
             s.Blt(s.dest, 0, 0, s.dest, SRCCOPY, 4, 2, 9, 9);
         }},
        {"the destination drawn on while its rectangle is cut by the mask",
         [](Scene& s) {
             s.Blt(s.save, s.sprite, SRCCOPY);
             s.Mask();
             s.Blt(s.inverse, s.mask, NOTSRCCOPY);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 4, 2, s.work.width, s.work.height);
             s.Blt(s.work, s.mask, SRCAND);
             SetPixel(s.dest.dc, 5, 3, RGB(1, 1, 1));
             s.Blt(s.sprite, s.inverse, SRCAND);
             s.Blt(s.work, s.sprite, SRCPAINT);
             s.Blt(s.dest, 4, 2, s.work, SRCCOPY);
         }},
        {"the work area copied back elsewhere, clipped, and with other operations",
         [](Scene& s) {
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 4, 2, s.work.width, s.work.height);
             s.Blt(s.dest, 5, 2, s.work, SRCCOPY);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 1, 1, s.work.width, s.work.height);
             s.Blt(s.dest, 1, 1, s.work, SRCINVERT);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 2, 3, s.work.width, s.work.height);
             HRGN clip = CreateRectRgn(0, 0, 8, 16);
             SelectClipRgn(s.dest.dc, clip);
             DeleteObject(clip);
             s.Mask();
             s.Blt(s.work, s.mask, SRCAND);
             s.Blt(s.dest, 2, 3, s.work, SRCCOPY);
             SelectClipRgn(s.dest.dc, 0);
         }},
        {"two views of one rectangle, and views of views",
         [](Scene& s) {
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 3, 3, s.work.width, s.work.height);
             s.Blt(s.save, 0, 0, s.dest, SRCCOPY, 3, 3, s.save.width, s.save.height);
             s.Blt(s.sprite, s.work, SRCCOPY);
             s.Mask();
             s.Blt(s.work, s.mask, SRCAND);
             s.Blt(s.work, s.sprite, SRCPAINT);
             s.Blt(s.dest, 3, 3, s.work, SRCCOPY);
             s.Blt(s.dest, 0, 0, s.save, SRCCOPY);
             s.Blt(s.work, 0, 0, s.work, SRCCOPY, 1, 1, 5, 5);
         }},
        {"a view's bitmap written whole and in part",
         [](Scene& s) {
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 3, 3, s.work.width, s.work.height);
             s.Blt(s.save, 0, 0, s.dest, SRCCOPY, 6, 1, s.save.width, s.save.height);
             SetPixel(s.work.dc, 0, 0, RGB(2, 2, 2));
             s.Blt(s.save, 0, 0, s.save, SRCCOPY, 0, 0, 1, 1);
             PatBlt(s.save.dc, 0, 0, 13, 7, BLACKNESS);
             s.Blt(s.dest, 9, 9, s.save, SRCPAINT);
             s.Blt(s.dest, 0, 9, s.work, SRCCOPY);
         }},
        // A rectangle copied onto part of a bitmap is made only when either
        // is next read or written.
        {"animation steps", [](Scene& s) { s.Step(3, 2); s.Step(5, 4); s.Blt(s.back, 0, 0, s.dest, SRCCOPY, 0, 0, 20, 12); }},
        {"the background drawn on while its square is pending",
         [](Scene& s) {
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 3, 2, 17, 11);
             SetPixel(s.back.dc, 4, 3, RGB(1, 1, 1));
             s.Transparent(2, 2);
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 3, 2, 17, 11);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 2, 2, s.work.width, s.work.height);
             PatBlt(s.back.dc, 0, 0, 30, 20, WHITENESS);
             s.Blt(s.dest, 2, 2, s.work, SRCCOPY);
         }},
        {"pending squares read in part, overlapped and written over",
         [](Scene& s) {
             s.Blt(s.dest, 1, 1, s.back, SRCCOPY, 0, 0, 17, 11);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 0, 0, s.work.width, s.work.height);
             s.Blt(s.dest, 4, 3, s.back, SRCCOPY, 6, 6, 17, 11);
             s.Blt(s.dest, 6, 5, s.back, SRCCOPY, 1, 2, 10, 6);
             s.Transparent(12, 8);
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 9, 9, 17, 11);
             SetPixel(s.dest.dc, 3, 3, RGB(2, 2, 2));
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 2, 9, 17, 11);
             s.Blt(s.back, 20, 0, s.dest, SRCCOPY, 0, 0, 10, 10);
         }},
        {"the sprite's work area seen through a pending square, then the background written",
         [](Scene& s) {
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 3, 2, 17, 11);
             s.Blt(s.save, s.sprite, SRCCOPY);
             s.Mask();
             s.Blt(s.inverse, s.mask, NOTSRCCOPY);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 2, 2, s.work.width, s.work.height);
             s.Blt(s.work, s.mask, SRCAND);
             SetPixel(s.back.dc, 6, 5, RGB(3, 3, 3));
             s.Blt(s.sprite, s.inverse, SRCAND);
             s.Blt(s.work, s.sprite, SRCPAINT);
             s.Blt(s.dest, 2, 2, s.work, SRCCOPY);
         }},
        {"a view inside a pending square, cut by a mask, copied onto the square's source a row below",
         [](Scene& s) {
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 3, 2, 17, 11);
             s.Blt(s.work, 0, 0, s.dest, SRCCOPY, 2, 2, s.work.width, s.work.height);
             s.Mask();
             s.Blt(s.work, s.mask, SRCAND);
             s.Blt(s.back, 5, 5, s.work, SRCCOPY);
         }},
        // The transparent blit's copy back over a pending square stays a
        // description until the square is copied out (the screen copy reads
        // background and sprite) or anything else needs the composition.
        {"whole steps onto the screen, the composition never read",
         [](Scene& s) { s.Frame(3, 2, 4, 5); s.Frame(5, 4, 6, 7); s.Frame(1, 6, 11, 11); }},
        {"the square copied out in part, clipped and partly off the screen",
         [](Scene& s) {
             s.Step(3, 2);
             s.Blt(s.screen, 1, 1, s.dest, SRCCOPY, 1, 1, 15, 9);
             s.Blt(s.screen, 20, 15, s.dest, SRCCOPY, 0, 0, 17, 11);
             HRGN clip = CreateRectRgn(2, 0, 9, 6);
             SelectClipRgn(s.screen.dc, clip);
             DeleteObject(clip);
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 17, 11);
             SelectClipRgn(s.screen.dc, 0);
             s.Blt(s.screen, 3, 12, s.dest, SRCCOPY, 3, 3, 6, 4);
         }},
        {"the square copied out with other operations and beyond the pending square",
         [](Scene& s) {
             s.Step(3, 2);
             s.Blt(s.screen, 2, 2, s.dest, SRCINVERT, 0, 0, 17, 11);
             s.Step(4, 4);
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 20, 12);
             s.Step(6, 1);
             s.Blt(s.screen, 0, 0, s.dest, NOTSRCCOPY, 2, 2, 13, 7);
         }},
        {"the square copied onto the background and onto itself",
         [](Scene& s) {
             s.Step(3, 2);
             s.Blt(s.back, 1, 1, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(5, 4);
             s.Blt(s.dest, 18, 2, s.dest, SRCCOPY, 0, 0, 6, 11);
             s.Step(2, 2);
             s.Blt(s.dest, 1, 1, s.dest, SRCCOPY, 0, 0, 17, 11);
         }},
        {"everything drawn on between the step and the screen copy",
         [](Scene& s) {
             s.Step(3, 2);
             SetPixel(s.back.dc, 6, 5, RGB(3, 3, 3));
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(4, 3);
             SetPixel(s.sprite.dc, 2, 1, RGB(4, 4, 4));
             PatBlt(s.sprite.dc, 0, 3, 13, 1, BLACKNESS);
             s.Blt(s.screen, 1, 1, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(2, 5);
             SetPixel(s.dest.dc, 8, 8, RGB(5, 5, 5));
             s.Blt(s.screen, 2, 2, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(1, 1);
             PatBlt(s.back.dc, 0, 0, 30, 20, WHITENESS);
             s.Blt(s.screen, 3, 3, s.dest, SRCCOPY, 0, 0, 17, 11);
         }},
        {"the work area read and copied after the step",
         [](Scene& s) {
             s.Step(3, 2);
             s.Blt(s.save, s.work, SRCCOPY);
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(5, 3);
             s.Blt(s.screen, 9, 9, s.work, SRCCOPY);
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(2, 6);
             SetPixel(s.work.dc, 1, 1, RGB(6, 6, 6));
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(7, 1);
             s.Blt(s.dest, 0, 0, s.back, SRCCOPY, 1, 1, 17, 11);
             s.Blt(s.screen, 4, 4, s.work, SRCCOPY);
         }},
        {"a second transparent blit over the composed square",
         [](Scene& s) {
             s.Step(3, 2);
             s.Transparent(3, 3);
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 0, 0, 17, 11);
             s.Step(4, 4);
             s.Transparent(1, 2);
             s.Blt(s.screen, 2, 1, s.dest, SRCCOPY, 0, 0, 17, 11);
         }},
    };
    ExpectChainsGiveTheStoredPixels([] { return Scene(); }, cases);
}

// Sprites whose runs of non-key pixels are long enough to be followed span
// by span (rows all key, none key, runs at both ends of a row, single pixels),
// of few colours (kept a byte a pixel) and of many.
bool InRun(int x, int y) {
    switch (y) {
    case 0: case 5: return false;
    case 1: return true;
    case 2: return x < 10 || x >= 30;
    case 3: return x >= 5 && x < 35;
    case 4: return x == 0 || x == 39;
    default: return x >= y && x < 40 - y;
    }
}
COLORREF RunsOfFew(int x, int y) {
    static const COLORREF colours[] = {RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 0, 0),
                                       RGB(255, 255, 255)};
    return InRun(x, y) ? colours[(x / 3 + y) % 5] : kKey;
}
COLORREF RunsOfMany(int x, int y) { return InRun(x, y) ? RGB(x * 6, y * 20, 77) : kKey; }

TEST(GdiCompose, SpriteRunsGiveTheStoredPixels) {
    const struct {
        const char* name;
        void (*run)(Scene&);
    } cases[] = {
        {"the transparent blit, twice", [](Scene& s) { s.Transparent(3, 2); s.Transparent(6, 5); }},
        {"the sprite written after its runs were found",
         [](Scene& s) {
             s.Transparent(3, 2);
             // The copy kept of the sprite goes its own way: the sprite is
             // then written in place.
             PatBlt(s.save.dc, 0, 0, 1, 1, BLACKNESS);
             SetPixel(s.sprite.dc, 7, 0, RGB(1, 2, 3));
             SetPixel(s.sprite.dc, 0, 1, kKey);
             PatBlt(s.sprite.dc, 0, 9, 40, 1, BLACKNESS);
             s.Transparent(3, 2);
             s.Frame(2, 1, 4, 3);
         }},
        {"another key on the same sprite",
         [](Scene& s) {
             s.Transparent(3, 2);
             s.key = RGB(192, 192, 192);
             s.Transparent(4, 1);
             s.Frame(1, 1, 2, 2);
         }},
        {"the mask read",
         [](Scene& s) {
             s.Mask();
             s.Blt(s.dest, 2, 2, s.mask, SRCCOPY);
             s.Blt(s.dest, 0, 0, s.mask, SRCCOPY, 3, 1, 30, 8);
         }},
        {"steps onto the screen, copied out whole and in part",
         [](Scene& s) {
             s.Frame(3, 2, 4, 5);
             s.Frame(5, 4, 1, 1);
             s.Step(2, 3);
             s.Blt(s.screen, 0, 0, s.dest, SRCCOPY, 3, 3, 1, 12);
             s.Blt(s.screen, 5, 5, s.dest, SRCCOPY, 12, 2, 25, 9);
             s.Blt(s.screen, 1, 20, s.dest, SRCCOPY, 40, 0, 4, 6);
         }},
    };
    ExpectChainsGiveTheStoredPixels([] { return Scene(40, 12, RunsOfFew); }, cases);
    ExpectChainsGiveTheStoredPixels([] { return Scene(40, 12, RunsOfMany); }, cases);
    // Rows that end inside eight pixels: the runs found a pixel at a time
    // there, in the memory the narrower sprite's runs left.
    ExpectChainsGiveTheStoredPixels([] { return Scene(43, 12, RunsOfFew); }, cases);
}

// A bitmap that another still shows as a view goes away first: the view
// keeps the pixels it showed.
TEST(GdiCompose, ViewOutlivesTheBitmapItShows) {
    Canvas work{6, 4};
    {
        Canvas dest{10, 10};
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) SetPixel(dest.dc, x, y, RGB(x, y, 9));
        BitBlt(work.dc, 0, 0, 6, 4, dest.dc, 3, 5, SRCCOPY);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(work.At(x, y), RGB(x + 3, y + 5, 9)) << x << "," << y;
}

// What the rule gives in the end: the destination where the sprite has the
// key, the sprite elsewhere, and the sprite itself unchanged.
TEST(GdiCompose, TransparentBlitResult) {
    Scene s;
    Scene before;
    s.Transparent(5, 3);
    for (int y = 0; y < s.dest.height; ++y) {
        for (int x = 0; x < s.dest.width; ++x) {
            int u = x - 5, v = y - 3;
            bool inside = u >= 0 && v >= 0 && u < s.sprite.width && v < s.sprite.height;
            COLORREF sprite = inside ? before.sprite.At(u, v) : kKey;
            COLORREF want = sprite == kKey ? before.dest.At(x, y) : sprite;
            ASSERT_EQ(s.dest.At(x, y), want) << x << "," << y;
        }
    }
    for (int y = 0; y < s.sprite.height; ++y)
        for (int x = 0; x < s.sprite.width; ++x) ASSERT_EQ(s.sprite.At(x, y), before.sprite.At(x, y));
}

}  // namespace

// A display that composes squares itself (host::Accelerator), as an X server does from
// the pictures it keeps: its own copy of what it shows, presented into from
// the screen's memory as the host presents (USER having had the platform
// write there what it owed: gdi::ReadyToPresent).
struct FakeDisplay final : host::Accelerator {
    int width, height;
    std::vector<uint32_t> shows, sprite, back;
    int spriteW = 0, spriteH = 0, backW = 0, backH = 0;
    uint32_t key = 0;
    host::Rect last{};
    std::vector<uint32_t> lastShown;
    int showings = 0, uploads = 0;
    int changedOnly = 0, rowsTaken = 0;  // sprites given with the last one's pixels; rows taken
    int rowsKnown = 0;                   // rows said to be as in the last one, not compared
    int failAfter = -1;  // Show fails once this many went well
    int failUploadAfter = -1;  // an upload fails once this many went well

    FakeDisplay(int w, int h) : width(w), height(h), shows(static_cast<size_t>(w) * h) {}

    static void Take(std::vector<uint32_t>& to, const uint32_t* pixels, int w, int h, int pitch) {
        to.clear();
        for (int y = 0; y < h; ++y) to.insert(to.end(), pixels + static_cast<size_t>(y) * pitch, pixels + static_cast<size_t>(y) * pitch + w);
    }
    bool SetSprite(const uint32_t* pixels, int w, int h, int pitch, uint32_t k, const uint32_t* previous,
                   const uint8_t* same) override {
        if (failUploadAfter >= 0 && uploads >= failUploadAfter) return false;
        if (previous) {
            // The last sprite given, as it was: only the rows that differ
            // from it are taken (a display keeping the rest).
            EXPECT_TRUE(w == spriteW && h == spriteH && k == key);
            std::vector<uint32_t> was;
            Take(was, previous, w, h, pitch);
            EXPECT_TRUE(was == sprite) << "the previous sprite is not the one given last";
            ++changedOnly;
            for (int y = 0; y < h; ++y) {
                const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
                const bool equal = std::equal(row, row + w, previous + static_cast<size_t>(y) * pitch);
                if (same && same[y]) {
                    EXPECT_TRUE(equal) << "row " << y << " was said to be as before";
                    ++rowsKnown;
                    continue;
                }
                if (equal) continue;
                std::copy(row, row + w, sprite.begin() + static_cast<std::ptrdiff_t>(y) * w);
                ++rowsTaken;
            }
        } else {
            Take(sprite, pixels, w, h, pitch);
            rowsTaken += h;
        }
        spriteW = w, spriteH = h, key = k;
        ++uploads;
        return true;
    }
    bool SetBackground(const uint32_t* pixels, int w, int h, int pitch) override {
        if (failUploadAfter >= 0 && uploads >= failUploadAfter) return false;
        Take(back, pixels, w, h, pitch);
        backW = w, backH = h;
        ++uploads;
        return true;
    }
    bool Show(const Showing& s, const Showing* previous) override {
        if (failAfter >= 0 && showings >= failAfter) return false;
        ++showings;
        // The last square, said to be still on the screen, is.
        if (previous) {
            EXPECT_TRUE(previous->at.left == last.left && previous->at.top == last.top &&
                        previous->at.right == last.right && previous->at.bottom == last.bottom);
            EXPECT_TRUE(Square(last) == lastShown) << "the square said to be still shown is not";
        }
        EXPECT_TRUE(s.at.left >= 0 && s.at.top >= 0 && s.at.right <= width && s.at.bottom <= height);
        for (int y = s.at.top; y < s.at.bottom; ++y)
            for (int x = s.at.left; x < s.at.right; ++x) {
                const int u = x - s.ox, v = y - s.oy;
                uint32_t p = 0;
                if (u >= 0 && v >= 0 && u < spriteW && v < spriteH &&
                    (sprite[static_cast<size_t>(v) * spriteW + u] & 0xFFFFFFu) != key) {
                    p = sprite[static_cast<size_t>(v) * spriteW + u];
                } else {
                    EXPECT_TRUE(x + s.bx >= 0 && y + s.by >= 0 && x + s.bx < backW && y + s.by < backH);
                    p = back[static_cast<size_t>(y + s.by) * backW + x + s.bx];
                }
                shows[static_cast<size_t>(y) * width + x] = p;
            }
        last = s.at;
        lastShown = Square(last);
        return true;
    }
    std::vector<uint32_t> Square(const host::Rect& r) const {
        std::vector<uint32_t> square;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) square.push_back(shows[static_cast<size_t>(y) * width + x]);
        return square;
    }
    void Present(const gdi::RectList& rects, const uint32_t* memory, int pitch) {
        for (const RECT& r : rects)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    shows[static_cast<size_t>(y) * width + x] = memory[static_cast<size_t>(y) * pitch + x];
    }
};

// The animation step onto a real screen, which remembers what the last
// square put there and writes only the pixels that change: chains of steps
// (the background's square at the sprite's place, as the saver takes it)
// must leave the screen and every bitmap as the same chain with nothing
// deferred, and as the chain whose every result is looked at; the
// rectangles handed to the host must hold every pixel that changed.
struct ScreenScene {
    static constexpr int kW = 120, kH = 90, kMargin = 3, kSW = 41, kSH = 27;
    std::vector<uint32_t> pixels;
    HDC display = 0;
    Canvas back{kW, kH};
    Canvas other{kW, kH, 32, RGB(90, 80, 70)};
    Canvas* from = &back;  // the background the squares come from
    Canvas comp{kW, kH};
    Canvas sprite{kSW, kSH};
    Canvas save{kSW, kSH};
    Canvas mask{kSW, kSH, 1};
    Canvas inverse{kSW, kSH, 1};
    Canvas work{kSW, kSH};
    bool look = false;
    bool covered = true;  // every changed pixel lay in a dirty rectangle
    size_t dirtyArea = 0;
    std::vector<uint64_t> shown;  // the screen after each step, hashed

    bool fewColours = false;  // a hand of three colours, not one a row
    FakeDisplay* fake = nullptr;  // the display composing, or none

    // `banded`: the background's rows one colour each (as the saver's
    // gradient), but for every fifth.
    explicit ScreenScene(bool few = false, FakeDisplay* accelerator = nullptr, bool banded = false)
        : pixels(static_cast<size_t>(kW + 3) * kH, 0x123456), fewColours(few), fake(accelerator) {
        Attach();
        display = gdi::CreateDisplayDC(0, 0, {RECT{0, 0, kW, kH}});
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                SetPixel(back.dc, x, y, RGB(5, banded && y % 5 != 2 ? 0 : x * 6, y * 8));
        Face(0);
        gdi::TakeDirtyRects();
        Present({RECT{0, 0, kW, kH}});
    }
    // As USER presents: the screen's memory readied, then handed over.
    void Present(const gdi::RectList& rects) {
        gdi::ReadyToPresent(rects);
        if (fake) fake->Present(rects, pixels.data(), kW + 3);
    }
    void Attach() { gdi::AttachScreen(gdi::Surface{pixels.data(), kW, kH, kW + 3, fake}); }
    ~ScreenScene() {
        gdi::ReleaseDisplayDC(display);
        gdi::AttachScreen(gdi::Surface{});
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * (kW + 3) + x]; }
    // What the display shows at (x, y), once presented.
    uint32_t Shows(int x, int y) {
        if (!fake) return At(x, y);
        return fake->shows[static_cast<size_t>(y) * kW + x];
    }

    void KeyEverywhere() {
        HRGN all = CreateRectRgn(0, 0, kSW, kSH);
        HBRUSH key = CreateSolidBrush(kKey);
        FillRgn(sprite.dc, all, key);
        DeleteObject(key);
        DeleteObject(all);
    }
    // A face drawn afresh, as the clock draws it: the key everywhere, a disc
    // of one colour, a hand in it.
    void Face(int n) {
        KeyEverywhere();
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x) {
                const int dx = 2 * x - kSW + 1, dy = 2 * y - kSH + 1;
                if (dx * dx * kSH * kSH + dy * dy * kSW * kSW <= kSW * kSW * kSH * kSH)
                    SetPixel(sprite.dc, x, y,
                             x == 5 + 20 * n ? RGB(9, 9, 9 * (fewColours ? y % 3 : y)) : RGB(200, 100, 50));
            }
    }

    // A face drawn afresh with shapes only, as the clock's: the key
    // everywhere, a patterned disc, a hand in it that turns with `n`.
    void ShapeFace(int n) {
        KeyEverywhere();
        const uint32_t tile[4] = {0xC0C0C0, 0x808080, 0x808080, 0xC0C0C0};
        HBITMAP pattern = CreateBitmap(2, 2, 1, 32, tile);
        HBRUSH patterned = CreatePatternBrush(pattern);
        HRGN disc = CreateEllipticRgn(1, 1, kSW - 1, kSH - 1);
        FillRgn(sprite.dc, disc, patterned);
        DeleteObject(disc);
        DeleteObject(patterned);
        DeleteObject(pattern);
        const POINT hand[4] = {{20, 13}, {24 + n, 6}, {28 + n, 3}, {22 + n, 8}};
        BrushIn fill(sprite.dc, RGB(128, 128, 128));
        PenIn line(sprite.dc, 1, RGB(0, 0, 0));
        Polygon(sprite.dc, hand, 4);
    }

    void Blt(HDC d, int x, int y, int w, int h, HDC s, int sx, int sy, DWORD rop) {
        BitBlt(d, x, y, w, h, s, sx, sy, rop);
        // A pixel read makes the whole bitmap.
        if (look)
            for (const Canvas* c : {&back, &other, &comp, &sprite, &save, &mask, &inverse, &work}) c->At(0, 0);
    }
    void Blt(Canvas& d, Canvas& s, DWORD rop) { Blt(d.dc, 0, 0, d.width, d.height, s.dc, 0, 0, rop); }

    void Transparent(int x, int y) {
        Blt(save, sprite, SRCCOPY);
        SetBkColor(sprite.dc, kKey);
        Blt(mask, sprite, SRCCOPY);
        SetBkColor(sprite.dc, kWhite);
        Blt(inverse, mask, NOTSRCCOPY);
        Blt(work.dc, 0, 0, work.width, work.height, comp.dc, x, y, SRCCOPY);
        Blt(work, mask, SRCAND);
        Blt(sprite, inverse, SRCAND);
        Blt(work, sprite, SRCPAINT);
        Blt(comp.dc, x, y, work.width, work.height, work.dc, 0, 0, SRCCOPY);
        Blt(sprite, save, SRCCOPY);
    }

    // The step with the sprite's square at (x, y), of a side `side`, taken
    // from the background at (bx, by) (where it lies beneath, unless given).
    void Frame(int x, int y, int side = kSW + 2 * kMargin, int bx = -100, int by = -100) {
        if (bx == -100) bx = x, by = y;
        // What was drawn since the last step is presented.
        Present(gdi::TakeDirtyRects());
        const std::vector<uint32_t> before = pixels;
        Blt(comp.dc, 0, 0, side, side, from->dc, bx, by, SRCCOPY);
        Transparent(kMargin, kMargin);
        Blt(display, x, y, side, side, comp.dc, 0, 0, SRCCOPY);
        const gdi::RectList dirty = gdi::TakeDirtyRects();
        Present(dirty);
        uint64_t hash = 14695981039346656037u;
        for (int v = 0; v < kH; ++v)
            for (int u = 0; u < kW; ++u) hash = (hash ^ Shows(u, v)) * 1099511628211u;
        shown.push_back(hash);
        for (const RECT& r : dirty) dirtyArea += static_cast<size_t>(r.right - r.left) * (r.bottom - r.top);
        // With a display composing, the memory owes what it showed: what it
        // shows is compared instead.
        if (fake) return;
        for (int v = 0; v < kH; ++v)
            for (int u = 0; u < kW; ++u)
                if (before[static_cast<size_t>(v) * (kW + 3) + u] != At(u, v) && !gdi::RectsContain(dirty, u, v))
                    covered = false;
    }
    // Steps of (dx, dy) from (x, y), bouncing off the screen's edges beyond
    // the margin, as the saver moves.
    void Walk(int& x, int& y, int& dx, int& dy, int steps) {
        for (int i = 0; i < steps; ++i) {
            x += dx;
            y += dy;
            if (x > kW - kSW - kMargin || x < -kMargin) dx = -dx, x = std::clamp(x, -kMargin, kW - kSW - kMargin);
            if (y > kH - kSH - kMargin || y < -kMargin) dy = -dy, y = std::clamp(y, -kMargin, kH - kSH - kMargin);
            Frame(x, y);
        }
    }

    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> all(pixels.begin(), pixels.end());
        for (const Canvas* c : {&back, &other, &comp, &sprite, &save, &mask, &inverse, &work})
            for (int y = 0; y < c->height; ++y)
                for (int x = 0; x < c->width; ++x) all.push_back(c->At(x, y));
        return all;
    }
};

TEST(GdiCompose, StepsOntoTheScreenGiveTheStoredPixels) {
    constexpr int kW = ScreenScene::kW, kH = ScreenScene::kH;
    const struct {
        const char* name;
        void (*run)(ScreenScene&);
    } cases[] = {
        {"a walk with bounces at every edge",
         [](ScreenScene& s) { int x = 10, y = 8, dx = 2, dy = -2; s.Walk(x, y, dx, dy, 50); }},
        {"a new face between steps, then the old one again",
         [](ScreenScene& s) {
             int x = 4, y = 4, dx = 2, dy = 2;
             s.Walk(x, y, dx, dy, 3);
             s.Face(1);
             s.Walk(x, y, dx, dy, 2);
             s.Face(0);
             s.Walk(x, y, dx, dy, 2);
         }},
        {"the sprite drawn on in part and the background written between steps",
         [](ScreenScene& s) {
             int x = 40, y = 13, dx = -2, dy = 2;
             s.Walk(x, y, dx, dy, 2);
             SetPixel(s.sprite.dc, 5, 4, RGB(1, 2, 3));
             s.Walk(x, y, dx, dy, 2);
             SetPixel(s.back.dc, x + 4, y + 4, RGB(4, 5, 6));
             s.Walk(x, y, dx, dy, 2);
             PatBlt(s.back.dc, 0, 0, kW, kH, WHITENESS);
             s.Walk(x, y, dx, dy, 2);
             s.from = &s.other;
             s.Walk(x, y, dx, dy, 2);
         }},
        {"other drawing on the screen, over the square and beside it",
         [](ScreenScene& s) {
             int x = 22, y = 10, dx = 2, dy = 2;
             s.Walk(x, y, dx, dy, 2);
             SetPixel(s.display, x + 6, y + 6, RGB(7, 7, 7));
             s.Walk(x, y, dx, dy, 1);
             PatBlt(s.display, 0, y + 2, kW, 3, BLACKNESS);
             s.Walk(x, y, dx, dy, 1);
             PatBlt(s.display, 0, 0, 3, 3, WHITENESS);
             s.Walk(x, y, dx, dy, 2);
             BitBlt(s.display, x + 1, y, 30, 10, s.display, x, y + 1, SRCCOPY);
             s.Walk(x, y, dx, dy, 2);
         }},
        {"steps of other sizes, jumps, and a square of another side",
         [](ScreenScene& s) {
             s.Frame(5, 5);
             s.Frame(10, 4);
             s.Frame(9, 9);
             s.Frame(9, 9);
             s.Frame(50, 1);
             s.Frame(51, 2, 40);
             s.Frame(49, 0);
             s.Frame(-3, 56);
             s.Frame(-1, 58);
             s.Frame(80, 50);
             s.Frame(78, 48);
             s.Frame(30, 30, 47, 31, 30);
             s.Frame(32, 32, 47, 32, 32);
         }},
        // Cut at the background's edges, each square leaves some of the last
        // one's composition in place: it must hold what was composed there.
        {"squares cut at the background's edges",
         [](ScreenScene& s) {
             s.Frame(30, 40);
             s.Frame(32, 42);
             s.Frame(34, 44);
             s.Frame(36, 46);
             s.Frame(2, 20);
             s.Frame(0, 22);
             s.Frame(-2, 24);
         }},
        {"the screen clipped, the square partly outside the clip",
         [](ScreenScene& s) {
             int x = 8, y = 28, dx = 2, dy = -2;
             s.Walk(x, y, dx, dy, 2);
             gdi::SetDisplayDCClip(s.display, 0, 0, {RECT{0, 0, kW, 30}});
             s.Walk(x, y, dx, dy, 2);
             gdi::SetDisplayDCClip(s.display, 0, 0, {RECT{0, 0, 44, kH}, RECT{50, 0, kW, kH}});
             s.Walk(x, y, dx, dy, 2);
             gdi::SetDisplayDCClip(s.display, 0, 0, {RECT{0, 0, kW, kH}});
             s.Walk(x, y, dx, dy, 2);
         }},
        {"another screen attached between steps",
         [](ScreenScene& s) {
             int x = 8, y = 8, dx = 2, dy = 2;
             s.Walk(x, y, dx, dy, 2);
             // All of it presented, then a screen of other pixels.
             gdi::ReadyToPresent({RECT{0, 0, kW, kH}});
             std::fill(s.pixels.begin(), s.pixels.end(), 0x010203);
             s.Attach();
             s.Present({RECT{0, 0, kW, kH}});
             s.Walk(x, y, dx, dy, 2);
         }},
        // As the sdl host does when its window's surface goes: the pixels
        // carried over as they are, what the display composed not among
        // them; GDI writes that into the new place as it takes it.
        {"another screen attached between steps, holding the last one's pixels",
         [](ScreenScene& s) {
             int x = 8, y = 8, dx = 2, dy = 2;
             s.Walk(x, y, dx, dy, 3);
             s.Attach();
             if (s.fake) s.fake->Present({RECT{0, 0, kW, kH}}, s.pixels.data(), kW + 3);
             s.Walk(x, y, dx, dy, 2);
         }},
        // The strips a step leaves behind are owed as the background's
        // pixels until something reads or draws there.
        {"the screen read and drawn on where the square was",
         [](ScreenScene& s) {
             int x = 30, y = 40, dx = 2, dy = -2;
             s.Walk(x, y, dx, dy, 6);
             PatBlt(s.display, 34, 76, 5, 4, BLACKNESS);
             s.Walk(x, y, dx, dy, 3);
             Canvas copy{14, 14};
             BitBlt(copy.dc, 0, 0, 14, 14, s.display, 27, 43, SRCCOPY);
             s.Walk(x, y, dx, dy, 1);
             BitBlt(s.display, 31, 75, 14, 14, copy.dc, 0, 0, SRCCOPY);
             SetPixel(s.display, 2, 2, GetPixel(s.display, 31, 80));
             s.Walk(x, y, dx, dy, 30);
             SetPixel(s.display, 3, 3, GetPixel(s.display, 29, 20));
             s.Walk(x, y, dx, dy, 2);
         }},
        {"the screen read while its memory owes the square",
         [](ScreenScene& s) {
             int x = 30, y = 20, dx = 2, dy = -2;
             s.Walk(x, y, dx, dy, 3);
             Canvas copy{20, 20};
             BitBlt(copy.dc, 0, 0, 20, 20, s.display, x + 10, y + 5, SRCCOPY);
             BitBlt(s.display, 0, 0, 20, 20, copy.dc, 0, 0, SRCCOPY);
             s.Walk(x, y, dx, dy, 1);
             SetPixel(s.display, 1, 1, GetPixel(s.display, x + 12, y + 12));
             s.Walk(x, y, dx, dy, 2);
         }},
    };
    // The face of few colours is kept a byte a pixel (compose/runs.h); a
    // background row of one colour is filled, not read.
    const struct {
        bool few, banded;
    } kinds[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& kind : kinds) {
        const bool few = kind.few, banded = kind.banded;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(few ? "few colours" : "many colours");
            SCOPED_TRACE(banded ? "a background of one colour a row, but some" : "a background of no plain row");
            const auto run = [&](bool deferred, bool look) {
                gdi::compose::SetDeferral(deferred);
                ScreenScene s(few, nullptr, banded);
                s.look = look;
                c.run(s);
                gdi::compose::SetDeferral(true);
                EXPECT_TRUE(s.covered) << "a changed pixel lies outside the rectangles handed to the host";
                std::vector<COLORREF> all = s.Pixels();
                all.insert(all.end(), s.shown.begin(), s.shown.end());
                return std::make_pair(all, s.dirtyArea);
            };
            const auto described = run(true, false), stored = run(true, true), plain = run(false, false);
            // Every bitmap in the end, and the screen after every step.
            EXPECT_TRUE(described.first == stored.first) << "pixels differ from the chain looked at after every step";
            EXPECT_TRUE(described.first == plain.first) << "pixels differ from the chain with nothing deferred";
            // A display composing the squares shows the same after every
            // step, and the memory holds the same once the host reads it;
            // so when the display fails along the way.
            const struct {
                int showFails, uploadFails;
                const char* name;
            } displays[] = {{-1, -1, "composed by the display"},
                            {2, -1, "composed by the display, until it fails"},
                            {-1, 2, "composed by the display, until an upload fails"}};
            for (const auto& d : displays) {
                SCOPED_TRACE(d.name);
                FakeDisplay fake(kW, kH);
                fake.failAfter = d.showFails;
                fake.failUploadAfter = d.uploadFails;
                std::vector<COLORREF> accelerated;
                {
                    ScreenScene s(few, &fake, banded);
                    c.run(s);
                    gdi::ReadyToPresent({RECT{0, 0, kW, kH}});
                    accelerated = s.Pixels();
                    accelerated.insert(accelerated.end(), s.shown.begin(), s.shown.end());
                }
                EXPECT_TRUE(accelerated == described.first) << "the display or the memory differ from the chain written";
                if (gdi::compose::Deferring()) {
                    EXPECT_GT(fake.showings, 0) << "the display composed nothing";
                }
            }
            if (gdi::compose::Deferring()) {
                EXPECT_LT(described.second, plain.second) << "the steps wrote no less than whole squares";
            }
            EXPECT_TRUE(CountsAreZero());
        }
    }
}

// A new face of the same size goes to the display as what changed: the
// last face's pixels come with it, and only the rows that differ are new.
TEST(GdiCompose, ANewFaceIsGivenWithTheLastOne) {
    if (!gdi::compose::Deferring()) GTEST_SKIP() << "nothing is deferred: the display composes nothing";
    FakeDisplay fake(ScreenScene::kW, ScreenScene::kH);
    ScreenScene s(false, &fake);
    int x = 20, y = 20, dx = 2, dy = 2;
    s.Walk(x, y, dx, dy, 2);
    ASSERT_EQ(fake.changedOnly, 0);
    const int rows = fake.rowsTaken;
    SetPixel(s.sprite.dc, 20, 13, RGB(1, 2, 3));
    s.Walk(x, y, dx, dy, 2);
    EXPECT_EQ(fake.changedOnly, 1);
    EXPECT_EQ(fake.rowsTaken - rows, 1) << "rows sent that did not change";
}

// A face drawn anew with shapes as the last one was: the display is told
// which rows were drawn as before (the fake holds that they are the same)
// and compares only the others.
TEST(GdiCompose, ANewFaceOfShapesSaysWhichRowsStayed) {
    if (!gdi::compose::Deferring()) GTEST_SKIP() << "nothing is deferred: the display composes nothing";
    FakeDisplay fake(ScreenScene::kW, ScreenScene::kH);
    ScreenScene s(false, &fake);
    int x = 20, y = 20, dx = 2, dy = 2;
    s.ShapeFace(0);
    s.Walk(x, y, dx, dy, 2);
    // The same face again: every row known.
    s.ShapeFace(0);
    s.Walk(x, y, dx, dy, 2);
    EXPECT_EQ(fake.rowsKnown, ScreenScene::kSH);
    // The hand moved: only the rows it covers, then or now, are not known.
    const int known = fake.rowsKnown, taken = fake.rowsTaken;
    s.ShapeFace(2);
    s.Walk(x, y, dx, dy, 2);
    EXPECT_GE(fake.rowsKnown - known, ScreenScene::kSH - 11) << "rows 3 to 13 hold the hand";
    EXPECT_LT(fake.rowsKnown - known, ScreenScene::kSH);
    EXPECT_GT(fake.rowsTaken, taken);
    EXPECT_LE(fake.rowsTaken - taken, 11);
}

// Which rows of a store are one pixel value: found when asked, kept while the
// store stays as it is, found anew once it is written.
TEST(GdiCompose, PlainRowsOfAStore) {
    constexpr int kWidth = 37, kHeight = 6;
    constexpr size_t kStride = (kWidth + 3) * 4;  // room beyond each row
    gdi::PixelStore store(gdi::AcquirePixels(kStride * kHeight));
    const auto row = [&](int y) { return reinterpret_cast<uint32_t*>(store.block.data + y * kStride); };
    for (int y = 0; y < kHeight; ++y) std::fill_n(row(y), kWidth + 3, 0x00102030u + static_cast<uint32_t>(y));
    row(1)[kWidth - 1] = 0x00102039u;  // the last pixel differs
    row(2)[0] = 0x01102032u;           // the first, in its top byte only
    row(3)[kWidth] = 0x00FFFFFFu;      // beyond the row: still plain
    const auto plain = [&](int y, int width = 0) {
        uint32_t pixel = 0;
        const bool found = gdi::compose::PlainRow(store, kStride, width ? width : kWidth, kHeight, y, pixel);
        return found ? static_cast<int64_t>(pixel) : -1;
    };
    const int64_t expected[kHeight] = {0x102030, -1, -1, 0x102033, 0x102034, 0x102035};
    for (int y = 0; y < kHeight; ++y) EXPECT_EQ(plain(y), expected[y]) << "row " << y;
    // Kept: a pixel changed without the store being told is not seen.
    row(4)[3] = 0;
    EXPECT_EQ(plain(4), 0x102034);
    // Asked over fewer pixels, the rows are looked at anew.
    EXPECT_EQ(plain(1, kWidth - 1), 0x102031);
    EXPECT_EQ(plain(4, 3), 0x102034);
    // Written: found anew, plain rows made mixed and mixed ones plain.
    gdi::compose::Changed(store);
    row(0)[5] = 7;
    row(1)[kWidth - 1] = 0x00102031u;
    EXPECT_EQ(plain(0), -1);
    EXPECT_EQ(plain(1), 0x102031);
    EXPECT_EQ(plain(4), -1);
    EXPECT_EQ(plain(5), 0x102035);
    // Rows outside the store are never plain.
    EXPECT_EQ(plain(-1), -1);
    EXPECT_EQ(plain(kHeight), -1);
}

// Large pixel memory goes round a pool: a bitmap freed gives its block to the
// next of its size, which keeps the pages of one written block and starts
// from zero pages otherwise.  Whatever the last bitmaps did (written, a view
// that never needed its own pixels, a view written into), new ones start black.
TEST(GdiCompose, LargeBitmapsStartBlackWhateverTheLastOnesDid) {
    constexpr int kW = 900, kH = 800;  // more than a huge page of pixels
    struct Bare {
        HDC dc = CreateCompatibleDC(0);
        HBITMAP bitmap = CreateBitmap(kW, kH, 1, 32, nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        ~Bare() {
            SelectObject(dc, previous);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
        int Lit() const {
            int lit = 0;
            for (int y = 0; y < kH; y += 7)
                for (int x = 0; x < kW; x += 5) lit += GetPixel(dc, x, y) != 0;
            return lit + (GetPixel(dc, kW - 1, kH - 1) != 0);
        }
    };
    const auto expectBlack = [](const char* after) {
        Bare a, b, c;
        EXPECT_EQ(a.Lit() + b.Lit() + c.Lit(), 0) << "a new bitmap shows pixels after " << after;
    };
    {
        Canvas one{kW, kH}, two{kW, kH}, three{kW, kH, 32, RGB(9, 8, 7)};
    }
    expectBlack("written bitmaps");
    {
        Canvas dest{kW, kH, 32, RGB(200, 100, 50)};
        Bare view, written;
        BitBlt(view.dc, 0, 0, kW, kH, dest.dc, 0, 0, SRCCOPY);
        BitBlt(written.dc, 0, 0, kW, kH, dest.dc, 0, 0, SRCCOPY);
        SetPixel(written.dc, 3, 3, RGB(1, 2, 3));
    }
    expectBlack("views");
    EXPECT_TRUE(CountsAreZero());
}
