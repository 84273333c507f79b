// How input ends the saver: the movement test, keys and buttons, the cursor
// nudge, the refused close attempt, system commands and activation.
#include "saver_session.h"

#include <vector>

namespace {

using test::SaverSession;

// A message filter of the test's own: sees every message of a dialog's
// modal loop, counts the prompts and cancels each one like the user would.
struct Prompts {
    int opened = 0;
    HWND last = 0;
    std::vector<LRESULT> nestedResults;  // what the saver answered meanwhile
    bool probe = false;                  // send the saver more input while asking
};
Prompts* g_prompts = nullptr;

LRESULT CALLBACK CancelPrompt(int code, WPARAM, LPARAM lParam) {
    if (code != MSGF_DIALOGBOX || !g_prompts) return 0;
    HWND dialog = GetActiveWindow();
    (void)lParam;
    if (dialog == g_prompts->last || dialog == SaverWindow) return 0;
    g_prompts->last = dialog;
    g_prompts->opened++;
    if (g_prompts->probe) {
        // Asking: input for the saver returns 0 at once and opens nothing;
        // the prompt may take the activation.
        g_prompts->nestedResults.push_back(SendMessage(SaverWindow, WM_KEYDOWN, 'A', 0));
        g_prompts->nestedResults.push_back(SendMessage(SaverWindow, WM_LBUTTONDOWN, 0, 0));
        g_prompts->nestedResults.push_back(SendMessage(SaverWindow, WM_NCACTIVATE, 0, 0));
    }
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

class Refusing : public SaverSession {
protected:
    void SetUp() override {
        // The pointer rests at (100, 100), clear of the prompt in the middle.
        ASSERT_TRUE(StartSaver(640, 480, test::kProtectionOn, POINT{100, 100}));
        g_prompts = &prompts;
        hook = SetWindowsHook(WH_MSGFILTER, CancelPrompt);
        host->Advance(100);
    }
    void TearDown() override {
        UnhookWindowsHook(WH_MSGFILTER, CancelPrompt);
        g_prompts = nullptr;
        SaverSession::TearDown();
    }
    // Lets time pass; each prompt met meanwhile has been counted once.
    void Settle(uint32_t ms = 100) {
        host->Advance(ms);
        prompts.last = 0;
    }
    Prompts prompts;
    HHOOK hook = 0;
};

class Running : public SaverSession {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartSaver(640, 480, nullptr, POINT{300, 200}));
        host->Advance(100);
    }
};

TEST(FirstMouseMessage, TheOneAtTheWindowsAppearanceOnlyRemembers) {
    // Wherever the pointer rests, far from where it was, the platform's mouse
    // message when the saver appears under it is no input.
    struct Run : SaverSession {
        void TestBody() override {}
    } run;
    ASSERT_TRUE(run.StartSaver(640, 480, nullptr, POINT{5, 470}));
    EXPECT_FALSE(CursorRemembered) << "nothing before the first message";
    run.host->Advance(100);
    EXPECT_TRUE(IsWindow(run.saver));
    EXPECT_TRUE(CursorRemembered);
    EXPECT_EQ(5, RememberedCursorPos.x);
    EXPECT_EQ(470, RememberedCursorPos.y);
    run.TearDown();
}

TEST(FirstMouseMessage, APointerThatAppearsLaterOnlyRemembers) {
    // A display that has shown no pointer yet (a Wayland seat whose pointer
    // has not come over the saver): the window's appearance is no mouse
    // message, and the pointer's first place, far from the screen's centre,
    // is only remembered; the next 4 pixels from there end the saver.
    struct Run : SaverSession {
        void TestBody() override {}
    } run;
    run.pointerKnown = false;
    run.StartHost(640, 480);
    ASSERT_TRUE(CreateSaverWindow(SaverInstance, 0));
    run.saver = SaverWindow;
    run.host->Advance(100);
    EXPECT_FALSE(CursorRemembered) << "a mouse message with no pointer";
    run.host->Move(5, 470);
    run.host->Advance(100);
    ASSERT_TRUE(IsWindow(run.saver)) << "the pointer's appearance ended the saver";
    EXPECT_TRUE(CursorRemembered);
    EXPECT_EQ(5, RememberedCursorPos.x);
    EXPECT_EQ(470, RememberedCursorPos.y);
    run.host->Move(7, 472);
    run.host->Advance(100);
    EXPECT_TRUE(run.Closed());
    run.TearDown();
}

TEST(Movement, ThreePixelsStayFourEnd) {
    const struct { int dx, dy; bool ends; } cases[] = {
        {2, 1, false}, {-2, -1, false}, {3, 0, false}, {0, -3, false}, {1, 1, false},
        {2, 2, true}, {4, 0, true}, {-1, -3, true}, {0, 4, true}, {-200, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved by " << c.dx << ", " << c.dy);
        struct Run : SaverSession {
            void TestBody() override {}
        } run;
        ASSERT_TRUE(run.StartSaver(640, 480, nullptr, POINT{300, 200}));
        run.host->Advance(100);
        run.host->Move(300 + c.dx, 200 + c.dy);
        run.host->Advance(100);
        EXPECT_EQ(c.ends, run.Closed());
        run.TearDown();
    }
}

TEST_F(Running, CurrentPositionCountsNotTheMessages) {
    // The message says (300, 200), but the cursor is 5 pixels off by now.
    SetCursorPos(305, 200);
    SendMessage(saver, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    host->Pump();
    EXPECT_TRUE(Closed());
}

TEST(Input, KeysButtonsAndAltF4End) {
    const struct { const char* what; void (*give)(test::FakeHost&); } cases[] = {
        {"a key", [](test::FakeHost& h) { h.Key('A'); }},
        {"escape", [](test::FakeHost& h) { h.Key(VK_ESCAPE); }},
        {"shift alone", [](test::FakeHost& h) { h.Key(VK_SHIFT); }},
        {"alt+F4", [](test::FakeHost& h) {
             h.KeyEvent(true, VK_MENU);
             h.Key(VK_F4);
             h.KeyEvent(false, VK_MENU);
         }},
        {"left button", [](test::FakeHost& h) { h.Button(true, host::Button::Left); }},
        {"right button", [](test::FakeHost& h) { h.Button(true, host::Button::Right); }},
        {"middle button", [](test::FakeHost& h) { h.Button(true, host::Button::Middle); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct Run : SaverSession {
            void TestBody() override {}
        } run;
        ASSERT_TRUE(run.StartSaver());
        run.host->Advance(100);
        c.give(*run.host);
        run.host->Advance(100);
        EXPECT_TRUE(run.Closed());
        EXPECT_EQ(run.countsBefore.bitmap, gdi::LiveCounts().bitmap) << "clean-up";
        EXPECT_EQ(run.countsBefore.dc, gdi::LiveCounts().dc) << "clean-up";
        run.TearDown();
    }
}

TEST_F(Running, KeyReleasesCharactersAndButtonUpsDoNotEnd) {
    const UINT harmless[] = {WM_KEYUP, WM_CHAR, WM_SYSKEYUP, WM_LBUTTONUP, WM_RBUTTONUP,
                             WM_MBUTTONUP, WM_LBUTTONDBLCLK};
    for (UINT m : harmless) SendMessage(saver, m, 'A', 0);
    host->Advance(100);
    EXPECT_TRUE(IsWindow(saver));
}

TEST(Nudge, ButtonLeavesTheCursorUpRight) {
    const struct { int x, y, endX, endY; } cases[] = {
        {320, 240, 321, 239},   // the middle
        {639, 240, 639, 239},   // right edge: only the move up remains
        {639, 479, 638, 478},   // bottom-right corner: up and to the left
        {320, 479, 321, 478},   // bottom edge: the move right took effect
        {0, 0, 1, 0},           // top-left: the move up is clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed at " << c.x << ", " << c.y);
        struct Run : SaverSession {
            void TestBody() override {}
        } run;
        ASSERT_TRUE(run.StartSaver());
        run.host->Advance(100);
        SetCursorPos(c.x, c.y);
        SendMessage(run.saver, WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, c.y));
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(c.endX, p.x);
        EXPECT_EQ(c.endY, p.y);
        run.TearDown();
    }
}

TEST_F(Running, SystemCommands) {
    // Exactly 0xF140 and 0xF060 are swallowed; values that differ in the low
    // four bits reach the default handling (which closes for 0xF061).
    EXPECT_EQ(0, SendMessage(saver, WM_SYSCOMMAND, 0xF140, 0));
    EXPECT_EQ(0, SendMessage(saver, WM_SYSCOMMAND, 0xF060, 0));
    SendMessage(saver, WM_SYSCOMMAND, 0xF141, 0);
    host->Advance(100);
    EXPECT_TRUE(IsWindow(saver));
    SendMessage(saver, WM_SYSCOMMAND, 0xF061, 0);
    host->Pump();
    EXPECT_TRUE(Closed());
}

TEST_F(Running, CannotBeDeactivatedWhileRunning) {
    EXPECT_EQ(0, SendMessage(saver, WM_NCACTIVATE, 0, 0));
    HWND other = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, 0, 0, 0, nullptr);
    SetActiveWindow(other);
    EXPECT_EQ(saver, GetActiveWindow());
    DestroyWindow(other);
    // Once the close is granted, it may go.
    CloseInProgress = TRUE;
    EXPECT_NE(0, SendMessage(saver, WM_NCACTIVATE, 0, 0));
}

TEST_F(Running, DeactivationIsAMovementTest) {
    // With no origin (none yet, or dropped by a refused movement) it only
    // remembers.
    CursorRemembered = 0;
    SetCursorPos(100, 100);
    SendMessage(saver, WM_ACTIVATEAPP, 0, 0);
    host->Pump();
    EXPECT_TRUE(IsWindow(saver));
    EXPECT_TRUE(CursorRemembered);
    // Activation is nothing; within 3 pixels a deactivation is nothing either.
    SetCursorPos(102, 101);
    SendMessage(saver, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(saver, WM_ACTIVATE, WA_INACTIVE, 0);
    host->Pump();
    EXPECT_TRUE(IsWindow(saver));
    SetCursorPos(104, 100);
    SendMessage(saver, WM_ACTIVATE, WA_INACTIVE, 0);
    host->Pump();
    EXPECT_TRUE(Closed());
}

TEST_F(Refusing, RefusedMovementTakesANewOrigin) {
    host->Move(104, 100);
    Settle();
    EXPECT_EQ(1, prompts.opened);
    EXPECT_TRUE(IsWindow(saver));
    EXPECT_FALSE(CloseInProgress);
    EXPECT_FALSE(CursorRemembered);
    EXPECT_EQ(saver, GetFocus());
    // The next message remembers (104, 100) ... and a small move stays.
    host->Move(105, 101);
    Settle();
    host->Move(106, 101);
    Settle();
    EXPECT_EQ(1, prompts.opened);
    EXPECT_EQ(105, RememberedCursorPos.x);
}

TEST_F(Refusing, RefusedKeyKeepsTheOrigin) {
    host->Move(103, 100);
    Settle(0);
    host->Key('A');
    Settle();
    EXPECT_EQ(1, prompts.opened);
    EXPECT_TRUE(CursorRemembered);
    // Still 3 away from the old origin; one more pixel asks again.
    host->Move(104, 100);
    Settle();
    EXPECT_EQ(2, prompts.opened);
    EXPECT_TRUE(IsWindow(saver));
}

TEST_F(Refusing, TwoRefusedButtonsMoveTheCursorFourPixels) {
    SendMessage(saver, WM_LBUTTONDOWN, 0, 0);
    Settle(0);
    SendMessage(saver, WM_RBUTTONDOWN, 0, 0);
    Settle(0);
    EXPECT_EQ(2, prompts.opened);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(102, p.x);
    EXPECT_EQ(98, p.y);
    // The mouse stays still; the next mouse-move message asks again.
    SendMessage(saver, WM_MOUSEMOVE, 0, MAKELPARAM(102, 98));
    Settle(0);
    EXPECT_EQ(3, prompts.opened);
}

TEST_F(Refusing, WhileAskingInputReturnsZeroAndOpensNoSecondPrompt) {
    prompts.probe = true;
    host->Key('A');
    Settle();
    EXPECT_EQ(1, prompts.opened);
    ASSERT_EQ(3u, prompts.nestedResults.size());
    EXPECT_EQ(0, prompts.nestedResults[0]) << "key while asking";
    EXPECT_EQ(0, prompts.nestedResults[1]) << "button while asking";
    EXPECT_NE(0, prompts.nestedResults[2]) << "the prompt may take the activation";
    EXPECT_TRUE(IsWindow(saver));
    EXPECT_FALSE(CloseInProgress);
}

// Counts the saver's timer messages inside the prompt's loop and cancels
// the prompt after five of them.
int g_timerTicks = 0;
LRESULT CALLBACK CountTicksThenCancel(int code, WPARAM w, LPARAM l) {
    const MSG* m = (const MSG*)l;
    if (code == MSGF_DIALOGBOX && m->message == WM_TIMER && m->hwnd == SaverWindow) ++g_timerTicks;
    return g_timerTicks >= 5 ? CancelPrompt(code, w, l) : 0;
}

TEST_F(Refusing, AnimationGoesOnBehindThePrompt) {
    UnhookWindowsHook(WH_MSGFILTER, CancelPrompt);
    SetWindowsHook(WH_MSGFILTER, CountTicksThenCancel);
    g_timerTicks = 0;
    SHORT before = SaverState.spriteX;
    host->Key('A');
    Settle(1000);
    UnhookWindowsHook(WH_MSGFILTER, CountTicksThenCancel);
    SetWindowsHook(WH_MSGFILTER, CancelPrompt);
    EXPECT_GE(g_timerTicks, 5);
    EXPECT_NE(before, SaverState.spriteX);
    EXPECT_EQ(1, prompts.opened);
    EXPECT_TRUE(IsWindow(saver));
}

}  // namespace
