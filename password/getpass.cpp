/*
 * getpass.cpp - the password prompt (dialog 2001) and the wrong-password
 * notice (dialog 2002).
 */
#include <windows.h>

#include "password/password.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

char DialogTitle[40] = "Uhr";
BOOL WrongPasswordNoticeOpen;
BOOL WrongPasswordNoticeDismissed;

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)dialog;
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
}

BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)dialog;
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
