// The window table, creating windows and destroying them.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core.h"

namespace user {
namespace {

// Handles 0 and 1 mean "none" and HWND_BOTTOM; 0xFFFE and 0xFFFF are
// HWND_NOTOPMOST and HWND_TOPMOST.  A handle is not given out again until
// the counter has gone round, so a stale handle stays refused a long time.
constexpr HWND kFirstHandle = 2;
// The last handle given out: TakeHandle wraps back to kFirstHandle after it, which keeps ordinary
// handles clear of the special values above.
constexpr HWND kLastHandle = 0xFFF0;

// The map owns each Window through a unique_ptr, so a Window keeps its address when the map
// rehashes. The raw pointers kept here and handed out by Find therefore stay good until the entry
// is erased.
struct Table {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    HWND next = kFirstHandle;
    HWND desktop = 0;
    // The window found last (most lookups ask for the same few windows
    // again), and the desktop; forgotten whenever the table changes.
    HWND lastHandle = 0;
    Window* last = nullptr;
    Window* desktopWindow = nullptr;

    // Must accompany every insertion into and removal from the map. After an erase, last would
    // point at a freed Window, and Find would return it without looking at the map. desktopWindow
    // is not touched here; whoever removes the desktop clears it.
    void Changed() {
        lastHandle = 0;
        last = nullptr;
    }
};

// Made out of line, so that every lookup's fast path is a few instructions.
Table* theTable = nullptr;

// The table is created on first use and then kept: DestroyAllWindows empties it but does not
// delete it.
[[gnu::noinline, gnu::cold]] Table& MakeTable() {
    theTable = new Table;
    return *theTable;
}

inline Table& TheTable() { return theTable ? *theTable : MakeTable(); }

// Takes the next handle that is not in the map and moves the counter past it, going from 0xFFF0
// back to 2. There are 65520 tries for 65519 possible handles, so 0 comes back only when all are
// in use. Nothing is reserved until the caller stores a window under the handle.
HWND TakeHandle() {
    Table& t = TheTable();
    for (int tries = 0; tries < int(kLastHandle); ++tries) {
        HWND h = t.next;
        t.next = (t.next >= kLastHandle) ? kFirstHandle : HWND(t.next + 1);
        if (!t.windows.count(h)) return h;
    }
    return 0;
}

// The parent's list holds handles, so a window has to leave it before its entry is erased;
// otherwise the list would keep a handle that no longer resolves.
void Unlink(Window& w) {
    if (Window* p = Find(w.parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    }
}

LRESULT Send(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(h, message, wParam, lParam);
}

// WM_DESTROY reaches a window before its children, WM_NCDESTROY after them.
void DestroyTree(HWND h) {
    if (!Find(h)) return;
    Send(h, WM_DESTROY, 0, 0);
    // The window procedure may have destroyed the window while handling the message, so the
    // pointer is fetched again after a send, not kept across it.
    Window* w = Find(h);
    if (!w) return;
    // A copy, because each child takes itself out of w->children through Unlink while the loop
    // runs.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        // Marked before its messages go out, so a child whose procedure calls DestroyWindow on
        // itself gets TRUE at once and no second teardown starts.
        if (Window* cw = Find(c)) cw->destroying = true;
        DestroyTree(c);
    }
    Send(h, WM_NCDESTROY, 0, 0);
    // These run after WM_NCDESTROY, the last message sent from here, so that they also cover what
    // the procedure started while handling it.
    KillTimersOf(h);
    DropMessagesFor(h);
    ForgetWindowDCs(h);
    ForgetCaptureOf(h);
    w = Find(h);
    if (!w) return;
    Unlink(*w);
    if (w->cls) --w->cls->windows;
    Table& t = TheTable();
    // The cached pointer has to go before the erase frees the Window it may point at.
    t.Changed();
    if (h == t.desktop) t.desktopWindow = nullptr;
    t.windows.erase(h);
}

}  // namespace

// Handle 0 is refused first, because lastHandle is 0 while nothing is cached. Only hits are
// cached. The pointer returned is borrowed: it is good until that window is destroyed, which a
// sent message may bring about.
Window* Find(HWND handle) {
    if (handle == 0) return nullptr;
    Table& t = TheTable();
    if (handle == t.lastHandle) return t.last;
    auto it = t.windows.find(handle);
    if (it == t.windows.end()) return nullptr;
    t.lastHandle = handle;
    t.last = it->second.get();
    return t.last;
}

Window* Desktop() { return TheTable().desktopWindow; }

// A snapshot in no particular order. A caller may destroy windows while walking it, as long as it
// looks each handle up again.
std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    for (auto& [h, w] : TheTable().windows) out.push_back(h);
    return out;
}

int LiveWindowCount() {
    int n = 0;
    for (auto& [h, w] : TheTable().windows)
        if (!w->desktop) ++n;
    return n;
}

bool IsTopLevel(const Window& w) { return !w.desktop && w.parent == TheTable().desktop; }

// Climbs the parent links to the window directly under the desktop. Null, the desktop itself and a
// chain that breaks off all give null.
Window* TopLevelOf(Window* w) {
    while (w && !w->desktop && !IsTopLevel(*w)) w = Find(w->parent);
    return w && !w->desktop ? w : nullptr;
}

// WS_VISIBLE must be set on the window and on every ancestor below the desktop. A visible button
// in a hidden dialog gives false, and so does a chain that does not reach the desktop.
bool IsVisibleOnScreen(const Window& w) {
    const Window* c = &w;
    while (c && !c->desktop) {
        if (!(c->style & WS_VISIBLE)) return false;
        c = Find(c->parent);
    }
    return c != nullptr;
}

// A window counts as its own descendant. The walk stops before the desktop, so the desktop as
// ancestor gives false.
bool IsDescendant(HWND ancestor, HWND window) {
    for (Window* w = Find(window); w && !w->desktop; w = Find(w->parent))
        if (w->handle == ancestor) return true;
    return false;
}

HWND CreateDesktopWindow(WindowClass* cls, int width, int height) {
    Table& t = TheTable();
    HWND h = TakeHandle();
    auto w = std::make_unique<Window>();
    w->handle = h;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    // Window and client area coincide and start at 0,0, so positions relative to the desktop are
    // screen positions.
    w->window = w->client = RECT{0, 0, width, height};
    w->desktop = true;
    ++cls->windows;
    t.Changed();
    t.desktopWindow = w.get();
    t.windows[h] = std::move(w);
    t.desktop = h;
    return h;
}

void DestroyAllWindows() {
    Table& t = TheTable();
    if (Window* d = Desktop()) {
        // A copy again: DestroyWindow unlinks each window from the desktop's own list.
        std::vector<HWND> tops = d->children;
        for (HWND h : tops) DestroyWindow(h);
    }
    // What is still in the map, the desktop included, is dropped without messages; only the class
    // counts are put right first.
    for (auto& [h, w] : t.windows)
        if (w->cls) --w->cls->windows;
    t.Changed();
    t.desktopWindow = nullptr;
    t.windows.clear();
    t.desktop = 0;
    t.next = kFirstHandle;
}

}  // namespace user

using user::Find;
using user::Window;

namespace {

// Where a window goes when CW_USEDEFAULT leaves it to the system: an
// overlapped window at the top left, three quarters of the screen; any other
// at (0, 0), of no size.
void DefaultPlace(DWORD style, int& x, int& y, int& width, int& height) {
    const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = overlapped ? user::ScreenWidth() * 3 / 4 : 0;
        height = overlapped ? user::ScreenHeight() * 3 / 4 : 0;
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;
}

// The window's record, not yet in the table: hidden (WS_VISIBLE is shown
// after creation), a child with its id, a top-level window with its menu
// and owner (the top-level window of the parent given).
std::unique_ptr<Window> NewWindow(HWND h, user::WindowClass& cls, DWORD exStyle, DWORD style, Window* parentWindow,
                                  HMENU menu, HINSTANCE instance) {
    auto w = std::make_unique<Window>();
    w->handle = h;
    w->cls = &cls;
    w->proc = cls.proc;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(size_t(cls.wndExtra), 0);
    w->style = style & ~DWORD(WS_VISIBLE);
    if (style & WS_CHILD) {
        w->parent = parentWindow->handle;
        w->id = WORD(menu);
    } else {
        w->parent = user::Desktop()->handle;
        w->menu = menu;
        if (parentWindow) {
            Window* top = user::TopLevelOf(parentWindow);
            w->owner = top ? top->handle : 0;
        }
    }
    return w;
}

// Into the table and the z-order: children below their siblings (creation
// order is tab order), top-level windows at the top of their band.
void Insert(std::unique_ptr<Window> owned, Window* parentWindow) {
    const HWND h = owned->handle;
    const bool child = (owned->style & WS_CHILD) != 0;
    ++owned->cls->windows;
    user::TheTable().Changed();
    user::TheTable().windows[h] = std::move(owned);
    if (child) {
        parentWindow->children.push_back(h);
    } else {
        user::Desktop()->children.push_back(h);
        user::PlaceTopLevel(*Find(h), 0);
    }
}

// The messages of creation, in the platform's order: WM_GETMINMAXINFO (an
// overlapped window), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
// WM_MOVE.  False when the window refused or went meanwhile (it is gone
// then).  (originX, originY): the parent's client area on the screen.
bool SendCreation(HWND h, CREATESTRUCT& cs, int originX, int originY) {
    auto fail = [&] {
        if (Find(h)) DestroyWindow(h);
        return false;
    };
    if (!(cs.style & (WS_CHILD | WS_POPUP))) {
        MINMAXINFO info{};
        info.ptMaxSize = POINT{user::ScreenWidth(), user::ScreenHeight()};
        info.ptMaxPosition = POINT{0, 0};
        info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        info.ptMaxTrackSize = info.ptMaxSize;
        SendMessage(h, WM_GETMINMAXINFO, 0, LPARAM(&info));
        if (!Find(h)) return false;
    }
    if (!SendMessage(h, WM_NCCREATE, 0, LPARAM(&cs))) return fail();
    Window* p = Find(h);
    if (!p) return false;
    // The window rectangle in the parent's client coordinates becomes the client's.
    RECT r = user::Rect(p->window).translated(-originX, -originY);
    SendMessage(h, WM_NCCALCSIZE, FALSE, LPARAM(&r));
    if (!(p = Find(h))) return false;
    p->client = user::Rect(r).translated(originX, originY);
    if (SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) return fail();
    if (!(p = Find(h))) return false;
    int cw = p->client.right - p->client.left, ch = p->client.bottom - p->client.top;
    SendMessage(h, WM_SIZE, 0, MAKELPARAM(cw, ch));
    if (!(p = Find(h))) return false;
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(p->client.left - originX, p->client.top - originY));
    return Find(h) != nullptr;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    user::WindowClass* cls = user::FindClass(className, instance);
    if (!cls || !user::Desktop()) return 0;
    const bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = Find(parent);
    if ((child || parent) && !parentWindow) return 0;

    HWND h = user::TakeHandle();
    if (!h) return 0;
    // Overlapped windows always have a caption and a border.
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    std::unique_ptr<Window> w = NewWindow(h, *cls, exStyle, style, parentWindow, menu, instance);
    DefaultPlace(style, x, y, width, height);
    const int originX = child ? parentWindow->client.left : 0, originY = child ? parentWindow->client.top : 0;
    w->window = RECT{originX + x, originY + y, originX + x + width, originY + y + height};
    w->client = user::ClientFromWindow(*w, w->window);
    Insert(std::move(w), parentWindow);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (!SendCreation(h, cs, originX, originY)) return 0;

    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return Find(h) ? h : 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND handle) {
    Window* w = Find(handle);
    if (!w || w->desktop) return FALSE;
    if (w->destroying && !user::IsTopLevel(*w)) return TRUE;
    w->destroying = true;

    // Owned windows go first, each completely.
    if (user::IsTopLevel(*w)) {
        // Works on a snapshot, because each nested call removes windows from the table, possibly
        // some that are still to come.
        for (HWND other : user::AllWindows()) {
            Window* o = Find(other);
            if (o && o->owner == handle && user::IsTopLevel(*o)) DestroyWindow(other);
        }
    }
    if (!(w = Find(handle))) return TRUE;

    // Hide it: what it covered shows again, activation and focus move on.
    if (w->style & WS_VISIBLE) {
        RECT old = w->window;
        // Asked before the bit is cleared; afterwards the answer would be false in every case.
        bool wasShown = user::IsVisibleOnScreen(*w);
        w->style &= ~DWORD(WS_VISIBLE);
        if (wasShown) user::ExposeScreen(old, handle);
    }
    user::RefreshDCClips();
    if ((w = Find(handle)) && user::IsTopLevel(*w) && user::ActiveWindow() == handle)
        user::ActivateNextFrom(handle);
    if (user::IsDescendant(handle, user::FocusWindow())) user::DropFocusFrom(handle);

    user::DestroyTree(handle);
    user::RefreshDCClips();
    return TRUE;
}
