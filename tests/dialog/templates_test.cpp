// The program's four dialog templates, made by DialogBox from the real
// resources: each control of the right class at the right pixel rectangle
// (MS Sans Serif and Helv 8 give base units of 6 by 13 pixels).
#include "dialog_fixture.h"

namespace {

using dlgtest::DialogTest;

// Used for both the expected and the seen control. The class of a seen one is kept in
// Seen::classes, because cls is a bare pointer and owns no text.
struct Control {
    int id;
    const char* cls;
    RECT rect;   // pixels in the dialog's client area
};

// What the dialog procedure noted while the dialog existed, for the test to check afterwards.
// classes[i] belongs to controls[i], so the two are filled together.
struct Seen {
    std::vector<Control> controls;
    std::vector<std::string> classes;
    SIZE client{0, 0};
    POINT origin{0, 0};
    HFONT dialogFont = 0;
    bool sameFont = true;
    HWND focusAfterInit = 0;
    int firstTabId = 0;
};

// Passes the findings from the dialog procedure to the test. Each Recorder run starts it afresh,
// so read one dialog's values before opening the next.
Seen g_seen;
bool g_answerTrue = true;

// All the measuring happens in WM_INITDIALOG, when the controls already exist, and the dialog is
// ended in the same call, so no input is needed.
BOOL CALLBACK Recorder(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    g_seen = Seen{};
    RECT client;
    GetClientRect(dialog, &client);
    g_seen.client = SIZE{client.right, client.bottom};
    // ClientToScreen adds to the point it is given. The origin must still be 0,0 from the reset
    // above to come out as the client area's corner on the screen.
    ClientToScreen(dialog, &g_seen.origin);
    g_seen.dialogFont = (HFONT)SendMessage(dialog, WM_GETFONT, 0, 0);
    // Walks the children in window order, which the test compares by index with the order in
    // kTemplates.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The cast sign-extends the low 16 bits, so an id of 0xFFFF is seen as the -1 that the
        // table holds.
        g_seen.controls.push_back(Control{(SHORT)GetDlgCtrlID(c), "", dlgtest::RectInDialog(dialog, c)});
        g_seen.classes.push_back(dlgtest::ClassOf(c));
        // The first child's font is the measure, and one child that differs clears the flag for
        // the whole dialog.
        if ((HFONT)SendMessage(c, WM_GETFONT, 0, 0) != (HFONT)SendMessage(GetWindow(dialog, GW_CHILD), WM_GETFONT, 0, 0))
            g_seen.sameFont = false;
    }
    if (HWND first = GetNextDlgTabItem(dialog, 0, FALSE)) g_seen.firstTabId = GetDlgCtrlID(first);
    // 7 is neither IDOK, IDCANCEL nor the -1 of a failed call, so getting it back proves that this
    // procedure ended the dialog.
    EndDialog(dialog, 7);
    return g_answerTrue;
}

struct TemplateCase {
    int resource;
    SIZE client;
    std::vector<Control> controls;
};

// The rectangles are dialog units scaled by 6/4 across and 13/8 down. The first edit, 84,3 with
// size 80,14, starts at 126,4 and is 120 by 22 pixels, hence 246,26. The client size of 2003 comes
// from 187 by 121 units: 187*6/4 = 280 and 121*13/8 = 196. The rows stand in the order in which
// the window walk finds the controls.
const TemplateCase kTemplates[] = {
    {2000, {261, 128},
     {{100, "STATIC", {6, 4, 126, 26}},  {104, "EDIT", {126, 4, 246, 26}},
      {101, "STATIC", {6, 34, 126, 56}}, {105, "EDIT", {126, 34, 246, 56}},
      {102, "STATIC", {6, 63, 126, 85}}, {106, "EDIT", {126, 63, 246, 85}},
      {1, "BUTTON", {6, 95, 66, 117}},   {109, "BUTTON", {96, 95, 156, 117}},
      {2, "BUTTON", {181, 95, 245, 117}}}},
    {2001, {255, 156},
     {{-1, "STATIC", {45, 4, 255, 69}},  {103, "STATIC", {46, 73, 106, 95}},
      {107, "EDIT", {106, 73, 226, 95}}, {1, "BUTTON", {46, 107, 106, 129}},
      {2, "BUTTON", {157, 107, 226, 129}}, {108, "STATIC", {4, 4, 52, 56}}}},
    {2002, {261, 128},
     {{108, "STATIC", {4, 4, 4, 4}}, {-1, "STATIC", {60, 4, 255, 69}}, {1, "BUTTON", {105, 81, 165, 103}}}},
    {2003, {280, 196},
     {{1, "BUTTON", {166, 45, 256, 62}},     {2, "BUTTON", {166, 69, 256, 86}},
      {-1, "BUTTON", {7, 141, 262, 189}},    {119, "BUTTON", {135, 160, 253, 179}},
      {118, "BUTTON", {13, 162, 130, 178}},  {140, "BUTTON", {150, 105, 258, 126}},
      {2006, "STATIC", {15, 34, 151, 47}},   {2007, "STATIC", {15, 56, 151, 69}},
      {2008, "BUTTON", {7, 6, 152, 87}},     {161, "BUTTON", {7, 105, 134, 122}}}},
};

TEST_F(DialogTest, ProgramTemplatesMakeTheirControlsWhereTheTemplateSays) {
    for (const TemplateCase& t : kTemplates) {
        SCOPED_TRACE("dialog " + std::to_string(t.resource));
        EXPECT_EQ(DialogBox(Program(), MAKEINTRESOURCE(t.resource), 0, Recorder), 7);
        EXPECT_EQ(g_seen.client.cx, t.client.cx);
        EXPECT_EQ(g_seen.client.cy, t.client.cy);
        // A different count stops the test here, before the loop indexes both lists.
        ASSERT_EQ(g_seen.controls.size(), t.controls.size());
        for (size_t i = 0; i < t.controls.size(); ++i) {
            const Control& want = t.controls[i];
            const Control& got = g_seen.controls[i];
            SCOPED_TRACE("control " + std::to_string(want.id));
            EXPECT_EQ(got.id, want.id);
            EXPECT_STRCASEEQ(g_seen.classes[i].c_str(), want.cls);
            EXPECT_EQ(got.rect.left, want.rect.left);
            EXPECT_EQ(got.rect.top, want.rect.top);
            EXPECT_EQ(got.rect.right, want.rect.right);
            EXPECT_EQ(got.rect.bottom, want.rect.bottom);
        }
        EXPECT_NE(g_seen.dialogFont, 0);
        EXPECT_TRUE(g_seen.sameFont) << "every control gets the dialog's font";
    }
}

TEST_F(DialogTest, PositionCountsFromTheOwnersClientArea) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TestOwner";
    RegisterClass(&wc);
    // A popup without a frame has its client area at its own corner, so the expected origin is a
    // plain sum: 50 + 177 and 40 + 60.
    HWND owner = CreateWindow("TestOwner", "", WS_POPUP | WS_VISIBLE, 50, 40, 500, 400, 0, 0, 0, nullptr);
    ASSERT_NE(owner, 0);
    DialogBox(Program(), MAKEINTRESOURCE(2000), owner, Recorder);
    EXPECT_EQ(g_seen.origin.x, 50 + 177);
    EXPECT_EQ(g_seen.origin.y, 40 + 60);
    // Without an owner the same template offset counts from the screen's corner.
    DialogBox(Program(), MAKEINTRESOURCE(2000), 0, Recorder);
    EXPECT_EQ(g_seen.origin.x, 177);
    EXPECT_EQ(g_seen.origin.y, 60);
}

// The modal call reports failure as -1, the modeless one as a null window. Both an integer id and
// a name that do not exist are tried, then a valid template with an owner handle that names no
// window.
TEST_F(DialogTest, MissingTemplateOrStaleOwnerGivesMinusOne) {
    EXPECT_EQ(DialogBox(Program(), MAKEINTRESOURCE(4711), 0, Recorder), -1);
    EXPECT_EQ(DialogBox(Program(), "NOSUCHDIALOG", 0, Recorder), -1);
    EXPECT_EQ(DialogBox(Program(), MAKEINTRESOURCE(2000), 0x3333, Recorder), -1);
    EXPECT_EQ(CreateDialog(Program(), MAKEINTRESOURCE(4711), 0, Recorder), 0);
}

// An icon static takes the icon's size from STM_SETICON, whatever the
// template gave it (the notice's is 0 by 0).
BOOL CALLBACK SetsIcons(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    // The icon has to be set before the rectangle is read below, since setting it is what changes
    // the size.
    SendDlgItemMessage(dialog, 108, STM_SETICON, LoadIcon(0, IDI_HAND), 0);
    g_seen.controls.clear();
    RECT r = dlgtest::RectInDialog(dialog, GetDlgItem(dialog, 108));
    g_seen.controls.push_back(Control{108, "STATIC", r});
    EXPECT_EQ((HICON)SendDlgItemMessage(dialog, 108, STM_GETICON, 0, 0), LoadIcon(0, IDI_HAND));
    EndDialog(dialog, 1);
    return TRUE;
}

// The templates give control 108 different sizes, 48 by 52 pixels in 2001 and 0 by 0 in 2002. Both
// must end at 32 by 32 with the corner still at 4,4.
TEST_F(DialogTest, IconStaticIsSizedByItsIcon) {
    for (int resource : {2001, 2002}) {
        DialogBox(Program(), MAKEINTRESOURCE(resource), 0, SetsIcons);
        const RECT& r = g_seen.controls.at(0).rect;
        EXPECT_EQ(r.left, 4);
        EXPECT_EQ(r.top, 4);
        EXPECT_EQ(r.right - r.left, 32);
        EXPECT_EQ(r.bottom - r.top, 32);
    }
    EXPECT_NE(LoadIcon(0, IDI_EXCLAMATION), 0);
    EXPECT_EQ(LoadIcon(0, IDI_HAND), LoadIcon(0, IDI_HAND)) << "system icons are shared";
    EXPECT_NE(LoadIcon(Program(), MAKEINTRESOURCE(100)), 0) << "the program's clock icon";
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(4711)), 0);
}

}  // namespace

namespace {

// Must be set before the dialog is created, because WM_INITDIALOG arrives inside that call.
POINT g_placeAt;

// Moves the dialog but keeps its size. The dialog has no owner, so the position is in screen
// coordinates.
BOOL CALLBACK PlacesItself(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    RECT r;
    GetWindowRect(dialog, &r);
    MoveWindow(dialog, g_placeAt.x, g_placeAt.y, r.right - r.left, r.bottom - r.top, FALSE);
    return TRUE;
}

TEST_F(DialogTest, ADialogAcrossTwoMonitorsIsCentredOnThePrimaryOne) {
    // The 640x480 screen as two monitors side by side, the right one primary.
    const host::Rect right{320, 0, 640, 480}, left{0, 0, 320, 480};
    // The border is at x = 320. The dialog's client area alone is 261 wide, so from 150 it reaches
    // past 411 and lies on both monitors, while from 10 or 330 it fits on one. An empty list
    // stands for the single screen, where the same 150,100 is left alone.
    const struct {
        const char* what;
        std::vector<host::Rect> monitors;
        POINT placed;
        bool moved;
    } cases[] = {
        {"across both", {right, left}, {150, 100}, true},
        {"wholly on the other one", {right, left}, {10, 20}, false},
        {"wholly on the primary one", {right, left}, {330, 300}, false},
        {"one monitor", {}, {150, 100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        driver_->monitors = c.monitors;
        g_placeAt = c.placed;
        // A modeless dialog stays open after the call, so its final place can be read without a
        // message loop. It also has to be destroyed by hand at the end of each case.
        HWND dialog = CreateDialogParam(Program(), MAKEINTRESOURCE(2000), 0, PlacesItself, 0);
        ASSERT_NE(dialog, 0);
        RECT r;
        GetWindowRect(dialog, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        if (c.moved) {
            // Centred in the right monitor, 320 by 480, by the whole window with its frame: the
            // left edge is 320 plus half of the width left over.
            EXPECT_EQ(r.left, right.left + (320 - w) / 2);
            EXPECT_EQ(r.top, (480 - h) / 2);
        } else {
            EXPECT_EQ(r.left, c.placed.x);
            EXPECT_EQ(r.top, c.placed.y);
        }
        DestroyWindow(dialog);
    }
}

}  // namespace
