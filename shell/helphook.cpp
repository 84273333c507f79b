/*
 * helphook.cpp - the message-filter hook that turns F1 in our dialogs into
 * HelpRequestMessage, posted to the dialog itself.
 */
#include <win16.h>

#include "shell.h"

LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam)
{
    LPMSG message;
    HWND  window;
    HWND  parent;

    if (code < 0)
        return DefHookProc(code, wParam, lParam, &PreviousMessageFilter);

    /* Message boxes, menus and the like: F1 there is an ordinary key. */
    if (code > 0)
        return 0;

    message = (LPMSG)lParam;
    if (message->message != WM_KEYDOWN || message->wParam != VK_F1)
        return DefHookProc(code, wParam, lParam, &PreviousMessageFilter);

    /* A key-down that names no window has no dialog to ask for help. */
    window = message->hwnd;
    if (window == 0)
        return DefHookProc(code, wParam, lParam, &PreviousMessageFilter);

    /* The key usually arrives at a control; the dialog is the first window
       up the chain that is no child. */
    while (GetWindowLong(window, GWL_STYLE) & WS_CHILD) {
        parent = (HWND)GetWindowWord(window, GWW_HWNDPARENT);
        if (parent == 0)
            break;
        window = parent;
    }

    PostMessage(window, HelpRequestMessage, 0, 0);
    return 1;   /* consumed: neither the dialog nor the control sees it */
}
