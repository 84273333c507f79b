// The "STATIC" class: labels, icons, and plain rectangles and frames.
#include <cstdlib>

#include "dlg_internal.h"

namespace dlg {
namespace {

// Draws the control and keeps a font and an icon handle per window in g_statics. StaticProc finds
// that state first, creating it on WM_NCCREATE or WM_CREATE; without it a message goes straight to
// DefWindowProc. Messages that change the look store the new value and invalidate the window, and
// the drawing waits for WM_PAINT. Paint then chooses by style between the icon, a shape from
// kShapes, and PaintText for the remaining kinds.
struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};

WindowTable<StaticState> g_statics;

// The kind is a number in the low four style bits, so flags above it must be masked off: 0x81,
// SS_CENTER with SS_NOPREFIX, gives 1.
UINT KindOf(HWND window) { return (UINT)(GetWindowLong(window, GWL_STYLE) & 0x0F); }

// An icon static takes the icon's size, whatever its template says.
void FitToIcon(HWND window) {
    SetWindowPos(window, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The icon named by the static's text: "#100" or a name, from the module.
HICON IconFromText(HWND window, const char* text) {
    if (!text || !*text) return 0;
    HINSTANCE instance = GetWindowWord(window, GWW_HINSTANCE);
    if (text[0] == '#') return LoadIcon(instance, MAKEINTRESOURCE(std::atoi(text + 1)));
    return LoadIcon(instance, text);
}

struct ShapeColour {
    UINT kind;
    int colour;
    bool filled;
};
// A kind missing here, other than SS_ICON, is painted as text.
constexpr ShapeColour kShapes[] = {
    {SS_BLACKRECT, COLOR_WINDOWFRAME, true},  {SS_GRAYRECT, COLOR_BACKGROUND, true},
    {SS_WHITERECT, COLOR_WINDOW, true},       {SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
    {SS_GRAYFRAME, COLOR_BACKGROUND, false},  {SS_WHITEFRAME, COLOR_WINDOW, false},
};

void PaintText(HWND window, HDC dc, const StaticState& state, UINT kind) {
    RECT r;
    GetClientRect(window, &r);
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(state.font));
    HBRUSH background = CtlColor(window, dc, CTLCOLOR_STATIC);
    FillRect(dc, &r, background);
    // Comes after CtlColor, so that a text colour set during that call does not replace the grey.
    if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, OPAQUE);
    UINT format = DT_EXPANDTABS;
    switch (kind) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_SINGLELINE; break;
    // Without DT_WORDBREAK lines end only at the text's own line breaks.
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (GetWindowLong(window, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Longer text is cut to 1023 characters and the terminating null.
    char text[1024];
    GetWindowText(window, text, sizeof text);
    DrawText(dc, text, -1, &r, format);
    if (oldFont) SelectObject(dc, oldFont);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    StaticState* state = g_statics.Find(window);
    UINT kind = KindOf(window);
    if (dc && state) {
        RECT r;
        GetClientRect(window, &r);
        if (kind == SS_ICON) {
            FillRect(dc, &r, CtlColor(window, dc, CTLCOLOR_STATIC));
            if (state->icon) DrawIcon(dc, 0, 0, state->icon);
        } else {
            bool shape = false;
            for (const ShapeColour& s : kShapes) {
                if (s.kind != kind) continue;
                shape = true;
                if (s.filled)
                    FillRect(dc, &r, SysColorBrush(s.colour));
                else
                    FrameRect(dc, &r, SysColorBrush(s.colour));
            }
            if (!shape) PaintText(window, dc, *state, kind);
        }
    }
    // Pairs with BeginPaint even when there was no state and nothing was drawn.
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = g_statics.Find(window);
    if (message == WM_NCCREATE || message == WM_CREATE) {
        if (!state) state = &g_statics.Create(window);
    } else if (!state) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: {
        if (KindOf(window) != SS_ICON) break;
        const CREATESTRUCT* create = (const CREATESTRUCT*)lParam;
        state->icon = IconFromText(window, create ? create->lpszName : nullptr);
        if (state->icon) FitToIcon(window);
        return 0;
    }
    case WM_DESTROY:
        // The state pointer must not be used after this; the break leads straight to
        // DefWindowProc.
        g_statics.Erase(window);
        break;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_SETFONT:
        state->font = (HFONT)wParam;
        if (lParam) InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_SETTEXT: {
        // The default procedure stores the text first, since PaintText reads it back with
        // GetWindowText.
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case STM_SETICON: {
        HICON old = state->icon;
        state->icon = (HICON)wParam;
        if (state->icon) FitToIcon(window);
        InvalidateRect(window, nullptr, FALSE);
        // The previous icon goes back to the sender; it is not destroyed here.
        return old;
    }
    case STM_GETICON:
        return state->icon;
    case WM_ERASEBKGND:
        // Reports the background as done, which avoids flicker: Paint fills it for text and icons,
        // and a frame leaves its inside untouched.
        return 1;
    case WM_PAINT:
        Paint(window);
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace dlg
