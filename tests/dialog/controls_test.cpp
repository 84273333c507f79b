// Controls and the dialog manager's contracts through real modal loops:
// the edit's notifications, the automatic check box, the default button,
// the owner and its timers, the hook codes of every modal loop, the grey
// Close of the system menu, message boxes and the help engine.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "dialog_fixture.h"

namespace {

using dlgtest::DialogTest;

// Proc fills this during a modal loop and the tests read it afterwards. commands, checked and
// senders grow by one entry each per WM_COMMAND, so the same index in the three describes the same
// command. It is a global and outlives a dialog, so it has to be emptied before a run whose
// entries are counted.
struct Log {
    std::vector<std::pair<int, int>> commands;   // id, notification code
    std::vector<UINT> checked;                    // the sender's check state at its command
    std::vector<HWND> senders;
    std::vector<WPARAM> sysCommands;
    HWND dialog = 0;
};
Log g_log;

// What the test wants done in WM_INITDIALOG, and when a command arrives.
void (*g_onInit)(HWND dialog) = nullptr;
// Both hooks are plain function pointers, so a lambda stored here cannot capture. That is why
// tests keep what they read from the dialog in static locals.
void (*g_onCommand)(HWND dialog, int id, int code) = nullptr;

// Commands arrive in the 16-bit packing: the id in wParam, the control's handle in the low word of
// lParam and the notification code in its high word.
BOOL CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_log.dialog = dialog;
        if (g_onInit) g_onInit(dialog);
        return TRUE;
    case WM_COMMAND:
        // The cast makes the id signed, so an id of 0xFFFF is logged as -1.
        g_log.commands.push_back({(SHORT)wParam, HIWORD(lParam)});
        g_log.checked.push_back(IsDlgButtonChecked(dialog, wParam));
        g_log.senders.push_back((HWND)LOWORD(lParam));
        // Runs after the entry is logged and before EndDialog, so a test can still read the
        // controls while handling IDOK or IDCANCEL.
        if (g_onCommand) g_onCommand(dialog, (SHORT)wParam, HIWORD(lParam));
        // The id becomes the result of DialogBox, and so of Run: IDOK when Enter reaches an
        // enabled OK button, IDCANCEL for Escape.
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam);
        return TRUE;
    case WM_SYSCOMMAND:
        g_log.sysCommands.push_back(wParam);
        // FALSE hands the command on to the dialog manager. Answering TRUE would stop the system
        // menu from opening and Close from turning into IDCANCEL.
        return FALSE;
    default:
        return FALSE;
    }
}

class ControlsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_log = Log{};
        g_onInit = nullptr;
        g_onCommand = nullptr;
    }
    // The keys are queued before DialogBox, which does not return until the dialog has ended. If
    // they run out first, the driver posts WM_QUIT to break the loop and remembers it, so each
    // later Run in the same test reports the failure as well.
    int Run(int resource, const std::string& keys, HWND owner = 0) {
        Input(keys);
        int result = DialogBox(Program(), MAKEINTRESOURCE(resource), owner, Proc);
        EXPECT_FALSE(RanOut()) << "the dialog should have ended on its own";
        return result;
    }
    // Keeps the order of arrival, so tests can compare whole notification sequences; an id that
    // sent nothing gives an empty vector.
    std::vector<int> CodesOf(int id) const {
        std::vector<int> codes;
        for (auto [i, c] : g_log.commands)
            if (i == id) codes.push_back(c);
        return codes;
    }
};

// Moves the mouse to the centre of a control, in the script language.
std::string ClickOn(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // A control spanning 100 to 160 across and 40 to 60 down gives "move 130 50". The rectangle is
    // in screen coordinates, so the window must exist and be in place when this is called.
    return "move " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
           "\nclick left\n";
}

TEST_F(ControlsTest, EditNotifiesTypingTextChangesAndFocus) {
    g_onCommand = [](HWND dialog, int id, int code) {
        // Emptying the old entry from the program notifies as typing does.
        if (id == 105 && code == EN_SETFOCUS) SetDlgItemText(dialog, 104, "");
    };
    Run(2000, "type ab\nkey backspace\nkey tab\nkey escape\n");
    // Focus on opening, then one change each for "a", "b" and Backspace, then the loss of focus
    // through Tab. The last change comes from the callback, which empties 104 once 105 has the
    // focus.
    std::vector<int> old{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_KILLFOCUS, EN_CHANGE};
    EXPECT_EQ(CodesOf(104), old);
    EXPECT_EQ(CodesOf(105).at(0), EN_SETFOCUS);
    // Each notification carries the edit's handle in the low word of lParam.
    for (size_t i = 0; i < g_log.commands.size(); ++i) EXPECT_NE(g_log.senders[i], 0);
}

TEST_F(ControlsTest, EditKeysLimitAndTextCut) {
    g_onInit = [](HWND dialog) { SendDlgItemMessage(dialog, 107, EM_LIMITTEXT, 20, 0); };
    static char whole[64], cut[5];
    static int cutLength, length;
    static LRESULT selection;
    g_onCommand = [](HWND dialog, int id, int) {
        if (id != IDOK) return;
        GetDlgItemText(dialog, 107, whole, sizeof whole);
        // Five bytes hold four characters and the terminating zero, so the text is cut to "bcde"
        // and the returned length leaves out the zero.
        cutLength = GetDlgItemText(dialog, 107, cut, sizeof cut);
        length = (int)SendDlgItemMessage(dialog, 107, WM_GETTEXTLENGTH, 0, 0);
        selection = SendDlgItemMessage(dialog, 107, EM_GETSEL, 0, 0);
    };
    // 25 letters, of which 20 are kept; then Home and Delete take the "a",
    // End, Left and Backspace the "s".
    Run(2001, "type abcdefghijklmnopqrstuvwxy\nkey home\nkey delete\nkey end\nkey left\nkey backspace\nkey enter\n");
    EXPECT_STREQ(whole, "bcdefghijklmnopqrt");
    EXPECT_EQ(length, 18);
    EXPECT_STREQ(cut, "bcde");
    EXPECT_EQ(cutLength, 4);
    // Twenty letters less the "a" leave 19, so End puts the caret at 19 and Left at 18. Backspace
    // removes the "s" at index 17 and leaves the caret there. Equal start and end mean that
    // nothing is selected.
    EXPECT_EQ(LOWORD(selection), 17);
    EXPECT_EQ(HIWORD(selection), 17);
}

TEST_F(ControlsTest, TabSelectsTheWholeTextAndADisabledEditIsPassedBy) {
    g_onInit = [](HWND dialog) {
        // Gives the edit that Tab should reach a known length: with "xyz" a full selection runs
        // from 0 to 3.
        SetDlgItemText(dialog, 106, "xyz");
        EnableWindow(GetDlgItem(dialog, 105), FALSE);
    };
    static LRESULT selection;
    static char disabledText[8];
    g_onCommand = [](HWND dialog, int id, int code) {
        (void)code;
        if (id == IDCANCEL) {
            // Read at the cancel command because Escape leaves the focus in 106, so the selection
            // made by Tab is still there.
            selection = SendDlgItemMessage(dialog, 106, EM_GETSEL, 0, 0);
            SendDlgItemMessage(dialog, 105, WM_CHAR, 'q', 1);   // a disabled edit takes no input
            GetDlgItemText(dialog, 105, disabledText, sizeof disabledText);
        }
    };
    Run(2000, "key tab\nkey escape\n");
    EXPECT_EQ(selection, MAKELRESULT(0, 3));
    EXPECT_EQ(CodesOf(105), std::vector<int>{}) << "focus went from 104 straight to 106";
    EXPECT_STREQ(disabledText, "");
}

TEST_F(ControlsTest, AutomaticCheckBoxTogglesThenNotifies) {
    g_onInit = [](HWND dialog) {
        CheckDlgButton(dialog, 140, 1);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 140), 1u);
        EXPECT_EQ(SendDlgItemMessage(dialog, 140, BM_GETCHECK, 0, 0), 1);
        // The clicks are built from the controls' real positions, which are known once the dialog
        // has been created, so they are fed from WM_INITDIALOG. The free Input is named in full
        // because the fixture's member of the same name would need a captured this.
        dlgtest::Input(ClickOn(GetDlgItem(dialog, 161)) + ClickOn(GetDlgItem(dialog, 161)) +
                      ClickOn(GetDlgItem(dialog, 140)) + "key escape\n");
    };
    DialogBox(Program(), MAKEINTRESOURCE(2003), 0, Proc);
    // Two clicks on 161, one on 140 and the cancel from Escape. CheckDlgButton in the setup adds
    // no entry, and since it set 140 beforehand, the click on 140 clears it.
    ASSERT_EQ(g_log.commands.size(), 4u);
    EXPECT_EQ(g_log.commands[0], (std::pair<int, int>{161, BN_CLICKED}));
    EXPECT_EQ(g_log.checked[0], 1u) << "the mark changes before the command";
    EXPECT_EQ(g_log.checked[1], 0u);
    EXPECT_EQ(g_log.commands[2].first, 140);
    EXPECT_EQ(g_log.checked[2], 0u);
}

bool IsDefaultLook(HWND dialog, int id) {
    // The low four bits of a button's style hold its kind; the mask drops the other style bits,
    // which would spoil the comparison.
    return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
}

TEST_F(ControlsTest, SetDefIdMovesTheDefaultLookAndEnterWithADisabledDefaultDoesNothing) {
    g_onInit = [](HWND dialog) {
        // The answer packs the default id into the low word and DC_HASDEFID into the high word.
        EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(1, DC_HASDEFID));
        EXPECT_TRUE(IsDefaultLook(dialog, 1));
        SendMessage(dialog, DM_SETDEFID, 2, 0);
        EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(2, DC_HASDEFID));
        EXPECT_TRUE(IsDefaultLook(dialog, 2));
        EXPECT_FALSE(IsDefaultLook(dialog, 1));
        // OK the default again, but disabled: Enter from the edit does nothing.
        SendMessage(dialog, DM_SETDEFID, 1, 0);
        EnableWindow(GetDlgItem(dialog, 1), FALSE);
        EXPECT_TRUE(IsDefaultLook(dialog, 1));
    };
    // Had either Enter pressed OK, the dialog would have ended with IDOK before Escape was played.
    EXPECT_EQ(Run(2000, "key enter\nkey enter\nkey escape\n"), IDCANCEL);
    for (auto [id, code] : g_log.commands) EXPECT_NE(id, IDOK);
}

// Both start as the opposite of what the test expects, so it fails if the hook never sees the
// focus on 109.
bool g_helpLooksDefault = false, g_okLooksDefault = true;
HHOOK g_lookPrevious = 0;
LRESULT CALLBACK LookAtHelp(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* m = (const MSG*)lParam;
    HWND focus = GetFocus();
    // By the key's release its press has been handled, so focus and default look have already
    // moved. The focus is tested for null before its id is asked for.
    if (code == MSGF_DIALOGBOX && m->message == WM_KEYUP && focus && GetDlgCtrlID(focus) == 109) {
        g_helpLooksDefault = IsDefaultLook(GetParent(focus), 109);
        g_okLooksDefault = IsDefaultLook(GetParent(focus), 1);
    }
    return DefHookProc(code, wParam, lParam, &g_lookPrevious);
}

TEST_F(ControlsTest, DefaultLookFollowsTheFocusAmongPushButtons) {
    static bool okBackAfterEdit;
    g_onCommand = [](HWND dialog, int id, int) {
        if (id == IDCANCEL) okBackAfterEdit = IsDefaultLook(dialog, 1) && !IsDefaultLook(dialog, 109);
    };
    SetWindowsHook(WH_MSGFILTER, LookAtHelp);
    // 104, 105, 106, OK, Hilfe; then back to the edits, and Escape.
    Run(2000, "key tab\nkey tab\nkey tab\nkey tab\nkey shift+tab\nkey shift+tab\nkey escape\n");
    UnhookWindowsHook(WH_MSGFILTER, LookAtHelp);
    EXPECT_TRUE(g_helpLooksDefault);
    EXPECT_FALSE(g_okLooksDefault);
    EXPECT_TRUE(okBackAfterEdit);
}

// ---- The owner, its timers, the hook codes --------------------------------

int g_ownerTimers = 0;
// Counts the ticks that are dispatched to the owner while the dialog's own loop is running.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) ++g_ownerTimers;
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ControlsTest, OwnerIsDisabledWhileItsTimersGoOn) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "TimedOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("TimedOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    SetActiveWindow(owner);
    SetTimer(owner, 1, 100, nullptr);
    g_ownerTimers = 0;
    static HWND s_owner;
    // Starts as TRUE so that the check below fails if WM_INITDIALOG never runs.
    static BOOL enabledDuring = TRUE;
    s_owner = owner;
    g_onInit = [](HWND) { enabledDuring = IsWindowEnabled(s_owner); };
    EXPECT_EQ(Run(2001, "wait 1000\nkey escape\n", owner), IDCANCEL);
    EXPECT_FALSE(enabledDuring);
    // With a 100 ms timer, the ticks at 100 to 900 ms fall inside the 1000 ms wait. A tenth due
    // exactly at its end may be missed, because the driver finishes the wait first on a tie and
    // goes on to Escape.
    EXPECT_GE(g_ownerTimers, 9);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

std::set<int> g_codes;
HHOOK g_previous = 0;
LRESULT CALLBACK CodeRecorder(int code, WPARAM wParam, LPARAM lParam) {
    // A negative code is not for the filter to process and is just passed on. The set keeps each
    // code once, however many messages a loop handles.
    if (code >= 0) g_codes.insert(code);
    return DefHookProc(code, wParam, lParam, &g_previous);
}

TEST_F(ControlsTest, EachModalLoopCallsTheHookWithItsCode) {
    SetWindowsHook(WH_MSGFILTER, CodeRecorder);
    g_codes.clear();
    Run(2002, "key escape\n");
    EXPECT_EQ(g_codes, (std::set<int>{MSGF_DIALOGBOX}));

    g_codes.clear();
    Input("key enter\n");
    EXPECT_EQ(MessageBox(0, "Text", "Titel", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(g_codes, (std::set<int>{MSGF_MESSAGEBOX}));

    g_codes.clear();
    // The first Escape closes the menu and the second the dialog, so both loops run and both codes
    // are expected.
    Run(2002, "key alt+space\nkey escape\nkey escape\n");
    EXPECT_EQ(g_codes, (std::set<int>{MSGF_DIALOGBOX, MSGF_MENU}));
    UnhookWindowsHook(WH_MSGFILTER, CodeRecorder);
}

// Serves as g_onInit, so it changes the menu before the user can open it. It must return void, as
// ASSERT_NE leaves the function with a plain return; the dialog would then carry on with Close
// unchanged.
void GreyClose(HWND dialog) {
    HMENU menu = GetSystemMenu(dialog, FALSE);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetSystemMenu(dialog, FALSE), menu) << "the window's own copy";
    // The return value is the item's previous state, and 0 means it was enabled. A second call on
    // the same menu would therefore fail this check; each dialog starts with a fresh copy.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), 0);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    char text[32];
    GetMenuString(menu, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \xDF escape.
    EXPECT_STREQ(text, "&Schlie\xDF" "en\tAlt+F4");
    GetMenuString(menu, SC_MOVE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Verschieben");
}

TEST_F(ControlsTest, GreyCloseCannotBeChosenAndTheStandardMenuComesBack) {
    // Close by the arrow and Enter, then by its letter: grey both times, so
    // nothing is closed; OK ends the notice.
    g_onInit = GreyClose;
    // Each Escape relies on the menu still being open after the grey item was tried. If the menu
    // had closed, Escape would reach the dialog and the result would be IDCANCEL.
    EXPECT_EQ(Run(2002, "key alt+space\nkey up\nkey enter\nkey escape\nkey alt+space\nkey s\nkey escape\nkey enter\n"), IDOK);
    EXPECT_EQ(CodesOf(IDCANCEL), std::vector<int>{});
    // The standard menu back: Close closes, by way of IDCANCEL.
    g_onInit = [](HWND dialog) {
        GreyClose(dialog);
        EXPECT_EQ(GetSystemMenu(dialog, TRUE), 0);
        // Resetting gives no handle back, so the menu has to be asked for again; the copy greyed
        // above is gone.
        EXPECT_EQ(GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    };
    EXPECT_EQ(Run(2002, "key alt+space\nkey up\nkey enter\n"), IDCANCEL);
}

TEST_F(ControlsTest, AnItemsLetterInTheSystemMenuChoosesItUnlessItIsGrey) {
    // Close (its letter S) ends the notice by way of IDCANCEL.  A grey
    // Close's letter leaves the menu open, so Escape then only closes the
    // menu and Enter ends the notice with OK.
    struct Case {
        const char* name;
        bool grey;
        // Each script has to end the dialog itself. After Alt alone the menu is already closed and
        // Enter reaches OK at once, while an unmatched or grey letter leaves it open and needs an
        // Escape first.
        const char* keys;
        int result;
    } cases[] = {
        {"letter", false, "key alt+space\nkey s\n", IDCANCEL},
        {"capital letter", false, "key alt+space\nkey shift+s\n", IDCANCEL},
        {"Alt and letter", false, "key alt+space\nkey alt+s\n", IDCANCEL},
        {"Alt alone leaves the menu", false, "key alt+space\nkey alt\nkey enter\n", IDOK},
        {"a letter of no item", false, "key alt+space\nkey q\nkey escape\nkey enter\n", IDOK},
        {"grey letter", true, "key alt+space\nkey s\nkey escape\nkey enter\n", IDOK},
        {"grey, Alt and letter", true, "key alt+space\nkey alt+s\nkey escape\nkey enter\n", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log = Log{};
        g_onInit = c.grey ? GreyClose : nullptr;
        EXPECT_EQ(Run(2002, c.keys), c.result);
        // The result alone does not show the path: Close must send exactly one IDCANCEL command,
        // and the other cases none.
        EXPECT_EQ(CodesOf(IDCANCEL).size(), c.result == IDCANCEL ? 1u : 0u);
    }
}

TEST_F(ControlsTest, CtrlEscOpensTheTaskListAndIsNoCancel) {
    // In an edit (2001) and on a push button (2002): the dialog gets the
    // task-list command, and Enter afterwards still finds the dialog open.
    for (int resource : {2001, 2002}) {
        SCOPED_TRACE(resource);
        g_log = Log{};
        EXPECT_EQ(Run(resource, "key ctrl+escape\nkey enter\n"), IDOK);
        EXPECT_EQ(CodesOf(IDCANCEL), std::vector<int>{});
        // Exactly one system command is expected. Enter then yields IDOK, which shows that the
        // Escape within Ctrl+Esc was not taken as a cancel.
        EXPECT_EQ(g_log.sysCommands, std::vector<WPARAM>{SC_TASKLIST});
    }
}

// ---- Message boxes and help ---------------------------------------------------

struct BoxSeen {
    // Also marks that a box has been recorded: BoxSpy fills the structure while this is 0, so a
    // fresh BoxSeen is needed before each box.
    HWND box = 0;
    char caption[64] = "";
    char button[16] = "";
    int textHeight = 0;
    int textLines = 0;
    bool hasIcon = false;
    bool ownerEnabled = true;
};
BoxSeen g_box;
HWND g_boxOwner = 0;
HHOOK g_boxPrevious = 0;

LRESULT CALLBACK BoxSpy(int code, WPARAM wParam, LPARAM lParam) {
    // The first message filtered by the box's loop is early enough, since the box is complete and
    // active by then. Later messages are skipped.
    if (code == MSGF_MESSAGEBOX && !g_box.box) {
        HWND box = GetActiveWindow();
        g_box.box = box;
        GetWindowText(box, g_box.caption, sizeof g_box.caption);
        GetDlgItemText(box, IDOK, g_box.button, sizeof g_box.button);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            // The class has to be checked too, because the same low style bits mean something else
            // in another class: 3 is SS_ICON for a static but BS_AUTOCHECKBOX for a button.
            if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON && dlgtest::ClassOf(c) == "STATIC")
                g_box.hasIcon = SendMessage(c, STM_GETICON, 0, 0) != 0;
            if (GetDlgCtrlID(c) == 0xFFFF) {
                RECT r;
                GetClientRect(c, &r);
                // A client rectangle starts at 0, so its bottom is the height.
                g_box.textHeight = r.bottom;
            }
        }
        if (g_boxOwner) g_box.ownerEnabled = IsWindowEnabled(g_boxOwner);
    }
    return DefHookProc(code, wParam, lParam, &g_boxPrevious);
}

TEST_F(ControlsTest, MessageBoxIsSizedToItsLinesAndClosesWithEnterOrEscape) {
    SetWindowsHook(WH_MSGFILTER, BoxSpy);
    struct Case {
        const char* keys;
        UINT type;
        const char* caption;
        int result;
        bool icon;
    };
    const Case cases[] = {
        {"key enter\n", MB_OK | MB_ICONHAND, "Kennwort\xE4nderung", IDOK, true},
        {"key escape\n", MB_OK, nullptr, IDOK, false},
        {"key escape\n", MB_OKCANCEL | MB_ICONEXCLAMATION, "Frage", IDCANCEL, true},
    };
    int oneLine = 0;
    for (const Case& c : cases) {
        g_box = BoxSeen{};
        Input(c.keys);
        // A box with just OK answers Escape with IDOK; with a Cancel button the same key gives
        // IDCANCEL.
        EXPECT_EQ(MessageBox(0, "Eine Zeile", c.caption, c.type), c.result);
        // Without a caption the box shows the standard title "Fehler".
        EXPECT_STREQ(g_box.caption, c.caption ? c.caption : "Fehler");
        EXPECT_STREQ(g_box.button, "OK");
        EXPECT_EQ(g_box.hasIcon, c.icon);
        oneLine = g_box.textHeight;
    }
    // Line feeds are kept: three lines are three times as high.
    g_box = BoxSeen{};
    Input("key enter\n");
    MessageBox(0, "Erste\n\nDritte", "Uhr", MB_OK);
    // The empty middle line counts as well. The height is compared with the one-line box rather
    // than a pixel figure, so the check does not depend on the font's size.
    EXPECT_EQ(g_box.textHeight, 3 * oneLine);
    EXPECT_FALSE(RanOut());
    UnhookWindowsHook(WH_MSGFILTER, BoxSpy);
}

class HelpTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The process id in the name keeps test processes running at the same time out of each
        // other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("uhr-help-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // Points the help engine's file search at this directory, which starts without help files,
        // so each test decides what can be found.
        setenv("UHR_WINDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("UHR_WINDIR");
        std::filesystem::remove_all(dir_);
        ControlsTest::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(HelpTest, ContextOpensTheTopicAndQuitClosesIt) {
    EXPECT_FALSE(WinHelp(0, "graph.hlp", HELP_CONTEXT, 9000)) << "no help file yet";
    EXPECT_EQ(FindWindow("MS_WINHELP", nullptr), 0);
    // Copied under an upper-case name while the calls ask for lower case, so that on a
    // case-sensitive file system the search itself must ignore case.
    std::filesystem::copy_file(std::string(UHR_SOURCE_DIR) + "/resources/graph.hlp", dir_ / "GRAPH.HLP");
    EXPECT_TRUE(WinHelp(0, "graph.hlp", HELP_CONTEXT, 9000)) << "found without regard to case";
    HWND help = FindWindow("MS_WINHELP", nullptr);
    ASSERT_NE(help, 0);
    EXPECT_TRUE(IsWindowVisible(help));
    char caption[64];
    GetWindowText(help, caption, sizeof caption);
    EXPECT_STREQ(caption, "Bildschirmschoner-Hilfe");
    EXPECT_TRUE(WinHelp(0, "graph.hlp", HELP_CONTEXT, 9000));
    EXPECT_EQ(FindWindow("MS_WINHELP", nullptr), help) << "one help window";
    EXPECT_TRUE(WinHelp(0, "graph.hlp", HELP_QUIT, 0));
    EXPECT_EQ(FindWindow("MS_WINHELP", nullptr), 0);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // WinHelp opens the file.
    std::ofstream(dir_ / "junk.hlp") << "not a help file\n";
    EXPECT_FALSE(WinHelp(0, "junk.hlp", HELP_CONTEXT, 1));
}

TEST_F(HelpTest, TheWindowComesUpWhollyOnThePrimaryMonitor) {
    std::filesystem::copy_file(std::string(UHR_SOURCE_DIR) + "/resources/graph.hlp", dir_ / "graph.hlp");
    const host::Rect right{320, 0, 640, 480}, left{0, 0, 320, 480};
    const struct {
        const char* what;
        std::vector<host::Rect> monitors;
        // The window is 320 by 320 and is first placed at 8, 8. On a monitor 320 wide that would
        // overhang by 8, so it moves flush with the left edge, to 0 or 320, while the top stays at
        // 8.
        RECT expected;
    } cases[] = {
        {"one monitor", {}, {8, 8, 328, 328}},
        {"the right one primary", {right, left}, {320, 8, 640, 328}},
        {"the left one primary", {left, right}, {0, 8, 320, 328}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before WinHelp because the place is chosen on opening. The first entry is the
        // primary monitor, and an empty list makes the driver report its default.
        driver_->monitors = c.monitors;
        ASSERT_TRUE(WinHelp(0, "graph.hlp", HELP_CONTEXT, 9000));
        HWND help = FindWindow("MS_WINHELP", nullptr);
        ASSERT_NE(help, 0);
        RECT r;
        GetWindowRect(help, &r);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // An open help window is reused, so it must be closed for the next case to be placed anew.
        EXPECT_TRUE(WinHelp(0, "graph.hlp", HELP_QUIT, 0));
    }
}

TEST_F(HelpTest, TheWindowLaysItselfOutAgainWhenItsSizeChanges) {
    std::filesystem::copy_file(std::string(UHR_SOURCE_DIR) + "/resources/graph.hlp", dir_ / "graph.hlp");
    ASSERT_TRUE(WinHelp(0, "graph.hlp", HELP_CONTEXT, 9000));
    HWND help = FindWindow("MS_WINHELP", nullptr);
    ASSERT_NE(help, 0);
    EXPECT_EQ(GetActiveWindow(), help) << "the help window is activated";
    HWND topic = 0;
    for (HWND c = GetWindow(help, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[32];
        GetClassName(c, name, sizeof name);
        // The topic is a child window found by its class, as the help window has other children,
        // such as the button bar.
        if (std::string(name) == "MS_WINTOPIC") topic = c;
    }
    ASSERT_NE(topic, 0);
    EXPECT_TRUE(GetWindowLong(topic, GWL_STYLE) & WS_VSCROLL) << "the topic is longer than the window";
    // As tall as the screen, the topic fits: the scroll bar goes, and the
    // topic spans the client area below the button bar.
    MoveWindow(help, 0, 0, 640, 480, TRUE);
    RECT client, frame;
    GetClientRect(help, &client);
    GetWindowRect(topic, &frame);
    // The topic's frame is in screen coordinates and the client rectangle is not, so the client
    // origin is converted before the bottoms are compared.
    POINT origin{0, 0};
    ClientToScreen(help, &origin);
    // The frame reaches one pixel past the client area on either side, hence 2 on the width and 1
    // on the bottom edge.
    EXPECT_EQ(frame.right - frame.left, client.right + 2);
    EXPECT_EQ(frame.bottom, origin.y + client.bottom + 1);
    EXPECT_FALSE(GetWindowLong(topic, GWL_STYLE) & WS_VSCROLL);
    // Shrinking again shows that the scroll bar also comes back, not just that it can go.
    MoveWindow(help, 0, 0, 320, 200, TRUE);
    EXPECT_TRUE(GetWindowLong(topic, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace
