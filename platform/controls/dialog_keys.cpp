// The dialog keyboard: Tab and the arrows, Enter and Escape, mnemonics.
#include <vector>

#include "dlg_internal.h"

namespace dlg {
namespace {

std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> list;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
    return list;
}

int IndexOf(const std::vector<HWND>& list, HWND window) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == window) return (int)i;
    return -1;
}

LONG StyleOf(HWND window) { return GetWindowLong(window, GWL_STYLE); }

bool Reachable(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

UINT DialogCode(HWND control, const MSG* message = nullptr) {
    return control ? (UINT)SendMessage(control, WM_GETDLGCODE, 0, (LPARAM)message) : 0;
}

bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// Presses a button as Enter or its mnemonic does: a check box takes the
// focus and toggles; without a control there is only the command.
void Press(HWND dialog, WORD id, HWND button) {
    if (!button) {
        SendMessage(dialog, WM_COMMAND, id, MAKELPARAM(0, BN_CLICKED));
        return;
    }
    if (!IsPushButton(DialogCode(button))) SetDialogFocus(dialog, button, false);
    SendMessage(button, kButtonClick, 0, 0);
}

void PressDefault(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus))) {
        Press(dialog, GetWindowWord(focus, GWW_ID), focus);
        return;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dialog, (SHORT)id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);   // a disabled default does nothing
        return;
    }
    Press(dialog, id, button);
}

void PressCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
}

// Moves within the group with the arrow keys; labels and group boxes are
// passed over.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
    HWND next = focus;
    for (int guard = 0; guard < 256; ++guard) {
        next = GetNextDlgGroupItem(dialog, next, previous);
        if (!next || next == focus) return;
        if (!(DialogCode(next) & DLGC_STATIC)) break;
    }
    SetDialogFocus(dialog, next, true);
}

char UpperChar(char c) {
    char buffer[2] = {c, 0};
    AnsiUpperBuff(buffer, 1);
    return buffer[0];
}

// The mnemonic letter: the search starts after the focus, so that a second
// press of a letter that two controls share reaches the second.
bool HandleMnemonic(HWND dialog, HWND focus, char typed) {
    char wanted = UpperChar(typed);
    if (!wanted || wanted == ' ') return false;
    std::vector<HWND> list = Children(dialog);
    int start = IndexOf(list, focus);
    int count = (int)list.size();
    for (int step = 1; step <= count; ++step) {
        HWND c = list[(start + step + count) % count];
        if (!Reachable(c)) continue;
        UINT code = DialogCode(c);
        bool label = (code & DLGC_STATIC) != 0;
        if (!label && !(code & DLGC_BUTTON) && !IsPushButton(code)) continue;
        if (label && ((StyleOf(c) & SS_NOPREFIX) || (StyleOf(c) & 0x0F) == SS_ICON)) continue;
        char text[256];
        GetWindowText(c, text, sizeof text);
        if (MnemonicOf(text) != wanted) continue;
        if (label) {
            // A label hands its letter to the control after it.
            int at = IndexOf(list, c);
            for (int k = at + 1; k < count; ++k) {
                HWND next = list[k];
                if (!Reachable(next) || (DialogCode(next) & DLGC_STATIC)) continue;
                SetDialogFocus(dialog, next, true);
                return true;
            }
            return true;
        }
        Press(dialog, GetWindowWord(c, GWW_ID), c);
        return true;
    }
    return false;
}

}  // namespace

char MnemonicOf(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return p[1] ? UpperChar(p[1]) : 0;
    }
    return 0;
}

}  // namespace dlg

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return 0;
    std::vector<HWND> list = dlg::Children(dialog);
    int count = (int)list.size();
    auto stop = [](HWND c) { return dlg::Reachable(c) && (dlg::StyleOf(c) & WS_TABSTOP); };
    int at = dlg::IndexOf(list, control);
    if (at < 0) {
        for (int k = 0; k < count; ++k) {
            HWND c = list[previous ? count - 1 - k : k];
            if (stop(c)) return c;
        }
        return 0;
    }
    for (int step = 1; step <= count; ++step) {
        HWND c = list[((at + (previous ? -step : step)) % count + count) % count];
        if (stop(c)) return c;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return 0;
    std::vector<HWND> list = dlg::Children(dialog);
    int at = dlg::IndexOf(list, control);
    if (at < 0) return 0;
    int first = at;
    while (first > 0 && !(dlg::StyleOf(list[first]) & WS_GROUP)) --first;
    int end = at + 1;
    while (end < (int)list.size() && !(dlg::StyleOf(list[end]) & WS_GROUP)) ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        int k = first + ((at - first + (previous ? -step : step)) % size + size) % size;
        if (dlg::Reachable(list[k])) return list[k];
    }
    return control;
}

BOOL IsDialogMessage(HWND dialog, LPMSG message) {
    if (!message || !dlg::IsDialog(dialog)) return FALSE;
    HWND target = message->hwnd;
    if (target != dialog && !IsChild(dialog, target)) return FALSE;
    HWND focus = GetFocus();
    if (focus && !IsChild(dialog, focus)) focus = 0;

    switch (message->message) {
    case WM_KEYDOWN: {
        UINT code = dlg::DialogCode(target, message);
        if (code & DLGC_WANTALLKEYS) break;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (message->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            if (HWND next = GetNextDlgTabItem(dialog, focus, shift)) dlg::SetDialogFocus(dialog, next, true);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) break;
            if (focus) dlg::MoveInGroup(dialog, focus, message->wParam == VK_LEFT || message->wParam == VK_UP);
            return TRUE;
        case VK_RETURN:
            dlg::PressDefault(dialog);
            return TRUE;
        case VK_ESCAPE:
            // Ctrl+Esc opens the task list; it is not a cancel.
            if (GetKeyState(VK_CONTROL) < 0) break;
            dlg::PressCancel(dialog);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        // A letter alone is a mnemonic only where the focus takes no text.
        UINT code = dlg::DialogCode(target, message);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
        if ((BYTE)message->wParam > ' ' && dlg::HandleMnemonic(dialog, focus, (char)message->wParam))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        if ((BYTE)message->wParam > ' ' && dlg::HandleMnemonic(dialog, focus, (char)message->wParam))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}
