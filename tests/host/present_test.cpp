// The sdl host's rectangles for the display: bands that line up go as one
// request, bands that do not stay apart, and every changed pixel is sent.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/sdl/sdl_driver.h"

namespace {

using host::Rect;

bool Covered(const std::vector<Rect>& by, int x, int y) {
    for (const Rect& r : by)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

TEST(Present, BandsThatLineUpGoAsOneAndTheOthersStayApart) {
    const struct {
        const char* what;
        std::vector<Rect> given;
        size_t sent;
    } cases[] = {
        {"the same columns, one band below the other",
         {{627, 250, 1139, 266}, {627, 266, 1139, 282}, {627, 282, 1139, 298}}, 1},
        {"a little wider below: 16 more columns of 16 rows",
         {{627, 330, 1139, 346}, {611, 346, 1139, 362}}, 1},
        {"much narrower below", {{100, 0, 600, 16}, {300, 16, 340, 32}}, 2},
        {"a row between them", {{0, 0, 500, 16}, {0, 17, 500, 33}}, 2},
        {"side by side, far apart", {{0, 0, 40, 16}, {900, 0, 940, 16}}, 2},
        {"given bottom first", {{627, 266, 1139, 282}, {627, 250, 1139, 266}}, 1},
        {"an empty one", {{5, 5, 5, 9}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Rect> sent = host::sdl::Coalesce(c.given);
        EXPECT_EQ(c.sent, sent.size());
        for (const Rect& r : c.given)
            for (int y = r.top; y < r.bottom; y++)
                for (int x = r.left; x < r.right; x++) ASSERT_TRUE(Covered(sent, x, y)) << x << "," << y;
    }
}

TEST(Present, AStepOfTheSaverGoesInFewRequests) {
    // The bands of 16 rows one step of the saver at 1920 x 1080 changed:
    // a disc's, narrowing towards the bottom, one band split in three.
    const int bands[][3] = {{627, 250, 512}, {627, 266, 512}, {611, 282, 48}, {835, 282, 80}, {1107, 282, 32},
                            {611, 298, 542}, {611, 314, 542}, {627, 330, 512}, {627, 346, 512}, {627, 362, 512},
                            {627, 378, 512}, {627, 394, 512}, {643, 410, 480}, {643, 426, 480}, {643, 442, 480},
                            {659, 458, 448}, {675, 474, 416}, {691, 490, 384}, {707, 506, 352}, {723, 522, 320},
                            {739, 538, 288}, {787, 554, 192}, {867, 570, 32}};
    std::vector<Rect> given;
    for (const auto& b : bands) given.push_back({b[0], b[1], b[0] + b[2], b[1] + 16});
    std::vector<Rect> sent = host::sdl::Coalesce(given);
    EXPECT_LE(sent.size(), given.size() / 2);
    long pixels = 0, more = 0;
    for (const Rect& r : given) pixels += long(r.right - r.left) * (r.bottom - r.top);
    for (const Rect& r : sent) more += long(r.right - r.left) * (r.bottom - r.top);
    // Each request saved adds at most what it would have cost.
    EXPECT_LE(more - pixels, long(given.size() - sent.size()) * 512);
    for (const Rect& r : given)
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) ASSERT_TRUE(Covered(sent, x, y)) << x << "," << y;
}

}  // namespace
