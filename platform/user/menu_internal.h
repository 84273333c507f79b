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
    UINT flags = 0;      // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR
    UINT id = 0;         // the command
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
MenuItem* FindItem(Menu& menu, UINT item, UINT flags);

inline bool Choosable(const MenuItem& item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

}  // namespace dlg
