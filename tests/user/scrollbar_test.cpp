// A window's own scroll bars: the room they take, range and position, the
// bar going away with an empty range, and the messages a press on each part
// and a drag of the thumb send.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

using test::Fixture;

struct ScrollBarTest : Fixture {
    const char* cls = test::RecordingClass("RecScroll");
    HWND window = 0;
    RECT client{};   // screen
    int barLeft = 0;

    void SetUp() override {
        window = CreateWindow(cls, "Rollen", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 20, 20, 200, 200, 0, 0, 0,
                              nullptr);
        SetScrollRange(window, SB_VERT, 0, 10, FALSE);
        host.Pump();
        Measure();
        test::Log().clear();
    }

    void Measure() {
        GetClientRect(window, &client);
        POINT o{0, 0};
        ClientToScreen(window, &o);
        OffsetRect(&client, o.x, o.y);
        barLeft = client.right;
    }

    // The WM_VSCROLL codes (and positions) the window got.
    std::vector<std::pair<WPARAM, int>> Scrolls() const {
        std::vector<std::pair<WPARAM, int>> out;
        for (const test::Record& r : test::Log())
            if (r.window == window && r.message == WM_VSCROLL) out.push_back({r.wParam, int(SHORT(LOWORD(r.lParam)))});
        return out;
    }

    // The first row of the thumb's face (its white line) in the bar, -1 if none.
    int ThumbTop() const {
        int x = barLeft + 8;
        for (int y = client.top + 16; y < client.bottom - 16; ++y)
            if (host.At(x, y) == 0xFFFFFF) return y;
        return -1;
    }
};

TEST_F(ScrollBarTest, TheBarTakesItsRoomAndAnEmptyRangeTakesItAway) {
    // The bar's outer line lies on the frame's inner one.
    EXPECT_EQ(client.right, 20 + 200 - 4 - 16);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(barLeft + 8, client.top + 40)), HTVSCROLL);
    EXPECT_EQ(host.At(barLeft, client.top + 40), 0u) << "the bar's black line";
    EXPECT_EQ(host.At(barLeft + 8, client.top + 40), 0xC0C0C0u) << "the shaft";

    EXPECT_EQ(SetScrollPos(window, SB_VERT, 25, TRUE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 10) << "held to the range";
    int lo = -1, hi = -1;
    GetScrollRange(window, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    EXPECT_GT(ThumbTop(), client.bottom - 40) << "the thumb at the end";

    SetScrollRange(window, SB_VERT, 0, 0, TRUE);
    EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
    Measure();
    EXPECT_EQ(client.right, 20 + 200 - 4);
    EXPECT_EQ(test::MessagesOf(window, {WM_NCCALCSIZE}).back(), UINT(WM_SIZE));
    SetScrollRange(window, SB_VERT, 0, 4, TRUE);
    EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
}

TEST_F(ScrollBarTest, APressOnEachPartSendsItsCodeThenTheEnd) {
    SetScrollPos(window, SB_VERT, 5, TRUE);
    host.Pump();
    int thumb = ThumbTop();
    ASSERT_GT(thumb, 0);
    struct Case {
        const char* name;
        int y;
        WPARAM code;
    } cases[] = {
        {"the up arrow", client.top + 7, SB_LINEUP},
        {"the down arrow", client.bottom - 7, SB_LINEDOWN},
        {"the shaft above the thumb", thumb - 5, SB_PAGEUP},
        {"the shaft below the thumb", thumb + 25, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Log().clear();
        host.Click(barLeft + 8, c.y);
        host.Pump();
        std::vector<std::pair<WPARAM, int>> want{{c.code, 0}, {SB_ENDSCROLL, 0}};
        EXPECT_EQ(Scrolls(), want);
        EXPECT_EQ(GetCapture(), 0);
    }
}

TEST_F(ScrollBarTest, HeldDownAnArrowRepeatsUntilTheButtonGoesUp) {
    // The button goes up after the tenth line.
    std::vector<uint32_t> times;
    test::Answers() = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_VSCROLL && w == SB_LINEDOWN && times.size() < 10) {
            times.push_back(host::Ticks());
            if (times.size() == 10) host.Button(false);
        }
        return std::nullopt;
    };
    host.Move(barLeft + 8, client.bottom - 7);
    host.Button(true);
    host.Pump();
    auto got = Scrolls();
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got.back().first, WPARAM(SB_ENDSCROLL));
    // One at the press, then after a pause one every 50 ms.
    EXPECT_EQ(times[1] - times[0], 400u);
    EXPECT_EQ(times[9] - times[1], 8 * 50u);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ScrollBarTest, TheThumbIsDraggedAndLetGoAtItsPosition) {
    int thumb = ThumbTop();
    ASSERT_GT(thumb, 0);
    // Pressed in the thumb, drawn down to the bottom and past it.
    host.Move(barLeft + 8, thumb + 5);
    host.Button(true);
    int last = thumb;
    host.onIdle = [&] {
        if (last < client.bottom + 40) {
            last += 20;
            host.Move(barLeft + 8, last);
            return;
        }
        host.Button(false);
    };
    host.Pump();
    host.onIdle = nullptr;
    auto got = Scrolls();
    ASSERT_GE(got.size(), 3u);
    int previous = 0;
    for (size_t i = 0; i + 2 < got.size(); ++i) {
        EXPECT_EQ(got[i].first, WPARAM(SB_THUMBTRACK));
        EXPECT_GT(got[i].second, previous) << "only a change of position is sent";
        previous = got[i].second;
    }
    EXPECT_EQ(got[got.size() - 2], (std::pair<WPARAM, int>{SB_THUMBPOSITION, 10}));
    EXPECT_EQ(got.back().first, WPARAM(SB_ENDSCROLL));
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0) << "the window sets the position itself";
}

}  // namespace
