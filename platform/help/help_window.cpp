// The help window, as the platform's help program shows a topic: a
// top-level window with the help program's menu bar, its button bar
// (Inhalt, Suchen, Zurück, Bisher) and beneath it the topic on white, its
// heading in a larger bold face over its paragraphs, with a vertical scroll
// bar when the topic is longer than the window.  What the help program does
// that this engine has nothing for (files, printing, bookmarks, notes, a
// keyword search, the list of topics seen) is shown grey.
#include <algorithm>

#include "help_internal.h"

namespace help {
namespace {

using dlg::MnemonicOf;
using dlg::SysColorBrush;

constexpr char kHelpClass[] = "MS_WINHELP";
constexpr char kHelpTopicClass[] = "MS_WINTOPIC";

// The menu's commands and the buttons' ids.
enum : UINT {
    kOpen = 0x100, kPrint, kPrintSetup, kExit,
    kCopy, kAnnotate,
    kBookmark,
    kHelpOnHelp, kOnTop, kAbout,
    kContents = 0x180, kSearch, kBack, kHistory,
};

constexpr int kBarHeight = 30;     // the button bar, above the topic's top line
constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 4;
constexpr int kMargin = 8;         // around the topic's text
constexpr int kHeadingGap = 8;     // beneath the heading
constexpr int kParagraphGap = 6;   // beneath each paragraph

struct Shown {
    HWND window = 0;
    HWND topicWindow = 0;
    HWND buttons[4] = {};
    HelpFile file;
    HelpTopic topic;
    std::vector<HelpTopic> back;   // the topics left by Inhalt, for Zurück
    bool onTop = false;
    bool sizing = false;
};

Shown g_help;

const struct {
    UINT id;
    const char* text;
} kButtons[4] = {
    {kContents, "&Inhalt"}, {kSearch, "&Suchen"}, {kBack, "&Zur\xFC" "ck"}, {kHistory, "&Bisher"},
};

// ---- The menu bar -------------------------------------------------------------

struct MenuEntry {
    UINT flags;
    UINT id;
    const char* text;
};

HMENU Popup(std::initializer_list<MenuEntry> entries) {
    HMENU menu = CreatePopupMenu();
    for (const MenuEntry& e : entries) AppendMenu(menu, e.flags, e.id, e.text);
    return menu;
}

HMENU MakeMenuBar() {
    HMENU bar = CreateMenu();
    if (!bar) return 0;
    AppendMenu(bar, MF_POPUP, UINT(Popup({{MF_GRAYED, kOpen, "\xD6&" "ffnen..."},
                                          {MF_GRAYED, kPrint, "Thema &drucken"},
                                          {MF_GRAYED, kPrintSetup, "Drucker&einrichtung..."},
                                          {MF_SEPARATOR, 0, nullptr},
                                          {MF_STRING, kExit, "&Beenden"}})),
               "&Datei");
    AppendMenu(bar, MF_POPUP, UINT(Popup({{MF_GRAYED, kCopy, "&Kopieren..."}, {MF_GRAYED, kAnnotate, "&Anmerken..."}})),
               "&Bearbeiten");
    AppendMenu(bar, MF_POPUP, UINT(Popup({{MF_GRAYED, kBookmark, "&Definieren..."}})), "&Lesezeichen");
    AppendMenu(bar, MF_POPUP, UINT(Popup({{MF_GRAYED, kHelpOnHelp, "Hilfe &benutzen"},
                                          {MF_STRING, kOnTop, "&Immer im Vordergrund"},
                                          {MF_SEPARATOR, 0, nullptr},
                                          {MF_GRAYED, kAbout, "&Info..."}})),
               "&Hilfe");
    return bar;
}

// ---- The topic ------------------------------------------------------------------

HFONT HeadingFont() {
    return CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

HFONT TextFont() {
    return CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

// The heading and each paragraph at their place in the whole topic, for a
// text `width` pixels wide; with `dc` they are drawn `offset` pixels up.
struct Laid {
    int height = 0;     // of the whole topic
    int lineHeight = 16;
};

Laid LayOutTopic(HDC dc, int width, bool draw, int offset) {
    Laid laid;
    HFONT heading = HeadingFont(), text = TextFont();
    HGDIOBJ old = SelectObject(dc, heading ? heading : GetStockObject(SYSTEM_FONT));
    UINT format = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
    int y = kMargin;
    auto block = [&](const std::string& s) {
        RECT r{kMargin, y - offset, kMargin + std::max(1, width - 2 * kMargin), y - offset};
        DrawText(dc, s.c_str(), -1, &r, format | DT_CALCRECT);
        int h = r.bottom - r.top;
        if (draw) {
            r.right = kMargin + std::max(1, width - 2 * kMargin);
            DrawText(dc, s.c_str(), -1, &r, format);
        }
        return h;
    };
    y += block(g_help.topic.heading) + kHeadingGap;
    SelectObject(dc, text ? text : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) laid.lineHeight = tm.tmHeight;
    for (const std::string& paragraph : g_help.topic.paragraphs) y += block(paragraph) + kParagraphGap;
    laid.height = y - kParagraphGap + kMargin;
    SelectObject(dc, old);
    if (heading) DeleteObject(heading);
    if (text) DeleteObject(text);
    return laid;
}

Laid Measure(HWND topic) {
    RECT client;
    GetClientRect(topic, &client);
    HDC dc = GetDC(topic);
    if (!dc) return Laid{};
    Laid laid = LayOutTopic(dc, client.right, false, 0);
    ReleaseDC(topic, dc);
    return laid;
}

// The scroll bar shows while the topic is longer than the window; its
// position counts lines of text.
void FitScrollBar(HWND topic) {
    RECT client;
    GetClientRect(topic, &client);
    Laid laid = Measure(topic);
    int over = laid.height - client.bottom;
    int lines = over > 0 ? (over + laid.lineHeight - 1) / laid.lineHeight : 0;
    SetScrollRange(topic, SB_VERT, 0, lines, TRUE);
}

int TopicOffset(HWND topic) {
    RECT client;
    GetClientRect(topic, &client);
    Laid laid = Measure(topic);
    int most = std::max(0, laid.height - (int)client.bottom);
    return std::min(most, GetScrollPos(topic, SB_VERT) * laid.lineHeight);
}

void PaintTopic(HWND topic) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(topic, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(topic, &client);
    FillRect(dc, &client, SysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    LayOutTopic(dc, client.right, true, TopicOffset(topic));
    EndPaint(topic, &paint);
}

void Scroll(HWND topic, int code, int thumb) {
    int lo = 0, hi = 0;
    GetScrollRange(topic, SB_VERT, &lo, &hi);
    if (hi <= lo) return;
    RECT client;
    GetClientRect(topic, &client);
    int page = std::max(1, (int)client.bottom / std::max(1, Measure(topic).lineHeight) - 1);
    int pos = GetScrollPos(topic, SB_VERT);
    switch (code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = lo; break;
    case SB_BOTTOM: pos = hi; break;
    default: return;
    }
    pos = std::clamp(pos, lo, hi);
    if (pos == GetScrollPos(topic, SB_VERT)) return;
    SetScrollPos(topic, SB_VERT, pos, TRUE);
    InvalidateRect(topic, nullptr, FALSE);
    UpdateWindow(topic);
}

// ---- The window ------------------------------------------------------------------

void EnableButtons() {
    bool enabled[4] = {!g_help.file.topics.empty(), false, !g_help.back.empty(), false};
    for (int i = 0; i < 4; ++i)
        if (g_help.buttons[i]) EnableWindow(g_help.buttons[i], enabled[i]);
}

void LayOutWindow(HWND window) {
    if (g_help.sizing) return;
    g_help.sizing = true;
    RECT client;
    GetClientRect(window, &client);
    int x = kButtonGap;
    HDC dc = GetDC(window);
    for (int i = 0; i < 4; ++i) {
        if (!g_help.buttons[i]) continue;
        int width = 60;
        if (dc) {
            HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
            RECT r{0, 0, 0, 0};
            DrawText(dc, kButtons[i].text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
            width = std::max(width, int(r.right) + 16);
            SelectObject(dc, old);
        }
        MoveWindow(g_help.buttons[i], x, kButtonTop, width, kButtonHeight, TRUE);
        x += width + kButtonGap;
    }
    if (dc) ReleaseDC(window, dc);
    // The topic's frame lies outside the client area at the sides and the
    // bottom, on the window's own frame; its top line parts it from the bar.
    if (g_help.topicWindow)
        MoveWindow(g_help.topicWindow, -1, kBarHeight, client.right + 2, std::max(0, (int)client.bottom - kBarHeight + 1),
                   TRUE);
    g_help.sizing = false;
    if (g_help.topicWindow) FitScrollBar(g_help.topicWindow);
}

void ShowTopic(const HelpTopic& topic) {
    g_help.topic = topic;
    EnableButtons();
    if (HWND t = g_help.topicWindow) {
        SetScrollPos(t, SB_VERT, 0, FALSE);
        FitScrollBar(t);
        InvalidateRect(t, nullptr, TRUE);
    }
}

void Command(HWND window, UINT id) {
    switch (id) {
    case kExit: DestroyWindow(window); return;
    case kOnTop:
        g_help.onTop = !g_help.onTop;
        CheckMenuItem(GetMenu(window), kOnTop, MF_BYCOMMAND | (g_help.onTop ? MF_CHECKED : MF_UNCHECKED));
        SetWindowPos(window, g_help.onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    case kContents:
        if (g_help.file.topics.empty()) return;
        g_help.back.push_back(g_help.topic);
        ShowTopic(g_help.file.topics.front());
        break;
    case kBack:
        if (g_help.back.empty()) return;
        {
            HelpTopic previous = g_help.back.back();
            g_help.back.pop_back();
            ShowTopic(previous);
        }
        break;
    default: return;
    }
    // The keyboard stays with the help window, not the button clicked.
    SetFocus(window);
}

// The keys of the topic: the arrows, Page Up and Down, Home and End.
int ScrollCodeOfKey(WPARAM vk) {
    switch (vk) {
    case VK_UP: return SB_LINEUP;
    case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}

bool MakeChildren(HWND window) {
    for (int i = 0; i < 4; ++i) {
        g_help.buttons[i] = CreateWindow("BUTTON", kButtons[i].text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                                         window, HMENU(kButtons[i].id), 0, nullptr);
        if (!g_help.buttons[i]) return false;
    }
    g_help.topicWindow = CreateWindow(kHelpTopicClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, 0, 0, 0,
                                      window, 0, 0, nullptr);
    return g_help.topicWindow != 0;
}

}  // namespace

LRESULT CALLBACK HelpTopicProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintTopic(window);
        return 0;
    case WM_SIZE:
        if (!g_help.sizing) FitScrollBar(window);
        return 0;
    case WM_VSCROLL:
        Scroll(window, (int)wParam, (SHORT)LOWORD(lParam));
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK HelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        // The button bar on the window colour; the topic paints itself.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc) {
            RECT bar;
            GetClientRect(window, &bar);
            bar.bottom = std::min((int)bar.bottom, kBarHeight);
            FillRect(dc, &bar, SysColorBrush(COLOR_WINDOW));
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SIZE:
        LayOutWindow(window);
        return 0;
    case WM_COMMAND:
        Command(window, (UINT)wParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            DestroyWindow(window);
            return 0;
        }
        if (int code = ScrollCodeOfKey(wParam); code >= 0 && g_help.topicWindow) {
            SendMessage(g_help.topicWindow, WM_VSCROLL, code, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // A button's letter presses it, as long as it is not grey.
        for (int i = 0; i < 4; ++i)
            if (g_help.buttons[i] && IsWindowEnabled(g_help.buttons[i]) &&
                MnemonicOf(kButtons[i].text) == MnemonicOf((std::string("&") + char(wParam)).c_str())) {
                Command(window, kButtons[i].id);
                return 0;
            }
        return 0;
    case WM_DESTROY:
        if (g_help.window == window) g_help = Shown{};
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND HelpWindow() { return g_help.window && IsWindow(g_help.window) ? g_help.window : 0; }

namespace {

// The help program's window classes, registered when it first shows its
// window; they stay, as the system's classes do.
bool RegisterClasses() {
    struct HelpClass {
        const char* name;
        WNDPROC proc;
        HICON icon;
    };
    const HelpClass kClasses[] = {
        {kHelpClass, HelpWindowProc, LoadIcon(0, IDI_APPLICATION)},
        {kHelpTopicClass, HelpTopicProc, 0},
    };
    for (const HelpClass& c : kClasses) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hIcon = c.icon;
        wc.lpszClassName = c.name;
        WNDCLASS known;
        if (!GetClassInfo(0, c.name, &known) && !RegisterClass(&wc)) return false;
    }
    return true;
}

}  // namespace

// The help window comes up at the top left of the primary monitor and takes
// the activation, as the help program does; asked again, it shows the new
// topic and comes forward.  Sized from the screen, it lies wholly on that
// monitor, never across two.
bool ShowHelpWindow(const HelpFile& file, const HelpTopic& topic) {
    HWND window = HelpWindow();
    if (!window) {
        if (!RegisterClasses()) return false;
        int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        std::vector<RECT> monitors = user::Monitors();
        RECT m = monitors.empty() ? RECT{0, 0, screenWidth, screenHeight} : monitors.front();
        int width = std::min(int(m.right - m.left), std::max(320, screenWidth / 2));
        int height = std::min(int(m.bottom - m.top), std::max(200, screenHeight * 2 / 3));
        int left = std::max(int(m.left), std::min(int(m.left) + 8, int(m.right) - width));
        int top = std::max(int(m.top), std::min(int(m.top) + 8, int(m.bottom) - height));
        g_help = Shown{};
        g_help.file = file;
        g_help.topic = topic;
        HMENU menu = MakeMenuBar();
        window = CreateWindowEx(0, kHelpClass, file.title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left, top,
                                width, height, 0, menu, 0, nullptr);
        if (!window) {
            if (menu) DestroyMenu(menu);
            return false;
        }
        g_help.window = window;
        if (!MakeChildren(window)) {
            DestroyWindow(window);
            return false;
        }
        LayOutWindow(window);
        ShowTopic(topic);
        ShowWindow(window, SW_SHOW);
    } else {
        g_help.file = file;
        SetWindowText(window, file.title.c_str());
        g_help.back.clear();
        ShowTopic(topic);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    UpdateWindow(window);
    return true;
}

void CloseHelpWindow() {
    if (HWND window = HelpWindow()) DestroyWindow(window);
    g_help = Shown{};
}

}  // namespace help
