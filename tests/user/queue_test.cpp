// The queue: the order messages are taken in, timers on virtual time, the
// message-filter hook chain and the modal loop.
#include <gtest/gtest.h>

#include "platform/user/user_internal.h"
#include "recorder.h"

namespace {

using test::Fixture;

// Tests in what order and at what virtual time messages reach a single window. SetUp creates it,
// lets the first paint pass and empties the log, so that nothing is waiting when a test starts.
// Tests then post messages, set timers or install filters, and take the results through Taken,
// GetMessage, host.Advance or user::RunModalLoop. A handler in test::Answers counts or notes what
// arrives and returns no value, which leaves the handling unchanged.
struct QueueTest : Fixture {
    HWND window = 0;
    void SetUp() override {
        const char* cls = test::RecordingClass("RecQueue");
        window = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        host.Pump();  // first paint and so on
        test::Log().clear();
    }
    // Takes at most count messages and stops early when none is ready, without waiting.
    // Dispatching matters: WM_PAINT would come back again and again until the window has validated
    // itself.
    std::vector<UINT> Taken(int count) {
        std::vector<UINT> out;
        MSG m;
        for (int i = 0; i < count && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
            out.push_back(m.message);
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        return out;
    }
};

// The four kinds are made ready in the reverse of the expected order, so the result can come from
// their rank alone and not from their age.
TEST_F(QueueTest, PostedBeforeInputBeforePaintBeforeTimers) {
    SetTimer(window, 1, 10, nullptr);
    host.Advance(0);
    // Moves the clock without delivering anything, so the timer is due but its message is still to
    // be taken.
    host::SetVirtualTicks(host::Ticks() + 10);  // the timer is due
    InvalidateRect(window, nullptr, TRUE);
    host.Move(5, 5);
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    EXPECT_EQ(Taken(5), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
    KillTimer(window, 1);
}

TEST_F(QueueTest, TheQuitMessageEndsGetMessageWithItsCode) {
    PostMessage(window, WM_USER, 0, 0);
    PostQuitMessage(42);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_USER));
    // WM_QUIT waits until the posted message is taken, although it was asked for before the first
    // GetMessage; it alone makes GetMessage answer zero.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 42);
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));  // no such window
}

TEST_F(QueueTest, RegisteredMessagesAreOneIdAName) {
    UINT a = RegisterWindowMessage("ScreenSaver.Demonstration");
    // Names are compared without regard to case, so this must give the id of the first call.
    UINT b = RegisterWindowMessage("SCREENSAVER.demonstration");
    UINT c = RegisterWindowMessage("Another");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // An empty or null name gives 0, which cannot be mistaken for an id since those start at
    // 0xC000.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

// Notes the time and id of each WM_TIMER and compares them with the multiples of the intervals.
TEST_F(QueueTest, TimersFallDueAtTheirExactVirtualTimesInOrder) {
    std::vector<std::pair<uint32_t, WPARAM>> fired;
    test::Answers() = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) fired.emplace_back(host::Ticks(), w);
        return std::nullopt;
    };
    uint32_t start = host::Ticks();
    EXPECT_NE(SetTimer(window, 200, 50, nullptr), 0u);
    EXPECT_NE(SetTimer(window, 678, 1000, nullptr), 0u);
    host.Advance(1000);
    // 20 expiries of the 50 timer and one of the 1000 timer. The loop stops after 19, at 950,
    // because the twentieth falls together with the other timer and is checked apart.
    ASSERT_EQ(fired.size(), 21u);
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(fired[i].first - start, 50u * (i + 1));
        EXPECT_EQ(fired[i].second, 200);
    }
    // At 1000 both fall due: the one set first comes first.
    EXPECT_EQ(fired[19], std::make_pair(start + 1000, WPARAM(200)));
    EXPECT_EQ(fired[20], std::make_pair(start + 1000, WPARAM(678)));
}

TEST_F(QueueTest, ATimerLateByManyIntervalsGivesOneMessageAndKeepsItsBeat) {
    int count = 0;
    test::Answers() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++count;
        return std::nullopt;
    };
    uint32_t start = host::Ticks();
    SetTimer(window, 1, 50, nullptr);
    // Jumps over the expiries at 50, 100 and so on up to 500 without any message being taken
    // between them.
    host::SetVirtualTicks(start + 525);  // ten expiries missed while busy
    host.Pump();
    EXPECT_EQ(count, 1);
    uint32_t due;
    ASSERT_TRUE(user::NextTimerDue(&due));
    // The next one is due a full interval after the late message, 525 + 50 = 575, and not at 550
    // on the old grid.
    EXPECT_EQ(due - start, 575u);  // from now on its own interval again
}

TEST_F(QueueTest, TimersHaveALimitAndKillTimerFreesThem) {
    std::vector<UINT> ids;
    for (UINT i = 1; i <= 32; ++i) EXPECT_NE(SetTimer(window, i, 100, nullptr), 0u) << i;
    // With 32 timers set, a new id is refused with 0.
    EXPECT_EQ(SetTimer(window, 33, 100, nullptr), 0u);
    // The same window and id reuse their place, so this works even with the table full.
    EXPECT_NE(SetTimer(window, 5, 70, nullptr), 0u);  // setting one again is no new timer
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    // Works now because killing timer 7 freed a place.
    EXPECT_NE(SetTimer(window, 33, 100, nullptr), 0u);
    EXPECT_EQ(SetTimer(0x7777, 1, 100, nullptr), 0u);  // no such window
    DestroyWindow(window);  // its timers go with it
    // A timer without a window; it finds room because the destroyed window gave its places back.
    EXPECT_NE(SetTimer(0, 0, 100, nullptr), 0u);
}

LRESULT CALLBACK NewestFilter(int code, WPARAM, LPARAM lParam);
LRESULT CALLBACK OlderFilter(int code, WPARAM, LPARAM lParam);
// The filter that was in place before NewestFilter. DefHookProc needs it to pass a call on, so it
// must be set before a message is fetched.
HHOOK g_previous = 0;
std::vector<std::pair<int, int>> g_calls;  // (which filter, code)

// Swallows WM_USER + 5 in a dialog's loop by a nonzero answer and passes all else down the chain.
// The code is part of the test, so the same message under another code goes through.
LRESULT CALLBACK NewestFilter(int code, WPARAM wParam, LPARAM lParam) {
    g_calls.emplace_back(2, code);
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m->message == WM_USER + 5) return 1;  // swallowed
    return DefHookProc(code, wParam, lParam, &g_previous);
}

// End of the chain: notes the call and lets the message go on with 0.
LRESULT CALLBACK OlderFilter(int code, WPARAM, LPARAM) {
    g_calls.emplace_back(1, code);
    return 0;
}

TEST_F(QueueTest, TheHookChainPassesOnAndANonZeroAnswerSkipsTheMessage) {
    g_calls.clear();
    // The answer is the filter installed before, here none.
    EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, OlderFilter), 0u);  // nothing before it
    g_previous = SetWindowsHook(WH_MSGFILTER, NewestFilter);
    EXPECT_NE(g_previous, 0u);

    PostMessage(window, WM_USER + 4, 0, 0);
    PostMessage(window, WM_USER + 5, 0, 0);
    PostMessage(window, WM_USER + 6, 0, 0);
    int seen6 = 0;
    test::Answers() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 6) ++seen6;
        return std::nullopt;
    };
    // Ends once WM_USER + 6 has arrived. As it was posted last, the other two have been through
    // the filters by then.
    EXPECT_TRUE(user::RunModalLoop(MSGF_DIALOGBOX, nullptr, [&] { return seen6 > 0; }));
    std::vector<UINT> got = test::MessagesOf(window, {WM_NCPAINT, WM_PAINT, WM_ERASEBKGND});
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 4, WM_USER + 6}));
    // Each message went to the newest filter, which passed two on to the older one.
    EXPECT_EQ(g_calls, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}}));

    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, NewestFilter));
    // A filter already taken out cannot be removed twice.
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, NewestFilter));
    g_calls.clear();
    MSG m{};
    // The message NewestFilter swallowed before; with that filter gone it reaches the older one
    // directly and is let through.
    m.message = WM_USER + 5;
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_MESSAGEBOX));
    EXPECT_EQ(g_calls, (std::vector<std::pair<int, int>>{{1, MSGF_MESSAGEBOX}}));
    UnhookWindowsHook(WH_MSGFILTER, OlderFilter);
}

TEST_F(QueueTest, AModalLoopHandsTheQuitMessageOnToTheOuterLoop) {
    PostQuitMessage(3);
    // The condition never comes true, so the loop can end through the quit message alone, and
    // false tells the caller so.
    EXPECT_FALSE(user::RunModalLoop(-1, nullptr, [] { return false; }));
    MSG m;
    // The quit message must still be there with its code, or the outer loop would never learn that
    // the program is to end.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(QueueTest, TheModalLoopWaitsOnVirtualTimeForTimers) {
    int ticks = 0;
    test::Answers() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++ticks;
        return std::nullopt;
    };
    uint32_t start = host::Ticks();
    SetTimer(window, 9, 250, nullptr);
    // Nothing here moves the clock. The loop itself has to go forward to each due time, and four
    // expiries of 250 make the 1000 checked below.
    EXPECT_TRUE(user::RunModalLoop(-1, nullptr, [&] { return ticks == 4; }));
    EXPECT_EQ(host::Ticks() - start, 1000u);
}

}  // namespace
