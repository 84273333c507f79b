// Menus as objects: the system menu of each window, its items and their
// states.
#include "menu_internal.h"

namespace dlg {
namespace {

// Owns the menus. A map keeps its elements in place, so a pointer from FindMenu holds until that
// menu is erased, even when others are added.
std::map<HMENU, Menu> g_menus;
std::map<HWND, HMENU> g_systemCopies;   // GetSystemMenu(FALSE) made these
HMENU g_nextHandle = 0x7000;

// The search goes on from the last handle given and wraps from 0x7FFF to 0x7000, so a freed handle
// isn't given out again at once. The 0x1000 tries cover the whole range; 0 means that all are in
// use.
HMENU NewMenuHandle() {
    // Menu handles come from a range of their own, so a stale one is seen.
    for (int tries = 0; tries < 0x1000; ++tries) {
        HMENU handle = g_nextHandle;
        g_nextHandle = g_nextHandle >= 0x7FFF ? 0x7000 : g_nextHandle + 1;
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

// The greyed states are a snapshot of the window at this call. A maximized window with a sizing
// frame and both boxes gets Restore and Minimize enabled, but Move, Size and Maximize greyed.
Menu StandardSystemMenu(HWND window) {
    Menu menu;
    auto add = [&menu](UINT flags, UINT id, const char* text) { menu.items.push_back({flags, id, text}); };
    if (IsDialogFrame(window)) {
        add(MF_STRING, SC_MOVE, "&Verschieben");
        add(MF_SEPARATOR, 0, "");
        // The literal is split after \xDF because a hex escape takes in every hex digit that
        // follows, and the "e" would be one.
        add(MF_STRING, SC_CLOSE, "&Schlie\xDF" "en\tAlt+F4");
        return menu;
    }
    LONG style = GetWindowLong(window, GWL_STYLE);
    bool iconic = IsIconic(window), zoomed = IsZoomed(window);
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

// Answers by value, so changes to the result don't reach the stored copy. Without a copy the menu
// is built anew and shows the window's present state.
Menu SystemMenuToTrack(HWND window) {
    auto copy = g_systemCopies.find(window);
    if (copy != g_systemCopies.end())
        if (Menu* menu = FindMenu(copy->second)) return *menu;
    return StandardSystemMenu(window);
}

void ForgetSystemMenu(HWND window) {
    auto copy = g_systemCopies.find(window);
    if (copy == g_systemCopies.end()) return;
    // The menu goes first, while the entry still supplies its handle. From then on FindMenu
    // answers null for a handle the program has kept.
    g_menus.erase(copy->second);
    g_systemCopies.erase(copy);
}

// Positions count separators, while a search by command skips them and takes the first match. The
// pointer leads into the item vector, so adding or removing items can invalidate it.
MenuItem* FindItem(Menu& menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? &menu.items[item] : nullptr;
    for (MenuItem& entry : menu.items)
        if (!(entry.flags & MF_SEPARATOR) && entry.id == item) return &entry;
    return nullptr;
}

}  // namespace dlg

HMENU GetSystemMenu(HWND window, BOOL revert) {
    if (!window || !IsWindow(window)) return 0;
    if (revert) {
        dlg::ForgetSystemMenu(window);
        return 0;
    }
    auto copy = dlg::g_systemCopies.find(window);
    // Later calls answer the same handle, so changes made with EnableMenuItem last until the copy
    // is dropped.
    if (copy != dlg::g_systemCopies.end() && dlg::FindMenu(copy->second)) return copy->second;
    HMENU handle = dlg::NewMenuHandle();
    if (!handle) return 0;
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
    // Only the two state bits are replaced; MF_BYPOSITION in flags just guides the search and
    // isn't stored. Enabling a greyed item (MF_GRAYED is 1) answers 1 and clears the bit.
    entry->flags = (entry->flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return (BOOL)old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    dlg::Menu* m = dlg::FindMenu(menu);
    dlg::MenuItem* entry = m ? dlg::FindItem(*m, item, flags) : nullptr;
    // A missing item answers all bits set, so compare with -1 before testing single flags.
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
    // A separator answers 0, a bad position or menu -1.
    return (entry.flags & MF_SEPARATOR) ? 0 : entry.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    dlg::Menu* m = dlg::FindMenu(menu);
    dlg::MenuItem* entry = m ? dlg::FindItem(*m, item, flags) : nullptr;
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (!entry) return 0;
    // Room is kept for the terminator, which string::copy doesn't write. With size 5, "Sy&mbol"
    // becomes "Sy&m" and the answer is 4.
    int count = std::min((int)entry->text.size(), size - 1);
    entry->text.copy(buffer, count);
    buffer[count] = '\0';
    return count;
}
