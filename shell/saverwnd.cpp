/*
 * saverwnd.cpp - the saver window class and the full-screen saver window.
 */
#include <win16.h>

#include "clock.h"
#include "resource.h"
#include "shell.h"

static const char SaverClassName[] = "WindowsScreenSaverClass";

static BOOL RegisterSaverClass(HINSTANCE instance)
{
    WNDCLASS windowClass;

    windowClass.style         = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    windowClass.lpfnWndProc   = SCREENSAVERPROC;
    windowClass.cbClsExtra    = 0;
    windowClass.cbWndExtra    = 0;
    windowClass.hInstance     = instance;
    windowClass.hIcon         = LoadIcon(instance, MAKEINTRESOURCE(IDI_UHR));
    windowClass.hCursor       = 0;          /* no pointer over the saver */
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszMenuName  = NULL;
    windowClass.lpszClassName = SaverClassName;

    return RegisterClass(&windowClass);
}

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance)
{
    int width;
    int height;

    /* One saver at a time: a second copy in saver mode simply ends. */
    if (previousInstance)
        return FALSE;

    if (!RegisterSaverClass(instance))
        return FALSE;

    width  = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);

    /* The window shows itself through WS_VISIBLE; the creation messages
       reach SCREENSAVERPROC before SaverWindow is set. */
    SaverWindow = CreateWindowEx(WS_EX_TOPMOST, SaverClassName, "",
                                 WS_POPUP | WS_VISIBLE,
                                 0, 0, width, height,
                                 0, 0, instance, NULL);

    return SaverWindow != 0;
}
