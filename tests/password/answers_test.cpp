// What the prompt and the notice answer to activation changes and system
// commands: these answers alone keep the user from leaving the prompt, so
// they are pinned for every command, with and without the notice up.
#include <gtest/gtest.h>

#include "password/password.h"

namespace {

struct Answer {
    UINT message;
    WPARAM wParam;
    BOOL noticeOpen;     // the prompt's view
    BOOL expected;
};

TEST(PromptAnswers, KeepsActivationAndRefusesWindowSwitching) {
    const Answer cases[] = {
        // Losing the activation is refused, unless to our own notice.
        {WM_ACTIVATE, 0, FALSE, TRUE},     {WM_ACTIVATE, 0, TRUE, FALSE},
        {WM_ACTIVATE, 1, FALSE, FALSE},    {WM_ACTIVATEAPP, 0, FALSE, TRUE},
        {WM_ACTIVATEAPP, 0, TRUE, FALSE},  {WM_ACTIVATEAPP, 1, FALSE, FALSE},
        {WM_NCACTIVATE, 0, FALSE, TRUE},   {WM_NCACTIVATE, 0, TRUE, FALSE},
        {WM_NCACTIVATE, 1, FALSE, FALSE},
        // Next and previous window only while the notice is not up.
        {WM_SYSCOMMAND, SC_NEXTWINDOW, FALSE, TRUE}, {WM_SYSCOMMAND, SC_NEXTWINDOW, TRUE, FALSE},
        {WM_SYSCOMMAND, SC_PREVWINDOW, FALSE, TRUE}, {WM_SYSCOMMAND, SC_PREVWINDOW, TRUE, FALSE},
        // Close, task list and hot key never.
        {WM_SYSCOMMAND, SC_CLOSE, FALSE, TRUE},      {WM_SYSCOMMAND, SC_CLOSE, TRUE, TRUE},
        {WM_SYSCOMMAND, SC_TASKLIST, FALSE, TRUE},   {WM_SYSCOMMAND, SC_TASKLIST, TRUE, TRUE},
        {WM_SYSCOMMAND, SC_HOTKEY, FALSE, TRUE},     {WM_SYSCOMMAND, SC_HOTKEY, TRUE, TRUE},
        // A close chosen with the mouse carries the hit-test code in the low bits.
        {WM_SYSCOMMAND, SC_CLOSE | 0x0002, FALSE, TRUE},
        // Moving the prompt and the keyboard menu stay possible.
        {WM_SYSCOMMAND, SC_MOVE, FALSE, FALSE},      {WM_SYSCOMMAND, SC_KEYMENU, FALSE, FALSE},
        {WM_SYSCOMMAND, SC_MOVE | 0x0002, FALSE, FALSE},
        // Commands from other controls, and F1's help message, are left alone.
        {WM_COMMAND, 103, FALSE, FALSE},   {WM_COMMAND, 107, FALSE, FALSE},
        {WM_KEYDOWN, VK_F1, FALSE, FALSE},
    };
    for (const Answer& c : cases) {
        WrongPasswordNoticeOpen = c.noticeOpen;
        EXPECT_EQ(c.expected, DLGGETPASSWORD(0, c.message, c.wParam, 0))
            << "message 0x" << std::hex << c.message << " wParam 0x" << c.wParam
            << " notice open " << c.noticeOpen;
    }
    WrongPasswordNoticeOpen = FALSE;
}

TEST(NoticeAnswers, RefusesSwitchingButLetsCloseThrough) {
    const struct {
        UINT message;
        WPARAM wParam;
        BOOL dismissed;
        BOOL expected;
    } cases[] = {
        {WM_NCACTIVATE, 0, FALSE, TRUE},   {WM_NCACTIVATE, 0, TRUE, FALSE},
        {WM_NCACTIVATE, 1, FALSE, FALSE},
        {WM_ACTIVATE, 0, FALSE, FALSE},    {WM_ACTIVATEAPP, 0, FALSE, FALSE},
        {WM_SYSCOMMAND, SC_NEXTWINDOW, FALSE, TRUE}, {WM_SYSCOMMAND, SC_PREVWINDOW, FALSE, TRUE},
        {WM_SYSCOMMAND, SC_TASKLIST, FALSE, TRUE},   {WM_SYSCOMMAND, SC_HOTKEY, FALSE, TRUE},
        // Close gets the default processing, which turns it into Cancel.
        {WM_SYSCOMMAND, SC_CLOSE, FALSE, FALSE},     {WM_SYSCOMMAND, SC_MOVE, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        WrongPasswordNoticeDismissed = c.dismissed;
        EXPECT_EQ(c.expected, DLGINVALIDPASSWORD(0, c.message, c.wParam, 0))
            << "message 0x" << std::hex << c.message << " wParam 0x" << c.wParam
            << " dismissed " << c.dismissed;
    }
}

TEST(DialogTitle, IsTheProgramsName) {
    EXPECT_STREQ("Uhr", DialogTitle);
}

}  // namespace
