// Pen styles: the dash patterns of 1-pixel pens, the gaps in the background
// colour when the background mode is opaque, and the inside frame.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Row y of the canvas: '#' pen, '-' background colour, '.' untouched.
std::string Row(const Canvas& c, int y) {
    std::string row;
    for (int x = 0; x < c.width; ++x) {
        COLORREF v = c.At(x, y);
        row += v == kBlack ? '#' : v == kBlue ? '-' : '.';
    }
    return row;
}

TEST(GdiPens, StylesDrawTheirPatternFromTheStartPoint) {
    struct Case {
        int style;
        const char* pattern;  // 30 pixels from x = 0
    } cases[] = {
        {PS_SOLID, "##############################"},
        {PS_DASH, "##################------######"},
        {PS_DOT, "###---###---###---###---###---"},
        {PS_DASHDOT, "#########------###------######"},
        {PS_DASHDOTDOT, "#########---###---###---######"},
        {PS_INSIDEFRAME, "##############################"},
    };
    for (const Case& c : cases) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << (mode == OPAQUE ? ", opaque" : ", transparent"));
            Canvas canvas(31, 3);
            SetBkColor(canvas.dc, kBlue);
            SetBkMode(canvas.dc, mode);
            PenIn pen(canvas.dc, 1, kBlack, c.style);
            MoveTo(canvas.dc, 0, 1);
            LineTo(canvas.dc, 30, 1);
            std::string want = std::string(c.pattern) + ".";
            if (mode == TRANSPARENT)
                for (char& ch : want) ch = ch == '-' ? '.' : ch;
            EXPECT_EQ(Row(canvas, 1), want);
            // Drawn the other way the pattern starts at the right.
            MoveTo(canvas.dc, 30, 2);
            LineTo(canvas.dc, 0, 2);
            std::string back(want.rbegin(), want.rend());
            EXPECT_EQ(Row(canvas, 2), back);
            EXPECT_EQ(Row(canvas, 0), std::string(31, '.'));
        }
    }
    EXPECT_TRUE(CountsAreZero());
}

// The pattern runs on round a polyline's corner, and over a polygon's edges
// and a rectangle's frame; wide pens draw solid.
TEST(GdiPens, PatternRunsOnAlongAPathAndWidePensAreSolid) {
    {
        Canvas canvas(12, 12);
        SetBkColor(canvas.dc, kBlue);
        PenIn pen(canvas.dc, 1, kBlack, PS_DOT);
        POINT path[3] = {{0, 1}, {10, 1}, {10, 11}};
        Polyline(canvas.dc, path, 3);
        EXPECT_EQ(Row(canvas, 1), "###---###--.");
        // (10, 1) is the path's pixel 10: a gap, as is 11; 12 to 14 are dots.
        EXPECT_EQ(canvas.At(10, 1), kBlue);
        EXPECT_EQ(canvas.At(10, 2), kBlue);
        EXPECT_EQ(canvas.At(10, 3), kBlack);
        EXPECT_EQ(canvas.At(10, 5), kBlack);
        EXPECT_EQ(canvas.At(10, 6), kBlue);
    }
    {
        // A 10 x 10 frame is 36 pixels: half dots, half gaps.
        Canvas canvas(12, 12);
        SetBkColor(canvas.dc, kBlue);
        SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
        PenIn pen(canvas.dc, 1, kBlack, PS_DOT);
        Rectangle(canvas.dc, 1, 1, 11, 11);
        EXPECT_EQ(canvas.Count(kBlack), 18);
        EXPECT_EQ(canvas.Count(kBlue), 18);
        Ellipse(canvas.dc, 1, 1, 11, 11);
        EXPECT_GT(canvas.Count(kBlue), 18);
    }
    for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
        Canvas canvas(31, 4);
        SetBkColor(canvas.dc, kBlue);
        PenIn pen(canvas.dc, 2, kBlack, style);
        MoveTo(canvas.dc, 0, 1);
        LineTo(canvas.dc, 30, 1);
        EXPECT_EQ(canvas.Count(kBlack), 31 * 2) << "style " << style;  // 2 x 2 stamps at x = 0 to 29
        EXPECT_EQ(canvas.Count(kBlue), 0) << "style " << style;
    }
}

// A wide inside-frame pen stays within the shape's box, where a solid one
// of the same width reaches (width - 1) / 2 beyond it.
TEST(GdiPens, InsideFrameKeepsAWidePenInsideTheBox) {
    struct Shape {
        const char* name;
        void (*draw)(HDC dc);
    } shapes[] = {
        {"Rectangle", [](HDC dc) { Rectangle(dc, 4, 4, 16, 14); }},
        {"RoundRect", [](HDC dc) { RoundRect(dc, 4, 4, 16, 14, 6, 6); }},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 4, 4, 16, 14); }},
        {"Arc", [](HDC dc) { Arc(dc, 4, 4, 16, 14, 0, 0, 0, 0); }},
        {"Pie", [](HDC dc) { Pie(dc, 4, 4, 16, 14, 16, 9, 10, 0); }},
        {"Chord", [](HDC dc) { Chord(dc, 4, 4, 16, 14, 16, 9, 4, 9); }},
    };
    for (const Shape& s : shapes) {
        for (int style : {PS_INSIDEFRAME, PS_SOLID}) {
            SCOPED_TRACE(testing::Message() << s.name << ", style " << style);
            Canvas canvas(20, 18);
            SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
            PenIn pen(canvas.dc, 5, kBlack, style);
            s.draw(canvas.dc);
            int outside = 0, inside = 0;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 20; ++x) {
                    bool in = x >= 4 && x < 16 && y >= 4 && y < 14;
                    (in ? inside : outside) += canvas.At(x, y) == kBlack;
                }
            EXPECT_GT(inside, 20);
            if (style == PS_INSIDEFRAME) {
                EXPECT_EQ(outside, 0);
            } else {
                EXPECT_GT(outside, 0);
            }
        }
    }
}

}  // namespace
