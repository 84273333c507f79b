// Menus on the screen: the system menu and the menu bar, run by one modal
// menu loop (MSGF_MENU).  The system-menu box and the bar's items form one
// row that Left and Right go along; each of them may drop its popup down
// beneath it, in which Up, Down, the items' letters and the mouse choose.
// The window hears of it all as the platform tells it: WM_INITMENU once,
// WM_INITMENUPOPUP before a popup shows, WM_MENUSELECT for every item lit
// and once more at the end, WM_MENUCHAR for a letter no item has, then
// WM_COMMAND (or WM_SYSCOMMAND) for the item chosen.
#include "menu_internal.h"

namespace dlg {
namespace {

constexpr int kFrame = 1;

// One place on the row: the system-menu box or an item of the bar.
struct Entry {
    bool system = false;
    int index = -1;   // the bar's item
    RECT rect{};      // screen; empty for the system-menu box
};

struct Popup {
    HWND window = 0;
    HMENU handle = 0;   // 0 for a system menu without a copy of its own
    Menu menu;
    std::vector<RECT> rows;   // client coordinates of the popup
    int selected = -1;
};

struct Track {
    HWND window = 0;
    HMENU bar = 0;
    std::vector<Entry> entries;
    int at = -1;              // the entry lit
    Popup popup;              // dropped down while popup.window is not 0
    bool done = false;
    UINT chosen = 0;
    bool chosenSystem = false;
    bool altAlone = false;    // Alt is down and no other key came with it
    bool f10 = false;         // F10 is down and no other key came with it
    bool pressOpened = false; // the button that is down dropped the popup
    bool openedByPress = false; // a press dropped the system menu
    DWORD openedAt = 0;       // at this time
};

Track* g_track = nullptr;

void SplitText(const std::string& text, std::string& label, std::string& key) {
    size_t tab = text.find('\t');
    label = text.substr(0, tab);
    key = tab == std::string::npos ? "" : text.substr(tab + 1);
}

const MenuItem* BarItem(const Track& track, int index) {
    Menu* bar = FindMenu(track.bar);
    return bar && index >= 0 && index < (int)bar->items.size() ? &bar->items[index] : nullptr;
}

HMENU SystemHandle(const Track& track) { return SystemMenuCopy(track.window); }

// ---- The popup --------------------------------------------------------------

// Rows top to bottom; the width fits the longest label and key.
SIZE LayOut(Popup& popup) {
    MenuFont m = MenuFontMetrics();
    int rowHeight = m.height + 2;
    int labelWidth = 0, keyWidth = 0;
    for (const MenuItem& item : popup.menu.items) {
        std::string label, key;
        SplitText(item.text, label, key);
        labelWidth = std::max(labelWidth, MenuTextWidth(label, 0));
        keyWidth = std::max(keyWidth, MenuTextWidth(key, DT_NOPREFIX));
    }
    int width = 2 * kFrame + m.charWidth * 2 + labelWidth + (keyWidth ? m.charWidth * 3 + keyWidth : 0) +
                m.charWidth * 2;
    int y = kFrame;
    popup.rows.clear();
    for (const MenuItem& item : popup.menu.items) {
        int h = (item.flags & MF_SEPARATOR) ? rowHeight / 2 : rowHeight;
        popup.rows.push_back(RECT{kFrame, y, width - kFrame, y + h});
        y += h;
    }
    return SIZE{width, y + kFrame};
}

// The check mark of a checked item, in the margin before its text.
void PaintCheck(HDC dc, const RECT& row, int margin, HBRUSH brush) {
    int x = row.left + (margin - 7) / 2, y = (row.top + row.bottom) / 2 - 1;
    const int down[7] = {0, 1, 2, 1, 0, -1, -2};   // the tick, column by column: down, then up
    for (int i = 0; i < 7; ++i) {
        RECT bit{x + i, y + down[i], x + i + 1, y + down[i] + 2};
        FillRect(dc, &bit, brush);
    }
}

void PaintPopup(HWND window, HDC dc, const Popup& popup) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, SysColorBrush(COLOR_MENU));
    FrameRect(dc, &client, SysColorBrush(COLOR_WINDOWFRAME));
    MenuFont m = MenuFontMetrics();
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < popup.menu.items.size(); ++i) {
        const MenuItem& item = popup.menu.items[i];
        RECT row = popup.rows[i];
        if (item.flags & MF_SEPARATOR) {
            int mid = (row.top + row.bottom) / 2;
            RECT line{row.left, mid, row.right, mid + 1};
            FillRect(dc, &line, SysColorBrush(COLOR_MENUTEXT));
            continue;
        }
        bool selected = (int)i == popup.selected;
        if (selected) FillRect(dc, &row, SysColorBrush(COLOR_HIGHLIGHT));
        int colour = (item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                     : selected                                ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(colour));
        if (item.flags & MF_CHECKED) PaintCheck(dc, row, m.charWidth * 2, SysColorBrush(colour));
        std::string label, key;
        SplitText(item.text, label, key);
        RECT text = row;
        text.left += m.charWidth * 2;
        text.right -= m.charWidth * 2;
        DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!key.empty()) DrawText(dc, key.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

UINT SystemFlag(const Track& track) { return track.entries[track.at].system ? MF_SYSMENU : 0; }

void SelectRow(Track& track, int index, bool mouse) {
    Popup& popup = track.popup;
    if (popup.selected == index) return;
    popup.selected = index;
    InvalidateRect(popup.window, nullptr, FALSE);
    if (index < 0) return;
    const MenuItem& item = popup.menu.items[index];
    UINT flags = (item.flags & ~(UINT)MF_SEPARATOR) | MF_HILITE | SystemFlag(track) | (mouse ? MF_MOUSESELECT : 0);
    SendMessage(track.window, WM_MENUSELECT, item.id, MAKELPARAM(flags, popup.handle));
}

void Step(Track& track, int direction) {
    const Popup& popup = track.popup;
    int count = (int)popup.menu.items.size();
    int at = popup.selected;
    for (int i = 0; i < count; ++i) {
        at = ((at < 0 ? (direction > 0 ? -1 : 0) : at) + direction + count) % count;
        if (!(popup.menu.items[at].flags & MF_SEPARATOR)) {
            SelectRow(track, at, false);
            return;
        }
    }
}

void ClosePopup(Track& track) {
    if (track.popup.window) DestroyWindow(track.popup.window);
    track.popup = Popup{};
}

// Drops the lit entry's popup down beneath it (the system menu beneath the
// caption).  A grey item of the bar drops nothing.
void OpenPopup(Track& track, bool selectFirst) {
    const Entry& entry = track.entries[track.at];
    Popup popup;
    POINT at{0, 0};
    if (entry.system) {
        popup.handle = SystemHandle(track);
        SendMessage(track.window, WM_INITMENUPOPUP, popup.handle, MAKELPARAM(0, TRUE));
        popup.menu = SystemMenuToTrack(track.window);
        RECT bar;
        if (user::MenuBarRect(track.window, &bar)) at = POINT{bar.left, bar.top};
        else ClientToScreen(track.window, &at);
    } else {
        const MenuItem* item = BarItem(track, entry.index);
        if (!item || !(item->flags & MF_POPUP) || !Choosable(*item)) return;
        popup.handle = HMENU(item->id);
        SendMessage(track.window, WM_INITMENUPOPUP, popup.handle, MAKELPARAM(entry.index, FALSE));
        Menu* menu = FindMenu(popup.handle);
        if (!menu || !IsWindow(track.window)) return;
        popup.menu = *menu;
        at = POINT{entry.rect.left, entry.rect.bottom};
    }
    if (popup.menu.items.empty()) return;
    SIZE size = LayOut(popup);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    at.x = std::max(0, std::min((int)at.x, screenWidth - (int)size.cx));
    at.y = std::max(0, std::min((int)at.y, screenHeight - (int)size.cy));
    popup.window = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                  track.window, 0, 0, nullptr);
    if (!popup.window) return;
    track.popup = popup;
    if (selectFirst) Step(track, +1);
    ShowWindow(track.popup.window, SW_SHOWNOACTIVATE);
    UpdateWindow(track.popup.window);
}

// ---- The row -----------------------------------------------------------------

// Lights an entry of the row (its popup dropped down or not).
void SelectEntry(Track& track, int index, bool drop, bool selectFirst, bool mouse) {
    if (index < 0 || index >= (int)track.entries.size()) return;
    bool same = index == track.at;
    if (!same || !drop) ClosePopup(track);
    if (!same) {
        track.at = index;
        const Entry& entry = track.entries[index];
        HMENU menu = entry.system ? SystemHandle(track) : track.bar;
        UINT id = entry.system ? UINT(SystemHandle(track)) : 0;
        UINT flags = MF_HILITE | (mouse ? MF_MOUSESELECT : 0);
        if (entry.system) {
            flags |= MF_POPUP | MF_SYSMENU;
        } else if (const MenuItem* item = BarItem(track, entry.index)) {
            flags |= item->flags & ~(UINT)MF_SEPARATOR;
            id = item->id;
        }
        SendMessage(track.window, WM_MENUSELECT, id, MAKELPARAM(flags, menu));
        if (track.bar) DrawMenuBar(track.window);
    }
    if (drop && !track.popup.window && IsWindow(track.window)) OpenPopup(track, selectFirst);
}

void Choose(Track& track, UINT id) {
    track.chosen = id;
    track.chosenSystem = track.entries[track.at].system;
    track.done = true;
}

// A grey item can be pointed at but not chosen; nor can a popup within a popup.
void ChooseRow(Track& track, int index) {
    const Popup& popup = track.popup;
    if (index < 0 || index >= (int)popup.menu.items.size()) return;
    const MenuItem& item = popup.menu.items[index];
    if (!Choosable(item) || (item.flags & MF_POPUP)) return;
    Choose(track, item.id);
}

// Enter or a click on an entry: a bar item without a popup is a command.
void ChooseEntry(Track& track, bool mouse) {
    const Entry& entry = track.entries[track.at];
    const MenuItem* item = entry.system ? nullptr : BarItem(track, entry.index);
    if (item && !(item->flags & MF_POPUP)) {
        if (Choosable(*item)) Choose(track, item->id);
        return;
    }
    if (!track.popup.window) OpenPopup(track, !mouse);
}

char Upper(char typed) {
    char wanted[2] = {typed, 0};
    AnsiUpperBuff(wanted, 1);
    return wanted[0];
}

// A grey item's letter is passed over, as the item itself cannot be chosen.
bool PopupMnemonic(Track& track, char typed) {
    const Popup& popup = track.popup;
    for (size_t i = 0; i < popup.menu.items.size(); ++i) {
        const MenuItem& item = popup.menu.items[i];
        if (Choosable(item) && MnemonicOf(item.text.c_str()) == Upper(typed)) {
            SelectRow(track, (int)i, false);
            ChooseRow(track, (int)i);
            return true;
        }
    }
    return false;
}

// The entry of an item's letter on the row (Space: the system menu), -1 if none.
int EntryOfLetter(const Track& track, char typed) {
    for (size_t i = 0; i < track.entries.size(); ++i) {
        const Entry& entry = track.entries[i];
        if (entry.system) {
            if (typed == ' ') return (int)i;
            continue;
        }
        const MenuItem* item = BarItem(track, entry.index);
        if (item && Choosable(*item) && MnemonicOf(item->text.c_str()) == Upper(typed)) return (int)i;
    }
    return -1;
}

// The entry under a screen point, -1 if none.
int EntryAt(const Track& track, POINT screen) {
    for (size_t i = 0; i < track.entries.size(); ++i) {
        const Entry& entry = track.entries[i];
        if (entry.system ? SendMessage(track.window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTSYSMENU
                         : PtInRect(&entry.rect, screen) != 0)
            return (int)i;
    }
    return -1;
}

int RowAtScreen(const Track& track, POINT screen) {
    POINT p = screen;
    ScreenToClient(track.popup.window, &p);
    for (size_t i = 0; i < track.popup.rows.size(); ++i)
        if (PtInRect(&track.popup.rows[i], p) && !(track.popup.menu.items[i].flags & MF_SEPARATOR)) return (int)i;
    return -1;
}

bool InsidePopup(const Track& track, POINT screen) {
    if (!track.popup.window) return false;
    RECT r;
    GetWindowRect(track.popup.window, &r);
    return PtInRect(&r, screen) != 0;
}

void Along(Track& track, int direction) {
    int count = (int)track.entries.size();
    if (count < 2) return;
    bool dropped = track.popup.window != 0;
    SelectEntry(track, (track.at + direction + count) % count, dropped, true, false);
}

bool Key(Track& track, MSG& message) {
    // Alt, or F10, pressed and released alone leaves the menu; Alt held with
    // a letter (Alt+S) chooses as the letter does without it.
    if (message.wParam == VK_MENU || message.wParam == VK_F10) {
        if (!(message.lParam & (1L << 30))) (message.wParam == VK_MENU ? track.altAlone : track.f10) = true;
        return true;
    }
    track.altAlone = track.f10 = false;
    bool dropped = track.popup.window != 0;
    switch (message.wParam) {
    case VK_UP:
    case VK_DOWN:
        if (dropped) Step(track, message.wParam == VK_UP ? -1 : +1);
        else ChooseEntry(track, false);
        break;
    case VK_LEFT: Along(track, -1); break;
    case VK_RIGHT: Along(track, +1); break;
    case VK_RETURN:
        if (dropped) ChooseRow(track, track.popup.selected);
        else ChooseEntry(track, false);
        break;
    case VK_ESCAPE:
        // Out of a popup of the bar back onto the bar; out of the bar altogether.
        if (dropped && track.bar) ClosePopup(track);
        else track.done = true;
        break;
    // The loop takes the key before the translation, so the menu makes
    // the character of an item's letter itself.
    default: TranslateMessage(&message); break;
    }
    return true;
}

// The entry of the bar's item at that position, -1 if none.
int EntryOfItem(const Track& track, int index) {
    for (size_t i = 0; i < track.entries.size(); ++i)
        if (!track.entries[i].system && track.entries[i].index == index) return (int)i;
    return -1;
}

// A letter no item has: the window may answer for it (WM_MENUCHAR), with an
// item of the menu to choose (2), by closing the menu (1), or not (0, a beep).
void UnknownLetter(Track& track, char typed) {
    bool dropped = track.popup.window != 0;
    UINT flags = dropped ? MF_POPUP | SystemFlag(track) : 0;
    LRESULT answer = SendMessage(track.window, WM_MENUCHAR, BYTE(typed),
                                 MAKELPARAM(flags, dropped ? track.popup.handle : track.bar));
    int index = LOWORD(answer);
    switch (HIWORD(answer)) {
    case 1: track.done = true; break;
    case 2:
        if (dropped) {
            if (index < (int)track.popup.menu.items.size()) SelectRow(track, index, false), ChooseRow(track, index);
        } else if (int entry = EntryOfItem(track, index); entry >= 0) {
            SelectEntry(track, entry, true, true, false);
            ChooseEntry(track, false);
        }
        break;
    default: MessageBeep(0); break;
    }
}

void Character(Track& track, char typed) {
    if (track.popup.window && typed != ' ') {
        if (!PopupMnemonic(track, typed)) UnknownLetter(track, typed);
        return;
    }
    int entry = EntryOfLetter(track, typed);
    if (entry < 0) {
        UnknownLetter(track, typed);
        return;
    }
    SelectEntry(track, entry, true, true, false);
    ChooseEntry(track, false);
}

void Press(Track& track, const MSG& message, POINT cursor) {
    if (InsidePopup(track, cursor)) {
        SelectRow(track, RowAtScreen(track, cursor), true);
        return;
    }
    int entry = EntryAt(track, cursor);
    if (entry < 0) {
        track.done = true;   // a press outside closes the menu, and is spent
        return;
    }
    if (entry == track.at && track.popup.window) {
        // A second press on the system-menu box soon after the first is a
        // double click: it closes the window.
        if (track.entries[entry].system && track.openedByPress && message.time - track.openedAt <= user::kDoubleClickTime) {
            for (const MenuItem& item : track.popup.menu.items)
                if (item.id == SC_CLOSE && Choosable(item) && !(item.flags & MF_SEPARATOR)) Choose(track, SC_CLOSE);
        }
        track.done = true;   // a press on the open entry folds it up
        return;
    }
    SelectEntry(track, entry, true, false, true);
    track.pressOpened = true;
}

void Release(Track& track, POINT cursor) {
    bool pressOpened = track.pressOpened;
    track.pressOpened = false;
    if (InsidePopup(track, cursor)) {
        ChooseRow(track, RowAtScreen(track, cursor));
        return;
    }
    int entry = EntryAt(track, cursor);
    if (entry >= 0 && entry == track.at) {
        if (!track.popup.window) ChooseEntry(track, true);
        return;   // the popup stays down, nothing lit in it
    }
    if (pressOpened) track.done = true;   // dragged off the menu and let go
}

// Every key and mouse message belongs to the menu while it is up; the
// rest (timers, painting) goes on as usual.
bool MenuMessage(Track& track, MSG& message) {
    POINT cursor;
    GetCursorPos(&cursor);
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return Key(track, message);
    case WM_CHAR:
    case WM_SYSCHAR:
        if ((BYTE)message.wParam >= ' ') Character(track, (char)message.wParam);
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if ((message.wParam == VK_MENU && track.altAlone) || (message.wParam == VK_F10 && track.f10))
            track.done = true;
        return true;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return true;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (InsidePopup(track, cursor)) {
            SelectRow(track, RowAtScreen(track, cursor), true);
        } else if (GetKeyState(VK_LBUTTON) < 0) {
            // Dragged along the bar, the popups follow.
            int entry = EntryAt(track, cursor);
            if (entry >= 0 && entry != track.at) SelectEntry(track, entry, true, false, true);
        }
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        Press(track, message, cursor);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
        Release(track, cursor);
        return true;
    default:
        return false;
    }
}

// The system-menu box first (when the window has one), then the bar's items.
bool Begin(Track& track, HWND window) {
    if (!window || !IsWindow(window) || g_track) return false;
    track.window = window;
    track.bar = GetMenu(window);
    if (GetWindowLong(window, GWL_STYLE) & WS_SYSMENU) track.entries.push_back(Entry{true, -1, {}});
    RECT bar;
    if (Menu* menu = FindMenu(track.bar); menu && user::MenuBarRect(window, &bar)) {
        std::vector<RECT> rects = LayOutBar(*menu, bar.right - bar.left);
        for (size_t i = 0; i < rects.size(); ++i) {
            RECT r = rects[i];
            OffsetRect(&r, bar.left, bar.top);
            track.entries.push_back(Entry{false, (int)i, r});
        }
    } else {
        track.bar = 0;
    }
    if (track.entries.empty()) return false;
    // From here on Run ends what Begin began.
    g_track = &track;
    SetCapture(window);
    SendMessage(window, WM_INITMENU, track.bar ? track.bar : SystemHandle(track), 0);
    if (!IsWindow(window)) track.done = true;
    return true;
}

void Run(Track& track) {
    if (IsWindow(track.window) && !track.done)
        user::RunModalLoop(
            MSGF_MENU, [&track](MSG& message) { return MenuMessage(track, message); },
            [&track] { return track.done || !IsWindow(track.window); });
    HWND window = track.window;
    ClosePopup(track);
    g_track = nullptr;
    if (GetCapture() == window) ReleaseCapture();
    if (!IsWindow(window)) return;
    if (track.bar) DrawMenuBar(window);
    SendMessage(window, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    if (track.chosen && IsWindow(window))
        SendMessage(window, track.chosenSystem ? WM_SYSCOMMAND : WM_COMMAND, track.chosen, 0);
}

int SystemEntry(const Track& track) {
    for (size_t i = 0; i < track.entries.size(); ++i)
        if (track.entries[i].system) return (int)i;
    return -1;
}

}  // namespace

int TrackedBarItem(HWND window) {
    if (!g_track || g_track->window != window || g_track->at < 0) return -1;
    const Entry& entry = g_track->entries[g_track->at];
    return entry.system ? -1 : entry.index;
}

LRESULT CALLBACK MenuPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc && g_track && g_track->popup.window == window) PaintPopup(window, dc, g_track->popup);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace dlg

namespace user {

// Opened from the keyboard, the first item is lit; by the mouse, none.
void TrackSystemMenu(HWND window) {
    if (!window || !IsWindow(window) || (GetWindowLong(window, GWL_STYLE) & WS_SYSMENU) == 0) return;
    dlg::Track track;
    if (!dlg::Begin(track, window)) return;
    bool mouse = GetKeyState(VK_LBUTTON) < 0;
    if (!track.done) dlg::SelectEntry(track, dlg::SystemEntry(track), true, !mouse, mouse);
    if (mouse) {
        track.pressOpened = track.openedByPress = true;
        track.openedAt = DWORD(GetMessageTime());
    }
    dlg::Run(track);
}

void TrackMenuBarKey(HWND window, char letter) {
    dlg::Track track;
    if (!GetMenu(window) || !dlg::Begin(track, window)) return;
    if (track.done || !track.bar) {
        track.done = true;
    } else if (letter) {
        int entry = dlg::EntryOfLetter(track, letter);
        if (entry < 0) {
            dlg::UnknownLetter(track, letter);
            if (track.at < 0) track.done = true;
        } else {
            dlg::SelectEntry(track, entry, true, true, false);
            dlg::ChooseEntry(track, false);
        }
    } else {
        int first = dlg::SystemEntry(track) == 0 && track.entries.size() > 1 ? 1 : 0;
        dlg::SelectEntry(track, first, false, false, false);
    }
    dlg::Run(track);
}

void TrackMenuBarMouse(HWND window, POINT screen) {
    dlg::Track track;
    if (!dlg::Begin(track, window)) return;
    if (track.done || !track.bar || dlg::EntryAt(track, screen) < 0) track.done = true;
    else dlg::Press(track, MSG{}, screen);
    dlg::Run(track);
}

}  // namespace user
