// Lines, arcs, regions, polygons and rectangle shapes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "canvas.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kRed = RGB(255, 0, 0);

struct PenIn {
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
    PenIn(HDC d, int width, COLORREF colour) : dc(d), pen(CreatePen(PS_SOLID, width, colour)) {
        old = SelectObject(dc, pen);
    }
    ~PenIn() {
        SelectObject(dc, old);
        DeleteObject(pen);
    }
};

TEST(GdiShapes, LineToLeavesOutItsEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{1, 5, 9, 5}, {9, 5, 1, 5}, {5, 1, 5, 9}, {5, 9, 5, 1},
                 {1, 1, 9, 9}, {9, 9, 1, 1}, {1, 2, 10, 6}, {3, 10, 6, 0}, {4, 4, 4, 4}};
    for (const Case& c : cases) {
        Canvas canvas(12, 12, 32, kWhite);
        MoveTo(canvas.dc, c.x0, c.y0);
        LineTo(canvas.dc, c.x1, c.y1);
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        int length = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(canvas.Count(kBlack), length);
        EXPECT_EQ(canvas.At(c.x1, c.y1), kWhite);
        if (length > 0) {
            EXPECT_EQ(canvas.At(c.x0, c.y0), kBlack);
        }
        EXPECT_EQ(GetCurrentPosition(canvas.dc), MAKELONG(c.x1, c.y1));
    }
}

// A wide pen stamps a square of its width at each pixel of the thin line
// (centred, the extra pixel up and left): the same pixels whether the
// stamps are painted as they come (copy pen) or made disjoint first
// (exclusive-or pen, where a pixel painted twice would vanish).
TEST(GdiShapes, WidePenStampsASquareAtEachPixelOfTheThinLine) {
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{2, 8, 14, 8}, {14, 8, 2, 8}, {8, 2, 8, 14}, {8, 14, 8, 2},
                 {2, 2, 14, 14}, {14, 3, 3, 14}, {2, 4, 14, 9}, {5, 14, 9, 1}};
    for (const Case& c : cases) {
        Canvas thin(17, 17, 32, kWhite);
        MoveTo(thin.dc, c.x0, c.y0);
        LineTo(thin.dc, c.x1, c.y1);
        for (int width : {2, 3, 4}) {
            for (int rop2 : {R2_COPYPEN, R2_NOT}) {
                SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1
                                                << " width " << width << " rop2 " << rop2);
                Canvas wide(17, 17, 32, kWhite);
                SetROP2(wide.dc, rop2);
                {
                    PenIn pen(wide.dc, width, kBlack);
                    MoveTo(wide.dc, c.x0, c.y0);
                    LineTo(wide.dc, c.x1, c.y1);
                }
                const int lo = (width - 1) / 2;
                for (int y = 0; y < 17; ++y) {
                    for (int x = 0; x < 17; ++x) {
                        bool stamped = false;
                        for (int v = y + lo - width + 1; v <= y + lo && !stamped; ++v)
                            for (int u = x + lo - width + 1; u <= x + lo && !stamped; ++u)
                                stamped = u >= 0 && v >= 0 && u < 17 && v < 17 && thin.At(u, v) == kBlack;
                        ASSERT_EQ(wide.At(x, y), stamped ? kBlack : kWhite) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(GdiShapes, PositionBelongsToTheDcAndSurvivesPenChanges) {
    Canvas canvas(10, 10);
    EXPECT_EQ(MoveTo(canvas.dc, 2, 3), 0u);
    EXPECT_EQ(MoveTo(canvas.dc, 2, 3), static_cast<DWORD>(MAKELONG(2, 3)));
    LineTo(canvas.dc, 6, 3);
    {
        PenIn red(canvas.dc, 1, kRed);
        EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(6, 3)));
        LineTo(canvas.dc, 6, 8);
    }
    EXPECT_EQ(canvas.At(5, 3), kBlack);
    EXPECT_EQ(canvas.At(6, 3), kRed);  // the red line starts where the black one ended
    EXPECT_EQ(canvas.At(6, 7), kRed);
    EXPECT_EQ(canvas.At(6, 8), kWhite);
}

// The bevel frame of the clock's notches: two pens, four lines, and with an
// exclusive-or pen every pixel of the outline shows that it is drawn once.
TEST(GdiShapes, FourLinesDrawEachPixelOfAFrameOnce) {
    Canvas canvas(12, 12, 32, kBlack);
    SetROP2(canvas.dc, R2_XORPEN);
    const int l = 2, t = 3, r = 9, b = 10;
    {
        PenIn grey(canvas.dc, 1, kWhite);
        MoveTo(canvas.dc, r, t);
        LineTo(canvas.dc, r, b);
        LineTo(canvas.dc, l, b);
    }
    {
        PenIn white(canvas.dc, 1, kWhite);
        LineTo(canvas.dc, l, t);
        LineTo(canvas.dc, r, t);
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            bool frame = (x >= l && x <= r && y >= t && y <= b) && (x == l || x == r || y == t || y == b);
            ASSERT_EQ(canvas.At(x, y), frame ? kWhite : kBlack) << x << "," << y;
        }
    }
}

// A quarter arc lights its own quarter only, counter-clockwise on screen.
TEST(GdiShapes, ArcRunsCounterClockwiseFromStartToEnd) {
    struct Case {
        const char* name;
        int xs, ys, xe, ye;
        bool right, top;  // the quarter
    } cases[] = {
        {"3 to 12", 20, 10, 10, 0, true, true},
        {"12 to 9", 10, 0, 0, 10, false, true},
        {"9 to 6", 0, 10, 10, 20, false, false},
        {"6 to 3", 10, 20, 20, 10, true, false},
    };
    for (int width : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pen " << width);
            Canvas canvas(20, 20);
            PenIn pen(canvas.dc, width, kRed);
            Arc(canvas.dc, 0, 0, 20, 20, c.xs, c.ys, c.xe, c.ye);
            int inQuarter = 0;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    if (canvas.At(x, y) != kRed) continue;
                    bool quarter = (x >= 10) == c.right && (y < 10) == c.top;
                    ASSERT_TRUE(quarter) << x << "," << y;
                    ++inQuarter;
                }
            }
            EXPECT_GT(inQuarter, width * 12);
        }
    }
}

TEST(GdiShapes, ArcWithEqualRaysIsTheWholeEllipse) {
    for (int width : {1, 2}) {
        Canvas whole(20, 20), quarters(20, 20);
        PenIn a(whole.dc, width, kRed), b(quarters.dc, width, kRed);
        Arc(whole.dc, 0, 0, 20, 20, 10, 0, 10, 0);
        Arc(whole.dc, 0, 0, 20, 20, 0, 0, 0, 0);  // the same ray through another point
        for (auto [xs, ys, xe, ye] : {std::array<int, 4>{20, 10, 10, 0}, {10, 0, 0, 10}, {0, 10, 10, 20},
                                      {10, 20, 20, 10}}) {
            Arc(quarters.dc, 0, 0, 20, 20, xs, ys, xe, ye);
        }
        EXPECT_EQ(whole.Picture(kRed), quarters.Picture(kRed)) << "pen " << width;
        // Symmetric, and inside the box.
        auto rows = whole.Picture(kRed);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(rows[y][x], rows[19 - y][19 - x]);
    }
}

// The second hand as the clock face draws it at S = 240: a white ring with
// a two-pixel pen, then a green arc from 12 o'clock to the seconds point.
TEST(GdiShapes, SecondHandAtTenPastTenAndFifteenSeconds) {
    struct Case {
        int xe, ye;        // the seconds point
        bool anyWhite;
    } cases[] = {{234, 120, true}, {120, 6, false}};
    for (const Case& c : cases) {
        Canvas canvas(240, 240, 32, kGreen);
        {
            PenIn white(canvas.dc, 2, kWhite);
            Arc(canvas.dc, 6, 6, 234, 234, 120, 6, 121, 6);
        }
        int ringWhite = canvas.Count(kWhite);
        EXPECT_GT(ringWhite, 2 * 700);  // two pixels deep all round
        {
            PenIn green(canvas.dc, 2, kGreen);
            Arc(canvas.dc, 6, 6, 234, 234, 120, 6, c.xe, c.ye);
        }
        int white = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 240; ++x) {
                if (canvas.At(x, y) != kWhite) continue;
                ++white;
                ASSERT_TRUE(x >= 120 && y < 120) << "white outside 12 to 3 o'clock at " << x << "," << y;
            }
        }
        if (c.anyWhite) {
            EXPECT_GT(white, ringWhite / 4 - 8);  // the whole quarter, less the sliver at 12
            EXPECT_EQ(canvas.At(232, 118), kWhite);  // just above 3 o'clock
            EXPECT_EQ(canvas.At(232, 121), kGreen);  // just below it
        } else {
            EXPECT_EQ(white, 0);
        }
    }
}

TEST(GdiShapes, EllipticRegionExcludesRightAndBottomAndIsSymmetric) {
    HRGN region = CreateEllipticRgn(6, 6, 234, 234);
    struct Case {
        int x, y;
        bool in;
    } cases[] = {{6, 119, true},   {5, 119, false},   {233, 119, true}, {234, 119, false},
                 {119, 6, true},   {119, 5, false},   {119, 233, true}, {119, 234, false},
                 {6, 6, false},    {233, 233, false}, {120, 120, true}, {6, 120, true},
                 {233, 120, true}, {120, 233, true}};
    for (const Case& c : cases) EXPECT_EQ(PtInRegion(region, c.x, c.y) != 0, c.in) << c.x << "," << c.y;
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 6);
    EXPECT_EQ(box.top, 6);
    EXPECT_EQ(box.right, 234);
    EXPECT_EQ(box.bottom, 234);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 240; ++x) {
            bool in = PtInRegion(region, x, y);
            ASSERT_EQ(in, PtInRegion(region, 239 - x, y) != 0) << x << "," << y;
            ASSERT_EQ(in, PtInRegion(region, x, 239 - y) != 0) << x << "," << y;
            ASSERT_EQ(in, PtInRegion(region, y, x) != 0) << x << "," << y;
        }
    }
    // Filling it paints exactly its pixels.
    Canvas canvas(240, 240);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRgn(canvas.dc, region, red);
    for (int y = 0; y < 240; y += 3)
        for (int x = 0; x < 240; ++x) ASSERT_EQ(canvas.At(x, y) == kRed, PtInRegion(region, x, y) != 0);
    DeleteObject(red);
    DeleteObject(region);
}

// Columns l to r - 1 and rows t to b - 1; a box turned inside out or flat
// covers nothing, for both kinds of region.
TEST(GdiShapes, RegionsCoverTheirBoxLessRightAndBottomAndNothingWhenReversed) {
    struct Case {
        bool elliptic;
        int l, t, r, b;
        int kind;
        RECT box;
    } cases[] = {
        {false, 2, 3, 7, 5, SIMPLEREGION, {2, 3, 7, 5}},
        {false, 7, 3, 2, 5, NULLREGION, {0, 0, 0, 0}},
        {false, 2, 5, 7, 3, NULLREGION, {0, 0, 0, 0}},
        {false, 7, 5, 2, 3, NULLREGION, {0, 0, 0, 0}},
        {false, 2, 3, 2, 5, NULLREGION, {0, 0, 0, 0}},
        {false, -4, -4, -1, -2, SIMPLEREGION, {-4, -4, -1, -2}},
        {true, 0, 0, 10, 10, COMPLEXREGION, {0, 0, 10, 10}},
        {true, 10, 0, 0, 10, NULLREGION, {0, 0, 0, 0}},
        {true, 0, 10, 10, 0, NULLREGION, {0, 0, 0, 0}},
        {true, 0, 0, 1, 1, SIMPLEREGION, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.elliptic ? "elliptic " : "rect ") << c.l << "," << c.t << ","
                                        << c.r << "," << c.b);
        HRGN region = c.elliptic ? CreateEllipticRgn(c.l, c.t, c.r, c.b) : CreateRectRgn(c.l, c.t, c.r, c.b);
        RECT box;
        EXPECT_EQ(GetRgnBox(region, &box), c.kind);
        EXPECT_TRUE(EqualRect(&box, &c.box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        if (c.kind != NULLREGION) {
            EXPECT_TRUE(PtInRegion(region, (c.l + c.r) / 2, c.b - 1));
            EXPECT_FALSE(PtInRegion(region, (c.l + c.r) / 2, c.b));
            EXPECT_FALSE(PtInRegion(region, c.r, (c.t + c.b) / 2));
        }
        DeleteObject(region);
    }
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiShapes, RegionCombinations) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        bool at11, at33, at55;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, false, true, false}, {RGN_OR, COMPLEXREGION, true, true, true},
        {RGN_XOR, COMPLEXREGION, true, false, true}, {RGN_DIFF, COMPLEXREGION, true, false, false},
        {RGN_COPY, SIMPLEREGION, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        EXPECT_EQ(PtInRegion(out, 1, 1) != 0, c.at11) << c.mode;
        EXPECT_EQ(PtInRegion(out, 3, 3) != 0, c.at33) << c.mode;
        EXPECT_EQ(PtInRegion(out, 5, 5) != 0, c.at55) << c.mode;
    }
    // The same region reached two ways is equal.
    HRGN one = CreateRectRgn(0, 0, 6, 2);
    HRGN two = CreateRectRgn(0, 0, 3, 2);
    HRGN three = CreateRectRgn(3, 0, 6, 2);
    CombineRgn(two, two, three, RGN_OR);
    EXPECT_TRUE(EqualRgn(one, two));
    EXPECT_EQ(OffsetRgn(two, 1, 0), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(one, two));
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    for (HRGN r : {a, b, out, one, two, three}) DeleteObject(r);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiShapes, PolygonFillsAndOutlinesWithTheClosingSegment) {
    Canvas canvas(12, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc, red);
    POINT square[4] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    Polygon(canvas.dc, square, 4);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            bool edge = x >= 2 && x <= 8 && y >= 2 && y <= 8 && (x == 2 || x == 8 || y == 2 || y == 8);
            bool inside = x > 2 && x < 8 && y > 2 && y < 8;
            ASSERT_EQ(canvas.At(x, y), edge ? kBlack : inside ? kRed : kWhite) << x << "," << y;
        }
    }
    SelectObject(canvas.dc, old);
    DeleteObject(red);
}

TEST(GdiShapes, TheMinuteHandAtTenPastTen) {
    Canvas canvas(240, 240, 32, kGreen);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(canvas.dc, grey);
    POINT hand[4] = {{120, 120}, {174, 96}, {203, 73}, {168, 85}};
    Polygon(canvas.dc, hand, 4);
    for (const POINT& p : hand) EXPECT_EQ(canvas.At(p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(canvas.At(165, 93), RGB(128, 128, 128));  // inside
    EXPECT_EQ(canvas.At(150, 120), kGreen);             // below it
    // The closing segment from (168, 85) back to the centre is drawn.
    EXPECT_EQ(canvas.At(144, 102), kBlack);
    SelectObject(canvas.dc, old);
    DeleteObject(grey);
}

TEST(GdiShapes, AlternateFillLeavesTheMiddleOfAStar) {
    Canvas canvas(21, 21);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    POINT star[5] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    Polygon(canvas.dc, star, 5);
    EXPECT_EQ(canvas.At(10, 11), kWhite);
    EXPECT_EQ(canvas.At(10, 3), kRed);
    SetPolyFillMode(canvas.dc, WINDING);
    Polygon(canvas.dc, star, 5);
    EXPECT_EQ(canvas.At(10, 11), kRed);
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(red);
}

TEST(GdiShapes, RectanglesAndFrames) {
    Canvas canvas(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc, red);
    Rectangle(canvas.dc, 1, 1, 6, 5);
    EXPECT_EQ(canvas.Picture(kBlack)[1], ".#####....");
    EXPECT_EQ(canvas.Picture(kRed)[2], "..###.....");
    EXPECT_EQ(canvas.Picture(kBlack)[4], ".#####....");
    EXPECT_EQ(canvas.At(1, 5), kWhite);
    // Without a pen the fill is one pixel smaller on the right and bottom.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 6, 6, 9, 9);
    EXPECT_EQ(canvas.Count(kRed), 3 * 2 + 4);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, old);

    RECT r{0, 6, 5, 10};
    FrameRect(canvas.dc, &r, red);
    EXPECT_EQ(canvas.Picture(kRed)[6], "#####.##..");
    EXPECT_EQ(canvas.Picture(kRed)[7], "#...#.##..");
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.At(1, 7), kBlack);
    EXPECT_EQ(canvas.At(0, 7), RGB(0, 255, 255));
    // A focus rectangle twice leaves nothing behind.
    auto before = canvas.Picture(kWhite);
    RECT f{1, 1, 9, 9};
    DrawFocusRect(canvas.dc, &f);
    EXPECT_NE(canvas.Picture(kWhite), before);
    DrawFocusRect(canvas.dc, &f);
    EXPECT_EQ(canvas.Picture(kWhite), before);
    DeleteObject(red);
}

TEST(GdiShapes, EllipseFillsInsideItsOutline) {
    Canvas canvas(16, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc, red);
    Ellipse(canvas.dc, 0, 0, 16, 12);
    HRGN region = CreateEllipticRgn(0, 0, 16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(canvas.At(x, y) != kWhite, PtInRegion(region, x, y) != 0) << x << "," << y;
    EXPECT_EQ(canvas.At(8, 6), kRed);
    EXPECT_EQ(canvas.At(0, 6), kBlack);
    EXPECT_EQ(canvas.At(8, 0), kBlack);
    SelectObject(canvas.dc, old);
    DeleteObject(region);
    DeleteObject(red);
}

TEST(GdiShapes, ExactColoursAndMonochromeMapping) {
    Canvas colour(2, 1);
    EXPECT_EQ(SetPixel(colour.dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(1, 2, 3));
    Canvas mono(2, 1, 1);
    EXPECT_EQ(SetPixel(mono.dc, 0, 0, RGB(200, 200, 200)), kWhite);
    EXPECT_EQ(SetPixel(mono.dc, 1, 0, RGB(100, 100, 100)), kBlack);
}

}  // namespace
