/*
 * defproc.cpp - DefaultSaverProc: what the saver window does with the
 * messages SCREENSAVERPROC hands on, and how input ends the saver.
 */
#include <win16.h>

#include "defproc.h"
#include "globals.h"
#include "password.h"

WORD  CursorRemembered;
POINT RememberedCursorPos;
WORD  CloseInProgress;

/* More than this many pixels, across plus down, counts as the user moving
   the mouse rather than the mouse drifting on the desk. */
#define MOVE_THRESHOLD 3

static SHORT Distance(int a, int b)
{
    SHORT d;

    d = (SHORT)((SHORT)a - (SHORT)b);
    return (d < 0) ? (SHORT)-d : d;
}

/* WM_MOUSEMOVE and deactivations.  The first one only remembers where the
   cursor is, since the mouse message that arrives as the saver starts says
   nothing about the user. */
static LRESULT MovementTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT position;
    SHORT dx;
    SHORT dy;

    if (!CursorRemembered) {
        GetCursorPos(&RememberedCursorPos);
        CursorRemembered = TRUE;
        return DefWindowProc(window, message, wParam, lParam);
    }

    /* Where the cursor is now, not where the message says it was. */
    GetCursorPos(&position);
    dx = Distance(position.x, RememberedCursorPos.x);
    dy = Distance(position.y, RememberedCursorPos.y);
    if ((SHORT)(dx + dy) <= MOVE_THRESHOLD)
        return DefWindowProc(window, message, wParam, lParam);

    return TryCloseSaver(window, message, wParam, lParam);
}

/* A button press moves the cursor a pixel, so that the press is seen as
   movement afterwards.  Down-right first tells whether we are in the
   bottom-right corner; the final place is up-right, or up-left there. */
static void NudgeCursor(void)
{
    POINT position;
    POINT moved;
    int   x;
    int   y;

    GetCursorPos(&position);
    SetCursorPos(position.x + 1, position.y + 1);
    GetCursorPos(&moved);

    x = position.x + 1;
    y = position.y - 1;
    if (moved.x != position.x + 1 && moved.y != position.y + 1)
        x = position.x - 1;

    SetCursorPos(x, y);
}

LRESULT TryCloseSaver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    /* The password prompt is up (its loop still feeds us input), or the
       close has been granted already: one attempt at a time. */
    if (CloseInProgress)
        return 0;

    CloseInProgress = TRUE;

    if (RequestUnlock(SaverWindow)) {
        PostMessage(window, WM_CLOSE, 0, 0);
        return DefWindowProc(window, message, wParam, lParam);
    }

    /* Refused: the saver goes on with the keyboard back on its window.  A
       mouse movement that was refused needs a new origin, or the very next
       movement would ask again at once. */
    CloseInProgress = FALSE;
    SetFocus(window);
    if (message == WM_MOUSEMOVE)
        CursorRemembered = FALSE;
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        /* Losing the activation is treated like a mouse movement. */
        if (wParam == 0)
            return MovementTest(window, message, wParam, lParam);
        break;

    case WM_SETCURSOR:
        SetCursor(0);
        break;

    case WM_NCACTIVATE:
        /* Nothing may take the screen from the saver, except our own
           password prompt while a close attempt runs. */
        if (wParam == 0 && !CloseInProgress)
            return 0;
        break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return TryCloseSaver(window, message, wParam, lParam);

    case WM_SYSCOMMAND:
        /* Not another saver on top of us, and no closing around the
           password check. */
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE)
            return 0;
        break;

    case WM_MOUSEMOVE:
        return MovementTest(window, message, wParam, lParam);

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        return TryCloseSaver(window, message, wParam, lParam);
    }

    return DefWindowProc(window, message, wParam, lParam);
}
