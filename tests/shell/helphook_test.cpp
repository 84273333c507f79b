// The F1 hook: only a dialog box's F1 key-down is taken, and the help
// request goes to the dialog, never to the control that had the key.
#include "saver_session.h"

namespace {

class HelpHook : public test::SaverSession {
protected:
    void SetUp() override {
        host = std::make_unique<test::FakeHost>(640, 480);
        HelpRequestMessage = RegisterWindowMessage("ScreenSaver.Demonstration");
        PreviousMessageFilter = 0;
        dialog = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0, 0, 0, nullptr);
        group = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, dialog, 0, 0, nullptr);
        edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, group, 0, 0, nullptr);
        host->Pump();
    }

    // The help requests now in the queue, by the window they were posted to.
    std::vector<HWND> TakeHelpRequests() {
        std::vector<HWND> to;
        MSG m;
        while (PeekMessage(&m, 0, HelpRequestMessage, HelpRequestMessage, PM_REMOVE)) to.push_back(m.hwnd);
        return to;
    }

    LRESULT Filter(int code, HWND window, UINT message, WPARAM wParam) {
        MSG m{};
        m.hwnd = window;
        m.message = message;
        m.wParam = wParam;
        return HELPMESSAGEFILTERHOOKFUNCTION(code, 0, (LPARAM)&m);
    }

    HWND dialog = 0, group = 0, edit = 0;
};

TEST_F(HelpHook, F1InADialogGoesToTheDialog) {
    EXPECT_EQ(1, Filter(MSGF_DIALOGBOX, edit, WM_KEYDOWN, VK_F1));
    EXPECT_EQ(std::vector<HWND>{dialog}, TakeHelpRequests());
    EXPECT_EQ(1, Filter(MSGF_DIALOGBOX, dialog, WM_KEYDOWN, VK_F1));
    EXPECT_EQ(std::vector<HWND>{dialog}, TakeHelpRequests());
}

TEST_F(HelpHook, EverythingElsePassesOn) {
    const struct { int code; UINT message; WPARAM wParam; } cases[] = {
        {MSGF_DIALOGBOX, WM_KEYUP, VK_F1},      // only the key-down
        {MSGF_DIALOGBOX, WM_KEYDOWN, VK_F2},
        {MSGF_DIALOGBOX, WM_CHAR, VK_F1},
        {MSGF_MESSAGEBOX, WM_KEYDOWN, VK_F1},   // message boxes: an ordinary key
        {MSGF_MENU, WM_KEYDOWN, VK_F1},
        {-1, WM_KEYDOWN, VK_F1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(0, Filter(c.code, edit, c.message, c.wParam)) << "code " << c.code << " message " << c.message;
        EXPECT_TRUE(TakeHelpRequests().empty());
    }
}

TEST_F(HelpHook, ChildWithoutParentAndNoWindow) {
    // A record that names no window has no dialog to ask: passed on.
    EXPECT_EQ(0, Filter(MSGF_DIALOGBOX, 0, WM_KEYDOWN, VK_F1));
    EXPECT_TRUE(TakeHelpRequests().empty());
}

TEST_F(HelpHook, InstalledItConsumesF1InAModalDialog) {
    // As SaverEntry installs it: the key never reaches the focused control.
    FARPROC proc = MakeProcInstance((FARPROC)(void (*)(void))HELPMESSAGEFILTERHOOKFUNCTION, 0);
    PreviousMessageFilter = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)(void (*)(void))proc);
    SetFocus(edit);
    host->Key(VK_F1);
    MSG m;
    int keysAtEdit = 0, requests = 0;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (CallMsgFilter(&m, MSGF_DIALOGBOX)) continue;
        if (m.message == HelpRequestMessage && m.hwnd == dialog) ++requests;
        if (m.hwnd == edit && m.message == WM_KEYDOWN) ++keysAtEdit;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_EQ(1, requests);
    EXPECT_EQ(0, keysAtEdit);
    UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)(void (*)(void))proc);
    FreeProcInstance(proc);
}

}  // namespace
