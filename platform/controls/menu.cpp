// Menus as objects: menu bars and their popups as the program makes them,
// the system menu of each window, their items and their states.
#include "menu_internal.h"

namespace dlg {
namespace {

// Pointers from FindMenu lead into this map. Adding other menus leaves them valid; erasing their
// own menu does not.
std::map<HMENU, Menu> g_menus;
// An entry can outlive its menu when the program passes the handle to DestroyMenu, so readers
// check it with FindMenu.
std::map<HWND, HMENU> g_systemCopies;   // GetSystemMenu(FALSE) made these
HMENU g_nextHandle = 0x7000;

HMENU NewMenuHandle() {
    // Menu handles come from a range of their own, so a stale one is seen.
    for (int tries = 0; tries < 0x1000; ++tries) {
        HMENU handle = g_nextHandle;
        g_nextHandle = g_nextHandle >= 0x7FFF ? 0x7000 : g_nextHandle + 1;
        // The 0x1000 tries go once round the range 0x7000 to 0x7FFF, skipping handles in use; 0
        // comes back only when all are taken.
        if (!g_menus.count(handle)) return handle;
    }
    return 0;
}

// A dialog frame without sizing or the two boxes gets the short menu of a
// dialog; other windows the full one, with what does not apply greyed.
bool IsDialogFrame(HWND window) {
    LONG style = GetWindowLong(window, GWL_STYLE);
    if (style & WS_CHILD) return false;
    return !(style & WS_THICKFRAME) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

}  // namespace

Menu StandardSystemMenu(HWND window) {
    Menu menu;
    auto add = [&menu](UINT flags, UINT id, const char* text) { menu.items.push_back({flags, id, text}); };
    if (IsDialogFrame(window)) {
        add(MF_STRING, SC_MOVE, "&Verschieben");
        add(MF_SEPARATOR, 0, "");
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "e" would become part of \xDF.
        add(MF_STRING, SC_CLOSE, "&Schlie\xDF" "en\tAlt+F4");
        return menu;
    }
    LONG style = GetWindowLong(window, GWL_STYLE);
    bool iconic = IsIconic(window), zoomed = IsZoomed(window);
    // Each entry follows the window's present state. Minimised, it can be restored and moved but
    // not sized; maximised, it can be restored but neither moved nor sized.
    add((iconic || zoomed) ? MF_STRING : MF_GRAYED, SC_RESTORE, "&Wiederherstellen");
    add(zoomed ? MF_GRAYED : MF_STRING, SC_MOVE, "&Verschieben");
    add((style & WS_THICKFRAME) && !iconic && !zoomed ? MF_STRING : MF_GRAYED, SC_SIZE,
        "&Gr\xF6\xDF" "e \xE4ndern");
    add((style & WS_MINIMIZEBOX) && !iconic ? MF_STRING : MF_GRAYED, SC_MINIMIZE, "Sy&mbol");
    add((style & WS_MAXIMIZEBOX) && !zoomed ? MF_STRING : MF_GRAYED, SC_MAXIMIZE, "Vo&llbild");
    add(MF_SEPARATOR, 0, "");
    add(MF_STRING, SC_CLOSE, "&Schlie\xDF" "en\tAlt+F4");
    add(MF_SEPARATOR, 0, "");
    add(MF_STRING, SC_TASKLIST, "&Wechseln zu...\tStrg+Esc");
    return menu;
}

Menu* FindMenu(HMENU handle) {
    auto it = g_menus.find(handle);
    return it == g_menus.end() ? nullptr : &it->second;
}

// Returns a copy, so later changes to the stored menu don't reach the one handed out.
Menu SystemMenuToTrack(HWND window) {
    auto copy = g_systemCopies.find(window);
    if (copy != g_systemCopies.end())
        if (Menu* menu = FindMenu(copy->second)) return *menu;
    return StandardSystemMenu(window);
}

void ForgetSystemMenu(HWND window) {
    auto copy = g_systemCopies.find(window);
    if (copy == g_systemCopies.end()) return;
    g_menus.erase(copy->second);
    g_systemCopies.erase(copy);
}

HMENU SystemMenuCopy(HWND window) {
    auto copy = g_systemCopies.find(window);
    return copy != g_systemCopies.end() && FindMenu(copy->second) ? copy->second : 0;
}

// By command, the popups are searched too, as deep as they go.
MenuItem* FindItem(Menu& menu, UINT item, UINT flags, int depth) {
    // Positions count in this menu alone, separators included; popups are not entered.
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? &menu.items[item] : nullptr;
    // A popup's id is a handle and could equal a command's number, so popups and separators are
    // left out of the comparison.
    for (MenuItem& entry : menu.items)
        if (!(entry.flags & (MF_SEPARATOR | MF_POPUP)) && entry.id == item) return &entry;
    // AppendMenu lets two popups contain each other, so the depth is capped to end the search.
    // This menu's own items are compared before its popups are entered.
    if (depth > 8) return nullptr;
    for (MenuItem& entry : menu.items)
        if (entry.flags & MF_POPUP)
            if (Menu* popup = FindMenu(HMENU(entry.id)))
                if (MenuItem* found = FindItem(*popup, item, flags, depth + 1)) return found;
    return nullptr;
}

}  // namespace dlg

void user::ForgetMenusOf(HWND window, HMENU bar) {
    dlg::ForgetSystemMenu(window);
    if (bar) DestroyMenu(bar);
}

HMENU CreateMenu(void) {
    HMENU handle = dlg::NewMenuHandle();
    if (handle) dlg::g_menus[handle] = dlg::Menu{};
    return handle;
}

HMENU CreatePopupMenu(void) { return CreateMenu(); }

// A popup item carries the popup's handle as its id; a separator neither
// text nor id.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR item) {
    dlg::Menu* m = dlg::FindMenu(menu);
    if (!m) return FALSE;
    // A popup must already exist and can't be the menu itself.
    if ((flags & MF_POPUP) && (!dlg::FindMenu(HMENU(id)) || HMENU(id) == menu)) return FALSE;
    dlg::MenuItem entry;
    // Only the state and kind bits are stored; a flag such as MF_BYPOSITION belongs to a call, not
    // to the item.
    entry.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
    if (!(flags & MF_SEPARATOR)) {
        entry.id = id;
        entry.text = item ? item : "";
    }
    m->items.push_back(entry);
    return TRUE;
}

// Its popups go with it.
BOOL DestroyMenu(HMENU menu) {
    dlg::Menu* m = dlg::FindMenu(menu);
    if (!m) return FALSE;
    // The handles are collected first, because erasing the menu destroys the item list that m
    // points to.
    std::vector<HMENU> popups;
    for (const dlg::MenuItem& item : m->items)
        if (item.flags & MF_POPUP) popups.push_back(HMENU(item.id));
    dlg::g_menus.erase(menu);
    // The menu is already out of the map here, so popups that contain each other don't recurse for
    // ever: the second visit finds nothing and returns FALSE.
    for (HMENU popup : popups) DestroyMenu(popup);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    dlg::Menu* m = dlg::FindMenu(menu);
    // The sign is tested before the cast comparison, so a bad position gives 0 instead of reading
    // outside the items.
    if (!m || position < 0 || position >= (int)m->items.size()) return 0;
    const dlg::MenuItem& entry = m->items[position];
    return (entry.flags & MF_POPUP) ? HMENU(entry.id) : 0;
}

// Answers the item's former check state, -1 without it.
BOOL CheckMenuItem(HMENU menu, UINT item, UINT check) {
    dlg::Menu* m = dlg::FindMenu(menu);
    // check serves twice: its MF_BYPOSITION bit tells how to read item, and its MF_CHECKED bit is
    // the new state.
    dlg::MenuItem* entry = m ? dlg::FindItem(*m, item, check) : nullptr;
    if (!entry) return -1;
    UINT old = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~(UINT)MF_CHECKED) | (check & MF_CHECKED);
    return (BOOL)old;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
    if (!window || !IsWindow(window)) return 0;
    if (revert) {
        // Going back means dropping the window's copy; SystemMenuToTrack then builds the standard
        // menu again.
        dlg::ForgetSystemMenu(window);
        return 0;
    }
    auto copy = dlg::g_systemCopies.find(window);
    // Later calls get the same handle, so the program's changes to its copy add up.
    if (copy != dlg::g_systemCopies.end() && dlg::FindMenu(copy->second)) return copy->second;
    HMENU handle = dlg::NewMenuHandle();
    if (!handle) return 0;
    // The copy records the greying of this moment. It does not follow the window when that is
    // minimised or maximised later.
    dlg::g_menus[handle] = dlg::StandardSystemMenu(window);
    dlg::g_systemCopies[window] = handle;
    return handle;
}

// Answers the item's former MF_GRAYED and MF_DISABLED bits, -1 without it.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    dlg::Menu* m = dlg::FindMenu(menu);
    dlg::MenuItem* entry = m ? dlg::FindItem(*m, item, flags) : nullptr;
    if (!entry) return -1;
    UINT old = entry->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so flags with neither of them enables the item.
    entry->flags = (entry->flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return (BOOL)old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    dlg::Menu* m = dlg::FindMenu(menu);
    dlg::MenuItem* entry = m ? dlg::FindItem(*m, item, flags) : nullptr;
    // Failure sets all bits, so callers must compare with -1 before testing single flags.
    return entry ? entry->flags : (UINT)-1;
}

int GetMenuItemCount(HMENU menu) {
    dlg::Menu* m = dlg::FindMenu(menu);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    dlg::Menu* m = dlg::FindMenu(menu);
    if (!m || position < 0 || position >= (int)m->items.size()) return (UINT)-1;
    const dlg::MenuItem& entry = m->items[position];
    // A separator answers 0, a popup its handle; -1 is kept for a missing menu or position.
    return (entry.flags & MF_SEPARATOR) ? 0 : entry.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    dlg::Menu* m = dlg::FindMenu(menu);
    dlg::MenuItem* entry = m ? dlg::FindItem(*m, item, flags) : nullptr;
    if (!buffer || size <= 0) return 0;
    // Emptied before the item is checked, so a failed search leaves an empty string in the buffer.
    buffer[0] = '\0';
    if (!entry) return 0;
    // Cut to leave room for the terminator: "Symbol" into 4 bytes gives "Sym" and returns 3. The
    // "&" and the tab are copied as stored.
    int count = std::min((int)entry->text.size(), size - 1);
    entry->text.copy(buffer, count);
    buffer[count] = '\0';
    return count;
}
