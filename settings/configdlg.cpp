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

/* One option as OK stores it, and what its key held before, so that a
   failed OK can give it back. */
typedef struct tagOPTIONWRITE {
    LPCSTR key;
    WORD   value;
    BOOL   existed;
    char   oldText[50];
} OPTIONWRITE;

/* TRUE when the key is in our section; its text then in oldText.  Read
   twice with two different defaults, as a key that is there answers the
   same both times. */
static BOOL ReadOldOption(OPTIONWRITE *option)
{
    char probe[50];

    GetPrivateProfileString(SaverSectionName, option->key, "\x01", option->oldText,
                            sizeof(option->oldText), ResourceTexts.iniFileName);
    GetPrivateProfileString(SaverSectionName, option->key, "\x02", probe, sizeof(probe),
                            ResourceTexts.iniFileName);
    return lstrcmp(option->oldText, "\x01") != 0 || lstrcmp(probe, "\x02") != 0;
}

/* TRUE when all three options were stored.  They are stored together or not
   at all: a user who turned protection on and the second hand off must
   never find half of it done.  When a write is refused (a full disk, a
   file grown too large, no permission), the options written before it get
   back the text they had, or go again where there was none, which needs no
   room the file did not already take. */
static BOOL SaveOptions(HWND dialog)
{
    OPTIONWRITE options[3];
    char        keys[4];
    BOOL        sectionWasEmpty;
    int         written;
    int         i;

    ClockSettings.secondHand        = (WORD)IsDlgButtonChecked(dialog, IDC_SECONDHAND);
    ClockSettings.filledDial        = (WORD)IsDlgButtonChecked(dialog, IDC_FILLEDDIAL);
    ClockSettings.passwordProtected = (WORD)IsDlgButtonChecked(dialog, IDC_PWPROTECTED);

    options[0].key   = FilledDialKeyName;
    options[0].value = ClockSettings.filledDial;
    options[1].key   = SecondHandKeyName;
    options[1].value = ClockSettings.secondHand;
    options[2].key   = ResourceTexts.protectionKeyName;
    options[2].value = ClockSettings.passwordProtected;

    sectionWasEmpty = GetPrivateProfileString(SaverSectionName, NULL, "", keys, sizeof(keys),
                                              ResourceTexts.iniFileName) == 0;
    for (i = 0; i < 3; i++)
        options[i].existed = ReadOldOption(&options[i]);

    for (written = 0; written < 3; written++)
        if (!WriteSettingValue(SaverSectionName, options[written].key, options[written].value))
            break;
    if (written == 3)
        return TRUE;

    for (i = written - 1; i >= 0; i--)
        WritePrivateProfileString(SaverSectionName, options[i].key,
                                  options[i].existed ? options[i].oldText : NULL,
                                  ResourceTexts.iniFileName);
    /* A section the first write made goes with it. */
    if (written > 0 && sectionWasEmpty &&
        GetPrivateProfileString(SaverSectionName, NULL, "", keys, sizeof(keys),
                                ResourceTexts.iniFileName) == 0)
        WritePrivateProfileString(SaverSectionName, NULL, NULL, ResourceTexts.iniFileName);
    return FALSE;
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
