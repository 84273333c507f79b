// The dial's geometry at S = 240: hand polygons, dial points, the time text,
// and the sprite's bounce.  Pure arithmetic, no drawing.
#include <gtest/gtest.h>

#include <vector>

#include "clock/clock.h"

namespace {

struct Point { int x, y; };

bool operator==(const Point& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

class DialGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        SaverState.clockSize = 240;
        FillClockHands();
    }
};

struct HandCase {
    const char* time;
    Point minute[4];
    Point hour[4];
};

TEST_F(DialGeometry, HandPolygons) {
    const HandCase cases[] = {
        // The minute tip's y offset is -47.999999995 and truncates to -47.
        {"10:10:15", {{120, 120}, {174, 96}, {203, 73}, {168, 85}},
                     {{120, 120}, {86, 87}, {62, 79}, {77, 99}}},
        {"03:00:00", {{120, 120}, {126, 61}, {120, 24}, {114, 61}},
                     {{120, 120}, {167, 127}, {192, 120}, {167, 113}}},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.time);
        CLOCKTIME t;
        ParseClockTime(c.time, &t);
        POINT minute[4], hour[4];
        ComputeHandPoints(&t, minute, hour);
        for (int i = 0; i < 4; i++) {
            EXPECT_TRUE(c.minute[i] == minute[i]) << "minute point " << i << ": "
                << minute[i].x << "," << minute[i].y;
            EXPECT_TRUE(c.hour[i] == hour[i]) << "hour point " << i << ": "
                << hour[i].x << "," << hour[i].y;
        }
    }
}

TEST_F(DialGeometry, AfternoonHoursAreNotReducedByTwelve) {
    // 12 twelfths of the short full turn fall short of a turn by 2e-10, so
    // the hour tip lands a pixel apart: x offset 36.0000000047 against
    // 35.9999999934.
    CLOCKTIME one, thirteen;
    ParseClockTime("01:00:00", &one);
    ParseClockTime("13:00:00", &thirteen);
    POINT minute[4], hour[4];
    ComputeHandPoints(&one, minute, hour);
    EXPECT_EQ(156, hour[2].x);
    EXPECT_EQ(58, hour[2].y);
    ComputeHandPoints(&thirteen, minute, hour);
    EXPECT_EQ(155, hour[2].x);
    EXPECT_EQ(58, hour[2].y);
}

TEST_F(DialGeometry, DotCentresFromTheAccumulatedAngle) {
    // Each dot sits on the ring (factor 0.95) at the angle summed one
    // sixtieth at a time; the one-pixel asymmetries are expected.
    const struct { int i; Point centre; } dots[] = {
        {5, {176, 218}}, {10, {218, 177}}, {20, {218, 64}}, {25, {177, 22}},
        {35, {64, 22}},  {40, {22, 63}},   {50, {22, 176}}, {55, {63, 218}},
    };
    double theta = 0.0;
    std::vector<Point> found;
    for (int i = 0; i < 60; i++) {
        if (i % 5 == 0 && i % 15 != 0) {
            POINT offset = DialOffset(theta, 1.0 - 6.0 / 120);
            found.push_back({120 + offset.x, 120 + offset.y});
        }
        theta = (1.0 / 60) * 6.283185307 + theta;
    }
    ASSERT_EQ(8u, found.size());
    for (size_t k = 0; k < found.size(); k++) {
        EXPECT_EQ(dots[k].centre.x, found[k].x) << "dot " << dots[k].i;
        EXPECT_EQ(dots[k].centre.y, found[k].y) << "dot " << dots[k].i;
    }
}

TEST_F(DialGeometry, SecondHandEnds) {
    // 15 s ends on the ray through (234, 120); 0 s is the start point (120, 6).
    POINT at15 = DialOffset(MinuteAngle(30 - 15), 0.95);
    EXPECT_EQ(114, at15.x);
    EXPECT_EQ(0, at15.y);
    POINT at0 = DialOffset(MinuteAngle(30 - 0), 0.95);
    EXPECT_EQ(0, at0.x);
    EXPECT_EQ(-114, at0.y);
}

TEST_F(DialGeometry, OffsetsTruncateTowardZero) {
    // Both signs: -47.99... becomes -47, 56.99... becomes 56.
    POINT tip = DialOffset(MinuteAngle(30 - 10), 0.8);
    EXPECT_EQ(83, tip.x);
    EXPECT_EQ(-47, tip.y);
    SaverState.clockSize = 239;   // odd: the radius uses the exact half
    POINT down = DialOffset(0.0, 1.0);
    EXPECT_EQ(119, down.y);       // 119.5 truncated
    EXPECT_EQ(0, down.x);
}

TEST_F(DialGeometry, TinyClockStaysOnTheCentre) {
    // S = 0 makes the ring factor 0/0; no point may come from it.
    SaverState.clockSize = 0;
    POINT p = DialOffset(1.0, 1.0 - 0.0 / 0.0);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
}

TEST(ClockTime, ReadsTheEightCharacterText) {
    const struct { const char* text; int h, m, s; } cases[] = {
        {"00:00:00", 0, 0, 0}, {"10:10:15", 10, 10, 15}, {"23:59:59", 23, 59, 59},
        {"13:05:09", 13, 5, 9},
    };
    for (const auto& c : cases) {
        CLOCKTIME t;
        ParseClockTime(c.text, &t);
        EXPECT_EQ(c.h, t.hour) << c.text;
        EXPECT_EQ(c.m, t.minute) << c.text;
        EXPECT_EQ(c.s, t.second) << c.text;
    }
}

// One axis over many steps: the position stays within [-5, limit], a bounce
// lands exactly on the limit, and a position equal to a limit does not
// bounce (the sprite stands still for one step when the distance is even).
TEST(Bounce, StaysWithinTheLimitsAndLandsOnThem) {
    const struct { int limit; int start; } cases[] = {
        {395, 0}, {235, 100}, {396, 7}, {-4, 0}, {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        SHORT position = (SHORT)c.start, step = 2;
        int hitsHigh = 0, hitsLow = 0;
        for (int n = 0; n < 2000; n++) {
            MoveAndBounce(&position, &step, (SHORT)c.limit);
            ASSERT_GE(position, -5);
            ASSERT_LE(position, c.limit > -5 ? c.limit : -5);
            ASSERT_TRUE(step == 2 || step == -2);
            hitsHigh += position == c.limit;
            hitsLow += position == -5;
        }
        EXPECT_GT(hitsHigh, 0);
        EXPECT_GT(hitsLow, 0);
    }
}

TEST(Bounce, StrictLimitsEvenAndOddDistances) {
    // Even distance: 393 -> 395 (no bounce, still +2), then 397 -> 395 (-2).
    SHORT p = 393, s = 2;
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(395, p);
    EXPECT_EQ(2, s);
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(395, p);
    EXPECT_EQ(-2, s);
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(393, p);
    // Odd distance: 394 -> 396 overshoots by 1 and is set back to 395.
    p = 394; s = 2;
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(395, p);
    EXPECT_EQ(-2, s);
    // Low side: -3 -> -5 stays, then -7 -> -5 turns round.
    p = -3; s = -2;
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(-5, p);
    EXPECT_EQ(-2, s);
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(-5, p);
    EXPECT_EQ(2, s);
    // A start beyond the limit is set back by the first move.
    p = 399; s = 2;
    MoveAndBounce(&p, &s, 395);
    EXPECT_EQ(395, p);
}

TEST(Random, SameSeedSameNumbersInRange) {
    SeedRandom(1234);
    std::vector<int> first;
    for (int i = 0; i < 100; i++) {
        int r = NextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        first.push_back(r);
    }
    SeedRandom(1234);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(first[i], NextRandom());
    SeedRandom(1235);
    EXPECT_NE(first[0], NextRandom());
}

}  // namespace
