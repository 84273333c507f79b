/*
 * configdlg.cpp - the configuration dialog (dialog 2003) of the control
 * panel: the clock's three options and the way to the password.
 */
#include <win16.h>

#include "globals.h"
#include "password.h"
#include "resource.h"
#include "settings.h"

static HWND SetPasswordButton;
static HWND ConfigOkButton;

typedef void (*ANYPROC)(void);

#define LIGHT_GREY RGB(192, 192, 192)
#define WHITE      RGB(255, 255, 255)

static void InitConfigureDialog(HWND dialog)
{
    CentreDialog(dialog, 0);
    LoadResourceTexts();
    ReadClockSettings();

    /* A hand-edited file may hold any number; anything but 0 is on, and the
       boxes only know marked and unmarked.  Keeping the options at 0 or 1
       lets the protection box and its option flip together. */
    ClockSettings.filledDial        = (WORD)(ClockSettings.filledDial != 0);
    ClockSettings.secondHand        = (WORD)(ClockSettings.secondHand != 0);
    ClockSettings.passwordProtected = (WORD)(ClockSettings.passwordProtected != 0);

    SendDlgItemMessage(dialog, IDC_FILLEDDIAL, BM_SETCHECK, ClockSettings.filledDial, 0);
    SendDlgItemMessage(dialog, IDC_SECONDHAND, BM_SETCHECK, ClockSettings.secondHand, 0);
    SendDlgItemMessage(dialog, IDC_PWPROTECTED, BM_SETCHECK, ClockSettings.passwordProtected, 0);

    SetPasswordButton = GetDlgItem(dialog, IDC_SETPASSWORD);
    EnableWindow(SetPasswordButton, ClockSettings.passwordProtected != 0);
    ConfigOkButton = GetDlgItem(dialog, IDOK);
}

/* Everything of ours is drawn on light grey; only edits are white. */
static BOOL ControlColour(HDC dc, WORD kind)
{
    switch (kind) {
    case CTLCOLOR_EDIT:
        SetBkColor(dc, WHITE);
        return (BOOL)GetStockObject(WHITE_BRUSH);
    case CTLCOLOR_LISTBOX:
        SetBkColor(dc, LIGHT_GREY);
        return (BOOL)GetStockObject(WHITE_BRUSH);
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_BTN:
    case CTLCOLOR_DLG:
    case CTLCOLOR_SCROLLBAR:
    case CTLCOLOR_STATIC:
        SetBkColor(dc, LIGHT_GREY);
        return (BOOL)GetStockObject(LTGRAY_BRUSH);
    }
    return FALSE;
}

/* TRUE when all three options were stored.  Each is written even when one
   before it failed, so that as much as can be stored is. */
static BOOL SaveOptions(HWND dialog)
{
    BOOL written = TRUE;

    ClockSettings.secondHand        = (WORD)IsDlgButtonChecked(dialog, IDC_SECONDHAND);
    ClockSettings.filledDial        = (WORD)IsDlgButtonChecked(dialog, IDC_FILLEDDIAL);
    ClockSettings.passwordProtected = (WORD)IsDlgButtonChecked(dialog, IDC_PWPROTECTED);

    if (!WriteSettingValue(SaverSectionName, FilledDialKeyName, ClockSettings.filledDial))
        written = FALSE;
    if (!WriteSettingValue(SaverSectionName, SecondHandKeyName, ClockSettings.secondHand))
        written = FALSE;
    if (!WriteSettingValue(SaverSectionName, ResourceTexts.protectionKeyName,
                           ClockSettings.passwordProtected))
        written = FALSE;
    return written;
}

/* The box has flipped its own mark already; the option follows it, and the
   password may be set only while protection is on. */
static void ProtectionClicked(HWND dialog)
{
    ClockSettings.passwordProtected ^= 1;
    CheckDlgButton(dialog, IDC_PWPROTECTED, ClockSettings.passwordProtected);
    EnableWindow(SetPasswordButton, ClockSettings.passwordProtected != 0);
}

static void RunChangePassword(HWND dialog)
{
    FARPROC dialogProc;
    int     result;

    dialogProc = MakeProcInstance((FARPROC)(ANYPROC)DLGCHANGEPASSWORD, SaverInstance);
    if (dialogProc == NULL)
        return;

    /* Its result does not matter: it writes the password itself. */
    result = DialogBox(SaverInstance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), dialog,
                       (DLGPROC)(ANYPROC)dialogProc);
    FreeProcInstance(dialogProc);

    if (result != -1)
        SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)ConfigOkButton, 1);
}

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitConfigureDialog(dialog);
        return TRUE;   /* the focus goes to OK */

    case WM_CTLCOLOR:
        return ControlColour((HDC)wParam, HIWORD(lParam));

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            /* A user who turned protection on must not be left believing
               it stored: say so and stay, to try again or cancel knowingly. */
            if (!SaveOptions(dialog)) {
                MessageBox(dialog, ResourceTexts.optionsNotWrittenText, DialogTitle,
                           MB_OK | MB_ICONHAND);
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_PWPROTECTED:
            ProtectionClicked(dialog);
            return FALSE;
        case IDC_SETPASSWORD:
            RunChangePassword(dialog);
            return FALSE;
        }
        return FALSE;
    }
    return FALSE;
}
