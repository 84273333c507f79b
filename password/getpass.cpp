/*
 * getpass.cpp - the password prompt (dialog 2001) and the wrong-password
 * notice (dialog 2002) that RequestUnlock runs before the saver may close.
 */
#include <win16.h>

#include "globals.h"
#include "password.h"
#include "resource.h"

char DialogTitle[40] = "Uhr";
BOOL WrongPasswordNoticeOpen;
BOOL WrongPasswordNoticeDismissed;

typedef void (*ANYPROC)(void);

/* The system menu's commands carry the hit-test code in their low four bits
   when they come from the mouse. */
#define SYSCOMMAND(wParam) ((WORD)((wParam) & 0xFFF0))

/* The prompt is made relative to the saver window; the user looks at the
   middle of the screen, so it goes there. */
static void CentrePrompt(HWND dialog)
{
    RECT  rect;
    SHORT left;
    SHORT top;

    GetWindowRect(dialog, &rect);
    left = (SHORT)(GetSystemMetrics(SM_CXSCREEN) / 2 + (rect.left - rect.right) / 2);
    top  = (SHORT)(GetSystemMetrics(SM_CYSCREEN) / 2 + (rect.top - rect.bottom) / 2);
    MoveWindow(dialog, left, top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

/* OK: compare the entry, scrambled, with the stored scrambled password.
   TRUE when they match.  Neither text outlives this call. */
static BOOL EntryMatches(HWND dialog)
{
    char entry[21];
    char stored[21];
    BOOL match;

    GetDlgItemText(dialog, IDC_PASSWORD, entry, sizeof(entry));
    /* Afresh on every OK: the password may have been changed meanwhile. */
    GetPrivateProfileString(ResourceTexts.passwordSection, ResourceTexts.passwordKeyName, "",
                            stored, sizeof(stored), ResourceTexts.iniFileName);
    ScramblePassword(entry);
    match = (lstrcmpi(stored, entry) == 0) ? TRUE : FALSE;

    ClearPasswordBuffer(entry, sizeof(entry));
    ClearPasswordBuffer(stored, sizeof(stored));
    return match;
}

static void ShowWrongPasswordNotice(HWND dialog)
{
    HINSTANCE instance;
    FARPROC   noticeProc;

    WrongPasswordNoticeOpen = TRUE;
    instance = (HINSTANCE)GetWindowWord(dialog, GWW_HINSTANCE);
    noticeProc = MakeProcInstance((FARPROC)(ANYPROC)DLGINVALIDPASSWORD, instance);
    /* Without the notice the entry is still wrong: the prompt closes all the same. */
    if (noticeProc != NULL) {
        DialogBox(instance, MAKEINTRESOURCE(DLG_INVALIDPASSWORD), dialog,
                  (DLGPROC)(ANYPROC)noticeProc);
        FreeProcInstance(noticeProc);
    }
    WrongPasswordNoticeOpen = FALSE;
}

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_EXCLAMATION), 0);
        SetWindowText(dialog, DialogTitle);
        CentrePrompt(dialog);
        PostMessage(GetDlgItem(dialog, IDC_PASSWORD), EM_LIMITTEXT, 20, 0);
        ShowWindow(dialog, SW_SHOWNORMAL);
        /* The saver must not be closed past the password. */
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        return TRUE;   /* the focus goes to the edit */

    case WM_COMMAND:
        if (wParam == IDOK) {
            if (EntryMatches(dialog)) {
                EndDialog(dialog, 1);
                return TRUE;
            }
            ShowWrongPasswordNotice(dialog);
            /* and on as for Cancel: the next try starts with a fresh prompt */
        } else if (wParam != IDCANCEL) {
            return FALSE;
        }
        GetSystemMenu(dialog, TRUE);
        EndDialog(dialog, 0);
        return FALSE;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        /* Keep the activation, except for our own notice. */
        if (wParam == 0 && !WrongPasswordNoticeOpen)
            return TRUE;
        return FALSE;

    case WM_SYSCOMMAND:
        switch (SYSCOMMAND(wParam)) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            return WrongPasswordNoticeOpen ? FALSE : TRUE;
        case SC_CLOSE:
        case SC_TASKLIST:
        case SC_HOTKEY:
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (message) {
    case WM_INITDIALOG:
        WrongPasswordNoticeDismissed = FALSE;
        SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_HAND), 0);
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetWindowText(dialog, DialogTitle);
        return TRUE;   /* the focus goes to OK */

    case WM_COMMAND:
        /* OK, Escape and the system menu's Close all mean "seen". */
        WrongPasswordNoticeDismissed = TRUE;
        EndDialog(dialog, 1);
        return TRUE;

    case WM_NCACTIVATE:
        if (wParam == 0 && !WrongPasswordNoticeDismissed)
            return TRUE;
        return FALSE;

    case WM_SYSCOMMAND:
        switch (SYSCOMMAND(wParam)) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_TASKLIST:
        case SC_HOTKEY:
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
