// StretchBlt: the stretch modes decide what a shrink makes of the pixels it
// drops; growing repeats pixels whatever the mode; negative sizes mirror.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A row of '#' (black) and '.' (white) pixels.
void Paint(Canvas& c, int y, const std::string& row) {
    for (int x = 0; x < static_cast<int>(row.size()); ++x) SetPixel(c.dc, x, y, row[x] == '#' ? kBlack : kWhite);
}
std::string Read(const Canvas& c, int y, int n) {
    std::string row;
    for (int x = 0; x < n; ++x) row += c.At(x, y) == kBlack ? '#' : c.At(x, y) == kWhite ? '.' : '?';
    return row;
}

TEST(GdiStretch, ShrinkingCombinesWhatItDropsAsTheModeSays) {
    struct Case {
        int bitsPixel;
        int mode;
        const char* source;
        int width;
        const char* want;
    } cases[] = {
        // Pairs: (#.) (..) (..) (##) (.#)
        {32, BLACKONWHITE, "#.....##.#", 5, "#..##"},
        {32, WHITEONBLACK, "#.....##.#", 5, "...#."},
        {32, COLORONCOLOR, "#.....##.#", 5, "#..#."},
        {1, BLACKONWHITE, "#.....##.#", 5, "#..##"},
        {1, WHITEONBLACK, "#.....##.#", 5, "...#."},
        {1, COLORONCOLOR, "#.....##.#", 5, "#..#."},
        // Thirds: (..#) (...) (...) (...), and (##.) (###) (###) (#..).
        {32, BLACKONWHITE, "..#.........", 4, "#..."},
        {32, COLORONCOLOR, "..#.........", 4, "...."},
        {32, WHITEONBLACK, "##.#######..", 4, ".##."},
        // Growing: every mode repeats.
        {32, BLACKONWHITE, "#.#", 6, "##..##"},
        {32, WHITEONBLACK, "#.#", 6, "##..##"},
        {32, COLORONCOLOR, "#.#", 6, "##..##"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.width << ", " << c.bitsPixel << " bits, mode "
                                        << c.mode);
        Canvas source(12, 2, c.bitsPixel), dest(11, 2, 32);
        Paint(source, 0, c.source);
        // What the blit does not reach is black: the rest of the row.
        Paint(dest, 0, std::string(c.width, '.') + std::string(11 - c.width, '#'));
        EXPECT_EQ(SetStretchBltMode(dest.dc, c.mode), BLACKONWHITE);
        EXPECT_EQ(GetStretchBltMode(dest.dc), c.mode);
        EXPECT_TRUE(StretchBlt(dest.dc, 0, 0, c.width, 1, source.dc, 0, 0, static_cast<int>(std::string(c.source).size()),
                               1, SRCCOPY));
        EXPECT_EQ(Read(dest, 0, 11), c.want + std::string(11 - c.width, '#'));
    }
    EXPECT_TRUE(CountsAreZero());
}

// Rows combine as columns do, and mirrored shrinks combine the same groups.
TEST(GdiStretch, RowsCombineAndMirrorsKeepTheGroups) {
    Canvas source(4, 4), dest(2, 2);
    // Column 0 has one black pixel in rows 0-1, column 3 in rows 2-3.
    SetPixel(source.dc, 0, 1, kBlack);
    SetPixel(source.dc, 3, 2, kBlack);
    StretchBlt(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(Read(dest, 0, 2), "#.");
    EXPECT_EQ(Read(dest, 1, 2), ".#");
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    StretchBlt(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 4, 4, SRCCOPY);
    // Pixels (0, 0), (2, 0), (0, 2) and (2, 2) alone: all white.
    EXPECT_EQ(Read(dest, 0, 2), "..");
    EXPECT_EQ(Read(dest, 1, 2), "..");
    SetStretchBltMode(dest.dc, BLACKONWHITE);
    StretchBlt(dest.dc, 1, 1, -2, -2, source.dc, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(Read(dest, 0, 2), "#.");
    EXPECT_EQ(Read(dest, 1, 2), ".#");
    EXPECT_EQ(SetStretchBltMode(dest.dc, 0), 0);
    EXPECT_EQ(SetStretchBltMode(dest.dc, 4), 0);
    EXPECT_EQ(GetStretchBltMode(dest.dc), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(0, BLACKONWHITE), 0);
    // Grown far past the bitmap: only what shows is sampled, the rest costs
    // nothing; each shown pixel stands for source pixel (0, 0).
    SetPixel(source.dc, 0, 0, kBlack);
    Canvas small(3, 3);
    EXPECT_TRUE(StretchBlt(small.dc, 0, 0, 30000, 30000, source.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(small.Count(kBlack), 9);
}

}  // namespace
