/*
 * chpass.cpp - the change-password dialog (dialog 2000): sets the first
 * password or changes the stored one, and opens its help topic.
 *
 * The password is shared with every other screen saver of the system, so it
 * goes under their section and key, scrambled the same way.
 */
#include <win16.h>

#include "globals.h"
#include "password.h"
#include "resource.h"

char StoredPassword[21];
BOOL HelpOpened;

static HWND OldPasswordEdit;
static HWND NewPasswordEdit;
static HWND ConfirmPasswordEdit;
static HWND OkButton;
static HWND OldPasswordLabel;
static HWND NewPasswordLabel;
static HWND ConfirmLabel;

/* A stored password means the old one must be typed first; none means the
   user is setting the first one. */
#define ChangeMode() (StoredPassword[0] != '\0')

static void ShowHelpTopic(HWND dialog)
{
    HelpOpened = WinHelp(dialog, ResourceTexts.helpFileName, HELP_CONTEXT,
                         HELP_CONTEXT_PASSWORD) ? TRUE : FALSE;
    if (!HelpOpened)
        MessageBox(dialog, ResourceTexts.helpMemoryText, DialogTitle, MB_OK);
}

static void CloseHelp(HWND dialog)
{
    if (HelpOpened)
        WinHelp(dialog, ResourceTexts.helpFileName, HELP_QUIT, 0);
}

static void InitChangePassword(HWND dialog)
{
    OldPasswordEdit     = GetDlgItem(dialog, IDC_OLDPASSWORD);
    NewPasswordEdit     = GetDlgItem(dialog, IDC_NEWPASSWORD);
    ConfirmPasswordEdit = GetDlgItem(dialog, IDC_CONFIRMPASSWORD);
    OkButton            = GetDlgItem(dialog, IDOK);
    OldPasswordLabel    = GetDlgItem(dialog, IDC_OLDPASSWORDLABEL);
    NewPasswordLabel    = GetDlgItem(dialog, IDC_NEWPASSWORDLABEL);
    ConfirmLabel        = GetDlgItem(dialog, IDC_CONFIRMLABEL);

    PostMessage(OldPasswordEdit, EM_LIMITTEXT, 20, 0);
    PostMessage(NewPasswordEdit, EM_LIMITTEXT, 20, 0);
    PostMessage(ConfirmPasswordEdit, EM_LIMITTEXT, 20, 0);

    GetPrivateProfileString(ResourceTexts.passwordSection, ResourceTexts.passwordKeyName, "",
                            StoredPassword, sizeof(StoredPassword), ResourceTexts.iniFileName);

    if (ChangeMode()) {
        /* The new password only after the old one. */
        EnableWindow(NewPasswordEdit, FALSE);
        EnableWindow(NewPasswordLabel, FALSE);
        EnableWindow(ConfirmPasswordEdit, FALSE);
        EnableWindow(ConfirmLabel, FALSE);
        SetFocus(OldPasswordEdit);
    } else {
        /* Nothing to type as the old one; Enter cancels until there is a new one. */
        EnableWindow(OldPasswordEdit, FALSE);
        EnableWindow(OldPasswordLabel, FALSE);
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(OkButton, FALSE);
        SetFocus(NewPasswordEdit);
    }
}

/* Any notification of the old-password edit: the new one may be typed only
   while there is an old one. */
static void OldPasswordChanged(HWND dialog)
{
    char entry[21];
    BOOL typed;

    GetDlgItemText(dialog, IDC_OLDPASSWORD, entry, sizeof(entry));
    typed = (entry[0] != '\0') ? TRUE : FALSE;
    ClearPasswordBuffer(entry, sizeof(entry));

    EnableWindow(NewPasswordEdit, typed);
    EnableWindow(NewPasswordLabel, typed);
    EnableWindow(ConfirmPasswordEdit, typed);
    EnableWindow(ConfirmLabel, typed);
}

/* Any notification of the new-password edit.  A first password may not be
   empty, so OK waits for one. */
static void NewPasswordChanged(HWND dialog)
{
    char entry[21];
    BOOL typed;

    GetDlgItemText(dialog, IDC_NEWPASSWORD, entry, sizeof(entry));
    typed = (entry[0] != '\0') ? TRUE : FALSE;
    ClearPasswordBuffer(entry, sizeof(entry));

    if (ChangeMode()) {
        EnableWindow(OkButton, TRUE);
    } else {
        SendMessage(dialog, DM_SETDEFID, typed ? IDOK : IDCANCEL, 0);
        EnableWindow(OkButton, typed);
    }
}

/* OK.  TRUE when the new password has been written and the dialog ends. */
static BOOL AcceptNewPassword(HWND dialog)
{
    char oldEntry[21];
    char newEntry[21];
    char confirmEntry[21];
    BOOL oldWrong;
    BOOL mismatch;
    BOOL written;

    GetDlgItemText(dialog, IDC_OLDPASSWORD, oldEntry, sizeof(oldEntry));
    ScramblePassword(oldEntry);
    GetDlgItemText(dialog, IDC_NEWPASSWORD, newEntry, sizeof(newEntry));
    GetDlgItemText(dialog, IDC_CONFIRMPASSWORD, confirmEntry, sizeof(confirmEntry));

    oldWrong = (ChangeMode() && lstrcmpi(oldEntry, StoredPassword) != 0) ? TRUE : FALSE;
    mismatch = (lstrcmpi(newEntry, confirmEntry) != 0) ? TRUE : FALSE;

    /* Only the scrambled new password is needed from here on. */
    ClearPasswordBuffer(oldEntry, sizeof(oldEntry));
    ClearPasswordBuffer(confirmEntry, sizeof(confirmEntry));

    if (oldWrong) {
        ClearPasswordBuffer(newEntry, sizeof(newEntry));
        MessageBox(dialog, ResourceTexts.oldPasswordWrongText, ResourceTexts.passwordChangeCaption,
                   MB_OK | MB_ICONHAND);
        /* Emptying the old entry disables the others again: back to the start. */
        SetDlgItemText(dialog, IDC_NEWPASSWORD, "");
        SetDlgItemText(dialog, IDC_CONFIRMPASSWORD, "");
        SetDlgItemText(dialog, IDC_OLDPASSWORD, "");
        SetFocus(OldPasswordEdit);
        return FALSE;
    }

    if (mismatch) {
        ClearPasswordBuffer(newEntry, sizeof(newEntry));
        MessageBox(dialog, ResourceTexts.passwordMismatchText, ResourceTexts.passwordChangeCaption,
                   MB_OK | MB_ICONHAND);
        SetDlgItemText(dialog, IDC_NEWPASSWORD, "");
        SetDlgItemText(dialog, IDC_CONFIRMPASSWORD, "");
        SetFocus(NewPasswordEdit);
        return FALSE;
    }

    ScramblePassword(newEntry);
    written = WritePrivateProfileString(ResourceTexts.passwordSection, ResourceTexts.passwordKeyName,
                                        newEntry, ResourceTexts.iniFileName);
    ClearPasswordBuffer(newEntry, sizeof(newEntry));

    /* A password the user believes set but that never reached the file
       would leave the saver open to the old one: say so and stay, so the
       user can try again or cancel knowingly. */
    if (!written) {
        MessageBox(dialog, ResourceTexts.passwordNotWrittenText, ResourceTexts.passwordChangeCaption,
                   MB_OK | MB_ICONHAND);
        return FALSE;
    }

    EndDialog(dialog, 1);
    CloseHelp(dialog);
    return TRUE;
}

BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (message) {
    case WM_INITDIALOG:
        InitChangePassword(dialog);
        return FALSE;   /* the focus is set already */

    case WM_COMMAND:
        switch (wParam) {
        case IDC_OLDPASSWORD:
            OldPasswordChanged(dialog);
            return FALSE;
        case IDC_NEWPASSWORD:
            NewPasswordChanged(dialog);
            return FALSE;
        case IDOK:
            return AcceptNewPassword(dialog);
        case IDCANCEL:
            EndDialog(dialog, 0);
            CloseHelp(dialog);
            return FALSE;
        case IDC_HELPBUTTON:
            ShowHelpTopic(dialog);
            return FALSE;
        }
        return FALSE;
    }

    /* F1 anywhere in the dialog, as the message filter turns it in. */
    if (HelpRequestMessage != 0 && message == HelpRequestMessage)
        ShowHelpTopic(dialog);
    return FALSE;
}
