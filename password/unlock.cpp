/*
 * unlock.cpp - RequestUnlock: may the saver close?  When password protection
 * is on, the user has to type the shared password into the prompt first.
 */
#include <win16.h>

#include "globals.h"
#include "password.h"
#include "resource.h"

/* Procedure addresses travel as FARPROC and are called through their own
   type; the plain pointer in between says that this is meant. */
typedef void (*ANYPROC)(void);

BOOL RequestUnlock(HWND saverWindow)
{
    HINSTANCE instance;
    FARPROC   dialogProc;
    int       result;

    /* Read afresh: what the file says now decides, not what the saver read
       when it started. */
    if (GetPrivateProfileInt(SaverSectionName, ResourceTexts.protectionKeyName, 0,
                             ResourceTexts.iniFileName) == 0)
        return TRUE;

    instance = (HINSTANCE)GetWindowWord(saverWindow, GWW_HINSTANCE);
    dialogProc = MakeProcInstance((FARPROC)(ANYPROC)DLGGETPASSWORD, instance);
    if (dialogProc == NULL)
        return FALSE;

    result = DialogBox(instance, MAKEINTRESOURCE(DLG_GETPASSWORD), saverWindow,
                       (DLGPROC)(ANYPROC)dialogProc);
    FreeProcInstance(dialogProc);

    /* -1 (no dialog) counts like Cancel: the saver keeps running. */
    return (result == 1) ? TRUE : FALSE;
}
