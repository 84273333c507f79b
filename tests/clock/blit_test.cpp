// BlitTransparent: the key colour leaves the destination alone, everything
// else is copied, the bitmap comes back unchanged, nothing stays behind.
#include "face_fixture.h"

namespace {

// Each test here paints a small sprite, copies it with BlitTransparent onto a destination of a
// known colour and compares every destination pixel with a value worked out separately. The 64 x
// 48 destination stays selected in its own context for the whole test. The 16 x 8 sprite is
// selected only for as long as it is painted or read, because GDI lets a bitmap sit in one memory
// context at a time and the blit needs it free. Object counts taken around a call show whether it
// left anything behind.
class Blit : public ScreenFixture {
protected:
    static constexpr COLORREF kKey = RGB(0, 255, 0);
    static constexpr COLORREF kBackground = RGB(0, 0, 200);

    void SetUp() override {
        // The base goes first: it makes screenDC_, which the bitmaps and the context below are
        // created from.
        ScreenFixture::SetUp();
        destination_ = ScreenBitmap(64, 48);
        destinationDC_ = CreateCompatibleDC(screenDC_);
        previous_ = (HBITMAP)SelectObject(destinationDC_, destination_);
        HBRUSH brush = CreateSolidBrush(kBackground);
        RECT all = {0, 0, 64, 48};
        FillRect(destinationDC_, &all, brush);
        DeleteObject(brush);
        sprite_ = ScreenBitmap(16, 8);
        before_ = gdi::LiveCounts();
    }
    void TearDown() override {
        // A bitmap can't be deleted while a context holds it, so the old one goes back in before
        // the context and the destination are deleted. The base comes last, since it releases the
        // screen context.
        SelectObject(destinationDC_, previous_);
        DeleteDC(destinationDC_);
        DeleteObject(destination_);
        DeleteObject(sprite_);
        ScreenFixture::TearDown();
    }
    // The sprite: column x has colour(x, y).
    template <typename F> void PaintSprite(F colour) {
        HDC dc = CreateCompatibleDC(screenDC_);
        HBITMAP old = (HBITMAP)SelectObject(dc, sprite_);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++) SetPixel(dc, x, y, colour(x, y));
        // Takes the sprite out of this context again, otherwise neither SpritePixels nor the blit
        // could select it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    std::vector<COLORREF> SpritePixels() {
        BitmapReader at(sprite_);
        std::vector<COLORREF> all;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++) all.push_back(at(x, y));
        return all;
    }

    HBITMAP destination_ = 0, previous_ = 0, sprite_ = 0;
    HDC destinationDC_ = 0;
};

COLORREF Mixed(int x, int y) {
    // Every third diagonal is key: (1, 2) sums to 3 and gives the key, (1, 1) gives RGB(10, 20,
    // 254). The other pixels can't match the key by chance, as their blue stays between 240 and
    // 255 and the key's is 0.
    return (x + y) % 3 == 0 ? RGB(0, 255, 0) : RGB(10 * x, 20 * y, 255 - x);
}

TEST_F(Blit, KeyPixelsLeaveTheDestination) {
    const struct { const char* name; COLORREF (*colour)(int, int); int x, y; } cases[] = {
        {"all key", [](int, int) { return RGB(0, 255, 0); }, 10, 10},
        {"no key", [](int x, int y) { return RGB(x * 16, y * 32, 7); }, 10, 10},
        {"white counts as a colour", [](int, int) { return RGB(255, 255, 255); }, 0, 0},
        {"mixed", Mixed, 30, 20},
        {"mixed, partly off the left and top", Mixed, -6, -3},
        {"mixed, partly off the right and bottom", Mixed, 56, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT all = {0, 0, 64, 48};
        // Wipes what the previous case drew, so that each case starts from plain background.
        HBRUSH brush = CreateSolidBrush(kBackground);
        FillRect(destinationDC_, &all, brush);
        DeleteObject(brush);
        PaintSprite(c.colour);
        std::vector<COLORREF> sprite = SpritePixels();
        // Counted after the brush and the reader's context are gone, so a difference later can
        // only come from the blit or from reading the sprite again.
        gdi::Counts counts = gdi::LiveCounts();

        BlitTransparent(destinationDC_, sprite_, (SHORT)c.x, (SHORT)c.y, kKey);

        EXPECT_TRUE(SameCounts(counts, gdi::LiveCounts())) << "objects left behind";
        EXPECT_EQ(sprite, SpritePixels()) << "the bitmap changed";
        int wrong = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                // Maps a destination pixel back to the sprite. With the sprite at (-6, -3), pixel
                // (0, 0) shows sprite pixel (6, 3); at (56, 44) only columns 0 to 7 and rows 0 to
                // 3 land inside.
                int sx = x - c.x, sy = y - c.y;
                COLORREF want = kBackground;
                if (sx >= 0 && sx < 16 && sy >= 0 && sy < 8 && c.colour(sx, sy) != kKey)
                    want = c.colour(sx, sy);
                // Adds 1 per wrong pixel, so a bad blit gives one failure with a count and not up
                // to 3072 messages.
                wrong += GetPixel(destinationDC_, x, y) != want;
            }
        EXPECT_EQ(0, wrong);
    }
}

TEST_F(Blit, WhiteKeyCopiesTheLetteringWhole) {
    // The lettering has no white, so a white key copies all of it.
    HBITMAP lettering = LoadBitmap(SaverInstance, "SCHRIFTZUG");
    ASSERT_NE(0, lettering);
    // Larger than the 138 x 18 lettering, which at (5, 6) covers columns 5 to 142 and rows 6 to
    // 23, so a border remains to be checked.
    HBITMAP wide = ScreenBitmap(160, 30);
    HDC dc = CreateCompatibleDC(screenDC_);
    HBITMAP old = (HBITMAP)SelectObject(dc, wide);
    RECT all = {0, 0, 160, 30};
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    BlitTransparent(dc, lettering, 5, 6, RGB(255, 255, 255));
    {
        BitmapReader art(lettering);
        int wrong = 0;
        for (int y = 0; y < 18; y++)
            for (int x = 0; x < 138; x++) wrong += GetPixel(dc, 5 + x, 6 + y) != art(x, y);
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 4, 6));
        // 5 + 138 = 143 is the first column right of the lettering; with column 4 it shows that
        // the copy doesn't spill over its sides.
        EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 143, 6));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(wide);
    DeleteObject(lettering);
}

}  // namespace

namespace {

// Leaves a pattern on the stack where the next call's locals will lie.
__attribute__((noinline)) void SoilTheStack() {
    // Volatile keeps the compiler from dropping stores that nothing reads.
    volatile unsigned char junk[4096];
    // With every byte 1, a local that is never set reads as a plausible positive size, for
    // instance 257 as a SHORT, and not as a harmless 0.
    for (size_t i = 0; i < sizeof junk; i++) junk[i] = 0x01;
}

TEST_F(Blit, AMissingBitmapDrawsNothing) {
    // A bitmap that could not be made has no size: whatever lies on the
    // stack, nothing is copied and nothing is left behind.
    gdi::Counts counts = gdi::LiveCounts();
    // Has to come directly before the blit, since any call in between could overwrite the pattern.
    SoilTheStack();
    BlitTransparent(destinationDC_, 0, 10, 10, kKey);
    EXPECT_TRUE(SameCounts(counts, gdi::LiveCounts())) << "objects left behind";
    int wrong = 0;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) wrong += GetPixel(destinationDC_, x, y) != kBackground;
    EXPECT_EQ(0, wrong);
}

}  // namespace
