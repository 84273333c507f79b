// Lines, arcs, regions, polygons and rectangle shapes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "canvas.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kRed = RGB(255, 0, 0);

TEST(GdiShapes, LineToLeavesOutItsEndPoint) {
    struct Case {
        // The last case starts and ends on (4, 4), so it covers a line of no length, which must
        // paint nothing.
        int x0, y0, x1, y1;
    } cases[] = {{1, 5, 9, 5}, {9, 5, 1, 5}, {5, 1, 5, 9}, {5, 9, 5, 1},
                 {1, 1, 9, 9}, {9, 9, 1, 1}, {1, 2, 10, 6}, {3, 10, 6, 0}, {4, 4, 4, 4}};
    for (const Case& c : cases) {
        Canvas canvas(12, 12, 32, kWhite);
        MoveTo(canvas.dc, c.x0, c.y0);
        LineTo(canvas.dc, c.x1, c.y1);
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        // The line takes one step per pixel along its longer axis and omits the last pixel, so its
        // pixel count is the larger distance without adding one. From (1, 2) to (10, 6) that is
        // max(9, 4) = 9.
        int length = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(canvas.Count(kBlack), length);
        // This holds for the case of no length too, where start and end coincide and even the
        // start stays white.
        EXPECT_EQ(canvas.At(c.x1, c.y1), kWhite);
        if (length > 0) {
            EXPECT_EQ(canvas.At(c.x0, c.y0), kBlack);
        }
        // The position moves to the end point although that pixel was left out, so a following
        // LineTo starts by drawing it. That is how joined lines cover their corners exactly once.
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
        // The thin line, drawn with the DC's initial black pen, is the reference from which the
        // expected pixels of every wide pen below are worked out.
        Canvas thin(17, 17, 32, kWhite);
        MoveTo(thin.dc, c.x0, c.y0);
        LineTo(thin.dc, c.x1, c.y1);
        for (int width : {2, 3, 4}) {
            // On a white canvas both modes give black where a pixel is painted once. R2_NOT turns
            // a pixel painted a second time white again, so it reveals overlapping stamps that the
            // copy pen would hide.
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
                // A thin pixel at u covers columns u - lo to u - lo + width - 1, and rows
                // likewise. Width 3 gives lo = 1 and columns u - 1 to u + 1; width 4 also gives lo
                // = 1, and columns u - 1 to u + 2.
                const int lo = (width - 1) / 2;
                for (int y = 0; y < 17; ++y) {
                    for (int x = 0; x < 17; ++x) {
                        // The search runs backwards: for each pixel of the wide picture it looks
                        // for a thin pixel whose stamp would reach it. For width 4 and x = 8 the
                        // candidates are u = 6 to 9. Candidates off the canvas are skipped before
                        // the thin picture is read.
                        bool stamped = false;
                        for (int v = y + lo - width + 1; v <= y + lo && !stamped; ++v)
                            for (int u = x + lo - width + 1; u <= x + lo && !stamped; ++u)
                                stamped = u >= 0 && v >= 0 && u < 17 && v < 17 && thin.At(u, v) == kBlack;
                        // The expected colour doesn't depend on the mode, because each stamped
                        // pixel must be combined exactly once in either.
                        ASSERT_EQ(wide.At(x, y), stamped ? kBlack : kWhite) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(GdiShapes, PositionBelongsToTheDcAndSurvivesPenChanges) {
    Canvas canvas(10, 10);
    // MoveTo returns the position it replaces. A fresh DC stands at (0, 0), which packs to 0, and
    // the repeated call then reports the (2, 3) set here.
    EXPECT_EQ(MoveTo(canvas.dc, 2, 3), 0u);
    EXPECT_EQ(MoveTo(canvas.dc, 2, 3), static_cast<DWORD>(MAKELONG(2, 3)));
    LineTo(canvas.dc, 6, 3);
    {
        // The position is held by the DC and not by the pen, so selecting another pen between two
        // lines must not reset it.
        PenIn red(canvas.dc, 1, kRed);
        EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(6, 3)));
        LineTo(canvas.dc, 6, 8);
    }
    // The black line covers columns 2 to 5 of row 3 and leaves (6, 3) to the line after it. If
    // LineTo drew its end point, the red line would merely paint over it and this test could not
    // tell.
    EXPECT_EQ(canvas.At(5, 3), kBlack);
    EXPECT_EQ(canvas.At(6, 3), kRed);  // the red line starts where the black one ended
    EXPECT_EQ(canvas.At(6, 7), kRed);
    // The red line leaves out its own end in turn, and nothing follows to draw it.
    EXPECT_EQ(canvas.At(6, 8), kWhite);
}

// The bevel frame of the clock's notches: two pens, four lines, and with an
// exclusive-or pen every pixel of the outline shows that it is drawn once.
TEST(GdiShapes, FourLinesDrawEachPixelOfAFrameOnce) {
    Canvas canvas(12, 12, 32, kBlack);
    // Exclusive-or with white turns black to white and a second pass turns it back, so a corner
    // drawn by two lines would show as a black hole in the frame.
    SetROP2(canvas.dc, R2_XORPEN);
    const int l = 2, t = 3, r = 9, b = 10;
    {
        PenIn grey(canvas.dc, 1, kWhite);
        // The path runs down, left, up and right, back to where it began. Each line leaves its end
        // to the next, and the last one ends on (9, 3), which the first has already drawn. Four
        // sides of 7 pixels give the 28 pixels of an 8 by 8 frame.
        MoveTo(canvas.dc, r, t);
        LineTo(canvas.dc, r, b);
        LineTo(canvas.dc, l, b);
    }
    {
        PenIn white(canvas.dc, 1, kWhite);
        // There is no MoveTo here: the line continues from (l, b), where the previous pen stopped.
        // A MoveTo to any other place would break the once-only count.
        LineTo(canvas.dc, l, t);
        LineTo(canvas.dc, r, t);
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The right and bottom edges belong to the frame here, because the lines run along
            // columns l and r and rows t and b themselves.
            bool frame = (x >= l && x <= r && y >= t && y <= b) && (x == l || x == r || y == t || y == b);
            ASSERT_EQ(canvas.At(x, y), frame ? kWhite : kBlack) << x << "," << y;
        }
    }
}

// A quarter arc lights its own quarter only, counter-clockwise on screen.
TEST(GdiShapes, ArcRunsCounterClockwiseFromStartToEnd) {
    struct Case {
        const char* name;
        // The start and end points only give directions from the box's centre, (10, 10). The point
        // (20, 10) is level to the right, which is 3 o'clock, and (10, 0) is straight up, which is
        // 12.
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
                    // The centre lies on the corner between pixels 9 and 10, so no pixel straddles
                    // two quarters: columns from 10 on are right, and rows up to 9 are top.
                    bool quarter = (x >= 10) == c.right && (y < 10) == c.top;
                    ASSERT_TRUE(quarter) << x << "," << y;
                    ++inQuarter;
                }
            }
            // The loop above also passes when nothing is drawn, so this bound demands a real arc:
            // more than 12 pixels for each pixel of pen width, on a quarter of radius 10.
            EXPECT_GT(inQuarter, width * 12);
        }
    }
}

TEST(GdiShapes, ArcWithEqualRaysIsTheWholeEllipse) {
    for (int width : {1, 2}) {
        Canvas whole(20, 20), quarters(20, 20);
        PenIn a(whole.dc, width, kRed), b(quarters.dc, width, kRed);
        // Start and end are the same point, so the rays coincide. Coinciding rays mean a full turn
        // and not an empty arc.
        Arc(whole.dc, 0, 0, 20, 20, 10, 0, 10, 0);
        // This is drawn over the first ring, so the comparison below also proves that the seam
        // adds no pixel, whether the ray goes straight up or diagonally to the corner.
        Arc(whole.dc, 0, 0, 20, 20, 0, 0, 0, 0);  // the same ray through another point
        // Each quarter starts on the ray where the one before it ended, so together they must
        // close the ring, with no gap and no stray pixel at the joins.
        for (auto [xs, ys, xe, ye] : {std::array<int, 4>{20, 10, 10, 0}, {10, 0, 0, 10}, {0, 10, 10, 20},
                                      {10, 20, 20, 10}}) {
            Arc(quarters.dc, 0, 0, 20, 20, xs, ys, xe, ye);
        }
        EXPECT_EQ(whole.Picture(kRed), quarters.Picture(kRed)) << "pen " << width;
        // Symmetric, and inside the box.
        auto rows = whole.Picture(kRed);
        // Pixel (x, y) is compared with its image under a half turn about the centre. In a box 20
        // wide, column 0 pairs with column 19.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(rows[y][x], rows[19 - y][19 - x]);
    }
}

// An arc is exactly the pixels of its whole ring whose centres lie on the
// counter-clockwise way from the start ray to the end ray (both from the
// box's centre; a ray through a pixel's centre takes it in), for rays in
// every direction, through pixel centres and between them, level ones and
// ones through the centre row, on boxes of odd and even sides.
TEST(GdiShapes, ArcIsTheRingWithinItsRays) {
    // A direction from the box's centre, in half-pixel units and with y pointing up. Doubling
    // keeps a centre that falls between pixels in whole numbers, so the expected result involves
    // no rounding.
    struct Ray {
        long long x, y;
    };
    // Positive when b lies less than half a turn counter-clockwise from a, negative when it lies
    // clockwise, and zero when the two are on one line.
    auto cross = [](Ray a, Ray b) { return a.x * b.y - a.y * b.x; };
    // Needed when the cross product is zero: a positive value then means the same direction, a
    // negative one the opposite direction.
    auto dot = [](Ray a, Ray b) { return a.x * b.x + a.y * b.y; };
    // The sides are 28 by 28, 25 by 19 and 29 by 25, so the centre falls on a pixel corner in the
    // first box and in the middle of a pixel in the other two.
    const RECT boxes[] = {{2, 2, 30, 30}, {3, 2, 28, 21}, {2, 4, 31, 29}};
    for (const RECT& box : boxes) {
        for (int width : {1, 2}) {
            // The ring in full, drawn once for each box and pen. Every arc below is checked as a
            // selection from these pixels, so the test doesn't depend on the exact shape of the
            // ring.
            Canvas whole(33, 33, 32, kBlack);
            {
                PenIn pen(whole.dc, width, kRed);
                Arc(whole.dc, box.left, box.top, box.right, box.bottom, 0, 0, 0, 0);
            }
            // Start and end points round a square about the box, every few
            // pixels, and the centre row and column themselves.
            std::vector<POINT> points;
            // Twelve values of k give 48 points on all four sides of a square outside the boxes.
            // The two sides that use 33 - k run the other way, so the points go round the square
            // in turn.
            for (int k = -1; k <= 33; k += 3) {
                points.push_back(POINT{k, -1});
                points.push_back(POINT{33, k});
                points.push_back(POINT{33 - k, 33});
                points.push_back(POINT{-1, 33 - k});
            }
            // An odd sum is rounded down: 3 + 28 gives 15 for a centre at 15.5. Adding points at
            // cx + 1 and cy + 1 puts rays on both sides of the true centre lines.
            const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            for (POINT p : {POINT{cx, -1}, POINT{cx + 1, -1}, POINT{-1, cy}, POINT{33, cy + 1}, POINT{cx, 33}})
                points.push_back(p);
            // Every fifth point serves as a start and every point as an end, which limits the
            // number of canvases. The end list includes the start itself, so the full turn is
            // tested as well.
            for (size_t i = 0; i < points.size(); i += 5) {
                for (const POINT& e : points) {
                    const POINT& s = points[i];
                    Canvas arc(33, 33, 32, kBlack);
                    {
                        PenIn pen(arc.dc, width, kRed);
                        Arc(arc.dc, box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
                    }
                    // Twice the centre's coordinates. For the second box bx = 3 + 28 = 31.
                    const long long bx = box.left + box.right, by = box.top + box.bottom;
                    // The y difference is reversed because rows count downwards. With that,
                    // counter-clockwise on screen is the positive sense for the cross product.
                    Ray start{2 * s.x - bx, by - 2 * s.y}, end{2 * e.x - bx, by - 2 * e.y};
                    // Parallel rays pointing the same way give the whole ring, even when they pass
                    // through different points. Opposite rays also have a zero cross product, and
                    // the dot product keeps them out.
                    const bool full = cross(start, end) == 0 && dot(start, end) > 0;
                    // Tells whether v lies in the first half turn from the start ray (0) or in the
                    // second (1). The start direction itself belongs to the first half and its
                    // exact opposite to the second. The cross product alone can't order angles
                    // more than half a turn apart.
                    auto half = [&](Ray v) {
                        long long c = cross(start, v);
                        return (c > 0 || (c == 0 && dot(start, v) > 0)) ? 0 : 1;
                    };
                    SCOPED_TRACE(testing::Message() << "box " << box.left << "," << box.top << "," << box.right
                                                    << "," << box.bottom << " pen " << width << " from " << s.x
                                                    << "," << s.y << " to " << e.x << "," << e.y);
                    for (int y = 0; y < 33; ++y) {
                        for (int x = 0; x < 33; ++x) {
                            // The centre of pixel x is at x + 1/2, which doubles to 2x + 1. Rows
                            // are treated the same way, with the sign reversed.
                            Ray v{2LL * x + 1 - bx, by - 2LL * y - 1};
                            // Different halves settle the order at once; within one half, v counts
                            // while it is not past the end ray. With start (1, 0) and end (0, 1),
                            // v = (1, 1) gives a cross product of 1 and is in, while (-1, 1) gives
                            // -1 and is out. Zero means that the centre lies on the end ray, which
                            // is included.
                            bool in = full || (half(v) != half(end) ? half(v) < half(end) : cross(v, end) >= 0);
                            bool lit = whole.At(x, y) == kRed && in;
                            // The test works in both directions: a missing ring pixel fails just
                            // as one drawn outside the rays does. The wide pen is cut by the same
                            // rule for each pixel, not stamp by stamp.
                            ASSERT_EQ(arc.At(x, y) == kRed, lit) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// The second hand as the clock face draws it at S = 240: a white ring with
// a two-pixel pen, then a green arc from 12 o'clock to the seconds point.
TEST(GdiShapes, SecondHandAtTenPastTenAndFifteenSeconds) {
    struct Case {
        // The centre is (120, 120), so (234, 120) is 3 o'clock and (120, 6) is 12.
        // Counter-clockwise from 12 to 3 is three quarters of the ring, while an end equal to the
        // start is all of it.
        int xe, ye;        // the seconds point
        bool anyWhite;
    } cases[] = {{234, 120, true}, {120, 6, false}};
    for (const Case& c : cases) {
        Canvas canvas(240, 240, 32, kGreen);
        {
            PenIn white(canvas.dc, 2, kWhite);
            // Going counter-clockwise from (120, 6) to (121, 6) is nearly a full turn. It leaves
            // out just the narrow wedge between the two rays at the top.
            Arc(canvas.dc, 6, 6, 234, 234, 120, 6, 121, 6);
        }
        // Counted before the green arc goes over it, as the measure for the part that must
        // survive.
        int ringWhite = canvas.Count(kWhite);
        EXPECT_GT(ringWhite, 2 * 700);  // two pixels deep all round
        {
            PenIn green(canvas.dc, 2, kGreen);
            // Green is also the background, so this arc erases. It must cover exactly the pixels
            // the white arc painted along its way, since one pixel's difference would leave white
            // specks.
            Arc(canvas.dc, 6, 6, 234, 234, 120, 6, c.xe, c.ye);
        }
        int white = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 240; ++x) {
                if (canvas.At(x, y) != kWhite) continue;
                ++white;
                // The quarter from 12 to 3 is the part the green arc skips. Pixel 120 is the first
                // right of the centre and row 119 the last above it.
                ASSERT_TRUE(x >= 120 && y < 120) << "white outside 12 to 3 o'clock at " << x << "," << y;
            }
        }
        if (c.anyWhite) {
            EXPECT_GT(white, ringWhite / 4 - 8);  // the whole quarter, less the sliver at 12
            EXPECT_EQ(canvas.At(232, 118), kWhite);  // just above 3 o'clock
            EXPECT_EQ(canvas.At(232, 121), kGreen);  // just below it
        } else {
            // Equal rays take in the whole ring, so nothing may remain of the white. Had they been
            // read as an empty arc, the ring would be untouched.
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
            // The box runs from 6 to 234, so pixel x mirrors to 239 - x: 6 pairs with 233. The
            // last check swaps x and y, which works because the box is square.
            ASSERT_EQ(in, PtInRegion(region, 239 - x, y) != 0) << x << "," << y;
            ASSERT_EQ(in, PtInRegion(region, x, 239 - y) != 0) << x << "," << y;
            ASSERT_EQ(in, PtInRegion(region, y, x) != 0) << x << "," << y;
        }
    }
    // Filling it paints exactly its pixels.
    Canvas canvas(240, 240);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRgn(canvas.dc, region, red);
    // Every third row is checked, but each of those in full width, so both ends of its span are
    // covered.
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
        // The kind shows how simple the result is: a box of one pixel is a plain rectangle even
        // for the elliptic call, whereas the 10 by 10 ellipse needs several rectangles.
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
            // The middle column is inside on the last row for both kinds of region. In the
            // negative box (-4 + -1) / 2 rounds towards zero to -2, which is still within columns
            // -4 to -2.
            EXPECT_TRUE(PtInRegion(region, (c.l + c.r) / 2, c.b - 1));
            EXPECT_FALSE(PtInRegion(region, (c.l + c.r) / 2, c.b));
            EXPECT_FALSE(PtInRegion(region, c.r, (c.t + c.b) / 2));
        }
        DeleteObject(region);
    }
    // Every region was deleted in its round, the null ones included: an empty region is still an
    // object with a handle to free.
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiShapes, RegionCombinations) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    // CombineRgn writes into an existing region and doesn't create one, so an empty one is made
    // first. The loop reuses it, and each call must replace the earlier result completely.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        // The squares overlap in columns and rows 2 to 3, so (1, 1) is in a alone, (3, 3) in both
        // and (5, 5) in b alone. These three pixels tell the five modes apart.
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
    // The destination is also a source here. The two halves share the edge at column 3 and must
    // merge into one rectangle, or the comparison with the undivided region would fail.
    CombineRgn(two, two, three, RGN_OR);
    EXPECT_TRUE(EqualRgn(one, two));
    // A shift leaves the shape and so the kind as they are, but equality depends on position too.
    EXPECT_EQ(OffsetRgn(two, 1, 0), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(one, two));
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // Combining copies no ownership, so each of the six handles has to be deleted by itself.
    for (HRGN r : {a, b, out, one, two, three}) DeleteObject(r);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiShapes, PolygonFillsAndOutlinesWithTheClosingSegment) {
    Canvas canvas(12, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc, red);
    POINT square[4] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    // The points don't repeat the first one; the side from (2, 8) up to (2, 2) is drawn by Polygon
    // itself. Row 8 and column 8 are painted, as the outline passes through the points, unlike the
    // right and bottom of a Rectangle's box.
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
    // In order: the pivot at the clock's centre, one side, the tip and the other side. The points
    // are connected in this order, so changing it would make the outline cross itself.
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
    // The points are joined in an order that skips across the star, so the lines cross and go
    // round the middle twice, but round each tip once.
    POINT star[5] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    Polygon(canvas.dc, star, 5);
    // A fresh DC fills alternately: a pixel is inside after an odd number of crossings. The middle
    // has two, so it stays white, while the tip at (10, 3) has one.
    EXPECT_EQ(canvas.At(10, 11), kWhite);
    EXPECT_EQ(canvas.At(10, 3), kRed);
    SetPolyFillMode(canvas.dc, WINDING);
    Polygon(canvas.dc, star, 5);
    // Winding fill takes every pixel that the outline goes round at all, so the middle is now
    // filled. The second polygon is drawn over the first, which left this pixel white.
    EXPECT_EQ(canvas.At(10, 11), kRed);
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(red);
}

TEST(GdiShapes, RectanglesAndFrames) {
    Canvas canvas(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc, red);
    // The box covers columns 1 to 5 and rows 1 to 4. The outline takes its outermost pixels, which
    // leaves 3 by 2 for the brush.
    Rectangle(canvas.dc, 1, 1, 6, 5);
    EXPECT_EQ(canvas.Picture(kBlack)[1], ".#####....");
    EXPECT_EQ(canvas.Picture(kRed)[2], "..###.....");
    EXPECT_EQ(canvas.Picture(kBlack)[4], ".#####....");
    EXPECT_EQ(canvas.At(1, 5), kWhite);
    // Without a pen the fill is one pixel smaller on the right and bottom.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 6, 6, 9, 9);
    // The box from 6 to 9 would hold 3 by 3 pixels, but without a pen columns and rows 6 and 7 are
    // filled, giving 4. The other 6 are the interior of the first rectangle.
    EXPECT_EQ(canvas.Count(kRed), 3 * 2 + 4);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, old);

    RECT r{0, 6, 5, 10};
    FrameRect(canvas.dc, &r, red);
    // FrameRect draws a border one pixel thick with the brush, whatever the pen. The two pixels
    // further right come from the rectangle drawn without a pen.
    EXPECT_EQ(canvas.Picture(kRed)[6], "#####.##..");
    EXPECT_EQ(canvas.Picture(kRed)[7], "#...#.##..");
    InvertRect(canvas.dc, &r);
    // The inside of the frame was still white and turns black; the red border turns into its
    // complement, cyan. InvertRect therefore covers the border and the inside alike.
    EXPECT_EQ(canvas.At(1, 7), kBlack);
    EXPECT_EQ(canvas.At(0, 7), RGB(0, 255, 255));
    // A focus rectangle twice leaves nothing behind.
    auto before = canvas.Picture(kWhite);
    RECT f{1, 1, 9, 9};
    DrawFocusRect(canvas.dc, &f);
    // Without this check a DrawFocusRect that drew nothing would pass the comparison after the
    // second call.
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
    // SetPixel returns the colour actually stored. A bitmap of one bit can hold black or white, so
    // light grey comes back as white and the darker grey as black.
    EXPECT_EQ(SetPixel(mono.dc, 0, 0, RGB(200, 200, 200)), kWhite);
    EXPECT_EQ(SetPixel(mono.dc, 1, 0, RGB(100, 100, 100)), kBlack);
}

}  // namespace

// ---- The shape calls against the platform's rules -----------------------------

namespace {

// One call of each filled shape over the box (2, 2, 18, 14), whatever pen
// and brush the DC holds.
struct ShapeCall {
    const char* name;
    // A plain function pointer, so the calls in the tables are lambdas without captures and carry
    // their coordinates as constants.
    void (*draw)(HDC dc);
    POINT inside;  // a pixel of the interior, clear of any pen up to 3 wide
};
// The box's centre is (10, 8). For the pies and chords the order of the two ray points chooses the
// piece: from (18, 8) to (10, 2) is the upper right quarter, and swapping them gives the other
// three quarters. The inside pixels are chosen to match.
const ShapeCall kShapes[] = {
    {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 18, 14); }, {11, 7}},
    {"RoundRect", [](HDC dc) { RoundRect(dc, 2, 2, 18, 14, 8, 6); }, {11, 7}},
    {"Ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 18, 14); }, {11, 7}},
    {"Pie", [](HDC dc) { Pie(dc, 2, 2, 18, 14, 18, 8, 10, 2); }, {13, 5}},
    {"Pie, three quarters", [](HDC dc) { Pie(dc, 2, 2, 18, 14, 10, 2, 18, 8); }, {6, 10}},
    {"Chord", [](HDC dc) { Chord(dc, 2, 2, 18, 14, 18, 9, 2, 6); }, {10, 5}},
    {"Chord, three quarters", [](HDC dc) { Chord(dc, 2, 2, 18, 14, 10, 2, 18, 8); }, {6, 10}},
    {"Polygon",
     [](HDC dc) {
         POINT p[4] = {{2, 2}, {17, 5}, {12, 13}, {3, 9}};
         Polygon(dc, p, 4);
     },
     {10, 7}},
};

// The canvas's pixels as classes: background, pen, brush, anything else.
enum Class { kBackground, kPen, kBrush, kOther };
struct Classes {
    int width, height;
    std::vector<Class> at;
    // Anything off the canvas reads as background. The index runs row by row, the order in which
    // Classify fills the vector.
    Class operator()(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return kBackground;
        return at[static_cast<size_t>(y * width + x)];
    }
};
Classes Classify(const Canvas& canvas, COLORREF background, COLORREF pen, COLORREF brush) {
    Classes c{canvas.width, canvas.height, {}};
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            COLORREF v = canvas.At(x, y);
            // The first match wins, so the three colours passed in must differ for the classes to
            // mean anything.
            c.at.push_back(v == background ? kBackground : v == pen ? kPen : v == brush ? kBrush : kOther);
        }
    return c;
}

// Background pixels reachable from the canvas's edge through background.
std::vector<bool> Outside(const Classes& c) {
    std::vector<bool> out(c.at.size(), false);
    std::vector<std::pair<int, int>> todo;
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= c.width || y >= c.height || c(x, y) != kBackground) return;
        size_t i = static_cast<size_t>(y * c.width + x);
        if (out[i]) return;
        // The flag is set before the pixel is pushed, so each pixel enters the stack at most once
        // and the loop ends.
        out[i] = true;
        todo.push_back({x, y});
    };
    for (int x = 0; x < c.width; ++x) reach(x, 0), reach(x, c.height - 1);
    for (int y = 0; y < c.height; ++y) reach(0, y), reach(c.width - 1, y);
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // Four neighbours are used and not eight. A one-pixel curve is joined only diagonally in
        // places, and a diagonal step would slip through it and count the inside as outside.
        reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
    }
    return out;
}

// Where fill and frame fail to meet: background shut inside the shape, or
// brush next to the outside with no pen between.
std::string Gaps(const Classes& c) {
    std::vector<bool> outside = Outside(c);
    std::string found;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            size_t i = static_cast<size_t>(y * c.width + x);
            // Background that the flood couldn't reach is enclosed by the shape, which means that
            // the fill stopped short of the outline.
            bool shut = c(x, y) == kBackground && !outside[i];
            bool leaks = false;
            if (c(x, y) == kBrush) {
                for (auto [u, v] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    // Brush on the canvas's border counts as a leak, since there is no pen pixel
                    // beyond it. Shapes tested this way need room around them.
                    bool in = u >= 0 && v >= 0 && u < c.width && v < c.height;
                    leaks |= !in || (c(u, v) == kBackground && outside[static_cast<size_t>(v * c.width + u)]);
                }
            }
            if (shut || leaks) found += testing::PrintToString(std::pair{x, y}) + (shut ? " shut " : " leaks ");
        }
    // Empty when fill and frame meet everywhere; otherwise it lists the offending pixels, so a
    // failed comparison prints where they are.
    return found;
}

}  // namespace

// The drawing mode combines the interior with the screen as it does the pen:
// exclusive-or of red over green is yellow, R2_NOT inverts, R2_NOP keeps;
// drawn twice with exclusive-or every pixel, pen and interior, comes back, so
// none is combined twice.
TEST(GdiShapes, DrawingModeAppliesToInteriors) {
    struct Mode {
        int rop2;
        COLORREF inside;
    } modes[] = {{R2_XORPEN, RGB(255, 255, 0)}, {R2_NOT, RGB(255, 0, 255)}, {R2_NOP, kGreen},
                 {R2_MERGEPEN, RGB(255, 255, 0)}, {R2_MASKPEN, kBlack}, {R2_COPYPEN, kRed}};
    // PaintRgn uses the DC's brush and has no outline, so it joins the list for this test alone
    // and not the tests of fill against frame.
    const ShapeCall paintRgn{"PaintRgn",
                             [](HDC dc) {
                                 HRGN r = CreateEllipticRgn(2, 2, 18, 14);
                                 PaintRgn(dc, r);
                                 DeleteObject(r);
                             },
                             {11, 7}};
    std::vector<ShapeCall> calls(std::begin(kShapes), std::end(kShapes));
    calls.push_back(paintRgn);
    for (const ShapeCall& shape : calls) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message() << shape.name << ", mode " << m.rop2);
            Canvas canvas(20, 16, 32, kGreen);
            BrushIn red(canvas.dc, kRed);
            // Without a pen the pixels show the brush's combination by itself.
            SelectObject(canvas.dc, GetStockObject(NULL_PEN));
            SetROP2(canvas.dc, m.rop2);
            shape.draw(canvas.dc);
            EXPECT_EQ(canvas.At(shape.inside.x, shape.inside.y), m.inside);
            EXPECT_EQ(canvas.At(0, 0), kGreen);
        }
        for (int width : {1, 3}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", pen " << width << ", twice");
            Canvas canvas(20, 16, 32, kGreen);
            BrushIn red(canvas.dc, kRed);
            PenIn pen(canvas.dc, width, kBlack);
            SetROP2(canvas.dc, R2_XORPEN);
            shape.draw(canvas.dc);
            // After a single drawing the interior must be yellow. This shows that the shape was
            // really drawn, before the next call takes it away again.
            EXPECT_EQ(canvas.At(shape.inside.x, shape.inside.y), RGB(255, 255, 0));
            shape.draw(canvas.dc);
            // Exclusive-or with the same value twice gives back the original, so all 320 pixels
            // must be green again, at the seam of fill and outline as well.
            EXPECT_EQ(canvas.Count(kGreen), 20 * 16);
        }
    }
    EXPECT_TRUE(CountsAreZero());
}

// The brush fills up to the outline and not beyond it, with pens of one and
// three pixels and the inside frame.
TEST(GdiShapes, FillAndFrameMeet) {
    for (const ShapeCall& shape : kShapes) {
        // A solid pen of 3 is centred on the outline and reaches a pixel beyond the box, while the
        // inside frame stays within it, so the fill has to end in a different place. The box
        // starts at 2, which leaves background around even the widest outline.
        for (auto [style, width] : {std::pair{PS_SOLID, 1}, {PS_SOLID, 3}, {PS_INSIDEFRAME, 3}}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", pen style " << style << " width " << width);
            Canvas canvas(20, 16, 32, kWhite);
            BrushIn red(canvas.dc, kRed);
            HPEN pen = CreatePen(style, width, kBlack);
            HGDIOBJ old = SelectObject(canvas.dc, pen);
            shape.draw(canvas.dc);
            EXPECT_EQ(Gaps(Classify(canvas, kWhite, kBlack, kRed)), "");
            // A canvas with no fill has no gaps either, so some brush must be visible for the
            // check above to count.
            EXPECT_GT(canvas.Count(kRed), 0);
            // The pen has to be out of the DC before it is deleted, since GDI doesn't delete a pen
            // that is still selected.
            SelectObject(canvas.dc, old);
            DeleteObject(pen);
        }
    }
}

// Slanted right-hand edges, thin slivers, the clock's hands: fill and frame
// meet, and the fill under a pen is the fill without one, less the outline.
TEST(GdiShapes, PolygonFillAndFrameMeetAndTheFillIsTheNullPensLessTheOutline) {
    const std::vector<std::vector<POINT>> polygons = {
        {{1, 1}, {9, 2}, {20, 13}, {3, 12}},
        {{2, 1}, {28, 4}, {5, 14}},
        {{14, 0}, {29, 14}, {0, 9}},
        {{1, 14}, {15, 1}, {29, 14}},
        {{0, 0}, {29, 1}, {29, 3}},
        {{3, 2}, {4, 14}, {6, 2}},
        {{5, 13}, {24, 12}, {13, 1}, {7, 6}},
        {{0, 15}, {29, 0}, {29, 15}},
    };
    auto withHand = polygons;
    // The minute and hour hands at 10:10:15 (S = 240), moved into the picture.
    withHand.push_back({{120 - 118, 120 - 72}, {174 - 118, 96 - 72}, {203 - 118, 73 - 72}, {168 - 118, 85 - 72}});
    withHand.push_back({{120 - 60, 120 - 77}, {86 - 60, 87 - 77}, {62 - 60, 79 - 77}, {77 - 60, 99 - 77}});
    for (const auto& pts : withHand) {
        std::string where;
        for (POINT p : pts) where += testing::PrintToString(std::pair{p.x, p.y});
        SCOPED_TRACE(where);
        // The same polygon is drawn with the initial black pen on one canvas and with no pen on
        // the other, and the two are compared pixel by pixel.
        Canvas framed(90, 50, 32, kWhite), bare(90, 50, 32, kWhite);
        {
            BrushIn red(framed.dc, kRed);
            Polygon(framed.dc, pts.data(), static_cast<int>(pts.size()));
        }
        {
            BrushIn red(bare.dc, kRed);
            SelectObject(bare.dc, GetStockObject(NULL_PEN));
            Polygon(bare.dc, pts.data(), static_cast<int>(pts.size()));
            SelectObject(bare.dc, GetStockObject(BLACK_PEN));
        }
        EXPECT_EQ(Gaps(Classify(framed, kWhite, kBlack, kRed)), "");
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 90; ++x) {
                COLORREF f = framed.At(x, y), b = bare.At(x, y);
                // The two conditions together fix the fill: what is red with a pen is red without
                // one, and what is red without one is either red or covered by the outline.
                // Neither would catch both a fill that is too large and one that is too small.
                if (f == kRed) {
                    EXPECT_EQ(b, kRed) << x << "," << y << ": filled only under a pen";
                }
                if (b == kRed) {
                    EXPECT_NE(f, kWhite) << x << "," << y << ": filled only without a pen";
                }
            }
    }
}

// An empty box paints nothing, with or without a pen, wide or thin.
TEST(GdiShapes, EmptyBoxesPaintNothing) {
    const ShapeCall empties[] = {
        {"Rectangle flat", [](HDC dc) { Rectangle(dc, 2, 1, 6, 1); }, {}},
        {"Rectangle thin", [](HDC dc) { Rectangle(dc, 4, 1, 4, 7); }, {}},
        {"RoundRect", [](HDC dc) { RoundRect(dc, 2, 1, 2, 3, 2, 2); }, {}},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 3, 5, 9, 5); }, {}},
        {"Pie", [](HDC dc) { Pie(dc, 3, 3, 3, 9, 0, 0, 9, 9); }, {}},
        {"Chord", [](HDC dc) { Chord(dc, 3, 3, 9, 3, 0, 0, 9, 9); }, {}},
        {"Arc", [](HDC dc) { Arc(dc, 3, 3, 9, 3, 0, 0, 9, 9); }, {}},
    };
    for (const ShapeCall& shape : empties) {
        for (int width : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", pen " << width);
            Canvas canvas(10, 10, 32, kWhite);
            BrushIn red(canvas.dc, kRed);
            // Width 0 in this loop stands for no pen at all. It isn't passed on, as a solid pen of
            // width 0 draws one pixel wide.
            HPEN pen = width ? CreatePen(PS_SOLID, width, kBlack) : CreatePen(PS_NULL, 1, kBlack);
            HGDIOBJ old = SelectObject(canvas.dc, pen);
            shape.draw(canvas.dc);
            EXPECT_EQ(canvas.Count(kWhite), 100);
            SelectObject(canvas.dc, old);
            DeleteObject(pen);
        }
    }
}

// A 1-pixel pen draws curves 8-connected and one pixel thick: along a closed
// outline every pixel has exactly two neighbours on it, along an open arc
// only the two ends have one; no four pixels of it make a square.
TEST(GdiShapes, OnePixelCurvesAreEightConnectedAndOnePixelThick) {
    struct Case {
        const char* name;
        void (*draw)(HDC dc);
        // How many pixels have a single neighbour: none on a closed outline, two on an open arc.
        int ends;
    } cases[] = {
        {"Ellipse 24 x 14", [](HDC dc) { Ellipse(dc, 1, 1, 25, 15); }, 0},
        {"Ellipse 9 x 13", [](HDC dc) { Ellipse(dc, 3, 1, 12, 14); }, 0},
        {"circle 15", [](HDC dc) { Ellipse(dc, 2, 0, 17, 15); }, 0},
        {"circle 6", [](HDC dc) { Ellipse(dc, 2, 2, 8, 8); }, 0},
        {"RoundRect", [](HDC dc) { RoundRect(dc, 1, 1, 25, 15, 10, 8); }, 0},
        {"RoundRect, large corners", [](HDC dc) { RoundRect(dc, 1, 1, 25, 15, 23, 13); }, 0},
        {"Arc, full", [](HDC dc) { Arc(dc, 1, 1, 25, 15, 0, 0, 0, 0); }, 0},
        {"Arc, quarter", [](HDC dc) { Arc(dc, 1, 1, 25, 15, 25, 8, 13, 0); }, 2},
        {"Arc, three quarters", [](HDC dc) { Arc(dc, 1, 1, 25, 15, 13, 0, 25, 8); }, 2},
        {"Arc, from 1 to 7 o'clock", [](HDC dc) { Arc(dc, 1, 1, 25, 15, 20, 0, 5, 15); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(26, 16, 32, kWhite);
        // Without a brush the black pixels are the outline and nothing else.
        SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
        c.draw(canvas.dc);
        auto on = [&](int x, int y) { return canvas.At(x, y) == kBlack; };
        int ends = 0, pixels = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 26; ++x) {
                if (!on(x, y)) continue;
                ++pixels;
                int n = 0;
                // Counts the lit pixels among the eight around this one, leaving out the pixel
                // itself.
                for (int v = y - 1; v <= y + 1; ++v)
                    for (int u = x - 1; u <= x + 1; ++u) n += (u != x || v != y) && on(u, v);
                // One neighbour is accepted only where the case has ends at all. More than two
                // would mean a thick spot or a branch, and none an isolated pixel.
                EXPECT_TRUE(n == 2 || (n == 1 && c.ends)) << x << "," << y << " has " << n << " neighbours";
                ends += n == 1;
                // Looking right and down from each pixel finds every square once, from its upper
                // left corner.
                EXPECT_FALSE(on(x + 1, y) && on(x, y + 1) && on(x + 1, y + 1)) << "square at " << x << "," << y;
            }
        // A break in a closed curve would show up as extra ends, and so would one in the middle of
        // an arc.
        EXPECT_EQ(ends, c.ends);
        // An empty canvas has no ends and no thick spots, so closed shapes need this check to
        // prove that something was drawn.
        EXPECT_GT(pixels, 12);
    }
}

// The outline of a pie or a chord with a 1-pixel pen is the arc's, plus its
// straight lines; and a chord fills the segment between its line and the
// arc, on whichever side of the centre that lies.
TEST(GdiShapes, PieAndChordFillTheirSideOfTheArc) {
    struct Case {
        const char* name;
        bool pie;
        int xs, ys, xe, ye;
        // The box's centre is (13, 11), so (12, 10) lies beside it. The short chord from 3 to 12
        // must leave it white, while the reverse one, which covers the larger part, must fill it.
        // A pie's edges run through the centre instead.
        POINT in, out;  // a pixel of the fill, one left alone
    } cases[] = {
        {"chord, 3 to 12 o'clock", false, 24, 10, 12, 0, {18, 4}, {12, 10}},
        {"chord, 12 to 3 o'clock", false, 12, 0, 24, 10, {12, 10}, {20, 3}},
        {"chord, 9 to 3 o'clock", false, 0, 10, 24, 10, {12, 15}, {12, 5}},
        {"chord, 3 to 9 o'clock", false, 24, 10, 0, 10, {12, 5}, {12, 15}},
        {"pie, 3 to 12 o'clock", true, 24, 10, 12, 0, {16, 6}, {8, 14}},
        {"pie, 12 to 3 o'clock", true, 12, 0, 24, 10, {8, 14}, {16, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas shape(26, 22, 32, kWhite), arc(26, 22, 32, kWhite);
        {
            BrushIn red(shape.dc, kRed);
            (c.pie ? Pie : Chord)(shape.dc, 1, 1, 25, 21, c.xs, c.ys, c.xe, c.ye);
        }
        // The arc alone, with the same box, rays and pen, gives the curved part that the shape's
        // outline must contain.
        Arc(arc.dc, 1, 1, 25, 21, c.xs, c.ys, c.xe, c.ye);
        EXPECT_EQ(shape.At(c.in.x, c.in.y), kRed);
        EXPECT_EQ(shape.At(c.out.x, c.out.y), kWhite);
        int extra = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 26; ++x) {
                if (arc.At(x, y) == kBlack) {
                    EXPECT_EQ(shape.At(x, y), kBlack) << x << "," << y;
                }
                extra += shape.At(x, y) == kBlack && arc.At(x, y) != kBlack;
            }
        // Straight lines add at most one pixel per step along their longer axis. A chord crosses
        // at most the 24 columns of the box, and a pie's two radii here take about 12 columns and
        // 10 rows. A larger number would mean that the curve itself differs from the arc.
        EXPECT_LE(extra, c.pie ? 24 : 25) << "no more than the straight lines";
        // The fill must also reach the straight lines without crossing them, which the two sampled
        // pixels can't show.
        EXPECT_EQ(Gaps(Classify(shape, kWhite, kBlack, kRed)), "");
    }
}
