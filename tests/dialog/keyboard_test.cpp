// The dialog keyboard through a real modal loop: Tab and Shift+Tab, the
// arrows in a group, Enter, Escape, mnemonics, the space bar.
#include "dialog_fixture.h"

namespace {

using dlgtest::DialogTest;

// What a modal run saw: the focus after each key (at its key release) and
// the commands the dialog got.
struct Log {
    std::vector<int> focus;
    std::vector<std::pair<int, int>> commands;   // id, notification
    std::vector<UINT> checkedAtCommand;           // IsDlgButtonChecked of the sender then
    HWND dialog = 0;
    char newPassword[32] = "";                    // edit 105 when the dialog ended
};
Log g_log;
HHOOK g_previous = 0;

LRESULT CALLBACK FocusAtKeyUp(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* m = (const MSG*)lParam;
    bool release = m->message == WM_KEYUP || m->message == WM_SYSKEYUP;
    if (code == MSGF_DIALOGBOX && release && m->wParam != VK_SHIFT && m->wParam != VK_MENU) {
        HWND f = GetFocus();
        g_log.focus.push_back(f ? (SHORT)GetDlgCtrlID(f) : 0);
    }
    return DefHookProc(code, wParam, lParam, &g_previous);
}

// Ends with the id of OK or Cancel; every other command is only noted.
BOOL CALLBACK Logging(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_log.dialog = dialog;
        return TRUE;
    case WM_COMMAND:
        g_log.commands.push_back({(SHORT)wParam, HIWORD(lParam)});
        g_log.checkedAtCommand.push_back(IsDlgButtonChecked(dialog, wParam));
        if (wParam == IDOK || wParam == IDCANCEL) {
            GetDlgItemText(dialog, 105, g_log.newPassword, sizeof g_log.newPassword);
            EndDialog(dialog, wParam);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class KeyboardTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_log = Log{};
        SetWindowsHook(WH_MSGFILTER, FocusAtKeyUp);
    }
    void TearDown() override {
        UnhookWindowsHook(WH_MSGFILTER, FocusAtKeyUp);
        DialogTest::TearDown();
    }
    int Run(int resource, const std::string& keys) {
        Input(keys);
        int result = DialogBox(Program(), MAKEINTRESOURCE(resource), 0, Logging);
        EXPECT_FALSE(RanOut()) << "the dialog should have ended on its own";
        return result;
    }
};

TEST_F(KeyboardTest, TabAndShiftTabFollowTheTabStops) {
    // The configuration dialog: OK, Abbrechen, 119, 118, 140, 161, round again.
    EXPECT_EQ(Run(2003, "key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\n"
                        "key shift+tab\nkey shift+tab\nkey escape\n"),
              IDCANCEL);
    std::vector<int> want{2, 119, 118, 140, 161, 1, 161, 140};
    EXPECT_EQ(std::vector<int>(g_log.focus.begin(), g_log.focus.begin() + 8), want);
}

TEST_F(KeyboardTest, ArrowsStayInTheGroupAndPassLabelsAndGroupBoxes) {
    // OK's group: OK, Abbrechen, (group box), 119, 118.
    Run(2003, "key down\nkey down\nkey down\nkey down\nkey up\nkey escape\n");
    std::vector<int> want{2, 119, 118, 1, 118};
    EXPECT_EQ(std::vector<int>(g_log.focus.begin(), g_log.focus.begin() + 5), want);
}

TEST_F(KeyboardTest, EnterPressesTheDefaultOrTheFocusedPushButton) {
    EXPECT_EQ(Run(2003, "key enter\n"), IDOK);
    EXPECT_EQ(g_log.commands.back(), (std::pair<int, int>{IDOK, BN_CLICKED}));
    g_log = Log{};
    EXPECT_EQ(Run(2003, "key tab\nkey enter\n"), IDCANCEL) << "the default look follows the focus";
    g_log = Log{};
    // From an edit, Enter gives the default button: OK of the change dialog.
    EXPECT_EQ(Run(2000, "type abc\nkey enter\n"), IDOK);
}

TEST_F(KeyboardTest, EscapeGivesCancel) {
    EXPECT_EQ(Run(2001, "key escape\n"), IDCANCEL);
    EXPECT_EQ(g_log.commands.at(1), (std::pair<int, int>{IDCANCEL, BN_CLICKED}));
    g_log = Log{};
    // The notice has no Cancel button; Escape still says IDCANCEL.
    EXPECT_EQ(Run(2002, "key escape\n"), IDCANCEL);
}

TEST_F(KeyboardTest, MnemonicsWithAltAndAloneOutsideEdits) {
    // Alt+W: the protection box takes the focus and toggles; W alone from a
    // button does the same again.
    Run(2003, "key alt+w\nkey w\nkey escape\n");
    ASSERT_GE(g_log.commands.size(), 2u);
    EXPECT_EQ(g_log.commands[0], (std::pair<int, int>{118, BN_CLICKED}));
    EXPECT_EQ(g_log.checkedAtCommand[0], 1u);
    EXPECT_EQ(g_log.checkedAtCommand[1], 0u);
    EXPECT_EQ(g_log.focus[0], 118);
}

TEST_F(KeyboardTest, LabelMnemonicsMoveToTheControlAfterThem) {
    // A label's letter moves to the control after it; in an edit a plain
    // letter is typed, not a mnemonic.
    Run(2000, "key alt+n\nkey k\nkey alt+k\nkey escape\n");
    EXPECT_EQ(g_log.focus[0], 105);
    EXPECT_EQ(g_log.focus[1], 105);
    EXPECT_EQ(g_log.focus[2], 106);
    EXPECT_STREQ(g_log.newPassword, "k");
}

TEST_F(KeyboardTest, SpacePressesButtonsAndTogglesCheckBoxes) {
    // Three tabs reach 118, which toggles twice; Shift+Tab goes back to 119.
    Run(2003, "key tab\nkey tab\nkey tab\nkey space\nkey space\nkey shift+tab\nkey space\nkey escape\n");
    ASSERT_GE(g_log.commands.size(), 3u);
    EXPECT_EQ(g_log.commands[0], (std::pair<int, int>{118, BN_CLICKED}));
    EXPECT_EQ(g_log.checkedAtCommand[0], 1u);
    EXPECT_EQ(g_log.checkedAtCommand[1], 0u);
    EXPECT_EQ(g_log.commands[2].first, 119);
}

}  // namespace
