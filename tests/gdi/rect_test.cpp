// The rectangle type and the set of disjoint rectangles that GDI's regions
// and USER's update regions share.
#include <gtest/gtest.h>

#include "gdi/rectset.h"

namespace {

using gdi::Rect;
using gdi::RectList;

TEST(GdiRect, QueriesTreatEmptyAndTouchingRectanglesAsThePlatformDoes) {
    struct Case {
        Rect a, b;
        Rect intersected, united;
    } const cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},   // edge to edge: no overlap
        {{0, 0, 10, 10}, {30, 30, 30, 40}, {}, {0, 0, 10, 10}},  // an empty one adds nothing
        {{5, 5, 5, 5}, {7, 7, 3, 3}, {}, {}},                    // both empty
        {{-4, -4, 4, 4}, {-2, -2, 2, 2}, {-2, -2, 2, 2}, {-4, -4, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersected(c.b), c.intersected) << c.a.left << "," << c.b.left;
        EXPECT_EQ(c.b.intersected(c.a), c.intersected);
        EXPECT_EQ(c.a.united(c.b), c.united);
        EXPECT_EQ(c.b.united(c.a), c.united);
    }
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(10, 5));  // right and bottom lie outside
    EXPECT_TRUE(r.contains(Rect{2, 2, 10, 10}));
    EXPECT_FALSE(r.contains(Rect{2, 2, 11, 10}));
    EXPECT_EQ((Rect{10, 20, 0, 5}.normalised()), (Rect{0, 5, 10, 20}));
}

TEST(GdiRectSet, CombiningGivesOneCanonicalListWhateverTheOrderOfPieces) {
    // An L made of two overlapping pieces, given both ways round, and less a
    // hole: the same list, disjoint, in bands.
    RectList one{{0, 0, 10, 4}, {0, 0, 4, 10}};
    RectList other{{0, 2, 4, 10}, {0, 0, 10, 4}};
    RectList a = gdi::CombineRects(one, {}, RGN_OR);
    EXPECT_EQ(a, gdi::CombineRects(other, {}, RGN_OR));
    EXPECT_EQ(a, (RectList{{0, 0, 10, 4}, {0, 4, 4, 10}}));
    RectList holed = gdi::CombineRects(a, {{1, 1, 3, 3}}, RGN_DIFF);
    EXPECT_EQ(gdi::RegionKind(holed), COMPLEXREGION);
    EXPECT_FALSE(gdi::RectsContain(holed, 2, 2));
    EXPECT_TRUE(gdi::RectsContain(holed, 3, 3));
    EXPECT_EQ(gdi::BoundsOf(holed), (Rect{0, 0, 10, 10}));
    EXPECT_EQ(gdi::CombineRects(holed, {{1, 1, 3, 3}}, RGN_OR), a);
    EXPECT_EQ(gdi::CombineRects(a, a, RGN_XOR), RectList{});
    EXPECT_EQ(gdi::BoundsOf(RectList{}), Rect{});
}

}  // namespace
