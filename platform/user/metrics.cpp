// System metrics and system colours: Windows 3.1's values on a VGA display
// (its frame and caption sizes, its default colour scheme), with the screen
// size of the host.
#include "core.h"

namespace {

struct Metric {
    int index;
    int value;
};

// Windows 3.1 at 640 x 480 VGA with the standard fonts.  The screen-sized
// entries are filled in from the host below.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 17},   {SM_CYHSCROLL, 17},  {SM_CYCAPTION, 20},    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 4},  {SM_CYDLGFRAME, 4},    {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},    {SM_CXICON, 32},     {SM_CYICON, 32},       {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},    {SM_CYMENU, 18},     {SM_CYKANJIWINDOW, 0}, {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17},   {SM_CXHSCROLL, 17},  {SM_DEBUG, 0},         {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 100},      {SM_CYMIN, 27},      {SM_CXSIZE, 18},       {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},      {SM_CYFRAME, 4},     {SM_CXMINTRACK, 100},  {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},  {SM_CYDOUBLECLK, 4}, {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0},
    {SM_PENWINDOWS, 0},   // no pen extension on this platform
    {SM_DBCSENABLED, 0},
};

// The "Windows Default" colour scheme of Windows 3.1, as RGB(r, g, b).
constexpr COLORREF kColours[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND (the desktop)
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 232),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

}  // namespace

int GetSystemMetrics(int index) {
    int width = user::ScreenWidth(), height = user::ScreenHeight();
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    case SM_CXFULLSCREEN: return width;
    case SM_CYFULLSCREEN: return height - 20;  // less a caption
    default: break;
    }
    for (const Metric& m : kMetrics)
        if (m.index == index) return m.value;
    return 0;
}

DWORD GetSysColor(int index) {
    if (index < 0 || index >= int(sizeof kColours / sizeof kColours[0])) return 0;
    return kColours[index];
}
