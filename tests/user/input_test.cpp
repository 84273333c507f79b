// Input, focus and activation: keys and their bits, the mouse with hit
// testing and activation on a click, refused activation, the cursor.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

using test::Fixture;
using test::MessagesOf;

// Drives window input end to end on the fake host: a test creates windows of recording classes,
// queues key, mouse or desktop events on `host`, and lets `host.Pump()` turn them into messages.
// The windows' messages gather in the shared `test::Log()`, which the tests read through `Of` or
// `MessagesOf` and compare with an expected sequence. Queued input does nothing until the pump, so
// a test pumps first to get creation messages out of the way, clears the log, queues input and
// pumps again. Where a window must refuse something, `test::Answers()` supplies its reply.
struct InputTest : Fixture {
    const char* cls = test::RecordingClass("RecInput");
    const char* dbl = test::RecordingClass("RecInputDbl", CS_DBLCLKS);

    // Picks the messages of one window that are in `wanted`. The outer loop walks the log, so the
    // result keeps the order of arrival whatever the order of `wanted`; tests rely on this when
    // they check by index. A message listed twice in `wanted` would come out twice.
    std::vector<test::Record> Of(HWND h, std::initializer_list<UINT> wanted) {
        std::vector<test::Record> out;
        for (const test::Record& r : test::Log())
            if (r.window == h)
                for (UINT w : wanted)
                    if (r.message == w) out.push_back(r);
        return out;
    }
};

TEST_F(InputTest, AKeyPressGivesKeyDownCharAndKeyUpWithTheirBits) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_EQ(GetFocus(), h);
    host.Pump();
    test::Log().clear();
    host.KeyEvent(true, 'A', 0x1E);
    host.KeyEvent(true, 'A', 0x1E);  // held: the keyboard repeats
    host.KeyEvent(false, 'A', 0x1E);
    host.Pump();
    // Two downs with a character each, then one up: indexes 0 and 2 are the WM_KEYDOWNs, 1 and 3
    // the WM_CHARs, 4 the WM_KEYUP.
    auto keys = Of(h, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(keys[0].wParam, 'A');
    // The low word is the repeat count, bits 16 to 23 the scan code 0x1E. Bit 30 (down before)
    // adds 0x40000000 to the repeat below, and bit 31 (being released) makes the final 0xC01E0001.
    EXPECT_EQ(DWORD(keys[0].lParam), 0x001E0001u);  // repeat 1, scan code, no previous state
    EXPECT_EQ(keys[1].message, UINT(WM_CHAR));
    EXPECT_EQ(keys[1].wParam, 'a');
    EXPECT_EQ(DWORD(keys[2].lParam), 0x401E0001u);  // the repeat: down before
    EXPECT_EQ(keys[4].message, UINT(WM_KEYUP));
    EXPECT_EQ(DWORD(keys[4].lParam), 0xC01E0001u);  // previous state and transition
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
}

TEST_F(InputTest, ShiftAndTypedCharacters) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    host.Pump();
    test::Log().clear();
    host.KeyEvent(true, VK_SHIFT);
    host.Key('7');
    host.KeyEvent(false, VK_SHIFT);
    host.KeyEvent(true, 0, 0, 0xFC);  // a character no key of ours has: typed by its code
    host.KeyEvent(false, 0);
    host.KeyEvent(true, 0, 0, 0x20AC);  // Unicode from the host, the Windows character set here
    host.KeyEvent(false, 0);
    host.KeyEvent(true, 0, 0, 0x65E5);  // none of the code page's
    host.KeyEvent(false, 0);
    host.Key(VK_RETURN);
    host.Key(VK_LEFT);  // no character
    host.Pump();
    std::vector<WPARAM> chars;
    for (const test::Record& r : Of(h, {WM_CHAR})) chars.push_back(r.wParam);
    // Seven keys go down but five characters come out: Shift and Left give none. Shift+7 is '&' as
    // on a US keyboard, 0x20AC becomes 0x80 in the Windows code page, and 0x65E5, which has no
    // place there, becomes '?'.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'&', 0xFC, 0x80, '?', '\r'}));
}

TEST_F(InputTest, AltGivesSystemKeysAndAltF4ClosesTheTopLevelWindow) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, HMENU(1), 0, nullptr);
    // The keys must arrive at the child, so that the close command found at `h` further down shows
    // it was passed up to the top-level window.
    SetFocus(child);
    host.Pump();
    test::Log().clear();
    host.KeyEvent(true, VK_MENU, 0x38);
    host.KeyEvent(true, 'K', 0x25);
    host.KeyEvent(false, 'K', 0x25);
    host.KeyEvent(true, VK_F4, 0x3E);
    host.KeyEvent(false, VK_F4, 0x3E);
    host.KeyEvent(false, VK_MENU, 0x38);
    host.Pump();
    // WM_KEYDOWN is in the list although none is expected among the first messages: a key sent as
    // an ordinary one while Alt is down would shift the indexes and fail the checks.
    auto keys = Of(child, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_KEYDOWN});
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(keys[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(keys[0].wParam, VK_MENU);
    EXPECT_EQ(keys[1].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(DWORD(keys[1].lParam) & (1u << 29), 1u << 29);  // Alt was down
    EXPECT_EQ(keys[2].message, UINT(WM_SYSCHAR));
    EXPECT_EQ(keys[2].wParam, 'k');
    // Alt+F4 at the child: the top-level window got the close command and went.
    bool closed = false;
    for (const test::Record& r : Of(h, {WM_SYSCOMMAND})) closed = closed || r.wParam == SC_CLOSE;
    EXPECT_TRUE(closed);
    // Nothing answers WM_SYSCOMMAND here, so the default handling runs its full course and the
    // window is destroyed.
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(InputTest, TaskSwitchingKeysSendTheirCommandToTheTopLevelWindow) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, HMENU(1), 0, nullptr);
    // One key combination and the exact WM_SYSCOMMAND values the top-level window should get. An
    // empty `commands` means the combination must send none, as with Ctrl+Tab or a bare Escape.
    struct Case {
        std::vector<int> held;   // pressed first, released last
        int vk;
        std::vector<WPARAM> commands;
    } cases[] = {
        {{VK_MENU}, VK_TAB, {SC_NEXTWINDOW}},
        {{VK_MENU, VK_SHIFT}, VK_TAB, {SC_PREVWINDOW}},
        {{VK_MENU}, VK_ESCAPE, {SC_NEXTWINDOW}},
        {{VK_MENU, VK_SHIFT}, VK_ESCAPE, {SC_PREVWINDOW}},
        {{VK_CONTROL}, VK_ESCAPE, {SC_TASKLIST}},
        {{}, VK_ESCAPE, {}},
        {{}, VK_TAB, {}},
        {{VK_CONTROL}, VK_TAB, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        // The key alone does not tell the cases apart, since Tab and Escape each come up four
        // times; the number of held keys narrows a failure down.
        SCOPED_TRACE(c.held.size());
        SetFocus(child);
        host.Pump();
        test::Log().clear();
        for (int vk : c.held) host.KeyEvent(true, vk);
        host.Key(c.vk);
        // Released in reverse, so Alt, pressed first, is still down when Shift goes up.
        for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) host.KeyEvent(false, *it);
        host.Pump();
        std::vector<WPARAM> got;
        for (const test::Record& r : Of(h, {WM_SYSCOMMAND})) got.push_back(r.wParam);
        // Compares the whole list, so an extra command, for example one caused by letting go of
        // Alt, fails as well as a missing one.
        EXPECT_EQ(got, c.commands);
        EXPECT_TRUE(Of(child, {WM_SYSCOMMAND}).empty());
    }
}

TEST_F(InputTest, MouseMessagesGoToTheWindowUnderThePointerInClientCoordinates) {
    HWND h = CreateWindow(cls, "t", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 0, nullptr);
    HWND child = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, h, HMENU(3), 0, nullptr);
    host.Pump();
    test::Log().clear();
    host.Click(101 + 15, 120 + 12);  // on the child
    host.Move(150, 105);             // on the caption
    host.Pump();
    // Unlike `Of`, `MessagesOf` takes the messages to leave out. The hit tests are dropped and
    // everything else the child received has to match.
    std::vector<UINT> got = MessagesOf(child, {WM_NCHITTEST});
    EXPECT_EQ(got, (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR,
                                      WM_LBUTTONUP}));
    auto down = Of(child, {WM_LBUTTONDOWN});
    ASSERT_EQ(down.size(), 1u);
    // The client area of `h` starts at (101, 120), inside border and caption, and the child sits
    // at (10, 10) in it, so its origin is (111, 130) on the screen. The click at (116, 132) is
    // therefore (5, 2) to the child.
    EXPECT_EQ(down[0].lParam, MAKELPARAM(5, 2));
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    auto nc = Of(h, {WM_NCMOUSEMOVE});
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].wParam, HTCAPTION);
    // Non-client messages carry screen coordinates, so the point comes through unchanged. At y =
    // 105 it lies above the client area, which begins at 120.
    EXPECT_EQ(nc[0].lParam, MAKELPARAM(150, 105));
}

// The mouse stays still while windows come and go: the window that is then
// under the pointer hears of it as if the mouse had moved there, once.
TEST_F(InputTest, AWindowThatComesOrGoesUnderAStillPointerGivesAMouseMove) {
    // The pointer is parked before any window exists; the moves seen later in this test can then
    // only come from windows changing around it.
    host.Move(50, 50);
    host.Pump();
    HWND back = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    host.Pump();
    auto moves = Of(back, {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u) << "appearing under the pointer";
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(50, 50));
    // With painting and hit tests left out, the move is the last thing the new window hears, after
    // its creation and activation messages.
    EXPECT_EQ(MessagesOf(back, {WM_NCHITTEST, WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}).back(), UINT(WM_MOUSEMOVE));

    // One elsewhere changes nothing under the pointer; nor does a repaint.
    test::Log().clear();
    HWND aside = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, 0, 0, 0, nullptr);
    InvalidateRect(back, nullptr, TRUE);
    host.Pump();
    EXPECT_TRUE(Of(back, {WM_MOUSEMOVE, WM_SETCURSOR}).empty());
    EXPECT_TRUE(Of(aside, {WM_MOUSEMOVE}).empty());

    // Over it, and gone again: each time the window now under the pointer.
    HWND front = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 40, 40, 50, 50, 0, 0, 0, nullptr);
    host.Pump();
    EXPECT_EQ(Of(front, {WM_SETCURSOR, WM_MOUSEMOVE}).size(), 2u);
    DestroyWindow(front);
    host.Pump();
    // The log was last cleared before `aside` was created, so the two messages expected here also
    // show that `back` heard nothing when `front` covered it.
    moves = Of(back, {WM_SETCURSOR, WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 2u) << "uncovered under the pointer";
    EXPECT_EQ(moves[0].message, UINT(WM_SETCURSOR));

    // While a window holds the capture, nothing is made up.
    test::Log().clear();
    SetCapture(aside);
    front = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 40, 40, 50, 50, 0, 0, 0, nullptr);
    host.Pump();
    EXPECT_TRUE(Of(aside, {WM_MOUSEMOVE}).empty());
    EXPECT_TRUE(Of(front, {WM_MOUSEMOVE}).empty());
    ReleaseCapture();
}

TEST_F(InputTest, ADisabledWindowGetsNoInputAndNoFocus) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    host.Pump();
    EnableWindow(h, FALSE);
    // The window had the focus when it was disabled, and disabling takes it away; the next line
    // shows it cannot be given back either.
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(SetFocus(h), 0);
    test::Log().clear();
    host.Click(50, 50);
    host.Key('A');
    host.Pump();
    // Goes through the whole log rather than the messages of `h`, so a mouse message that went to
    // some other window would fail too.
    for (const test::Record& r : test::Log()) {
        EXPECT_FALSE(r.message >= WM_MOUSEFIRST && r.message <= WM_MOUSELAST) << r.message;
        if (r.message == WM_SETCURSOR) {
            // HTERROR is negative and LOWORD gives an unsigned value. Without the cast to SHORT,
            // -2 would be compared as 65534 and never match.
            EXPECT_EQ(SHORT(LOWORD(r.lParam)), HTERROR);
        }
    }
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatWantThem) {
    for (const char* c : {cls, dbl}) {
        HWND h = CreateWindow(c, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        host.Pump();
        test::Log().clear();
        host.Click(20, 20);
        // One pixel off and with no virtual time in between: still near enough to pair with the
        // first click.
        host.Click(21, 20);
        host.Pump();
        std::vector<UINT> got = MessagesOf(h, {WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEMOVE, WM_NCPAINT, WM_PAINT,
                                               WM_ERASEBKGND});
        // Compares pointers, not text, which works because `c` is copied from these same two
        // fields.
        UINT second = c == dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, second, WM_LBUTTONUP})) << c;
        // Too late is no double click.
        host::SetVirtualTicks(host::Ticks() + 600);
        DestroyWindow(h);
    }
}

TEST_F(InputTest, AClickActivatesAnInactiveWindowUnlessItSaysNo) {
    HWND a = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND b = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, 0, 0, 0, nullptr);
    host.Pump();
    // The window created last took the activation, which leaves `a` inactive for the click at (50,
    // 50).
    ASSERT_EQ(GetActiveWindow(), b);
    test::Log().clear();
    host.Click(50, 50);
    host.Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    // The window is asked with WM_MOUSEACTIVATE before it is activated, so the order of the two
    // matters.
    auto act = Of(a, {WM_MOUSEACTIVATE, WM_ACTIVATE});
    ASSERT_EQ(act.size(), 2u);
    EXPECT_EQ(act[0].message, UINT(WM_MOUSEACTIVATE));
    EXPECT_EQ(act[1].wParam, WA_CLICKACTIVE);
    // MA_NOACTIVATEANDEAT: neither activated nor the click delivered.
    test::Answers() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == b && m == WM_MOUSEACTIVATE) return 4;
        return std::nullopt;
    };
    test::Log().clear();
    host.Click(250, 50);
    host.Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_TRUE(Of(b, {WM_LBUTTONDOWN}).empty());
}

TEST_F(InputTest, ARefusedDeactivationKeepsTheActiveWindow) {
    HWND saver = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    // The answer below captures this by reference, so assigning to it later switches the refusal
    // on and off without installing a new answer.
    bool refuse = true;
    test::Answers() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (h == saver && m == WM_NCACTIVATE && w == 0 && refuse) return 0;
        return std::nullopt;
    };
    test::Log().clear();
    HWND prompt = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, saver, 0, 0, nullptr);
    EXPECT_EQ(GetActiveWindow(), saver);
    // Shows that `prompt` does get recorded, so the empty result on the next line means it was not
    // activated rather than not logged.
    EXPECT_TRUE(MessagesOf(prompt, {}).size() > 0);
    EXPECT_TRUE(Of(prompt, {WM_ACTIVATE, WM_NCACTIVATE}).empty());
    EXPECT_TRUE(Of(saver, {WM_ACTIVATE}).empty());  // no WA_INACTIVE after the refusal
    EXPECT_EQ(SetFocus(prompt), 0);                 // nor does the focus go there
    EXPECT_EQ(GetFocus(), saver);
    refuse = false;
    SetActiveWindow(prompt);
    EXPECT_EQ(GetActiveWindow(), prompt);
    // A window that goes away cannot refuse: the activation moves on.
    refuse = true;
    // This succeeds although `refuse` is set again, because the answer refuses only for `saver`
    // and it is `prompt` that loses the activation here.
    SetActiveWindow(saver);
    test::Answers() = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCACTIVATE && w == 0) return 0;
        return std::nullopt;
    };
    // `prompt` is owned by `saver` and goes with it, so this unowned window is there to take over
    // the activation. From here on the answer refuses for every window.
    CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 300, 300, 20, 20, 0, 0, 0, nullptr);
    DestroyWindow(saver);
    EXPECT_NE(GetActiveWindow(), saver);
    EXPECT_NE(GetActiveWindow(), 0);
}

TEST_F(InputTest, TheDesktopFocusAndTheCloseRequestOfTheWindowManager) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_SYSMENU | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    host.Pump();
    test::Log().clear();
    test::Answers() = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked
        // off before comparing.
        if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) return 0;  // as the saver does: swallowed
        return std::nullopt;
    };
    host.Other(host::EventKind::AppDeactivated);
    host.Other(host::EventKind::AppActivated);
    host.Other(host::EventKind::CloseRequest);
    host.Pump();
    auto got = Of(h, {WM_ACTIVATEAPP, WM_SYSCOMMAND, WM_CLOSE});
    // Two WM_ACTIVATEAPP and one WM_SYSCOMMAND. WM_CLOSE is looked for as well: the default
    // handling of SC_CLOSE would send it, and swallowing the command must prevent that.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(got[0].wParam, FALSE);
    EXPECT_EQ(got[1].wParam, TRUE);
    EXPECT_EQ(got[2].message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(got[2].wParam, SC_CLOSE);
    EXPECT_TRUE(IsWindow(h));  // the close request went the way any close goes
    EXPECT_EQ(GetActiveWindow(), h);
}

TEST_F(InputTest, TheCursorIsClampedToTheScreen) {
    struct Case {
        int x, y, ex, ey;
    } cases[] = {{10, 20, 10, 20}, {-5, -5, 0, 0}, {640, 480, 639, 479}, {10000, 3, 639, 3}, {-1, 479, 0, 479}};
    for (const Case& c : cases) {
        host.warps.clear();
        SetCursorPos(c.x, c.y);
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.ex);
        EXPECT_EQ(p.y, c.ey);
        ASSERT_EQ(host.warps.size(), 1u);  // the real pointer goes there too
        EXPECT_EQ(host.warps[0].x, c.ex);
    }
    // A mouse move beyond the edge stops at it.
    host.Move(900, -30);
    host.Pump();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 639);
    EXPECT_EQ(p.y, 0);
    // SetCursor returns the cursor it replaces, here the arrow, and a null cursor hides the
    // pointer on the host.
    EXPECT_EQ(SetCursor(0), LoadCursor(0, IDC_ARROW));
    EXPECT_FALSE(host.pointerVisible);
}

}  // namespace
