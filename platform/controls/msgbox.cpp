// MessageBox: a modal dialog made on the fly, sized to its text, with its
// icon and German buttons, run by the message-box loop (MSGF_MESSAGEBOX).
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dlg_internal.h"

namespace dlg {
namespace {

struct ButtonText {
    int id;
    const char* text;
};
constexpr ButtonText kButtonTexts[] = {
    {IDOK, "OK"},
    {IDCANCEL, "Abbrechen"},
    {IDABORT, "&Abbrechen"},
    {IDRETRY, "&Wiederholen"},
    {IDIGNORE, "&Ignorieren"},
    {IDYES, "&Ja"},
    {IDNO, "&Nein"},
};

// The buttons of each MB_ kind, left to right.
const std::vector<int> kButtonSets[] = {
    {IDOK},                        // MB_OK
    {IDOK, IDCANCEL},              // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
    {IDYES, IDNO},                 // MB_YESNO
    {IDRETRY, IDCANCEL},           // MB_RETRYCANCEL
};

struct IconOfStyle {
    UINT style;
    LPCSTR icon;
};
const IconOfStyle kIcons[] = {
    {MB_ICONHAND, IDI_HAND},
    {MB_ICONQUESTION, IDI_QUESTION},
    {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
    {MB_ICONASTERISK, IDI_ASTERISK},
};

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

struct Box {
    HWND owner = 0;
    std::string text;
    UINT type = 0;
    std::vector<int> buttons;
    HICON icon = 0;
};

std::map<HWND, const Box*> g_boxes;

const char* TextOfButton(int id) {
    for (const ButtonText& b : kButtonTexts)
        if (b.id == id) return b.text;
    return "";
}

bool HasButton(const Box& box, int id) {
    return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end();
}

// Lays the box out in pixels: icon and text side by side, the buttons
// centred below, the whole box centred on the screen.
void Layout(HWND dialog, const Box& box) {
    HDC dc = GetDC(dialog);
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(DialogFont(dialog)));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    int cw = std::max(1, (int)metrics.tmAveCharWidth);
    int ch = std::max(1, (int)metrics.tmHeight);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int margin = cw * 2;

    RECT text{0, 0, std::max(cw * 10, screenWidth * 5 / 8), 0};
    DrawText(dc, box.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    int buttonWidth = cw * 10;
    for (int id : box.buttons) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, TextOfButton(id), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        buttonWidth = std::max(buttonWidth, (int)(r.right + cw * 4));
    }
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(dialog, dc);

    int iconSize = box.icon ? GetSystemMetrics(SM_CXICON) : 0;
    int textLeft = margin + (iconSize ? iconSize + margin : 0);
    int textHeight = text.bottom - text.top;
    int topHeight = std::max(iconSize, textHeight);
    int textTop = margin + (topHeight - textHeight) / 2;
    int buttonHeight = ch * 7 / 4;
    int gap = cw * 2;
    int buttonsWidth = (int)box.buttons.size() * buttonWidth + ((int)box.buttons.size() - 1) * gap;
    int clientWidth = std::max(textLeft + (int)(text.right - text.left) + margin, buttonsWidth + 2 * margin);
    int buttonTop = margin + topHeight + margin;
    int clientHeight = buttonTop + buttonHeight + margin;

    if (HWND icon = GetDlgItem(dialog, kIconId))
        MoveWindow(icon, margin, margin + (topHeight - iconSize) / 2, iconSize, iconSize, FALSE);
    if (HWND label = GetDlgItem(dialog, (SHORT)kTextId))
        MoveWindow(label, textLeft, textTop, text.right - text.left, textHeight, FALSE);
    int x = (clientWidth - buttonsWidth) / 2;
    for (int id : box.buttons) {
        if (HWND b = GetDlgItem(dialog, id)) MoveWindow(b, x, buttonTop, buttonWidth, buttonHeight, FALSE);
        x += buttonWidth + gap;
    }

    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    int width = clientWidth + (window.right - window.left) - client.right;
    int height = clientHeight + (window.bottom - window.top) - client.bottom;
    MoveWindow(dialog, std::max(0, (screenWidth - width) / 2), std::max(0, (screenHeight - height) / 2),
               width, height, FALSE);
}

BOOL CALLBACK MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = g_boxes.find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        const Box* box = (const Box*)lParam;
        g_boxes[dialog] = box;
        if (box->icon) SendDlgItemMessage(dialog, kIconId, STM_SETICON, box->icon, 0);
        Layout(dialog, *box);
        int defIndex = (int)((box->type >> 8) & 0x0F);
        if (defIndex >= (int)box->buttons.size()) defIndex = 0;
        int defId = box->buttons[defIndex];
        SendMessage(dialog, DM_SETDEFID, defId, 0);
        SetDialogFocus(dialog, GetDlgItem(dialog, defId), false);
        return FALSE;
    }
    case WM_COMMAND: {
        if (found == g_boxes.end()) return FALSE;
        const Box& box = *found->second;
        int id = wParam;
        // Escape and Close mean Cancel; a box with only OK takes them as OK.
        if (id == IDCANCEL && !HasButton(box, IDCANCEL)) {
            if (box.buttons.size() == 1 && box.buttons[0] == IDOK)
                id = IDOK;
            else
                return TRUE;
        }
        if (HasButton(box, id)) EndDialog(dialog, id);
        return TRUE;
    }
    case WM_CTLCOLOR: {
        // The box and its text take the colours its owner gives message
        // boxes; the buttons keep their own.
        int kind = HIWORD(lParam);
        if (found == g_boxes.end() || !found->second->owner || kind == CTLCOLOR_BTN) return FALSE;
        return (BOOL)SendMessage(found->second->owner, WM_CTLCOLOR, wParam,
                                 MAKELPARAM(dialog, CTLCOLOR_MSGBOX));
    }
    case WM_DESTROY:
        g_boxes.erase(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

kernel::DialogTemplate BoxTemplate(const Box& box, LPCSTR caption) {
    kernel::DialogTemplate tmpl;
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    tmpl.cx = 100;
    tmpl.cy = 50;
    tmpl.caption = caption ? caption : "Fehler";
    auto add = [&tmpl](const char* className, DWORD style, int id, const std::string& text) {
        kernel::DialogItemTemplate item;
        item.className = className;
        item.style = WS_CHILD | WS_VISIBLE | style;
        item.id = id;
        item.text = text;
        item.cx = item.cy = 1;
        tmpl.items.push_back(item);
    };
    if (box.icon) add("STATIC", SS_ICON, kIconId, "");
    add("STATIC", SS_LEFT | SS_NOPREFIX | WS_GROUP, kTextId, box.text);
    bool first = true;
    for (int id : box.buttons) {
        add("BUTTON", BS_PUSHBUTTON | WS_TABSTOP | (first ? WS_GROUP : 0), id, TextOfButton(id));
        first = false;
    }
    return tmpl;
}

}  // namespace
}  // namespace dlg

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (owner && !IsWindow(owner)) return 0;
    owner = dlg::TopLevelOf(owner);
    dlg::Box box;
    box.owner = owner;
    box.text = text ? text : "";
    box.type = type;
    UINT kind = type & 0x0F;
    if (kind >= std::size(dlg::kButtonSets)) kind = MB_OK;
    box.buttons = dlg::kButtonSets[kind];
    for (const auto& icon : dlg::kIcons)
        if ((type & 0xF0) == icon.style) box.icon = LoadIcon(0, icon.icon);

    kernel::DialogTemplate tmpl = dlg::BoxTemplate(box, caption);
    bool disabled = dlg::DisableOwner(owner);
    HWND dialog = dlg::CreateIndirect(tmpl, 0, owner, dlg::MessageBoxProc, (LPARAM)&box, false);
    if (!dialog) {
        if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
        return 0;
    }
    MessageBeep(type & 0xF0);
    return dlg::RunModal(dialog, owner, MSGF_MESSAGEBOX, disabled);
}
