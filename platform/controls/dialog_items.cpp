// The controls of a dialog by id: texts, numbers and check marks.
#include <cstdio>
#include <cstdlib>

#include "dlg_internal.h"

HWND GetDlgItem(HWND dialog, int id) {
    if (!dialog || !IsWindow(dialog)) return 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowWord(c, GWW_ID) == (WORD)id) return c;
    return 0;
}

int GetDlgCtrlID(HWND control) {
    if (!control || !IsWindow(control)) return 0;
    return GetWindowWord(control, GWW_ID);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    return (int)SendMessage(control, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", (int)(SHORT)value);
    else
        std::snprintf(text, sizeof text, "%u", (unsigned)value);
    SetDlgItemText(dialog, id, text);
}

// Leading and trailing blanks are allowed; anything else that is not a
// number in 16 bits leaves `translated` FALSE and gives 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItemText(dialog, id, text, sizeof text)) return 0;
    char* p = text;
    while (*p == ' ') ++p;
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    if (end == p) return 0;
    while (*end == ' ') ++end;
    if (*end) return 0;
    if (isSigned ? (value < -32768 || value > 32767) : (value < 0 || value > 65535)) return 0;
    if (translated) *translated = TRUE;
    return (UINT)value;
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return (UINT)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0);
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId, 0);
}
