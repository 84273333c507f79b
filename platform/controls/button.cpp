// The "BUTTON" class: push buttons, check boxes, radio buttons and group
// boxes, in the Windows 3.1 look.
#include <algorithm>

#include "dlg_internal.h"

namespace dlg {
namespace {

struct ButtonState {
    HFONT font = 0;
    WORD check = 0;        // 0, 1, or 2 for the third state
    bool pushed = false;   // drawn pressed in
    bool focus = false;
    bool tracking = false; // the left button went down on it
    bool spaceDown = false;
};

WindowTable<ButtonState> g_buttons;

constexpr int kBoxSize = 12;   // the square of a check box, its frame included

UINT TypeOf(HWND window) { return (UINT)(GetWindowLong(window, GWL_STYLE) & 0x0F); }

bool IsPush(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsCheck(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void FillBox(HDC dc, int left, int top, int right, int bottom, int colour) {
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, SysColorBrush(colour));
}

// Presses the button: automatic kinds change their mark first, then the
// parent hears BN_CLICKED.  The button may be gone after the notification.
void Click(HWND window) {
    ButtonState* state = g_buttons.Find(window);
    if (!state || !IsWindowEnabled(window)) return;
    UINT type = TypeOf(window);
    if (type == BS_AUTOCHECKBOX) {
        state->check = state->check ? 0 : 1;
        Redraw(window);
    } else if (type == BS_AUTO3STATE) {
        state->check = (WORD)((state->check + 1) % 3);
        Redraw(window);
    } else if (type == BS_AUTORADIOBUTTON) {
        HWND parent = GetParent(window);
        HWND start = GetNextDlgGroupItem(parent, window, FALSE);
        for (HWND c = start; c && c != window; c = GetNextDlgGroupItem(parent, c, FALSE)) {
            if (TypeOf(c) == BS_AUTORADIOBUTTON) SendMessage(c, BM_SETCHECK, 0, 0);
        }
        state->check = 1;
        Redraw(window);
    }
    Notify(window, BN_CLICKED);
}

void TextColour(HDC dc, HWND window, int normal) {
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? normal : COLOR_GRAYTEXT));
}

// The focus rectangle goes around the text, clear of its letters at the
// sides, and inside the area it was given.
void FocusAroundText(HDC dc, const char* text, RECT area, UINT format) {
    RECT box = area;
    DrawText(dc, text, -1, &box, format | DT_CALCRECT);
    int width = box.right - box.left, height = box.bottom - box.top;
    if (format & DT_CENTER) box.left = area.left + ((area.right - area.left) - width) / 2;
    if (format & DT_VCENTER) box.top = area.top + ((area.bottom - area.top) - height) / 2;
    box.right = box.left + width;
    box.bottom = box.top + height;
    InflateRect(&box, 2, 1);
    IntersectRect(&box, &box, &area);
    DrawFocusRect(dc, &box);
}

void PaintPush(HWND window, HDC dc, const ButtonState& state, const char* text, HBRUSH background) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, background);   // the cut corners show the parent's brush
    int l = r.left, t = r.top, w = r.right, b = r.bottom;
    if (w < 4 || b < 4) return;
    // The black frame with its corners cut off; the default button's frame
    // is twice as heavy.
    FillBox(dc, l + 1, t, w - 1, t + 1, COLOR_WINDOWFRAME);
    FillBox(dc, l + 1, b - 1, w - 1, b, COLOR_WINDOWFRAME);
    FillBox(dc, l, t + 1, l + 1, b - 1, COLOR_WINDOWFRAME);
    FillBox(dc, w - 1, t + 1, w, b - 1, COLOR_WINDOWFRAME);
    RECT face{l + 1, t + 1, w - 1, b - 1};
    if (TypeOf(window) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &face, SysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    FillRect(dc, &face, SysColorBrush(COLOR_BTNFACE));
    int shift = 0;
    if (state.pushed) {
        FillBox(dc, face.left, face.top, face.right, face.top + 1, COLOR_BTNSHADOW);
        FillBox(dc, face.left, face.top, face.left + 1, face.bottom, COLOR_BTNSHADOW);
        shift = 1;
    } else {
        // Raised: light from the top left, two pixels of shadow.
        FillBox(dc, face.left, face.top, face.right - 1, face.top + 1, COLOR_BTNHIGHLIGHT);
        FillBox(dc, face.left, face.top, face.left + 1, face.bottom - 1, COLOR_BTNHIGHLIGHT);
        FillBox(dc, face.left, face.bottom - 2, face.right, face.bottom, COLOR_BTNSHADOW);
        FillBox(dc, face.right - 2, face.top, face.right, face.bottom, COLOR_BTNSHADOW);
        FillBox(dc, face.left + 1, face.top + 1, face.right - 2, face.top + 2, COLOR_BTNHIGHLIGHT);
        FillBox(dc, face.left + 1, face.top + 1, face.left + 2, face.bottom - 2, COLOR_BTNHIGHLIGHT);
    }
    RECT area = face;
    OffsetRect(&area, shift, shift);
    SetBkMode(dc, TRANSPARENT);
    TextColour(dc, window, COLOR_BTNTEXT);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawText(dc, text, -1, &area, format);
    if (state.focus) {
        InflateRect(&area, -2, -1);
        FocusAroundText(dc, text, area, format);
    }
}

void PaintCheck(HWND window, HDC dc, const ButtonState& state, const char* text, HBRUSH background) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, background);
    bool leftText = (GetWindowLong(window, GWL_STYLE) & BS_LEFTTEXT) != 0;
    int boxLeft = leftText ? r.right - kBoxSize : r.left;
    int boxTop = r.top + ((r.bottom - r.top) - kBoxSize) / 2;
    RECT box{boxLeft, boxTop, boxLeft + kBoxSize, boxTop + kBoxSize};
    HBRUSH frame = SysColorBrush(IsWindowEnabled(window) ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
    UINT type = TypeOf(window);
    if (IsRadio(type)) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (state.check) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    } else {
        FillRect(dc, &box, SysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, frame);
        if (state.pushed) {
            RECT inner = box;
            InflateRect(&inner, -1, -1);
            FrameRect(dc, &inner, frame);
        }
        if (state.check == 2) {
            RECT inner = box;
            InflateRect(&inner, -2, -2);
            FillRect(dc, &inner, SysColorBrush(COLOR_BTNSHADOW));
        } else if (state.check) {
            // The cross of the Windows 3.1 check box, corner to corner.
            for (int i = 1; i < kBoxSize - 1; ++i) {
                FillBox(dc, box.left + i, box.top + i, box.left + i + 1, box.top + i + 1, COLOR_WINDOWFRAME);
                FillBox(dc, box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1, COLOR_WINDOWFRAME);
            }
        }
    }
    RECT area = r;
    if (leftText)
        area.right = box.left - 4;
    else
        area.left = box.right + 4;
    SetBkMode(dc, OPAQUE);
    TextColour(dc, window, COLOR_WINDOWTEXT);
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawText(dc, text, -1, &area, format);
    if (state.focus) FocusAroundText(dc, text, area, format);
}

// A group box frames its controls; only its caption's background is
// painted, so the controls inside are never painted over.
void PaintGroup(HWND window, HDC dc, const char* text, HBRUSH background) {
    RECT r;
    GetClientRect(window, &r);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    RECT frame{r.left, r.top + metrics.tmHeight / 2, r.right, r.bottom};
    FrameRect(dc, &frame, SysColorBrush(COLOR_WINDOWFRAME));
    if (!*text) return;
    RECT caption{r.left + 8, r.top, r.right - 8, r.top + metrics.tmHeight};
    RECT extent = caption;
    DrawText(dc, text, -1, &extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    extent.left -= 2;
    extent.right = std::min(extent.right + 2, (int)caption.right);
    extent.bottom = caption.bottom;
    FillRect(dc, &extent, background);
    SetBkMode(dc, OPAQUE);
    TextColour(dc, window, COLOR_WINDOWTEXT);
    DrawText(dc, text, -1, &caption, DT_LEFT | DT_SINGLELINE);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ButtonState* state = g_buttons.Find(window);
    if (dc && state) {
        HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(state->font));
        char text[256];
        GetWindowText(window, text, sizeof text);
        HBRUSH background = CtlColor(window, dc, CTLCOLOR_BTN);
        UINT type = TypeOf(window);
        if (IsPush(type) || type == BS_USERBUTTON || type == BS_OWNERDRAW)
            PaintPush(window, dc, *state, text, background);
        else if (type == BS_GROUPBOX)
            PaintGroup(window, dc, text, background);
        else
            PaintCheck(window, dc, *state, text, background);
        if (oldFont) SelectObject(dc, oldFont);
    }
    EndPaint(window, &paint);
}

UINT DialogCode(HWND window) {
    switch (TypeOf(window)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

void SetPushed(HWND window, ButtonState& state, bool pushed) {
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    Redraw(window);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = g_buttons.Find(window);
    if (message == WM_NCCREATE || message == WM_CREATE) {
        if (!state) state = &g_buttons.Create(window);
    } else if (!state) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    bool group = TypeOf(window) == BS_GROUPBOX;
    switch (message) {
    case WM_DESTROY:
        g_buttons.Erase(window);
        break;
    case WM_GETDLGCODE:
        return DialogCode(window);
    case WM_SETFONT:
        state->font = (HFONT)wParam;
        if (lParam) Redraw(window);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        Redraw(window);
        return result;
    }
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_NCHITTEST:
        if (group) return HTTRANSPARENT;
        break;
    case WM_SETFOCUS:
        state->focus = true;
        Redraw(window);
        NoteControlFocus(window);
        return 0;
    case WM_KILLFOCUS:
        state->focus = false;
        state->spaceDown = false;
        state->pushed = state->tracking && state->pushed;
        Redraw(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (group) return 0;
        if (GetFocus() != window) SetFocus(window);
        if (!(state = g_buttons.Find(window))) return 0;
        SetCapture(window);
        state->tracking = true;
        SetPushed(window, *state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking) {
            RECT client;
            GetClientRect(window, &client);
            SetPushed(window, *state, PtInRect(&client, MAKEPOINT(lParam)) != 0);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking) {
            state->tracking = false;
            ReleaseCapture();
            RECT client;
            GetClientRect(window, &client);
            bool inside = PtInRect(&client, MAKEPOINT(lParam)) != 0;
            SetPushed(window, *state, false);
            if (inside) Click(window);
        }
        return 0;
    case WM_CANCELMODE:
        if (state->tracking) {
            state->tracking = false;
            ReleaseCapture();
            SetPushed(window, *state, false);
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !group && !state->tracking) {
            state->spaceDown = true;
            SetPushed(window, *state, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            SetPushed(window, *state, false);
            Click(window);
            return 0;
        }
        break;
    case kButtonClick:
        Click(window);
        return 0;
    case BM_GETCHECK:
        return state->check;
    case BM_SETCHECK: {
        UINT type = TypeOf(window);
        if (!IsCheck(type) && !IsRadio(type)) return 0;
        WORD check = (WORD)(wParam == 0 ? 0 : (wParam == 2 && (type == BS_3STATE || type == BS_AUTO3STATE)) ? 2 : 1);
        if (state->check != check) {
            state->check = check;
            Redraw(window);
        }
        return 0;
    }
    case BM_GETSTATE:
        return state->check | (state->pushed ? 4 : 0) | (state->focus ? 8 : 0);
    case BM_SETSTATE:
        SetPushed(window, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        LONG style = GetWindowLong(window, GWL_STYLE);
        SetWindowLong(window, GWL_STYLE, (style & ~0x0FL) | (LONG)(wParam & 0x0F));
        if (lParam) Redraw(window);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace dlg
