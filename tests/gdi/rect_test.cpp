// The rectangle type and the set of disjoint rectangles that GDI's regions
// and USER's update regions share.
#include <gtest/gtest.h>

#include <random>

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

// Every mode against a pixel grid, on lists of every size one after another
// (the combination keeps its working lists from one call to the next): the
// right pixels, in the canonical form.
TEST(GdiRectSet, EveryModeGivesTheRightPixelsInCanonicalForm) {
    constexpr int kSide = 12;
    std::mt19937 random(7);
    auto list = [&](int most) {
        RectList out;
        int n = int(random() % unsigned(most + 1));
        for (int i = 0; i < n; ++i) {
            int l = int(random() % kSide), t = int(random() % kSide);
            out.push_back(Rect{l, t, l + int(random() % 6), t + int(random() % 6)});
        }
        return out;
    };
    auto canonical = [](const RectList& r) {
        for (size_t i = 0; i < r.size(); ++i) {
            if (r[i].isEmpty()) return false;
            if (i == 0) continue;
            const Rect& p = r[i - 1];
            const Rect& c = r[i];
            if (c.top == p.top) {
                if (c.bottom != p.bottom || c.left <= p.right) return false;  // one band: separate, sorted
            } else if (c.top < p.bottom) {
                return false;  // bands do not overlap
            }
        }
        // Touching bands with the same spans are one band.
        auto bandEnd = [&](size_t i) {
            size_t j = i;
            while (j < r.size() && r[j].top == r[i].top) ++j;
            return j;
        };
        for (size_t i = 0, j = bandEnd(0); j < r.size(); i = j, j = bandEnd(j)) {
            size_t k = bandEnd(j);
            if (r[j].top != r[i].bottom || k - j != j - i) continue;
            bool same = true;
            for (size_t m = 0; m < j - i; ++m)
                same = same && r[i + m].left == r[j + m].left && r[i + m].right == r[j + m].right;
            if (same) return false;
        }
        return true;
    };
    for (int round = 0; round < 300; ++round) {
        RectList a = list(round % 3 == 0 ? 1 : 6), b = list(round % 4 == 0 ? 1 : 6);
        for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
            RectList c = gdi::CombineRects(a, b, mode);
            ASSERT_TRUE(canonical(c)) << "round " << round << " mode " << mode;
            for (int y = -1; y <= 2 * kSide; ++y)
                for (int x = -1; x <= 2 * kSide; ++x) {
                    bool inA = gdi::RectsContain(a, x, y), inB = gdi::RectsContain(b, x, y);
                    bool want = mode == RGN_AND ? inA && inB
                              : mode == RGN_OR  ? inA || inB
                              : mode == RGN_XOR ? inA != inB
                              : mode == RGN_DIFF ? inA && !inB
                                                 : inA;
                    ASSERT_EQ(gdi::RectsContain(c, x, y), want)
                        << "round " << round << " mode " << mode << " at " << x << "," << y;
                }
        }
    }
}

}  // namespace
