// The saver window on a fake screen: the timers, the first step's set-up,
// the gradient on every common height, the bouncing sprite, the clean-up.
#include "shell/saver_session.h"

#include <algorithm>
#include <vector>

namespace {

using test::SaverSession;

struct Saver : SaverSession {
    bool NoTimers() {
        uint32_t due;
        return !user::NextTimerDue(&due);
    }
    bool CountsEqual(const gdi::Counts& a, const gdi::Counts& b) {
        return a.bitmap == b.bitmap && a.brush == b.brush && a.pen == b.pen && a.region == b.region &&
               a.dc == b.dc && a.font == b.font;
    }
};

TEST_F(Saver, ClockTickBeforeTheFirstStepDrawsNothing) {
    ASSERT_TRUE(StartSaver());
    SendMessage(saver, WM_TIMER, ClockTimerId, 0);
    EXPECT_EQ(1, SaverState.firstStep);
    EXPECT_EQ(0, SaverState.clockBitmap);
    EXPECT_TRUE(CountsEqual(countsBefore, gdi::LiveCounts()));
    // The first animation step still sets up and draws the first face.
    host->Advance(50);
    EXPECT_EQ(0, SaverState.firstStep);
    EXPECT_EQ(240, SaverState.clockSize);
    EXPECT_NE(0, SaverState.clockBitmap);
}

TEST_F(Saver, BeforeTheFirstStepNothingIsPaintedAndNothingErased) {
    ASSERT_TRUE(StartSaver());
    std::fill(host->pixels.begin(), host->pixels.end(), 0x123456u);
    InvalidateRect(saver, nullptr, TRUE);
    UpdateWindow(saver);
    HDC dc = GetDC(saver);
    EXPECT_EQ(0, SendMessage(saver, WM_ERASEBKGND, dc, 0));
    ReleaseDC(saver, dc);
    host->Advance(40);
    EXPECT_TRUE(std::all_of(host->pixels.begin(), host->pixels.end(),
                            [](uint32_t p) { return p == 0x123456u; }));
}

TEST_F(Saver, DestroyedBeforeTheFirstStepFreesOnlyItsTimers) {
    ASSERT_TRUE(StartSaver());
    DestroyWindow(saver);
    EXPECT_TRUE(NoTimers());
    EXPECT_TRUE(CountsEqual(countsBefore, gdi::LiveCounts()));
    host->Pump();
    EXPECT_TRUE(host->quit);
}

TEST_F(Saver, CleanUpFreesEverythingAndNothingGrows) {
    ASSERT_TRUE(StartSaver());
    host->Advance(50);
    gdi::Counts afterFirst = gdi::LiveCounts();
    host->Advance(30000);   // 600 steps, 30 faces
    EXPECT_TRUE(CountsEqual(afterFirst, gdi::LiveCounts()));
    DestroyWindow(saver);
    EXPECT_TRUE(NoTimers());
    EXPECT_TRUE(CountsEqual(countsBefore, gdi::LiveCounts()));
}

// Blue of row y as the gradient paints it, or -1 where it paints nothing.
int BandBlue(int y, int height) {
    int h = height / 200;
    if (h == 0) return -1;
    int band = y / h;
    return band < 256 ? band : -1;
}

TEST(Gradient, EveryHeightPaintsAsTheTableSays) {
    const struct { int width, height; } screens[] = {
        {640, 480}, {320, 199}, {320, 200}, {640, 350}, {800, 600}, {1024, 768}, {1280, 1024},
        {480, 640},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        struct Run : Saver {
            void TestBody() override {}
        } run;
        // What the screen shows before the saver: unpainted rows keep it.
        ASSERT_TRUE(run.StartSaver(s.width, s.height));
        std::vector<uint32_t> desktop = run.host->pixels;
        run.host->Advance(50);
        int size = std::min(s.width, s.height) / 2;
        EXPECT_EQ(size, SaverState.clockSize);
        int left = SaverState.spriteX, right = left + size + 10;
        int wrong = 0, firstWrongY = -1;
        for (int y = 0; y < s.height; y++) {
            int blue = BandBlue(y, s.height);
            for (int x = 0; x < s.width; x++) {
                if (x >= left && x < right) continue;
                uint32_t want = blue < 0 ? desktop[size_t(y) * s.width + x] : uint32_t(blue);
                if (run.host->At(x, y) != want && wrong++ == 0) firstWrongY = y;
            }
        }
        EXPECT_EQ(0, wrong) << "first wrong row " << firstWrongY;
        run.TearDown();
    }
}

TEST_F(Saver, SpriteGlidesTwoPixelsAStepAndBouncesOnTheLimits) {
    ASSERT_TRUE(StartSaver());
    host->Advance(50);
    ASSERT_EQ(240, SaverState.clockSize);
    int x = SaverState.spriteX, y = SaverState.spriteY;
    bool left = false, right = false, top = false, bottom = false;
    for (int step = 0; step < 1200; step++) {   // a minute
        host->Advance(50);
        int nx = SaverState.spriteX, ny = SaverState.spriteY;
        ASSERT_GE(nx, -5);
        ASSERT_LE(nx, 395);
        ASSERT_GE(ny, -5);
        ASSERT_LE(ny, 235);
        // A move is 2 pixels; one that passes a limit is set onto it (1 short
        // when the random start had the other parity); the step after
        // reaching a limit exactly bounces back onto it and stands still.
        auto fine = [](int from, int to, int high) {
            int d = std::abs(to - from);
            return d == 2 || ((d == 1 || d == 0) && (to == -5 || to == high));
        };
        ASSERT_TRUE(fine(x, nx, 395)) << x << " -> " << nx;
        ASSERT_TRUE(fine(y, ny, 235)) << y << " -> " << ny;
        left |= nx == -5;
        right |= nx == 395;
        top |= ny == -5;
        bottom |= ny == 235;
        x = nx;
        y = ny;
    }
    EXPECT_TRUE(left && right && top && bottom);
}

// After a second the clock shows at its place (spriteX/Y + 5) wherever the
// sprite started: the top notch and its bevel, the band, the background
// through the key green, and the sprite square's 5-pixel margin on the sides
// where it lies on the screen.  The first step seeds the start and direction
// from the tick count, so the tick the saver starts at picks them: 0 leaves
// the sprite inside, 45 at the top limit, 103 at the right, 214 (seed 264)
// at the left, where the margin left of the clock is off the screen, and 322
// at the bottom.  The face is drawn at 10:10, clear of every point read; at
// any hh:49 the minute hand covers the band's point.
TEST_F(Saver, TheClockShowsAtItsPlaceOnTheScreen) {
    for (uint32_t startTick : {0u, 45u, 103u, 214u, 322u}) {
        SCOPED_TRACE(testing::Message() << "started at tick " << startTick);
        struct Run : Saver {
            void TestBody() override {}
        } run;
        run.StartHost();
        host::SetStartTime(10 * 3600 + 10 * 60);
        host::SetVirtualTicks(startTick);
        ASSERT_TRUE(CreateSaverWindow(SaverInstance, 0));
        run.saver = SaverWindow;
        run.host->Advance(1000);
        const int size = 240;
        int cx = SaverState.spriteX + 5, cy = SaverState.spriteY + 5;
        ASSERT_GE(cx, 0);
        ASSERT_GE(cy, 0);
        ASSERT_LE(cx + size, 640);
        ASSERT_LE(cy + size, 480);
        EXPECT_EQ(0xFF0000u, run.host->At(cx + 120, cy + 6));
        EXPECT_EQ(0xFFFFFFu, run.host->At(cx + 120, cy + 0));
        EXPECT_EQ(0xC0C0C0u, run.host->At(cx + 43, cy + 86));
        EXPECT_EQ(uint32_t((cy + 2) / 2), run.host->At(cx + 2, cy + 2));
        // The margin is background (blue of the row), left or right of the
        // clock and above or below it, on whichever side is on the screen.
        int mx = cx - 3 >= 0 ? cx - 3 : cx + size + 2;
        int my = cy - 3 >= 0 ? cy - 3 : cy + size + 2;
        EXPECT_EQ(uint32_t((cy + 120) / 2), run.host->At(mx, cy + 120));
        EXPECT_EQ(uint32_t(my / 2), run.host->At(cx + 120, my));
        run.TearDown();
    }
}

TEST(TinyScreens, RunWithoutHarm) {
    const struct { int width, height; } screens[] = {{1, 1}, {2, 3}, {3, 2}, {7, 7}, {16384, 1}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        struct Run : Saver {
            void TestBody() override {}
        } run;
        ASSERT_TRUE(run.StartSaver(s.width, s.height));
        run.host->Advance(2000);
        EXPECT_TRUE(IsWindow(run.saver));
        EXPECT_GE(SaverState.spriteX, -5);
        EXPECT_LE(SaverState.spriteX, s.width - SaverState.clockSize - 5 < -5 ? -5 : s.width - SaverState.clockSize - 5);
        run.TearDown();
    }
}

}  // namespace
