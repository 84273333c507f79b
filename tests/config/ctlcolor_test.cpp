// The configuration dialog paints everything on light grey: what it answers
// to WM_CTLCOLOR for each kind of control, and the text background it sets.
#include <gtest/gtest.h>

#include "settings/settings.h"

namespace {

TEST(ConfigureColours, EachKindGetsItsBrushAndTextBackground) {
    const COLORREF grey = RGB(192, 192, 192), white = RGB(255, 255, 255);
    const struct {
        WORD kind;
        COLORREF background;
        int brush;
    } cases[] = {
        {CTLCOLOR_MSGBOX, grey, LTGRAY_BRUSH}, {CTLCOLOR_EDIT, white, WHITE_BRUSH},
        {CTLCOLOR_LISTBOX, grey, WHITE_BRUSH}, {CTLCOLOR_BTN, grey, LTGRAY_BRUSH},
        {CTLCOLOR_DLG, grey, LTGRAY_BRUSH},    {CTLCOLOR_SCROLLBAR, grey, LTGRAY_BRUSH},
        {CTLCOLOR_STATIC, grey, LTGRAY_BRUSH},
    };
    HDC dc = CreateCompatibleDC(0);
    ASSERT_NE(dc, 0);
    for (const auto& c : cases) {
        SetBkColor(dc, RGB(1, 2, 3));
        BOOL answer = SCREENSAVERCONFIGUREDIALOG(0, WM_CTLCOLOR, dc, MAKELPARAM(0, c.kind));
        EXPECT_EQ((HBRUSH)(WORD)answer, (HBRUSH)GetStockObject(c.brush)) << "kind " << c.kind;
        EXPECT_EQ(GetBkColor(dc), c.background) << "kind " << c.kind;
    }
    // A kind we do not know keeps the dialog manager's own colours.
    SetBkColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(SCREENSAVERCONFIGUREDIALOG(0, WM_CTLCOLOR, dc, MAKELPARAM(0, 7)), FALSE);
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    DeleteDC(dc);
}

}  // namespace
