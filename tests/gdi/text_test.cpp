// Fonts, text output and DrawText.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "canvas.h"
#include "gdi/font.h"

namespace {

// Text is drawn or measured through GDI calls on memory DCs and canvases, then checked by reading
// metrics, counting coloured pixels or comparing whole pictures. Fonts come from SansSerif and are
// held by FontIn, which keeps one selected for a scope and destroys it at the end. A FontIn must
// therefore be declared after the canvas or DC it uses, so that it goes first. Several checks rely
// on a new canvas being white. The pixel figures, such as the 13-row line, hold for the small
// dialog font and change with the font files.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// CreateFont reads a negative height as the character height and a positive one as the full cell,
// so -11 and 13 can lead to the same 13-row font. The caller owns the returned handle.
HFONT SansSerif(int height, const char* face = "MS Sans Serif") {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// Takes ownership of the font. The destructor puts the old font back before deleting, because a
// font should not be deleted while a DC still has it selected. A copy would delete the same handle
// twice.
struct FontIn {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    FontIn(HDC d, HFONT f) : dc(d), font(f) { old = SelectObject(dc, font); }
    ~FontIn() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
};

TEST(GdiText, DialogFontMetrics) {
    struct Case {
        const char* face;
        int height;
    } cases[] = {{"MS Sans Serif", -11}, {"MS Sans Serif", 13}, {"Helv", -11}, {"helv", -11}};
    for (const Case& c : cases) {
        HDC dc = CreateCompatibleDC(0);
        {
            // The inner block ends the font's life before DeleteDC; otherwise the destructor would
            // select into a deleted DC.
            FontIn font(dc, SansSerif(c.height, c.face));
            TEXTMETRIC tm{};
            ASSERT_TRUE(GetTextMetrics(dc, &tm));
            EXPECT_EQ(tm.tmHeight, 13) << c.face << " " << c.height;
            EXPECT_EQ(tm.tmAveCharWidth, 5) << c.face << " " << c.height;
            EXPECT_EQ(tm.tmAscent, 11) << c.face << " " << c.height;
            EXPECT_EQ(HIWORD(GetTextExtent(dc, "Abbrechen", 9)), 13);
        }
        DeleteDC(dc);
    }
    // Larger sizes come from the same family.
    HDC dc = CreateCompatibleDC(0);
    {
        FontIn font(dc, SansSerif(-13));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, 16);
    }
    DeleteDC(dc);
    // This has to come after the last DeleteDC, when the fonts and DCs made above are gone.
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiText, SystemFontIsBoldAndSixteenPixelsHigh) {
    HDC dc = CreateCompatibleDC(0);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));  // a fresh DC holds the system font
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // 5 is the average width expected of the dialog font in DialogFontMetrics.
    EXPECT_GT(tm.tmAveCharWidth, 5);
    DeleteDC(dc);
}

// Every character of the code page shows (all but the blanks), and the
// German letters each have a glyph of their own.
TEST(GdiText, EveryCodePageCharacterRenders) {
    Canvas canvas(20, 16);
    FontIn font(canvas.dc, SansSerif(-11));
    std::set<std::vector<std::string>> german;
    for (int c = 0x21; c <= 0xFF; ++c) {
        if (c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D || c == 0xA0 ||
            c == 0xAD) {
            continue;  // no visible glyph in the code page
        }
        RECT all{0, 0, 20, 16};
        // Wiping the canvas keeps the previous character's ink from satisfying the count or
        // spoiling the picture.
        FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        char text[2] = {static_cast<char>(c), 0};
        TextOut(canvas.dc, 2, 1, text, 1);
        ASSERT_GT(canvas.Count(kBlack), 0) << "character 0x" << std::hex << c;
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // 'a' of "aou" would become part of \xDC. strchr converts c to char, so codes above 0x7F
        // match even where char is signed.
        if (std::strchr("\xE4\xF6\xFC\xDF\xC4\xD6\xDC" "aou", c)) german.insert(canvas.Picture(kBlack));
    }
    // Seven German letters plus a, o and u make ten. The set merges equal pictures, so an umlaut
    // drawn as its base letter would lower the size.
    EXPECT_EQ(german.size(), 10u);
}

TEST(GdiText, BackgroundModes) {
    Canvas canvas(40, 16);
    FontIn font(canvas.dc, SansSerif(-11));
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    TextOut(canvas.dc, 0, 0, "Hi", 2);
    int width = LOWORD(GetTextExtent(canvas.dc, "Hi", 2));
    // In the default opaque mode text fills its whole cell, so background and ink pixels together
    // cover the measured width times 13 rows.
    EXPECT_EQ(canvas.Count(RGB(0, 0, 255)) + canvas.Count(RGB(255, 0, 0)), width * 13);
    RECT all{0, 0, 40, 16};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "Hi", 2);
    EXPECT_EQ(canvas.Count(RGB(0, 0, 255)), 0);
    EXPECT_GT(canvas.Count(RGB(255, 0, 0)), 10);
}

TEST(GdiText, DrawTextLayout) {
    Canvas canvas(120, 60);
    FontIn font(canvas.dc, SansSerif(-11));
    const int w = LOWORD(GetTextExtent(canvas.dc, "Sekundenzeiger", 14));
    // A right of -1 means the width is not checked for that case.
    struct Case {
        const char* text;
        UINT format;
        int width;   // of the rectangle given
        int right;   // what DT_CALCRECT makes of it
        int bottom;
    } cases[] = {
        {"Sekundenzeiger", DT_SINGLELINE, 120, w, 13},
        {"Sekundenzeiger\nSekundenzeiger", 0, 120, w, 26},
        {"Sekundenzeiger\r\nSekundenzeiger", DT_SINGLELINE, 120, -1, 13},
        {"Sekundenzeiger Sekundenzeiger", DT_WORDBREAK, w + 10, w, 26},
        {"Sekundenzeiger Sekundenzeiger", 0, w + 10, -1, 13},
        {"&Kennwort", DT_SINGLELINE, 120, LOWORD(GetTextExtent(canvas.dc, "Kennwort", 8)), 13},
        {"&Kennwort", DT_SINGLELINE | DT_NOPREFIX, 120, LOWORD(GetTextExtent(canvas.dc, "&Kennwort", 9)), 13},
        {"A&&B", DT_SINGLELINE, 120, LOWORD(GetTextExtent(canvas.dc, "A&B", 3)), 13},
        {"", 0, 120, 0, 13},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, c.width, 60};
        // DT_CALCRECT measures without drawing and writes the result into r. With a width of w +
        // 10 the second "Sekundenzeiger" does not fit, so DT_WORDBREAK gives two lines, 2 * 13 =
        // 26, and right shrinks to w; without the flag the text stays on one line of 13.
        int height = DrawText(canvas.dc, c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(height, c.bottom) << c.text;
        EXPECT_EQ(r.bottom, c.bottom) << c.text;
        if (c.right >= 0) {
            EXPECT_EQ(r.right, c.right) << c.text;
        }
    }
}

TEST(GdiText, DrawTextPlacesAndUnderlines) {
    Canvas canvas(100, 40);
    FontIn font(canvas.dc, SansSerif(-11));
    RECT r{0, 0, 100, 40};
    DrawText(canvas.dc, "OK", 2, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The bounds start inside out, so the first black pixel sets all four.
    int left = 100, right = 0, top = 40, bottom = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.At(x, y) == kBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Compares the left and right margins: ink in columns 40 to 58 leaves 40 and 41, a difference
    // of 1. The vertical tolerance is wider because the 13-row cell is what gets centred, and
    // capitals leave its descent rows empty.
    EXPECT_LE(std::abs(left - (99 - right)), 2);
    EXPECT_LE(std::abs(top - (39 - bottom)), 4);

    // The prefixed letter is underlined on the row below the baseline.
    Canvas plain(60, 16), prefixed(60, 16);
    FontIn a(plain.dc, SansSerif(-11)), b(prefixed.dc, SansSerif(-11));
    RECT p{0, 0, 60, 16};
    DrawText(plain.dc, "Kenn", -1, &p, DT_SINGLELINE);
    DrawText(prefixed.dc, "&Kenn", -1, &p, DT_SINGLELINE);
    int kWidth = LOWORD(GetTextExtent(plain.dc, "K", 1));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Row 12 is the last of the 13-row cell. Outside the underlined stretch both canvases
            // must match, which also shows that the '&' took up no space.
            bool underline = y == 12 && x < kWidth;
            if (!underline) {
                ASSERT_EQ(plain.At(x, y), prefixed.At(x, y)) << x << "," << y;
            }
        }
    }
    int under = 0;
    for (int x = 0; x < kWidth; ++x) under += prefixed.At(x, 12) == kBlack;
    EXPECT_GE(under, kWidth - 1);
    // Clipped to the rectangle unless told otherwise.
    Canvas clip(60, 16);
    FontIn c(clip.dc, SansSerif(-11));
    // Six columns are too few for four W's, so any ink from column 6 on would have escaped the
    // rectangle.
    RECT small{0, 0, 6, 16};
    DrawText(clip.dc, "WWWW", -1, &small, DT_SINGLELINE);
    for (int y = 0; y < 16; ++y)
        for (int x = 6; x < 60; ++x) ASSERT_EQ(clip.At(x, y), kWhite);
}

TEST(GdiText, DrawTextIgnoresTheDcsAlignmentAndKeepsItsState) {
    // DrawText lays out from the rectangle's corner whatever the DC's text
    // alignment, and leaves alignment and colours as it found them.
    Canvas plain(60, 16), aligned(60, 16);
    FontIn a(plain.dc, SansSerif(-11)), b(aligned.dc, SansSerif(-11));
    // If these flags reached the output, centring, the baseline or the current position would
    // shift the text and the pictures would differ.
    SetTextAlign(aligned.dc, TA_BASELINE | TA_CENTER | TA_UPDATECP);
    RECT p{0, 0, 60, 16};
    DrawText(plain.dc, "&Kenn\tw", -1, &p, DT_SINGLELINE | DT_EXPANDTABS);
    DrawText(aligned.dc, "&Kenn\tw", -1, &p, DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(plain.Picture(kBlack), aligned.Picture(kBlack));
    EXPECT_EQ(GetTextAlign(aligned.dc), UINT(TA_BASELINE | TA_CENTER | TA_UPDATECP));
    EXPECT_EQ(GetBkColor(plain.dc), kWhite);
    // Character spacing widens the measured and the drawn text alike.
    RECT calc{0, 0, 200, 16};
    // The comma operator makes DrawText fill calc before calc.right is read.
    int narrow = (DrawText(plain.dc, "Kenn", -1, &calc, DT_CALCRECT | DT_SINGLELINE), calc.right);
    SetTextCharacterExtra(plain.dc, 2);
    EXPECT_EQ(GetTextCharacterExtra(plain.dc), 2);
    DrawText(plain.dc, "Kenn", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The extra space follows all four characters, the last included, so the width grows by 8.
    EXPECT_EQ(calc.right, narrow + 4 * 2);
}

TEST(GdiText, GrayStringPaintsEveryOtherPixelOfTheTextAndFreesItsObjects) {
    Canvas full(40, 16), gray(40, 16);
    FontIn a(full.dc, SansSerif(-11)), b(gray.dc, SansSerif(-11));
    TextOut(full.dc, 0, 0, "Wer", 3);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Taken after the brush and both fonts exist, so a difference afterwards can only come from
    // GrayString.
    const gdi::Counts before = gdi::LiveCounts();
    // With no callback the LPARAM is the text itself, and zero width and height leave the size to
    // be measured.
    EXPECT_TRUE(GrayString(gray.dc, red, nullptr, LPARAM("Wer"), 3, 0, 0, 0, 0));
    EXPECT_EQ(gdi::LiveCounts().bitmap, before.bitmap);
    EXPECT_EQ(gdi::LiveCounts().dc, before.dc);
    DeleteObject(red);
    int text = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inText = full.At(x, y) == kBlack;
            text += inText;
            // Text pixels survive where x + y is even: (4, 2) turns red, while (4, 3) stays white
            // even inside a letter.
            COLORREF want = inText && (x + y) % 2 == 0 ? RGB(255, 0, 0) : kWhite;
            ASSERT_EQ(gray.At(x, y), want) << x << "," << y;
        }
    EXPECT_GT(text, 20);
    EXPECT_FALSE(GrayString(0x7777, 0, nullptr, LPARAM("x"), 1, 0, 0, 0, 0));
}

TEST(GdiText, OutlineFallbackWhenTheBitmapFontIsMissing) {
    // The setting outlasts this test, so the last line must restore it. The checks between are
    // EXPECTs, which do not return early and skip that.
    gdi::SetFontDirectory("/nonexistent");
    HDC dc = CreateCompatibleDC(0);
    {
        FontIn font(dc, SansSerif(-11));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // A range, since an outline font need not reproduce the bitmap font's 13 rows exactly.
        EXPECT_GE(tm.tmHeight, 11);
        EXPECT_LE(tm.tmHeight, 15);
        EXPECT_GT(LOWORD(GetTextExtent(dc, "\xFC", 1)), 0);
    }
    DeleteDC(dc);
    gdi::SetFontDirectory("/usr/share/wine/fonts");
}

}  // namespace
