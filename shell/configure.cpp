/*
 * configure.cpp - configure mode: the configuration dialog, run modally.
 */
#include <win16.h>

#include "resource.h"
#include "settings.h"
#include "shell.h"

/* Procedure addresses travel as FARPROC and are called through their own
   type; the plain pointer in between says that this is meant. */
typedef void (*ANYPROC)(void);

BOOL PrepareConfigureDialog(HINSTANCE instance)
{
    (void)instance;   /* nothing to prepare; a FALSE here would skip the dialog */
    return TRUE;
}

int RunConfigureMode(HINSTANCE instance, BOOL ownedByActiveWindow)
{
    FARPROC dialogProc;
    HWND owner;

    dialogProc = MakeProcInstance((FARPROC)(ANYPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (dialogProc == NULL)
        return 0;

    /* /c comes from the control panel, which is the active window then. */
    owner = ownedByActiveWindow ? GetActiveWindow() : 0;

    /* What the dialog ends with does not matter: it writes its own settings. */
    if (PrepareConfigureDialog(instance))
        DialogBox(instance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), owner, (DLGPROC)(ANYPROC)dialogProc);

    FreeProcInstance(dialogProc);
    return 1;
}
