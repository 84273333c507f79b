// DefDlgProc: the dialog procedure's contract and the default dialog
// processing behind it.
#include "menu_internal.h"

namespace dlg {
namespace {

bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

UINT DialogCode(HWND control) {
    return control ? (UINT)SendMessage(control, WM_GETDLGCODE, 0, 0) : 0;
}

// The heavy default border sits on the focused push button, or, while the
// focus is elsewhere, on the dialog's default button.
void UpdateDefaultLook(HWND dialog, HWND focus) {
    DialogState* state = FindDialogState(dialog);
    if (!state) return;
    HWND look = 0;
    if (focus && IsPushButton(DialogCode(focus))) {
        look = focus;
    } else {
        HWND def = GetDlgItem(dialog, (SHORT)state->defId);
        if (def && IsPushButton(DialogCode(def))) look = def;
    }
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != look && (DialogCode(c) & DLGC_DEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (look && !(DialogCode(look) & DLGC_DEFPUSHBUTTON))
        SendMessage(look, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Messages whose answer is the dialog procedure's own result, not the
// message result in the extra bytes.
bool AnswersDirectly(UINT message) {
    return message == WM_CTLCOLOR || message == WM_INITDIALOG || message == WM_QUERYDRAGICON;
}

LRESULT DefaultProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = FindDialogState(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = (HDC)wParam;
        HBRUSH brush = (HBRUSH)SendMessage(dialog, WM_CTLCOLOR, dc, MAKELPARAM(dialog, CTLCOLOR_DLG));
        if (!brush) brush = DefaultCtlColor(dc, CTLCOLOR_DLG);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_CTLCOLOR:
        return DefaultCtlColor((HDC)wParam, HIWORD(lParam));
    case WM_CLOSE: {
        // Closing is cancelling, unless Cancel is there and disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessage(dialog, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case DM_GETDEFID:
        return state ? MAKELRESULT(state->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        if (!state) return FALSE;
        state->defId = wParam;
        HWND focus = GetFocus();
        UpdateDefaultLook(dialog, focus && IsChild(dialog, focus) ? focus : 0);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam)) {
            target = (HWND)wParam;
        } else {
            HWND focus = GetFocus();
            if (focus && !IsChild(dialog, focus)) focus = 0;
            target = GetNextDlgTabItem(dialog, focus, wParam != 0);
        }
        if (target && IsChild(dialog, target)) SetDialogFocus(dialog, target, true);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (state && focus && IsChild(dialog, focus)) state->lastFocus = focus;
        } else {
            RestoreDialogFocus(dialog);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreDialogFocus(dialog);
        return 0;
    case WM_GETFONT:
        return state ? state->font : 0;
    case WM_INITDIALOG:
    case WM_COMMAND:
        return 0;
    case WM_NCDESTROY:
        ForgetSystemMenu(dialog);
        EraseDialogState(dialog);
        break;
    default:
        break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control, bool selectAll) {
    if (DialogState* state = FindDialogState(dialog)) state->lastFocus = control;
    SetFocus(control);
    if (selectAll && (DialogCode(control) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    UpdateDefaultLook(dialog, control);
}

void NoteControlFocus(HWND control) {
    HWND dialog = DialogOf(control);
    if (!dialog) return;
    if (DialogState* state = FindDialogState(dialog)) state->lastFocus = control;
    UpdateDefaultLook(dialog, control);
}

HWND DialogOf(HWND control) {
    HWND parent = control ? GetParent(control) : 0;
    return parent && FindDialogState(parent) ? parent : 0;
}

}  // namespace dlg

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    dlg::DialogState* state = dlg::FindDialogState(dialog);
    if (state) {
        DLGPROC proc = (DLGPROC)user::GetWindowPointer(dialog, DWL_DLGPROC);
        if (proc) {
            SetWindowLong(dialog, DWL_MSGRESULT, 0);
            BOOL handled = proc(dialog, message, wParam, lParam);
            if (!IsWindow(dialog)) return 0;
            if (handled) {
                if (dlg::AnswersDirectly(message)) return (LRESULT)(WORD)handled;
                return GetWindowLong(dialog, DWL_MSGRESULT);
            }
        }
    }
    return dlg::DefaultProcessing(dialog, message, wParam, lParam);
}
