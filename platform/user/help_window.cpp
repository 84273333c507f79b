// The help window: a top-level window that shows one topic, its heading in
// bold over its paragraphs, on the window colour.
#include <algorithm>

#include "help_internal.h"

namespace dlg {
namespace {

// One instance, g_help, joins the window to its text: ShowHelpWindow fills in the topic, Paint
// reads it on every WM_PAINT, and WM_DESTROY or CloseHelpWindow empties both. The topic is a copy,
// so repainting doesn't depend on the caller's object.
struct Shown {
    HWND window = 0;
    HelpTopic topic;
};

Shown g_help;

// The negative height asks for characters 11 units high, not a cell of that height. The caller
// owns the font and must delete it.
HFONT MakeFont(int weight) {
    return CreateFont(-11, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, SysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT area = client;
    InflateRect(&area, -8, -8);
    HFONT bold = MakeFont(FW_BOLD);
    HFONT normal = MakeFont(FW_NORMAL);
    HGDIOBJ old = SelectObject(dc, bold ? bold : GetStockObject(SYSTEM_FONT));
    UINT format = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
    // Each block is drawn in a copy of what is left of the area, whose top then moves down by the
    // drawn height plus a gap. A heading 13 high puts the first paragraph at 8 + 13 + 8 = 29.
    RECT r = area;
    int height = DrawText(dc, g_help.topic.heading.c_str(), -1, &r, format);
    area.top += height + 8;
    SelectObject(dc, normal ? normal : GetStockObject(SYSTEM_FONT));
    for (const std::string& paragraph : g_help.topic.paragraphs) {
        if (area.top >= area.bottom) break;
        r = area;
        height = DrawText(dc, paragraph.c_str(), -1, &r, format);
        area.top += height + 6;
    }
    // The old font goes back first, as a font must not be deleted while a DC has it selected.
    SelectObject(dc, old);
    if (bold) DeleteObject(bold);
    if (normal) DeleteObject(normal);
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK HelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so a separate erase would only flicker.
        return 1;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (g_help.window == window) g_help = Shown{};
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND HelpWindow() { return g_help.window && IsWindow(g_help.window) ? g_help.window : 0; }

// The help window comes up at the top left without taking the activation
// from the dialog that asked for it, so the dialog keeps its keyboard.
bool ShowHelpWindow(const std::string& caption, const HelpTopic& topic) {
    HWND window = HelpWindow();
    // Set before the window is created or updated, since painting takes its text from here.
    g_help.topic = topic;
    if (!window) {
        int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // On a 640 by 480 screen this gives 256 by 288; the minimums matter only on smaller ones.
        int width = std::max(200, screenWidth * 2 / 5), height = std::max(150, screenHeight * 3 / 5);
        window = CreateWindowEx(0, kHelpClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 8, 8, width,
                                height, 0, 0, 0, nullptr);
        if (!window) return false;
        g_help.window = window;
        ShowWindow(window, SW_SHOWNOACTIVATE);
    } else {
        SetWindowText(window, caption.c_str());
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // A new caption and place in the order don't repaint the client area, which still shows
        // the former topic.
        InvalidateRect(window, nullptr, TRUE);
    }
    UpdateWindow(window);
    return true;
}

void CloseHelpWindow() {
    if (HWND window = HelpWindow()) DestroyWindow(window);
    g_help = Shown{};
}

}  // namespace dlg
