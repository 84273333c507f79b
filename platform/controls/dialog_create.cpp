// Making dialogs from their templates, and running them modally.
#include <algorithm>
#include <string>
#include <vector>

#include "dlg_internal.h"
#include "kernel/faults.h"

namespace dlg {
namespace {

WindowTable<DialogState> g_dialogs;

// 8 points at the screen's 96 dots an inch, rounded as the platform does.
HFONT CreateDialogFont(int pointSize, const std::string& faceName) {
    int height = -(pointSize * 96 + 36) / 72;
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      faceName.c_str());
}

// The template gives the client area; the frame goes around it.  A dialog
// that would stick out of the screen is moved back onto it.
void PlaceAroundClient(HWND dialog, const RECT& client) {
    RECT window, inner;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &inner);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    int width = (client.right - client.left) + (window.right - window.left) - inner.right;
    int height = (client.bottom - client.top) + (window.bottom - window.top) - inner.bottom;
    int left = client.left - (origin.x - window.left);
    int top = client.top - (origin.y - window.top);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (left + width > screenWidth) left = screenWidth - width;
    if (top + height > screenHeight) top = screenHeight - height;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    MoveWindow(dialog, left, top, width, height, FALSE);
}

// With several monitors, a dialog that would lie across two of them is
// centred on the primary one, as the platform centres dialogs there; one
// that lies wholly on a monitor stays where it was put.
void KeepOnOneMonitor(HWND dialog) {
    if (GetWindowLong(dialog, GWL_STYLE) & WS_CHILD) return;
    std::vector<RECT> monitors = user::Monitors();
    if (monitors.size() < 2) return;
    RECT r;
    GetWindowRect(dialog, &r);
    for (const RECT& m : monitors)
        if (r.left >= m.left && r.top >= m.top && r.right <= m.right && r.bottom <= m.bottom) return;
    const RECT& primary = monitors.front();
    int width = r.right - r.left, height = r.bottom - r.top;
    int left = std::max(primary.left, primary.left + ((primary.right - primary.left) - width) / 2);
    int top = std::max(primary.top, primary.top + ((primary.bottom - primary.top) - height) / 2);
    MoveWindow(dialog, left, top, width, height, FALSE);
}

std::string ItemText(const kernel::DialogItemTemplate& item) {
    if (item.textOrdinal >= 0) return "#" + std::to_string(item.textOrdinal);
    return item.text;
}

bool CreateControls(HWND dialog, const kernel::DialogTemplate& tmpl, HINSTANCE instance,
                    HFONT font, BaseUnits units) {
    for (const auto& item : tmpl.items) {
        RECT r = TemplateRect(item.x, item.y, item.cx, item.cy, units);
        std::string text = ItemText(item);
        HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
                                      text.c_str(), item.style | WS_CHILD, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, dialog,
                                      (HMENU)(WORD)item.id, instance, nullptr);
        if (!control) return false;
        SendMessage(control, WM_SETFONT, font, FALSE);
    }
    return true;
}

// The first default push button names the default id; without one it is IDOK.
WORD FindDefaultId(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return GetWindowWord(c, GWW_ID);
    }
    return IDOK;
}

}  // namespace

DialogState* FindDialogState(HWND dialog) { return g_dialogs.Find(dialog); }

void EraseDialogState(HWND dialog) {
    DialogState* state = g_dialogs.Find(dialog);
    if (!state) return;
    if (state->ownsFont && state->font) DeleteObject(state->font);
    g_dialogs.Erase(dialog);
}

bool IsDialog(HWND window) { return window && IsWindow(window) && g_dialogs.Find(window); }

BaseUnits DialogBaseUnits(HWND dialog) {
    DialogState* state = g_dialogs.Find(dialog);
    return state ? state->units : FontBaseUnits(0);
}

HFONT DialogFont(HWND dialog) {
    DialogState* state = g_dialogs.Find(dialog);
    return state ? state->font : 0;
}

HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(window);
        if (!parent) break;
        window = parent;
    }
    return window;
}

HWND CreateIndirect(const kernel::DialogTemplate& tmpl, HINSTANCE instance, HWND owner,
                    DLGPROC proc, LPARAM param, bool showIfVisible) {
    HFONT font = 0;
    bool ownsFont = false;
    if ((tmpl.style & DS_SETFONT) && !tmpl.faceName.empty()) {
        font = CreateDialogFont(tmpl.pointSize, tmpl.faceName);
        ownsFont = font != 0;
    }
    if (!font) font = (HFONT)GetStockObject(SYSTEM_FONT);
    BaseUnits units = FontBaseUnits(font);
    if (units.x <= 0 || units.y <= 0) {
        if (ownsFont) DeleteObject(font);
        return 0;
    }

    RECT client = TemplateRect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy, units);
    POINT origin{0, 0};
    if (!(tmpl.style & DS_ABSALIGN) && owner) ClientToScreen(owner, &origin);
    OffsetRect(&client, origin.x, origin.y);

    // Hidden until WM_INITDIALOG has had its say (it may move the dialog).
    DWORD style = tmpl.style & ~(DWORD)WS_VISIBLE;
    DWORD exStyle = tmpl.exStyle | ((tmpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    const char* className = tmpl.className.empty() ? kDialogClass : tmpl.className.c_str();
    HWND dialog = CreateWindowEx(exStyle, className, tmpl.caption.c_str(), style, client.left,
                                 client.top, client.right - client.left,
                                 client.bottom - client.top, owner, 0, instance, nullptr);
    if (!dialog) {
        if (ownsFont) DeleteObject(font);
        return 0;
    }
    DialogState& state = g_dialogs.Create(dialog);
    state.font = font;
    state.ownsFont = ownsFont;
    state.units = units;
    // The procedure's full address goes beside the extra bytes.
    user::SetWindowPointer(dialog, DWL_DLGPROC, (intptr_t)proc);
    PlaceAroundClient(dialog, client);

    SendMessage(dialog, WM_SETFONT, font, FALSE);
    if (!CreateControls(dialog, tmpl, instance, font, units)) {
        DestroyWindow(dialog);
        EraseDialogState(dialog);
        return 0;
    }
    if (DialogState* s = g_dialogs.Find(dialog)) s->defId = FindDefaultId(dialog);

    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, first, param);
    if (!IsWindow(dialog) || !g_dialogs.Find(dialog)) return 0;
    KeepOnOneMonitor(dialog);
    if (setFocus) {
        first = GetNextDlgTabItem(dialog, 0, FALSE);
        if (first) SetDialogFocus(dialog, first, true);
    }
    if (showIfVisible && (tmpl.style & WS_VISIBLE) && !g_dialogs.Find(dialog)->ended)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

bool DisableOwner(HWND owner) {
    if (!owner || !IsWindowEnabled(owner)) return false;
    EnableWindow(owner, FALSE);
    return true;
}

void RestoreDialogFocus(HWND dialog) {
    DialogState* state = g_dialogs.Find(dialog);
    if (!state) return;
    HWND target = state->lastFocus;
    if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target))
        target = GetNextDlgTabItem(dialog, 0, FALSE);
    if (target) SetFocus(target);
}

int RunModal(HWND dialog, HWND owner, int filterCode, bool reenableOwner) {
    DialogState* state = g_dialogs.Find(dialog);
    if (!state) {
        if (reenableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
        return -1;
    }
    bool reenable = reenableOwner;
    if (!state->ended) {
        if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
        if (GetActiveWindow() != dialog) SetActiveWindow(dialog);
        HWND focus = GetFocus();
        if (!focus || (focus != dialog && !IsChild(dialog, focus))) RestoreDialogFocus(dialog);
        user::RunModalLoop(
            filterCode, [dialog](MSG& message) { return IsDialogMessage(dialog, &message) != 0; },
            [dialog] {
                DialogState* s = g_dialogs.Find(dialog);
                return !s || s->ended || !IsWindow(dialog);
            });
    }
    state = g_dialogs.Find(dialog);
    int result = state ? state->result : 0;
    // The owner comes back before the dialog goes, so that the activation
    // can fall to it.
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog) && g_dialogs.Find(dialog)) {
        bool wasActive = GetActiveWindow() == dialog;
        ShowWindow(dialog, SW_HIDE);
        if (owner && wasActive && IsWindow(owner) && GetActiveWindow() != owner)
            SetActiveWindow(owner);
        DestroyWindow(dialog);
    }
    EraseDialogState(dialog);   // in case the window went without WM_NCDESTROY
    return result;
}

}  // namespace dlg

// ---- The public calls --------------------------------------------------------

namespace {

// A stale owner handle is refused; a child names its top-level window.
bool ResolveOwner(HWND& owner) {
    if (!owner) return true;
    if (!IsWindow(owner)) return false;
    owner = dlg::TopLevelOf(owner);
    return true;
}

}  // namespace

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                   LPARAM param) {
    if (kernel::faults::ShouldFail(kernel::faults::Kind::DialogBox)) return -1;
    kernel::DialogTemplate tmpl;
    if (!kernel::FindDialog(instance, templateName, tmpl)) return -1;
    if (!ResolveOwner(owner)) return -1;
    // The owner is disabled for the whole life of the dialog, from before
    // WM_INITDIALOG until the dialog goes.
    bool disabled = dlg::DisableOwner(owner);
    HWND dialog = dlg::CreateIndirect(tmpl, instance, owner, proc, param, false);
    if (!dialog) {
        if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
        return -1;
    }
    return dlg::RunModal(dialog, owner, MSGF_DIALOGBOX, disabled);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
    kernel::DialogTemplate tmpl;
    if (!kernel::FindDialog(instance, templateName, tmpl)) return 0;
    if (!ResolveOwner(owner)) return 0;
    return dlg::CreateIndirect(tmpl, instance, owner, proc, param, true);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

// Ends the modal loop once the dialog procedure has returned.  (A modeless
// dialog ends with DestroyWindow.)
void EndDialog(HWND dialog, int result) {
    dlg::DialogState* state = dlg::FindDialogState(dialog);
    if (!state) return;
    state->ended = true;
    state->result = result;
}
