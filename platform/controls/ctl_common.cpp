// What every control does alike: colours from its parent, notifications,
// its font.
#include <map>

#include "dlg_internal.h"

namespace dlg {

HBRUSH SysColorBrush(int index) {
    struct Stock {
        COLORREF colour;
        int object;
    };
    static const Stock kStock[] = {
        {RGB(255, 255, 255), WHITE_BRUSH}, {RGB(192, 192, 192), LTGRAY_BRUSH},
        {RGB(128, 128, 128), GRAY_BRUSH},  {RGB(64, 64, 64), DKGRAY_BRUSH},
        {RGB(0, 0, 0), BLACK_BRUSH},
    };
    COLORREF colour = GetSysColor(index) & 0x00FFFFFF;
    for (const Stock& s : kStock)
        if (s.colour == colour) return (HBRUSH)GetStockObject(s.object);
    // Other colours get one brush each for the life of the process, as the
    // platform keeps its system-colour brushes.
    static std::map<COLORREF, HBRUSH> made;
    HBRUSH& brush = made[colour];
    if (!brush) brush = CreateSolidBrush(colour);
    return brush;
}

HBRUSH DefaultCtlColor(HDC dc, int kind) {
    (void)kind;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return SysColorBrush(COLOR_WINDOW);
}

HBRUSH CtlColor(HWND control, HDC dc, int kind) {
    HWND parent = GetParent(control);
    HBRUSH brush = 0;
    if (parent) brush = (HBRUSH)SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, kind));
    if (!brush) brush = DefaultCtlColor(dc, kind);
    return brush;
}

HFONT ControlFontOrSystem(HFONT font) {
    return font ? font : (HFONT)GetStockObject(SYSTEM_FONT);
}

void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELPARAM(control, code));
}

}  // namespace dlg
