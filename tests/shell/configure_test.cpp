// Configure mode: the configuration dialog runs modally, owned by the active
// window for /c and by no window otherwise, and the result is 1 however it
// ends.  A second saver window is never made while one exists.
#include "saver_session.h"

namespace {

// What the message filter saw of the dialog, plus the button it is to press. The handles start at
// 0xFFFF so that a recorded 0, meaning no window, differs from never recorded.
struct Seen {
    int dialogs = 0;
    HWND owner = 0xFFFF;
    HWND saverWindow = 0xFFFF;
    WPARAM button = IDCANCEL;
};
Seen* g_seen = nullptr;

// Called from the dialog's modal loop. The first call records the owner and posts the button's
// command, which lets RunConfigureMode return; returning 0 leaves every message to the dialog.
LRESULT CALLBACK EndConfiguration(int code, WPARAM, LPARAM) {
    if (code != MSGF_DIALOGBOX || !g_seen) return 0;
    HWND dialog = GetActiveWindow();
    // The posted command passes through this filter as well, so without the check each pass would
    // post another.
    if (g_seen->dialogs == 0) {
        g_seen->dialogs++;
        g_seen->owner = GetWindow(dialog, GW_OWNER);
        g_seen->saverWindow = SaverWindow;
        PostMessage(dialog, WM_COMMAND, g_seen->button, 0);
    }
    return 0;
}

class Configure : public test::SaverSession {
protected:
    // Starts only the host, so no saver window exists while the dialog runs.
    void SetUp() override {
        StartHost();
        g_seen = &seen;
        SetWindowsHook(WH_MSGFILTER, EndConfiguration);
    }
    void TearDown() override {
        UnhookWindowsHook(WH_MSGFILTER, EndConfiguration);
        g_seen = nullptr;
        test::SaverSession::TearDown();
    }
    Seen seen;
};

TEST_F(Configure, OwnedByTheActiveWindowOrByNone) {
    HWND panel = CreateWindow("STATIC", "Desktop", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
    SetActiveWindow(panel);
    host->Pump();
    EXPECT_EQ(1, RunConfigureMode(SaverInstance, TRUE));
    EXPECT_EQ(1, seen.dialogs);
    EXPECT_EQ(panel, seen.owner);
    EXPECT_EQ(0, seen.saverWindow);

    // The filter acts only while dialogs is 0; without this reset it would not end the second
    // dialog.
    seen = Seen{};
    // Active again, so the missing owner below is due to the FALSE argument.
    SetActiveWindow(panel);
    EXPECT_EQ(1, RunConfigureMode(SaverInstance, FALSE));
    EXPECT_EQ(1, seen.dialogs);
    EXPECT_EQ(0, seen.owner);
    DestroyWindow(panel);
}

TEST_F(Configure, OneWhetherOkOrCancel) {
    seen.button = IDOK;
    EXPECT_EQ(1, RunConfigureMode(SaverInstance, FALSE));
    EXPECT_EQ(1, seen.dialogs);
    seen = Seen{};
    seen.button = IDCANCEL;
    EXPECT_EQ(1, RunConfigureMode(SaverInstance, FALSE));
    EXPECT_EQ(1, seen.dialogs);
    EXPECT_TRUE(PrepareConfigureDialog(SaverInstance));
}

TEST_F(Configure, SaverWindowOnlyWithoutAPreviousInstance) {
    // A nonzero second argument stands for a previous instance: the call fails before registering
    // the class.
    EXPECT_FALSE(CreateSaverWindow(SaverInstance, 1));
    EXPECT_EQ(0, SaverWindow);
    WNDCLASS cls;
    EXPECT_FALSE(GetClassInfo(SaverInstance, "WindowsScreenSaverClass", &cls)) << "nothing registered";
    ASSERT_TRUE(CreateSaverWindow(SaverInstance, 0));
    // Lets TearDown destroy the window.
    saver = SaverWindow;
    // The class and the window as saver mode makes them.
    ASSERT_TRUE(GetClassInfo(SaverInstance, "WindowsScreenSaverClass", &cls));
    EXPECT_EQ(0x080B, cls.style);
    EXPECT_EQ(0, cls.hCursor);
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), cls.hbrBackground);
    EXPECT_NE(0, cls.hIcon);
    // The whole style must match, while the extended style below is tested for one bit only.
    EXPECT_EQ((LONG)0x90000000, GetWindowLong(saver, GWL_STYLE));
    EXPECT_EQ(WS_EX_TOPMOST, GetWindowLong(saver, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r;
    // The window has to cover StartHost's default 640 by 480 screen exactly.
    GetWindowRect(saver, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(640, r.right);
    EXPECT_EQ(480, r.bottom);
    EXPECT_EQ(0, GetWindowTextLength(saver));
}

}  // namespace
