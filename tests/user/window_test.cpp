// Windows: the creation and destruction sequences, z-order, geometry, the
// window's fields.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

using test::Fixture;
using test::MessagesOf;

// Painting and the pointer's position bring these messages, whatever the call under test does.
// MessagesOf leaves them out, so the expected lists can be compared exactly.
const std::vector<UINT> kPaintMessages = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_SETCURSOR, WM_NCHITTEST};

// Nothing is added to Fixture. The 640 x 480 host it builds is what the tests of metrics and
// maximising count on.
struct WindowTest : Fixture {};

// The order of the cases matters: the first window made is the one that activates the program, so
// WM_ACTIVATEAPP stands in the first list and not in the second. The overlapped style also asks
// for WM_GETMINMAXINFO before WM_NCCREATE, which the popups do not. The hidden popup stops after
// WM_MOVE, with nothing shown or activated.
TEST_F(WindowTest, CreationMessagesComeInThePlatformsOrder) {
    const char* cls = test::RecordingClass("RecOrder");
    struct Case {
        DWORD style;
        std::vector<UINT> expected;
    } cases[] = {
        {WS_OVERLAPPED | WS_VISIBLE,
         {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATEAPP,
          WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}},
        {WS_POPUP | WS_VISIBLE,
         {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE,
          WM_SETFOCUS}},
        {WS_POPUP, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}},
    };
    for (const Case& c : cases) {
        test::Log().clear();
        HWND h = CreateWindowEx(0, cls, "x", c.style, 10, 20, 100, 50, 0, 0, 0, nullptr);
        ASSERT_NE(h, 0);
        // Windows of earlier rounds are still open and may log messages too, so the list is taken
        // for h alone.
        EXPECT_EQ(MessagesOf(h, kPaintMessages), c.expected) << std::hex << c.style;
    }
    // The program's first activation came with WM_ACTIVATEAPP, once.
}

TEST_F(WindowTest, AChildIsCreatedWithoutActivationAndBelowItsSiblings) {
    const char* cls = test::RecordingClass("RecChild");
    HWND parent = CreateWindow(cls, "p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, nullptr);
    test::Log().clear();
    HWND first = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 5, 6, 10, 10, parent, HMENU(7), 0, nullptr);
    HWND second = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 5, 6, 10, 10, parent, HMENU(8), 0, nullptr);
    // The list ends at WM_SHOWWINDOW: a visible child gets no activation and no focus messages,
    // and the parent is still the active window at the end of the test.
    EXPECT_EQ(MessagesOf(first, kPaintMessages),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    // GW_CHILD gives the uppermost child and GW_HWNDNEXT the one below it, so this pair of checks
    // shows that the second child went under the first.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    // For a child window the menu argument of CreateWindow carries its id, hence the 8 from
    // HMENU(8).
    EXPECT_EQ(GetWindowWord(second, GWW_ID), 8);
    EXPECT_EQ(GetWindowWord(second, GWW_HWNDPARENT), parent);
    EXPECT_EQ(GetParent(second), parent);
    EXPECT_TRUE(IsChild(parent, second));
    EXPECT_EQ(GetActiveWindow(), parent);
}

TEST_F(WindowTest, ACreationRefusedByTheWindowLeavesNothing) {
    const char* cls = test::RecordingClass("RecRefuse");
    for (UINT refused : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
        // The refusing value differs: 0 for WM_NCCREATE, -1 for WM_CREATE. RecordingProc tests
        // whether the optional holds a value, not what the value is, so an answer of 0 still
        // counts and keeps DefWindowProc from being called. Other messages get nullopt and their
        // default handling.
        test::Answers() = [refused](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == refused) return refused == WM_NCCREATE ? 0 : -1;
            return std::nullopt;
        };
        EXPECT_EQ(CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    }
    // The last answer would still refuse WM_CREATE. It has to go before the two creations below,
    // so that they fail for the missing class and the missing parent.
    test::Answers() = nullptr;
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetTopWindow(0), 0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindow(cls, "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);  // a child needs a parent
}

// The tree is main with the children a and b, aa inside a, and the popup owned belonging to main.
// The popup other stands apart and has to survive. Destroying main alone must take the five with
// it.
TEST_F(WindowTest, DestructionGoesOwnedFirstThenDestroyBeforeChildrenAndNcDestroyAfter) {
    const char* cls = test::RecordingClass("RecDestroy");
    HWND main = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, nullptr);
    HWND a = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, HMENU(1), 0, nullptr);
    HWND aa = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, a, HMENU(1), 0, nullptr);
    HWND b = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, main, HMENU(2), 0, nullptr);
    HWND owned = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 50, 50, 50, 50, main, 0, 0, nullptr);
    HWND other = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 400, 0, 50, 50, 0, 0, 0, nullptr);
    // The popup created last would otherwise be active. Activation and focus are put inside the
    // tree that is about to go, so that both have to move to other.
    SetActiveWindow(main);
    SetFocus(b);
    test::Log().clear();

    EXPECT_TRUE(DestroyWindow(main));

    // The order across windows is what counts here, so handle and message are kept together, where
    // MessagesOf would give one window's messages alone.
    std::vector<std::pair<HWND, UINT>> seen;
    for (const test::Record& r : test::Log())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) seen.emplace_back(r.window, r.message);
    // WM_DESTROY goes down the tree and WM_NCDESTROY comes back up: a hears WM_DESTROY before aa,
    // but WM_NCDESTROY after it. The branch of a is finished before b starts, and main's
    // WM_NCDESTROY is the last of all.
    std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {main, WM_DESTROY}, {a, WM_DESTROY},
        {aa, WM_DESTROY},    {aa, WM_NCDESTROY},    {a, WM_NCDESTROY},  {b, WM_DESTROY},
        {b, WM_NCDESTROY},   {main, WM_NCDESTROY},
    };
    EXPECT_EQ(seen, expected);
    for (HWND h : {main, a, aa, b, owned}) EXPECT_FALSE(IsWindow(h));
    // The focus left before the window went; activation moved to the one left.
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    bool killed = false;
    // The new focus alone would not show that b was told of its loss, so the log is searched for
    // its WM_KILLFOCUS.
    for (const test::Record& r : test::Log()) killed = killed || (r.window == b && r.message == WM_KILLFOCUS);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(DestroyWindow(main));  // a stale handle is refused
}

TEST_F(WindowTest, ZOrderKeepsTheTopmostBandAndOwnedWindowsAboveTheirOwners) {
    const char* cls = test::RecordingClass("RecZ");
    HWND top = CreateWindowEx(WS_EX_TOPMOST, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    HWND plain = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    // A window created later, not topmost, stays below the topmost one.
    EXPECT_EQ(GetTopWindow(0), top);
    EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), plain);
    // A window owned by the topmost one sits above it.
    HWND prompt = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, top, 0, 0, nullptr);
    EXPECT_EQ(GetTopWindow(0), prompt);
    EXPECT_EQ(GetWindow(prompt, GW_OWNER), top);
    EXPECT_EQ(GetParent(prompt), top);
    // Bringing the owner up brings what it owns along, above it.
    BringWindowToTop(plain);
    BringWindowToTop(top);
    EXPECT_EQ(GetTopWindow(0), prompt);
    EXPECT_EQ(GetWindow(prompt, GW_HWNDNEXT), top);
    // All three windows cover (20, 20), so the uppermost, prompt, is found. The point (600, 400)
    // lies outside both small popups and falls to top, which fills the screen.
    POINT p{20, 20};
    EXPECT_EQ(WindowFromPoint(p), prompt);
    p = POINT{600, 400};
    EXPECT_EQ(WindowFromPoint(p), top);
}

TEST_F(WindowTest, GeometryOfFramesAndCoordinates) {
    const char* cls = test::RecordingClass("RecGeom");
    struct Case {
        DWORD style;
        DWORD exStyle;
        // The outer rectangle is 100, 100, 300, 250. A border takes 1 on each side; a caption
        // makes the top 20 instead of 1. The modal dialog frame takes 3 more all round: 101
        // becomes 104, 120 becomes 123, 299 becomes 296 and 249 becomes 246.
        RECT client;  // window at (100, 100), 200 x 150
    } cases[] = {
        {WS_POPUP, 0, {100, 100, 300, 250}},
        {WS_POPUP | WS_BORDER, 0, {101, 101, 299, 249}},
        {WS_POPUP | WS_CAPTION, 0, {101, 120, 299, 249}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, {104, 123, 296, 246}},
    };
    for (const Case& c : cases) {
        HWND h = CreateWindowEx(c.exStyle, cls, "", c.style, 100, 100, 200, 150, 0, 0, 0, nullptr);
        RECT w, r;
        GetWindowRect(h, &w);
        GetClientRect(h, &r);
        EXPECT_EQ(w.left, 100);
        EXPECT_EQ(w.bottom, 250);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x, c.client.left) << std::hex << c.style;
        EXPECT_EQ(origin.y, c.client.top) << std::hex << c.style;
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height: 296
        // - 104 = 192 by 246 - 123 = 123 in the last case.
        EXPECT_EQ(r.right, c.client.right - c.client.left);
        EXPECT_EQ(r.bottom, c.client.bottom - c.client.top);
        POINT back = origin;
        ScreenToClient(h, &back);
        EXPECT_EQ(back.x, 0);
        EXPECT_EQ(back.y, 0);
        DestroyWindow(h);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
}

TEST_F(WindowTest, MovingAParentMovesItsChildrenAndSendsSizeAndMove) {
    const char* cls = test::RecordingClass("RecMove");
    HWND p = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND c = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p, HMENU(1), 0, nullptr);
    test::Log().clear();
    // Position and size both change, which is why WM_SIZE and WM_MOVE are both expected below. The
    // child keeps its place in the parent's client area, so on the screen it goes to 50 + 10 = 60
    // and 60 + 10 = 70.
    MoveWindow(p, 50, 60, 120, 80, FALSE);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 70);
    std::vector<UINT> got = MessagesOf(p, kPaintMessages);
    EXPECT_EQ(got, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
}

TEST_F(WindowTest, FieldsTextAndExtraBytes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // Twelve bytes hold three longs. DWL_USER is at offset 8 and just fits, 8 + 4 = 12, while a
    // long at offset 9 would end at 13 and is answered with 0.
    wc.cbWndExtra = 12;
    wc.lpszClassName = "Extra12";
    RegisterClass(&wc);
    EXPECT_FALSE(RegisterClass(&wc));  // once a name and instance
    // The literal is split before the e because that letter is a hex digit and would be read as
    // part of the escape. The text is five single bytes.
    HWND h = CreateWindowEx(0, "extra12", "Gr\xFC\xDF" "e", WS_POPUP | WS_DISABLED, 0, 0, 10, 10, 0, 0, HINSTANCE(5),
                            nullptr);
    ASSERT_NE(h, 0);  // class names match without regard to case
    char text[8];
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 5);
    EXPECT_STREQ(text, "Gr\xFC\xDF" "e");
    // A size of 3 leaves room for two characters and the terminating zero, and the count returned
    // leaves out the zero.
    EXPECT_EQ(GetWindowText(h, text, 3), 2);  // cut to size - 1
    EXPECT_EQ(GetWindowTextLength(h), 5);
    // SetWindowLong returns the value it replaces, so the 0 also shows that the extra bytes start
    // out cleared.
    EXPECT_EQ(SetWindowLong(h, DWL_USER, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(h, DWL_USER), 0x12345678);
    EXPECT_EQ(GetWindowLong(h, 9), 0);  // beyond the extra bytes
    EXPECT_EQ(GetWindowWord(h, GWW_HINSTANCE), 5);
    // WS_POPUP is the top bit, which makes the signed long negative, so both sides are compared as
    // DWORD.
    EXPECT_EQ(DWORD(GetWindowLong(h, GWL_STYLE)), DWORD(WS_POPUP | WS_DISABLED));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, TRUE));  // it was disabled
    EXPECT_TRUE(IsWindowEnabled(h));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_FALSE(ShowWindow(h, SW_SHOWNA));  // was hidden
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_NE(GetActiveWindow(), h);  // shown without activation
    // A pointer may be wider than the four bytes of a window long, so it is stored and read
    // through functions of its own. The address of wc is just a handy value that must come back
    // whole.
    user::SetWindowPointer(h, DWL_DLGPROC, intptr_t(&wc));
    EXPECT_EQ(user::GetWindowPointer(h, DWL_DLGPROC), intptr_t(&wc));
    EXPECT_EQ(GetWindowLong(0x7777, GWL_STYLE), 0);  // stale handles are refused
    EXPECT_FALSE(UnregisterClass("Extra12", 0));     // its window still lives
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("Extra12", 0));
}

TEST_F(WindowTest, DefaultHandlingOfSystemCommandsAndClose) {
    const char* cls = test::RecordingClass("RecDefault");
    HWND a = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    HWND b = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, 0, 0, 0, nullptr);
    HWND c = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 120, 0, 50, 50, 0, 0, 0, nullptr);
    ASSERT_EQ(GetActiveWindow(), c);
    // No task list and no hot keys on this platform: nothing happens.
    for (WPARAM command : {WPARAM(SC_TASKLIST), WPARAM(SC_HOTKEY), WPARAM(SC_SCREENSAVE)}) {
        EXPECT_EQ(DefWindowProc(c, WM_SYSCOMMAND, command, 0), 0);
        EXPECT_EQ(GetActiveWindow(), c);
    }
    // From the top the windows stand c, b, a, in reverse order of creation. Going on to b must not
    // send c to the bottom, or the step back from b would find c there and not a.
    DefWindowProc(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), b);  // the next one down
    DefWindowProc(b, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), a);  // the bottom one comes up
    test::Log().clear();
    DefWindowProc(a, WM_SYSCOMMAND, SC_CLOSE | 3, 0);  // the low four bits are the platform's own
    // DefWindowProc is called directly, so the WM_SYSCOMMAND itself is not logged and WM_CLOSE is
    // the first message that reaches the procedure. The default handling of WM_CLOSE then destroys
    // the window.
    EXPECT_EQ(test::MessagesOf(a, kPaintMessages).front(), UINT(WM_CLOSE));
    EXPECT_FALSE(IsWindow(a));
    // TRUE lets the change of activation go ahead; FALSE would hold it back.
    EXPECT_EQ(DefWindowProc(b, WM_NCACTIVATE, FALSE, 0), TRUE);
    EXPECT_EQ(DefWindowProc(b, WM_MOUSEACTIVATE, b, 0), MA_ACTIVATE);
    EXPECT_EQ(DefWindowProc(b, WM_ERASEBKGND, 0, 0), 0);  // no class brush: nothing erased
}

// Maximised, a window fills the screen with its frame beyond the edges, as
// WM_GETMINMAXINFO may change; restored, it is back where it was.
TEST_F(WindowTest, MaximiseAndRestore) {
    const char* cls = test::RecordingClass("RecZoom");
    HWND h = CreateWindow(cls, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 30, 200, 100, 0, 0, 0, nullptr);
    RECT normal;
    GetWindowRect(h, &normal);
    test::Log().clear();
    ShowWindow(h, SW_SHOWMAXIMIZED);
    RECT r;
    GetWindowRect(h, &r);
    // The sizing frame is 4 wide, so on a 640 x 480 screen the window runs from -4 to 480 + 4 =
    // 484 and its frame lies just outside.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.bottom, 484);
    EXPECT_TRUE(IsZoomed(h));
    std::vector<test::Record> sizes;
    for (const test::Record& rec : test::Log())
        if (rec.window == h && (rec.message == WM_SIZE || rec.message == WM_GETMINMAXINFO)) sizes.push_back(rec);
    // Exactly one of each is expected, and the question about the limits has to come before
    // WM_SIZE, since its answer decides the size.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].message, UINT(WM_GETMINMAXINFO));
    EXPECT_EQ(sizes[1].wParam, WPARAM(SIZE_MAXIMIZED));
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    GetWindowRect(h, &r);
    EXPECT_TRUE(EqualRect(&r, &normal));
    EXPECT_FALSE(IsZoomed(h));
    // A program that keeps its window smaller is obeyed.
    test::Answers() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        // The LPARAM carries the address of the sender's structure, which is changed in place.
        // Answering 0 ends the handling here, so the default does not run after it. The window
        // then spans 10 to 10 + 300 = 310 across and 10 to 10 + 200 = 210 down.
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMaxSize = POINT{300, 200};
        info->ptMaxPosition = POINT{10, 10};
        return 0;
    };
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(r.bottom, 210);
    DestroyWindow(h);
}

// A sizing frame answers with its edges, and with corners a caption's height
// (20) along both edges; a dialog frame or a maximised window has none.
TEST_F(WindowTest, TheSizingFrameHitTestsAsEdgesAndCorners) {
    const char* cls = test::RecordingClass("RecFrame");
    HWND h = CreateWindow(cls, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 0, nullptr);
    // The window covers columns 100 to 299 and rows 100 to 249. Along the top edge, 119 is 19 from
    // the corner and still belongs to it, while 120 is plain edge. At the far end the corner
    // starts at 300 - 20 = 280 across and 250 - 20 = 230 down.
    const struct {
        int x, y, hit;
    } cases[] = {
        {101, 150, HTLEFT},      {298, 150, HTRIGHT},       {200, 101, HTTOP},     {200, 248, HTBOTTOM},
        {101, 101, HTTOPLEFT},   {119, 101, HTTOPLEFT},     {101, 119, HTTOPLEFT}, {120, 101, HTTOP},
        {298, 101, HTTOPRIGHT},  {101, 248, HTBOTTOMLEFT},  {299, 249, HTBOTTOMRIGHT},
        {280, 249, HTBOTTOMRIGHT}, {299, 230, HTBOTTOMRIGHT}, {200, 110, HTCAPTION},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;
    ShowWindow(h, SW_SHOWMAXIMIZED);
    // MAKELPARAM packs the coordinates into 16 bits each, so the -2 has to be read back as a
    // signed value to land in the left frame, at -4 to -1.
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(-2, 200)), HTBORDER);   // its frame, off the screen
    HWND dialogFrame = CreateWindow(cls, "", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, 10, 10, 100, 100, 0, 0, 0, nullptr);
    EXPECT_EQ(SendMessage(dialogFrame, WM_NCHITTEST, 0, MAKELPARAM(11, 50)), HTBORDER);
    DestroyWindow(dialogFrame);
    DestroyWindow(h);
}

// This is plain arithmetic on rectangles with no window involved, so the test does without the
// fixture and its host.
TEST(RectHelpers, BehaveAsOnThePlatform) {
    RECT a, b, r;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 20, 20);
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 10);
    SetRect(&b, 10, 0, 20, 10);  // touching is not overlapping
    // Both rectangles have an edge at x = 10, but the right edge is exclusive, so no column is
    // shared. A failed intersection still writes the result, as an empty rectangle.
    EXPECT_FALSE(IntersectRect(&r, &a, &b));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(r.right, 20);
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right and bottom lie outside
    // Inflating moves each side outwards and gives -2, -3, 12, 13. The offset of 2, -3 then makes
    // it 0, -6, 14, 10.
    InflateRect(&a, 2, 3);
    EXPECT_EQ(a.left, -2);
    EXPECT_EQ(a.bottom, 13);
    OffsetRect(&a, 2, -3);
    RECT expect{0, -6, 14, 10};
    EXPECT_TRUE(EqualRect(&a, &expect));
}

}  // namespace
