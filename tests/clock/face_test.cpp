// The face at S = 240, checked on the bitmap's pixels: notches, dots, the
// band and its lettering, the hands, the second-hand arc, the dial pattern.
#include "face_fixture.h"

#include <array>
#include <cmath>
#include <iterator>

namespace {

// Draws the clock face into a real bitmap and checks chosen pixels, or whole areas, against
// colours worked out from the geometry. The drawing code takes its size, context, bitmap and
// options from the globals SaverState and ClockSettings, so the fixture fills these and Draw sets
// the options anew for each picture. After a drawing, a BitmapReader selects the clock bitmap to
// read it. That reader must be gone before the next Draw or before the bitmap is deleted, which is
// why many checks sit in blocks of their own.
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Face : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        SaverState.clockSize = 240;
        // Starts at 1 so that a test can see the drawing clear it.
        SaverState.firstStep = 1;
        SaverState.clockDC = CreateCompatibleDC(screenDC_);
        SaverState.clockBitmap = ScreenBitmap(240, 240);
        FillClockHands();
        // Counted again after the context and the bitmap exist, so that these two don't show up as
        // leftovers when a test compares with before_.
        before_ = gdi::LiveCounts();
    }
    void TearDown() override {
        // Works only because drawing leaves the bitmap unselected: GDI won't delete one that a
        // context still holds.
        DeleteObject(SaverState.clockBitmap);
        DeleteDC(SaverState.clockDC);
        // SaverState outlives the fixture, so the dead handles are cleared and no later test can
        // pick them up.
        SaverState.clockBitmap = 0;
        SaverState.clockDC = 0;
        ScreenFixture::TearDown();
    }
    void Draw(const char* time, bool filledDial, bool secondHand) {
        ClockSettings.filledDial = filledDial;
        ClockSettings.secondHand = secondHand;
        CLOCKTIME t;
        ParseClockTime(time, &t);
        DrawClockFaceAt(SaverState.clockDC, &t);
    }
};

struct PixelCase {
    int x, y;
    COLORREF colour;
    const char* what;
};

void ExpectPixels(const BitmapReader& at, const PixelCase* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const PixelCase& c = cases[i];
        // EXPECT, not ASSERT, so one run lists all wrong pixels with their names and places.
        EXPECT_EQ(c.colour, at(c.x, c.y)) << c.what << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(Face, MarksBandAndBackground) {
    Draw("06:30:00", false, false);   // both hands point down, clear of the band
    EXPECT_EQ(0, SaverState.firstStep);
    BitmapReader at(SaverState.clockBitmap);
    const PixelCase cases[] = {
        {0, 239, kGreen, "corner outside the dial"},
        {60, 150, kGreen, "dial without pattern"},
        // Bottom notch (114, 228, 126, 240): white top and left, grey right.
        {120, 234, kRed, "bottom notch fill"}, {120, 228, kWhite, "bottom notch top"},
        {114, 235, kWhite, "bottom notch left"}, {126, 235, kDark, "bottom notch right"},
        {113, 235, kGreen, "left of the bottom notch"}, {127, 235, kGreen, "right of the bottom notch"},
        // Right notch (228, 114, 240, 126): its grey right side is column 240, unseen.
        {234, 120, kRed, "right notch fill"}, {234, 114, kWhite, "right notch top"},
        {228, 120, kWhite, "right notch left"}, {234, 126, kDark, "right notch bottom"},
        {239, 120, kRed, "right notch last column"},
        // Top notch (114, 0, 126, 12) and left notch (0, 114, 12, 126).
        {120, 6, kRed, "top notch fill"}, {120, 0, kWhite, "top notch top"},
        {126, 6, kDark, "top notch right"}, {120, 12, kDark, "top notch bottom"},
        {6, 120, kRed, "left notch fill"}, {0, 120, kWhite, "left notch left"},
        {12, 120, kDark, "left notch right"}, {6, 126, kDark, "left notch bottom"},
        {6, 113, kGreen, "above the left notch"},
        // Dots: 6 x 6 ellipses around their centres.
        {176, 218, kRed, "dot 5 o'clock"}, {218, 177, kRed, "dot 4 o'clock"},
        {218, 64, kRed, "dot 2 o'clock"}, {177, 22, kRed, "dot 1 o'clock"},
        {64, 22, kRed, "dot 11 o'clock"}, {22, 63, kRed, "dot 10 o'clock"},
        {22, 176, kRed, "dot 8 o'clock"}, {63, 218, kRed, "dot 7 o'clock"},
        {173, 218, kRed, "dot 5 o'clock, left column"}, {172, 218, kGreen, "left of dot 5"},
        {179, 218, kGreen, "right of dot 5"}, {176, 214, kGreen, "above dot 5"},
        // The band's frame from (42, 85) to (198, 108), filled (43, 86, 198, 108).
        {42, 95, kWhite, "band left"}, {100, 85, kWhite, "band top"},
        {198, 95, kDark, "band right"}, {100, 108, kDark, "band bottom"},
        {42, 108, kWhite, "band bottom-left corner"}, {198, 85, kDark, "band top-right corner"},
        {43, 86, kLight, "band fill, first pixel"}, {197, 107, kLight, "band fill, last pixel"},
        {120, 86, kLight, "band fill above the lettering"}, {120, 107, kLight, "band fill below it"},
        {41, 95, kGreen, "left of the band"}, {199, 95, kGreen, "right of the band"},
        {100, 84, kGreen, "above the band"}, {100, 109, kGreen, "below the band"},
    };
    ExpectPixels(at, cases, std::size(cases));
}

TEST_F(Face, LetteringCornerAt51x88) {
    Draw("06:30:00", false, false);
    HBITMAP lettering = LoadBitmap(SaverInstance, "SCHRIFTZUG");
    ASSERT_NE(0, lettering);
    BITMAP header{};
    GetObject(lettering, sizeof(BITMAP), &header);
    // The loops below rely on exactly this size, so a different one ends the test here.
    ASSERT_EQ(138, header.bmWidth);
    ASSERT_EQ(18, header.bmHeight);
    {
        BitmapReader face(SaverState.clockBitmap);
        BitmapReader art(lettering);
        int black = 0, mismatches = 0;
        for (int y = 0; y < 18; y++)
            for (int x = 0; x < 138; x++) {
                COLORREF want = art(x, y);
                // Makes sure that there is lettering to compare: if both sides read as one blank
                // colour, the mismatch count alone would still be 0.
                black += want == kBlack;
                // The lettering covers columns 51 to 188 and rows 88 to 105 of the face.
                mismatches += face(51 + x, 88 + y) != want;
            }
        EXPECT_GT(black, 0);
        EXPECT_EQ(0, mismatches);
        // Two rows of band fill above and below it.
        EXPECT_EQ(kLight, face(100, 87));
        // 88 + 18 = 106 is the first row below the lettering.
        EXPECT_EQ(kLight, face(100, 106));
    }
    // The block above has ended, so its reader no longer holds the lettering and it can be
    // deleted.
    DeleteObject(lettering);
}

TEST_F(Face, HandsAt101015) {
    // The minute tip is at 0.8 of the radius: its offset (83, -47) from the centre (120, 120)
    // gives (203, 73). Offsets are cut toward zero, so the exact -47.99... becomes row 73 and not
    // 72. The hour hand has moved on by the ten minutes, to 305 degrees.
    Draw("10:10:15", false, false);
    BitmapReader at(SaverState.clockBitmap);
    // Vertices lie on the black outline; the inside is grey.
    const PixelCase cases[] = {
        {120, 120, kBlack, "centre"}, {174, 96, kBlack, "minute side ahead"},
        {203, 73, kBlack, "minute tip, row 73 not 72"}, {168, 85, kBlack, "minute side behind"},
        {203, 72, kGreen, "above the minute tip"},
        {86, 87, kBlack, "hour side ahead"}, {62, 79, kBlack, "hour tip"},
        {77, 99, kBlack, "hour side behind"}, {61, 79, kGreen, "left of the hour tip"},
        {160, 95, kDark, "inside the minute hand"}, {95, 100, kDark, "inside the hour hand"},
        {150, 150, kGreen, "nothing below right"},
    };
    ExpectPixels(at, cases, std::size(cases));
}

TEST_F(Face, HandsAt030000And1300) {
    Draw("03:00:00", false, false);
    {
        BitmapReader at(SaverState.clockBitmap);
        // At the full hour the minute hand points straight up: 120 - 0.8 * 120 = 24. The hour hand
        // is 0.6 of the radius long, so at three its tip lies at 120 + 72 = 192.
        EXPECT_EQ(kBlack, at(120, 24)) << "minute tip";
        EXPECT_EQ(kBlack, at(192, 120)) << "hour tip";
        EXPECT_EQ(kGreen, at(193, 120));
    }
    Draw("01:00:00", false, false);
    {
        BitmapReader at(SaverState.clockBitmap);
        // The exact offset is 72 * sin 30 = 36 across and 72 * cos 30 = 62.35 up, which gives
        // (156, 58).
        EXPECT_EQ(kBlack, at(156, 58)) << "hour tip at 1:00";
    }
    Draw("13:00:00", false, false);
    {
        BitmapReader at(SaverState.clockBitmap);
        // One column less than at 1:00. Hour 13 isn't reduced by twelve, and the rounded full turn
        // leaves the offset just under 36, which is cut to 35.
        EXPECT_EQ(kBlack, at(155, 58)) << "hour tip at 13:00";
    }
}

// White pixels on the ring (radius 114, pen 2) outside the notches and the
// dots, counted by quadrant: 0 upper right, 1 lower right, 2 lower left, 3
// upper left.
std::array<int, 4> RingWhiteByQuadrant(const BitmapReader& at) {
    std::array<int, 4> count{};
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 240; x++) {
            // Measures from the pixel's middle, hence the added half.
            double r = std::hypot(x + 0.5 - 120, y + 0.5 - 120);
            // Keeps a belt of 6 pixels on either side of the ring's radius 114. The hands and the
            // band's white frame lines lie further in and can't be counted.
            if (r < 108 || r > 120) continue;
            // Skips the strips from 107 to 133 in both directions, since the notches there have
            // white edges of their own. The dots need no such rule, being red.
            if (std::abs(x - 120) < 14 || std::abs(y - 120) < 14) continue;  // notches
            if (at(x, y) != kWhite) continue;
            // Screen y grows downward, so y < 120 is the upper half: (200, 40) falls in quadrant 0
            // and (40, 200) in quadrant 2.
            int q = x >= 120 ? (y < 120 ? 0 : 1) : (y >= 120 ? 2 : 3);
            count[q]++;
        }
    return count;
}

TEST_F(Face, SecondHandArc) {
    Draw("10:10:15", false, true);
    {
        BitmapReader at(SaverState.clockBitmap);
        std::array<int, 4> white = RingWhiteByQuadrant(at);
        // A quarter of the ring is about 179 pixels long and some 150 remain once the notch strips
        // are cut away, so 100 leaves room for how the arc is rasterised.
        EXPECT_GT(white[0], 100) << "white from 12 to 3";
        EXPECT_EQ(0, white[1]);
        EXPECT_EQ(0, white[2]);
        EXPECT_EQ(0, white[3]);
        EXPECT_EQ(kRed, at(177, 22)) << "the dot at 1 lies over the ring";
    }
    // At second 0 the arc's end falls on its start. GDI's Arc takes equal points as a full
    // ellipse, so this case has to come out with no white at all.
    Draw("10:10:00", false, true);
    {
        BitmapReader at(SaverState.clockBitmap);
        std::array<int, 4> white = RingWhiteByQuadrant(at);
        EXPECT_EQ(0, white[0] + white[1] + white[2] + white[3]) << "no white at second 0";
    }
    // 45 seconds are three quarters of a turn clockwise from the top, which fills quadrants 0, 1
    // and 2 and leaves the upper left without white.
    Draw("10:10:45", false, true);
    {
        BitmapReader at(SaverState.clockBitmap);
        std::array<int, 4> white = RingWhiteByQuadrant(at);
        EXPECT_GT(white[0], 100);
        EXPECT_GT(white[1], 100);
        EXPECT_GT(white[2], 100);
        EXPECT_EQ(0, white[3]) << "not yet from 9 to 12";
    }
}

TEST_F(Face, DialPatternTilesFromTheOrigin) {
    HBITMAP patt = LoadBitmap(SaverInstance, "PATT");
    ASSERT_NE(0, patt);
    Draw("10:10:15", true, false);
    {
        BitmapReader face(SaverState.clockBitmap);
        BitmapReader art(patt);
        int mismatches = 0;
        // This square lies inside the disc and clear of the band, the dots, the notches and both
        // hands at 10:10. Its 60 pixels are wider than one 37-pixel tile, so it also crosses
        // seams: column 50 shows pattern column 13, and column 74 starts again at 0.
        for (int y = 130; y < 190; y++)
            for (int x = 50; x < 110; x++)
                mismatches += face(x, y) != art(x % 37, y % 37);
        EXPECT_EQ(0, mismatches);
        // The disc (6, 6, 234, 234): inside on the diagonal at radius 113,
        // key green at radius 117.
        EXPECT_EQ(art(40 % 37, 40 % 37), face(40, 40));
        EXPECT_EQ(kGreen, face(37, 37));
    }
    DeleteObject(patt);
}

// Below S = 86 the band's fill rectangle is inside out (its right edge,
// S - 42, lies left of column 43) and covers nothing: the band's frame lines
// and the top notch stay as drawn.  Rows 4 to 21 at S = 72 (8 to 25 at 80)
// hold the lettering.
TEST_F(Face, SmallClockBandFillCoversNothing) {
    struct Case {
        int size;
        // The array's fixed length of 4 is also the count passed to ExpectPixels, so a case with
        // fewer entries would be filled up with zeros and checked as pixel (0, 0) being black.
        PixelCase pixels[4];
    } cases[] = {
        {72, {{30, 22, kDark, "band frame right"}, {42, 22, kWhite, "band frame left"},
              {36, 2, kRed, "top notch fill"}, {36, 3, kDark, "top notch bottom"}}},
        {80, {{38, 26, kDark, "band frame right"}, {42, 26, kWhite, "band frame left"},
              {40, 27, kGreen, "between the frame lines"}, {40, 2, kRed, "top notch fill"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "S = " << c.size);
        // Replaces the bitmap of the fixture or of the previous case, whose reader ended with its
        // pass through the loop. TearDown deletes the last one.
        DeleteObject(SaverState.clockBitmap);
        SaverState.clockSize = static_cast<SHORT>(c.size);
        SaverState.clockBitmap = ScreenBitmap(c.size, c.size);
        Draw("06:30:00", false, false);
        BitmapReader at(SaverState.clockBitmap);
        ExpectPixels(at, c.pixels, std::size(c.pixels));
    }
}

TEST_F(Face, LeavesNoObjectsAndNoSelection) {
    // Both options are on, so the objects needed for the pattern and for the second hand are
    // covered too.
    Draw("10:10:15", true, true);
    gdi::Counts after = gdi::LiveCounts();
    EXPECT_TRUE(SameCounts(before_, after))
        << "bitmaps " << before_.bitmap << "->" << after.bitmap << ", brushes " << before_.brush
        << "->" << after.brush << ", pens " << before_.pen << "->" << after.pen << ", regions "
        << before_.region << "->" << after.region << ", dcs " << before_.dc << "->" << after.dc;
    // The clock bitmap is free again: another context can take it.
    HDC other = CreateCompatibleDC(screenDC_);
    // SelectObject returns 0 for a bitmap that another memory context still holds, so any other
    // result shows that the drawing has let go of it.
    EXPECT_NE(0, SelectObject(other, SaverState.clockBitmap));
    DeleteDC(other);
}

}  // namespace
