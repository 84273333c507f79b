// Menus inside the dialog manager: the items of a menu and where the
// system menus are kept.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dlg_internal.h"

namespace dlg {

struct MenuItem {
    UINT flags = 0;      // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    UINT id = 0;         // the command; a popup's handle with MF_POPUP
    std::string text;    // "&Schlie\xDF" "en\tAlt+F4": a tab before the key
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu  StandardSystemMenu(HWND window);
Menu* FindMenu(HMENU handle);
// The window's own copy when it has one, else the standard menu.
Menu  SystemMenuToTrack(HWND window);
// Drops the window's own copy (GetSystemMenu with TRUE, or the window goes).
void  ForgetSystemMenu(HWND window);
MenuItem* FindItem(Menu& menu, UINT item, UINT flags, int depth = 0);
// The window's own copy of the system menu (GetSystemMenu), 0 when none.
HMENU SystemMenuCopy(HWND window);

inline bool Choosable(const MenuItem& item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// Menus are written in the system font.
struct MenuFont {
    int charWidth = 8;   // average
    int height = 16;
};
MenuFont MenuFontMetrics();
// The width of a text in the system font (a DT_ format: DT_NOPREFIX or 0).
int MenuTextWidth(const std::string& text, UINT format);

// The bar's items in rows `width` pixels wide, from the bar's top-left
// corner; one row of SM_CYMENU pixels at least.
std::vector<RECT> LayOutBar(const Menu& bar, int width);

// The bar item lit in the window's menu bar while it is tracked, else -1.
int TrackedBarItem(HWND window);

}  // namespace dlg
