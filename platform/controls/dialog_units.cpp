// Dialog base units: converting template coordinates into pixels.
#include "dlg_internal.h"

namespace dlg {

BaseUnits FontBaseUnits(HFONT font) {
    BaseUnits units;
    HDC dc = CreateCompatibleDC(0);
    if (!dc) return units;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    if (GetTextMetrics(dc, &metrics)) {
        // The average width of the letters, rounded: a proportional font's
        // tmAveCharWidth is narrower than its text (5 pixels for MS Sans
        // Serif 8 against 6 for its letters), and the templates were laid
        // out for the width of the letters.
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        int width = LOWORD(GetTextExtent(dc, kLetters, 52));
        units.x = width > 0 ? (width / 26 + 1) / 2 : metrics.tmAveCharWidth;
        units.y = metrics.tmHeight;
    }
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return units;
}

// Truncating divisions, as the template's numbers are scaled.
RECT UnitsToPixels(const RECT& units, BaseUnits base) {
    RECT pixels;
    pixels.left = units.left * base.x / 4;
    pixels.right = units.right * base.x / 4;
    pixels.top = units.top * base.y / 8;
    pixels.bottom = units.bottom * base.y / 8;
    return pixels;
}

// A template gives position and size; each is scaled on its own, so a
// control's width does not depend on where it stands.
RECT TemplateRect(int x, int y, int cx, int cy, BaseUnits base) {
    RECT pixels;
    pixels.left = x * base.x / 4;
    pixels.top = y * base.y / 8;
    pixels.right = pixels.left + cx * base.x / 4;
    pixels.bottom = pixels.top + cy * base.y / 8;
    return pixels;
}

}  // namespace dlg

void MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect || !dlg::IsDialog(dialog)) return;
    *rect = dlg::UnitsToPixels(*rect, dlg::DialogBaseUnits(dialog));
}

DWORD GetDialogBaseUnits(void) {
    dlg::BaseUnits units = dlg::FontBaseUnits(0);
    return (DWORD)MAKELONG(units.x, units.y);
}
