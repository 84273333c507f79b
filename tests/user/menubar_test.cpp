// Menu bars: the room they take under the caption, the messages of the menu
// loop in their order, choosing by Alt and a letter, by F10 or Alt and the
// arrow keys, and by the mouse; grey items that cannot be chosen.
#include <gtest/gtest.h>

#include "platform/user/user_internal.h"
#include "recorder.h"

namespace {

using test::Fixture;

// Drives a window with a menu bar through scripted keys and mouse input and checks layout,
// messages, commands and pixels. SetUp builds the menus, gives the bar to the window and empties
// the log, so that a test sees just what its own input causes. Keyboard tests give all their keys
// first and then call host.Pump, which runs the menu loop until it ends. Tests that look at or
// click in a dropped popup do it from host.onIdle, because the popup window does not exist before
// that loop runs.
enum : UINT { kOpen = 10, kQuit = 11, kInfo = 20, kGrey = 21, kGo = 30 };

// From CreateWindow on the bar belongs to the window, and the popups to the bar, so the fixture
// destroys none of them itself.
struct MenuBarTest : Fixture {
    const char* cls = test::RecordingClass("RecMenuBar");
    HMENU bar = 0, file = 0, help = 0;
    HWND window = 0;

    // "&Datei" (Ö&ffnen... grey, &Beenden), "&Hilfe" (&Info, &Grau grey),
    // and "&Los", a command on the bar itself.
    void SetUp() override {
        bar = CreateMenu();
        file = CreatePopupMenu();
        help = CreatePopupMenu();
        // \xD6 is the single ANSI byte for Ö; the escape ends at the ampersand, which is no hex
        // digit.
        AppendMenu(file, MF_STRING | MF_GRAYED, kOpen, "\xD6&ffnen...");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING, kQuit, "&Beenden");
        AppendMenu(help, MF_STRING, kInfo, "&Info");
        AppendMenu(help, MF_STRING | MF_GRAYED, kGrey, "&Grau");
        // With MF_POPUP the id argument carries the popup's handle, which is why WM_MENUSELECT
        // later reports file here and not a command id.
        AppendMenu(bar, MF_POPUP, UINT(file), "&Datei");
        AppendMenu(bar, MF_POPUP, UINT(help), "&Hilfe");
        AppendMenu(bar, MF_STRING, kGo, "&Los");
        window = CreateWindow(cls, "Fenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, bar, 0, nullptr);
        host.Pump();
        test::Log().clear();
    }

    // Gives the key while Alt is held down. With vk 0 nothing comes between Alt going down and up,
    // and that is what enters the bar without dropping a popup.
    void Alt(int vk) {
        host.KeyEvent(true, VK_MENU);
        if (vk) host.Key(vk);
        host.KeyEvent(false, VK_MENU);
    }

    // The commands the window got, in order.
    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> out;
        for (const test::Record& r : test::Log())
            if (r.window == window && r.message == WM_COMMAND) out.push_back(r.wParam);
        return out;
    }

    // In screen pixels, without the line beneath the bar. The rectangle starts zeroed, so a failed
    // call does not leave the callers with random coordinates.
    RECT Bar() const {
        RECT r{};
        EXPECT_TRUE(user::MenuBarRect(window, &r));
        return r;
    }

    // The middle of the bar item at that position, in screen pixels.
    POINT ItemCentre(int position) const {
        // A memory DC with the system font measures the texts as the bar does; the window need not
        // be painted for it.
        HDC dc = CreateCompatibleDC(0);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        RECT r = Bar();
        int x = r.left;
        const char* texts[] = {"Datei", "Hilfe", "Los"};
        // An item is as wide as its text plus an average character on either side. The texts stand
        // without the ampersand, which is not drawn and would shift the items after it. For
        // position 2 the widths of Datei and Hilfe are added to the left edge.
        for (int i = 0; i < position; ++i) x += LOWORD(GetTextExtent(dc, texts[i], lstrlen(texts[i]))) + 2 * tm.tmAveCharWidth;
        int width = LOWORD(GetTextExtent(dc, texts[position], lstrlen(texts[position]))) + 2 * tm.tmAveCharWidth;
        DeleteDC(dc);
        return POINT{x + width / 2, (r.top + r.bottom) / 2};
    }

    // Needs a popup that is already down, so call it from a step that runs while the menu waits.
    POINT PopupRow(int row) const {
        HWND popup = FindWindow("#32768", nullptr);
        EXPECT_NE(popup, 0) << "no popup is down";
        RECT r{};
        GetWindowRect(popup, &r);
        // One pixel of border, then rows of 18, aimed at their middle: row 0 is 10 below the top,
        // row 1 is 28. This holds where no separator stands above the row, as in Hilfe.
        return POINT{r.left + 20, r.top + 1 + 18 * row + 9};
    }
};

// Follows the bar through its life: in place, taken away, put back in a narrow window, and
// destroyed with its owner.
TEST_F(MenuBarTest, TheBarTakesItsRowsFromTheClientAreaAndGoesWithTheWindow) {
    RECT barRect = Bar(), client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(barRect.bottom - barRect.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(origin.y, barRect.bottom + 1) << "the line beneath the bar";
    // Window top 20, frame 4, caption 19, one row of 18 and the line of 1 put the client area at y
    // 62.
    EXPECT_EQ(origin.y, 20 + 4 + 19 + 18 + 1);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(barRect.left + 5, barRect.top + 5)), HTMENU);
    EXPECT_EQ(GetMenu(window), bar);
    // By command, the items of the popups are found from the bar.
    EXPECT_EQ(EnableMenuItem(bar, kGrey, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // The call answers with the state before the change, so the new check mark has to be read back
    // separately, here through the popup itself.
    EXPECT_EQ(CheckMenuItem(bar, kInfo, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(help, kInfo, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(GetSubMenu(bar, 1), help);

    // Taken away, the client area grows back by the bar, and hears of it.
    EXPECT_TRUE(SetMenu(window, 0));
    RECT without;
    GetClientRect(window, &without);
    // The 19 are the row of 18 and the line beneath it.
    EXPECT_EQ(without.bottom, client.bottom + 19);
    // The list names messages to leave out. With WM_NCCALCSIZE ignored, WM_SIZE must be the last
    // one the window heard.
    EXPECT_EQ(test::MessagesOf(window, {WM_NCCALCSIZE}).back(), UINT(WM_SIZE));
    EXPECT_FALSE(user::MenuBarRect(window, nullptr));

    // A narrow window lays the bar out in two rows.
    SetMenu(window, bar);
    MoveWindow(window, 20, 20, 110, 200, TRUE);
    GetClientRect(window, &client);
    // At a width of 110 the three items no longer fit side by side. Two rows and the line take 37,
    // which leaves 136; with a single row it would be 154.
    EXPECT_EQ(client.bottom, 200 - 4 - 19 - 4 - (2 * 18 + 1));

    // The window's menu goes with the window, its popups with it.
    DestroyWindow(window);
    // A count of -1 means the handle is no longer a menu, as opposed to 0 for an empty one.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(DestroyMenu(help));
}

TEST_F(MenuBarTest, AltAndALetterDropThePopupAndTheMessagesComeInOrder) {
    // D drops Datei and B chooses Beenden inside it. The selection starts on the grey first item,
    // so the list below has a WM_MENUSELECT for kOpen before the one for kQuit.
    Alt('D');
    host.Key('B');
    host.Pump();
    // Keeps the four menu messages, since painting and key messages may come in between and are
    // not the subject here.
    std::vector<test::Record> got;
    for (const test::Record& r : test::Log())
        if (r.window == window && (r.message == WM_INITMENU || r.message == WM_INITMENUPOPUP ||
                                   r.message == WM_MENUSELECT || r.message == WM_COMMAND))
            got.push_back(r);
    // The last two entries fix the order of the end: the menu reports itself closed with 0xFFFF
    // and a null menu, and the command follows after that, so a handler runs with no menu up.
    struct Want {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } want[] = {
        {WM_INITMENU, bar, 0},
        {WM_MENUSELECT, file, MAKELPARAM(MF_POPUP | MF_HILITE, bar)},
        {WM_INITMENUPOPUP, file, MAKELPARAM(0, FALSE)},
        {WM_MENUSELECT, kOpen, MAKELPARAM(MF_GRAYED | MF_HILITE, file)},   // lit, though grey
        {WM_MENUSELECT, kQuit, MAKELPARAM(MF_HILITE, file)},
        {WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)},
        {WM_COMMAND, kQuit, 0},
    };
    // Must stop the test on a mismatch, because the loop indexes want by the size of got.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].message, want[i].message);
        EXPECT_EQ(got[i].wParam, want[i].wParam);
        EXPECT_EQ(got[i].lParam, want[i].lParam);
    }
    EXPECT_EQ(FindWindow("#32768", nullptr), 0) << "the popup is gone";
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(MenuBarTest, TheKeyboardGoesAlongTheBarAndDownThePopups) {
    // With alt set the key is pressed under Alt, and vk 0 then means Alt alone.
    struct Step {
        bool alt;
        int vk;
    };
    // An empty commands list means the keys must choose nothing. In "F10, Down, Down, Enter" the
    // first Down drops Datei with the grey item lit, the second passes over the separator to
    // Beenden, and Enter sends kQuit.
    struct Case {
        const char* name;
        std::vector<Step> keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"Alt+D, B", {{true, 'D'}, {false, 'B'}}, {kQuit}},
        {"Alt+D, the grey item's letter, Escape twice", {{true, 'D'}, {false, 'F'}, {false, VK_ESCAPE}, {false, VK_ESCAPE}}, {}},
        {"Alt alone, Right, Enter, Enter", {{true, 0}, {false, VK_RIGHT}, {false, VK_RETURN}, {false, VK_RETURN}}, {kInfo}},
        {"F10, Down, Down, Enter", {{false, VK_F10}, {false, VK_DOWN}, {false, VK_DOWN}, {false, VK_RETURN}}, {kQuit}},
        {"Alt+D, Right: the next popup drops", {{true, 'D'}, {false, VK_RIGHT}, {false, VK_RETURN}}, {kInfo}},
        {"Alt+H, Down onto the grey item, Enter", {{true, 'H'}, {false, VK_DOWN}, {false, VK_RETURN}, {false, VK_ESCAPE}, {false, VK_ESCAPE}}, {}},
        {"Alt+L: a command on the bar", {{true, 'L'}}, {kGo}},
        {"Alt alone, Right twice, Enter", {{true, 0}, {false, VK_RIGHT}, {false, VK_RIGHT}, {false, VK_RETURN}}, {kGo}},
        {"Alt+Q: no such item", {{true, 'Q'}}, {}},
        {"Alt twice: in and out", {{true, 0}, {true, 0}, {false, VK_RETURN}}, {}},
        // The window answers for X: Hilfe's first item (in the popup), the
        // bar's second item (on the bar); for Q it answers nothing.
        {"Alt+H, X", {{true, 'H'}, {false, 'X'}}, {kInfo}},
        {"Alt+X", {{true, 'X'}, {false, VK_RETURN}}, {kInfo}},
        {"Alt+H, Q, Escape twice", {{true, 'H'}, {false, 'Q'}, {false, VK_ESCAPE}, {false, VK_ESCAPE}}, {}},
    };
    // Answers WM_MENUCHAR, sent when a letter matches no item. The high word 2 asks for the item
    // at the position in the low word to be carried out: 0 in a popup is Info, 1 on the bar is
    // Hilfe, which just drops and needs the Enter of "Alt+X" to give kInfo. Without a value the
    // default handling goes on.
    test::Answers() = [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_MENUCHAR || (w != 'x' && w != 'X')) return std::nullopt;
        return (LOWORD(l) & MF_POPUP) ? MAKELRESULT(0, 2) : MAKELRESULT(1, 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Log().clear();
        for (const Step& s : c.keys) {
            if (s.alt) Alt(s.vk);
            else host.Key(s.vk);
        }
        host.Pump();
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(FindWindow("#32768", nullptr), 0) << "a popup is still down";
        // The menu is over: a key reaches the window again.
        test::Log().clear();
        // A menu loop still running would take this key for itself, and the next case would start
        // inside the old menu.
        host.Key('X');
        host.Pump();
        EXPECT_FALSE(test::MessagesOf(window).empty());
        EXPECT_EQ(test::MessagesOf(window).front(), UINT(WM_KEYDOWN));
    }
}

// The input goes in steps because the place of a popup's row can be asked for once the popup is
// down.
TEST_F(MenuBarTest, TheMouseDropsAPopupAndChoosesInIt) {
    // Each step is the input given while the menu waits for more.
    using Steps = std::vector<std::function<void()>>;
    struct Case {
        const char* name;
        Steps steps;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"click on Hilfe, then on Info",
         {[&] { POINT h = ItemCentre(1); host.Click(h.x, h.y); },
          [&] { POINT info = PopupRow(0); host.Click(info.x, info.y); }},
         {kInfo}},
        {"press on Datei, drag to Hilfe, down onto Info, let go",
         {[&] {
              // The button stays down across both steps, so Hilfe drops by dragging alone and the
              // release over Info makes the choice.
              POINT d = ItemCentre(0), h = ItemCentre(1);
              host.Move(d.x, d.y);
              host.Button(true);
              host.Move(h.x, h.y);
          },
          [&] {
              POINT info = PopupRow(0);
              host.Move(info.x, info.y);
              host.Button(false);
          }},
         {kInfo}},
        {"click on a grey item, then outside",
         {[&] { POINT h = ItemCentre(1); host.Click(h.x, h.y); },
          [&] { POINT grey = PopupRow(1); host.Click(grey.x, grey.y); },
          [&] {
              EXPECT_NE(FindWindow("#32768", nullptr), 0) << "a grey item closes nothing";
              // The window covers 20 to 320 by 20 to 220, so this point is outside it and ends the
              // menu without a command.
              host.Click(600, 400);
          }},
         {}},
        {"click on Los", {[&] { POINT l = ItemCentre(2); host.Click(l.x, l.y); }}, {kGo}},
        {"click on Datei twice: folded up again",
         {[&] { POINT d = ItemCentre(0); host.Click(d.x, d.y); }, [&] { POINT d = ItemCentre(0); host.Click(d.x, d.y); }},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Log().clear();
        // Step 0 is given before Pump, so the idle handler goes on with step 1.
        size_t next = 1;
        // If the menu waits although the steps are used up, the case fails and two Escapes, one
        // for the popup and one for the bar, end the loop so that Pump can return.
        host.onIdle = [&] {
            if (next < c.steps.size()) c.steps[next++]();
            else ADD_FAILURE() << "the menu is still up", host.Key(VK_ESCAPE), host.Key(VK_ESCAPE);
        };
        c.steps[0]();
        host.Pump();
        // Fewer steps used would mean that the menu closed too early.
        EXPECT_EQ(next, c.steps.size());
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(FindWindow("#32768", nullptr), 0);
        EXPECT_EQ(GetCapture(), 0);
    }
    // The handler refers to next and c, which are gone once the loop is over, so it must not be
    // called again.
    host.onIdle = nullptr;
}

TEST_F(MenuBarTest, TheLitItemIsHighlightedAndGreyTextIsGrey) {
    RECT barRect = Bar();
    auto countOf = [&](const RECT& r, uint32_t colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += host.At(x, y) == colour;
        return n;
    };
    constexpr uint32_t kNavy = 0x000080, kWhite = 0xFFFFFF, kBlack = 0, kGreyText = 0x808080;
    POINT d = ItemCentre(0);
    // The centre is half the item's width from the left edge, so doubling that distance gives the
    // right edge: left 24 and centre 44 give 64.
    RECT datei{barRect.left, barRect.top, d.x + (d.x - barRect.left), barRect.bottom};
    // Without this count of zero, navy found later would not prove that lighting the item drew it.
    EXPECT_EQ(countOf(datei, kNavy), 0);
    EXPECT_GT(countOf(datei, kBlack), 20) << "the item's text";
    EXPECT_EQ(host.At(barRect.left + 2, barRect.bottom), kBlack) << "the line beneath the bar";

    // The handler may run more than once while the menu is up. The flag keeps the checks and
    // Escapes to one round and shows at the end that they ran at all.
    bool checked = false;
    host.onIdle = [&] {
        if (checked) return;
        checked = true;
        EXPECT_GT(countOf(datei, kNavy), 100) << "Datei lit";
        EXPECT_GT(countOf(datei, kWhite), 20) << "in the highlight's text colour";
        HWND popup = FindWindow("#32768", nullptr);
        ASSERT_NE(popup, 0);
        RECT p;
        GetWindowRect(popup, &p);
        EXPECT_EQ(p.left, barRect.left);
        EXPECT_EQ(p.top, barRect.bottom);
        // The 18 pixel row inside the popup's border of one pixel.
        RECT firstRow{p.left + 1, p.top + 1, p.right - 1, p.top + 19};
        EXPECT_GT(countOf(firstRow, kGreyText), 10) << "the grey item";
        host.Key(VK_ESCAPE);
        host.Key(VK_ESCAPE);
    };
    Alt('D');
    host.Pump();
    EXPECT_TRUE(checked);
    EXPECT_EQ(countOf(datei, kNavy), 0) << "no longer lit";
}

}  // namespace

namespace {

// Left from the first item goes round to the system menu, which then drops in place of Datei.
TEST_F(MenuBarTest, TheSystemMenuIsOnTheRowAndADoubleClickOnItsBoxCloses) {
    // Left from Datei is the system menu, dropped beneath the caption.
    bool seen = false;
    host.onIdle = [&] {
        HWND popup = FindWindow("#32768", nullptr);
        ASSERT_NE(popup, 0);
        // This bar is a rectangle and hides the fixture's menu handle of the same name.
        RECT p, bar = Bar();
        GetWindowRect(popup, &p);
        EXPECT_EQ(p.left, bar.left);
        // The popup starts where the bar starts, straight under the caption and over the bar,
        // whereas Datei's popup starts at the bar's bottom edge.
        EXPECT_EQ(p.top, bar.top);
        seen = true;
        host.Key(VK_ESCAPE);
        host.Key(VK_ESCAPE);
    };
    Alt('D');
    host.Key(VK_LEFT);
    host.Pump();
    EXPECT_TRUE(seen);
    // The handler expects a popup and presses Escape, which would disturb the clicks below.
    host.onIdle = nullptr;

    // Window edge 20, frame 4, then 5 pixels into the box; both clicks hit the same point so that
    // they count as a double click.
    host.Click(20 + 4 + 5, 20 + 4 + 5);
    host.Click(20 + 4 + 5, 20 + 4 + 5);
    host.Pump();
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
