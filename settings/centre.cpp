/*
 * centre.cpp - CentreDialog: puts a window in the middle of the desktop.
 */
#include <win16.h>

#include "settings.h"

// Moves the window without resizing it, working in screen coordinates; a positive verticalOffset
// puts it below the middle.
void CentreDialog(HWND window, SHORT verticalOffset)
{
    RECT  rect;
    RECT  desktopRect;
    POINT centre;
    HWND  desktop;
    SHORT width;
    SHORT height;

    GetWindowRect(window, &rect);
    width  = (SHORT)(rect.right - rect.left);
    height = (SHORT)(rect.bottom - rect.top);

    desktop = GetDesktopWindow();
    GetClientRect(desktop, &desktopRect);
    centre.x = (SHORT)((desktopRect.right - desktopRect.left) / 2);
    centre.y = (SHORT)((desktopRect.bottom - desktopRect.top) / 2);
    ClientToScreen(desktop, &centre);

    // On a 640 by 480 desktop a 200 by 100 window lands at 220, 190 with offset 0. FALSE requests
    // no repaint.
    MoveWindow(window, (SHORT)(centre.x - width / 2),
               (SHORT)(centre.y - height / 2 + verticalOffset), width, height, FALSE);
}
