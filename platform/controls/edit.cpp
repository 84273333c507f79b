// The "EDIT" class, single line: typing, the caret and the selection, the
// password style, the text limit and the notifications.
//
// The text may be a password, so it lives in a buffer of its own that is
// zeroed whenever it is replaced, grows or goes away; it never passes
// through the window text of the core.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dlg_internal.h"

namespace dlg {
namespace {

// Zeroes memory in a way the compiler may not leave out.
void Wipe(char* data, size_t size) {
    // The writes go through a volatile pointer, so they count as visible effects and stay even
    // when the memory is freed right afterwards.
    volatile char* p = data;
    while (size--) *p++ = 0;
}

// Holds either no buffer at all, with size and capacity 0, or a zero-terminated text with size_
// below capacity_. Copying is disabled so the text doesn't spread into buffers nobody wipes.
// Positions are not checked here: callers keep them within 0 to Size().
class SecretText {
public:
    SecretText() = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { Clear(); }

    int Size() const { return (int)size_; }
    // Gives an empty string instead of null, so CopyText can hand it to memcpy unchecked. The
    // pointer goes stale when the buffer is replaced by Clear or by a growing Insert.
    const char* Data() const { return data_ ? data_.get() : ""; }
    char At(int i) const { return data_[i]; }

    void Clear() {
        // The whole capacity is wiped, not just size_ characters, and it must happen before
        // reset() gives the memory back.
        if (data_) Wipe(data_.get(), capacity_);
        data_.reset();
        size_ = capacity_ = 0;
    }
    void Assign(const char* text) {
        // The old buffer goes first, so text must not point into this object. An empty text still
        // gets a buffer, as Insert reserves room for the terminator.
        Clear();
        Insert(0, text, std::strlen(text));
    }
    void Insert(int at, const char* text, size_t count) {
        Reserve(size_ + count + 1);
        // Opens a gap, then fills it. For "abd" with "c" at 2, one byte moves from 2 to 3, "c"
        // lands at 2 and size_ becomes 4. The old terminator is not moved along, so it is written
        // anew at the end.
        std::memmove(data_.get() + at + count, data_.get() + at, size_ - at);
        std::memcpy(data_.get() + at, text, count);
        size_ += count;
        data_[size_] = '\0';
    }
    void Erase(int at, int count) {
        if (count <= 0) return;
        // Closes the gap by moving the tail down. Erase(1, 2) on "abcd" leaves "ad" followed by
        // the stale "cd"; wiping from the new size_ to the capacity removes that rest and also
        // sets the terminator.
        std::memmove(data_.get() + at, data_.get() + at + count, size_ - at - count);
        size_ -= count;
        Wipe(data_.get() + size_, capacity_ - size_);
    }

private:
    void Reserve(size_t needed) {
        if (needed <= capacity_) return;
        // Growth doubles and adds 16, so typing from empty goes through capacities 16, 48 and 112
        // rather than reallocating for each letter.
        size_t capacity = std::max<size_t>(needed, capacity_ * 2 + 16);
        std::unique_ptr<char[]> grown(new char[capacity]());
        if (data_) {
            std::memcpy(grown.get(), data_.get(), size_ + 1);
            // The old buffer is wiped while data_ still owns it; the move below frees it.
            Wipe(data_.get(), capacity_);
        }
        data_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// What one control remembers between messages. Caret and anchor must stay within 0 and
// text.Size(), because Reposition and Paint use them as unchecked indexes into the measured
// positions.
struct EditState {
    SecretText text;
    // Counted in characters. It holds for typing and EM_REPLACESEL; text set by WM_CREATE or
    // WM_SETTEXT is taken whole.
    int limit = 30000;
    int caret = 0;    // the caret, one end of the selection
    int anchor = 0;   // the other end
    int scroll = 0;   // pixels of text scrolled out on the left
    HFONT font = 0;
    // Also tells whether the system caret is ours: Reposition moves it and WM_DESTROY destroys it
    // only while this is set.
    bool focus = false;
    // Set from button down to button up, while mouse moves drag the caret and the anchor stays.
    bool tracking = false;
    char passwordChar = 0;
};

// An entry is made at WM_NCCREATE or WM_CREATE and erased at WM_DESTROY, so looking a window up
// again tells whether the control still lives.
WindowTable<EditState> g_edits;

constexpr int kMargin = 2;   // pixels between the frame and the text

LONG StyleOf(HWND window) { return GetWindowLong(window, GWL_STYLE); }

// When the core gives the control no non-client border, it draws its own.
bool DrawsOwnBorder(HWND window) {
    if (!(StyleOf(window) & WS_BORDER)) return false;
    RECT w, c;
    GetWindowRect(window, &w);
    GetClientRect(window, &c);
    // A client area starts at 0, 0, so its right and bottom are its size. When that equals the
    // size of the whole window, no room was set aside for a frame.
    return (w.right - w.left) == c.right && (w.bottom - w.top) == c.bottom;
}

// Painting, hit testing and caret placing all start from this rectangle, so they agree. With a
// border of its own the text begins 3 pixels from the edge: 1 for the line and 2 of margin.
RECT TextArea(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    if (DrawsOwnBorder(window)) InflateRect(&r, -1, -1);
    r.left += kMargin;
    r.right -= kMargin;
    return r;
}

// What the control shows: the text, or one password character a letter.
char Shown(const EditState& s, int i) { return s.passwordChar ? s.passwordChar : s.text.At(i); }

// Measures the shown text: widths[i] is the x of character i, from 0.
struct Layout {
    // The last entry is the x behind the final character, which gives a caret at the end of the
    // text its place.
    std::vector<int> x;   // size + 1 entries
    int height = 0;
};

Layout Measure(HWND window, const EditState& s) {
    Layout layout;
    // Filled with zeros first, so callers can index it even when there is no DC to measure with.
    layout.x.assign(s.text.Size() + 1, 0);
    HDC dc = GetDC(window);
    if (!dc) return layout;
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(s.font));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    layout.height = metrics.tmHeight;
    for (int i = 0; i < s.text.Size(); ++i) {
        char c = Shown(s, i);
        // Each character is measured alone and the widths are summed; with a password character
        // all steps are equal and tell nothing of the letters.
        layout.x[i + 1] = layout.x[i] + LOWORD(GetTextExtent(dc, &c, 1));
    }
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    return layout;
}

int TextTop(const RECT& area, int height) { return area.top + ((area.bottom - area.top) - height) / 2; }

// Keeps the caret inside the visible part, and puts the system caret there.
void Reposition(HWND window, EditState& s) {
    Layout layout = Measure(window, s);
    RECT area = TextArea(window);
    int width = std::max(1, (int)(area.right - area.left));
    int x = layout.x[s.caret];
    // Scrolls just far enough. With a width of 100, a caret at x 130 and no scroll, scroll becomes
    // 31 and the caret stands on pixel 99, the last visible one.
    if (x - s.scroll > width - 1) s.scroll = x - width + 1;
    if (x - s.scroll < 0) s.scroll = x;
    // After a deletion the text is pulled back so no gap stays on the right. With 120 pixels of
    // text, a width of 100 and a scroll of 60, scroll drops to 21. Text that fits goes back to 0.
    if (layout.x.back() - s.scroll < width - 1) s.scroll = std::max(0, layout.x.back() - width + 1);
    if (s.focus) SetCaretPos(area.left + x - s.scroll, TextTop(area, layout.height));
    InvalidateRect(window, nullptr, FALSE);
}

int IndexAt(HWND window, const EditState& s, int clientX) {
    Layout layout = Measure(window, s);
    RECT area = TextArea(window);
    int x = clientX - area.left + s.scroll;
    // A click counts for the nearer edge of a character. With letters 8 pixels wide, x 3 gives
    // index 0 and x 5 gives 1. Left of the text gives 0, right of it the text's size.
    for (int i = 0; i < s.text.Size(); ++i)
        if (x < (layout.x[i] + layout.x[i + 1]) / 2) return i;
    return s.text.Size();
}

// Gives the selection in order, whichever way it was made. The character at to is outside it, and
// equal values mean nothing is selected.
void SelectionOf(const EditState& s, int& from, int& to) {
    from = std::min(s.caret, s.anchor);
    to = std::max(s.caret, s.anchor);
}

// Neither repaints nor notifies; callers follow up with Changed. A false result lets Delete and
// Backspace take a single character instead.
bool DeleteSelection(EditState& s) {
    int from, to;
    SelectionOf(s, from, to);
    if (from == to) return false;
    s.text.Erase(from, to - from);
    // Both ends must leave the erased range, or they could point past the shorter text.
    s.caret = s.anchor = from;
    return true;
}

// Tells the parent of a change; the control may be gone afterwards.
void Changed(HWND window) {
    if (EditState* s = g_edits.Find(window)) Reposition(window, *s);
    Notify(window, EN_CHANGE);
}

void Type(HWND window, EditState& s, char c) {
    LONG style = StyleOf(window);
    if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
        char one[2] = {c, 0};
        if (style & ES_UPPERCASE)
            AnsiUpperBuff(one, 1);
        else
            AnsiLowerBuff(one, 1);
        c = one[0];
    }
    int from, to;
    SelectionOf(s, from, to);
    // The selection counts as free room, since the character replaces it. At a limit of 8 with 8
    // characters, typing over 3 selected ones gives 6 and passes; with none selected it gives 9
    // and the text stays as it was.
    if (s.text.Size() - (to - from) + 1 > s.limit) {
        MessageBeep(0);
        Notify(window, EN_MAXTEXT);
        return;
    }
    DeleteSelection(s);
    s.text.Insert(s.caret, &c, 1);
    s.caret = s.anchor = s.caret + 1;
    Changed(window);
}

void Key(HWND window, EditState& s, WPARAM key) {
    // GetKeyState sets the high bit while a key is down, which makes the SHORT negative.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    int from, to;
    SelectionOf(s, from, to);
    int size = s.text.Size();
    int target = s.caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow first drops the selection by going to its edge. With anchor 2 and
        // caret 5, Left goes to 2 and Right to 5.
        target = (!shift && from != to) ? from : std::max(0, s.caret - 1);
        break;
    case VK_RIGHT:
        target = (!shift && from != to) ? to : std::min(size, s.caret + 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = size;
        break;
    case VK_DELETE:
        if (!DeleteSelection(s)) {
            // Delete at the end of the text changes nothing, so the parent hears nothing.
            if (s.caret >= size) return;
            s.text.Erase(s.caret, 1);
        }
        Changed(window);
        return;
    default:
        return;
    }
    s.caret = target;
    // With Shift the anchor stays behind, and the selection stretches to the new caret.
    if (!shift) s.anchor = target;
    Reposition(window, s);
}

void Paint(HWND window) {
    // The caret is drawn by inverting pixels, so it must be off the screen while they change. The
    // ShowCaret at the end balances this call.
    HideCaret(window);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    EditState* s = g_edits.Find(window);
    if (dc && s) {
        RECT client;
        GetClientRect(window, &client);
        HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(s->font));
        HBRUSH background = CtlColor(window, dc, CTLCOLOR_EDIT);
        FillRect(dc, &client, background);
        if (DrawsOwnBorder(window)) FrameRect(dc, &client, SysColorBrush(COLOR_WINDOWFRAME));
        Layout layout = Measure(window, *s);
        RECT area = TextArea(window);
        int top = TextTop(area, layout.height);
        // The spare entry keeps data() valid for an empty text.
        std::vector<char> shown(s->text.Size() + 1, 0);
        for (int i = 0; i < s->text.Size(); ++i) shown[i] = Shown(*s, i);
        // Clip region, colours and background mode change below; restoring the DC undoes them
        // together.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, area.left, client.top, area.right, client.bottom);
        if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        int x = area.left - s->scroll;
        TextOut(dc, x, top, shown.data(), s->text.Size());
        int from, to;
        SelectionOf(*s, from, to);
        if (s->focus && from != to) {
            // The whole text is already drawn; the selected part is painted over it at the
            // measured positions.
            RECT mark{x + layout.x[from], top, x + layout.x[to], top + layout.height};
            FillRect(dc, &mark, SysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, mark.left, top, shown.data() + from, to - from);
        }
        RestoreDC(dc, saved);
        // Without a password character this copy holds the plain text, so it is wiped before the
        // vector frees it.
        Wipe(shown.data(), shown.size());
        if (oldFont) SelectObject(dc, oldFont);
    }
    EndPaint(window, &paint);
    ShowCaret(window);
}

int Clamp(int value, int size) {
    // The value is one word of lParam, where 0xFFFF is -1 and means the end. For a size of 5,
    // 0xFFFF and 9 both give 5, and 3 stays 3.
    if ((SHORT)value < 0 || value > size) return size;
    return value;
}

// ---- What the messages do -----------------------------------------------------

int CopyText(const EditState& s, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // One byte is kept for the terminator: "hello" into a buffer of 4 gives "hel" and returns 3.
    int count = std::min(s.text.Size(), size - 1);
    std::memcpy(buffer, s.text.Data(), count);
    buffer[count] = '\0';
    return count;
}

void GainFocus(HWND window, EditState& s) {
    // Must be set before Reposition, which places the system caret only for a control with the
    // focus. The caret must exist by then too, and a new one is hidden until ShowCaret.
    s.focus = true;
    Layout layout = Measure(window, s);
    CreateCaret(window, 0, 1, layout.height);
    Reposition(window, s);
    ShowCaret(window);
    NoteControlFocus(window);
    Notify(window, EN_SETFOCUS);
}

void LoseFocus(HWND window, EditState& s) {
    s.focus = false;
    s.tracking = false;
    DestroyCaret();
    InvalidateRect(window, nullptr, FALSE);
    Notify(window, EN_KILLFOCUS);
}

// A typed character: Backspace takes the selection or the character before
// the caret; other control characters do nothing.
void TypeChar(HWND window, EditState& s, WPARAM ch) {
    if (ch == VK_BACK) {
        if (!DeleteSelection(s)) {
            if (s.caret == 0) return;
            s.text.Erase(s.caret - 1, 1);
            s.caret = s.anchor = s.caret - 1;
        }
        Changed(window);
    } else if ((BYTE)ch >= ' ' && ch != 0x7F) {
        Type(window, s, (char)ch);
    }
}

// EM_SETSEL: anchor and caret, each kept inside the text; a start of -1
// takes the selection away.
void SetSelection(HWND window, EditState& s, LPARAM lParam) {
    int size = s.text.Size();
    // Only the anchor moves here, so the selection collapses and the caret keeps its place.
    if ((SHORT)LOWORD(lParam) < 0) {
        s.anchor = s.caret;
    } else {
        s.anchor = Clamp(LOWORD(lParam), size);
        s.caret = Clamp(HIWORD(lParam), size);
    }
    Reposition(window, s);
}

// EM_REPLACESEL: as much of the text as the limit leaves room for.
void ReplaceSelection(HWND window, EditState& s, const char* text) {
    DeleteSelection(s);
    // Counted after the selection is gone, so its room is available: limit 10, 8 characters and 3
    // selected leave room for 5. The text may already exceed the limit, hence the floor of 0.
    size_t room = (size_t)std::max(0, s.limit - s.text.Size());
    size_t count = std::min(std::strlen(text), room);
    s.text.Insert(s.caret, text, count);
    s.caret = s.anchor = s.caret + (int)count;
    Changed(window);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* s = g_edits.Find(window);
    if (message == WM_NCCREATE || message == WM_CREATE) {
        if (!s) {
            // Whichever creation message comes first makes the state; the second one finds it and
            // keeps it.
            s = &g_edits.Create(window);
            if (StyleOf(window) & ES_PASSWORD) s->passwordChar = '*';
        }
    } else if (!s) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCT* create = (const CREATESTRUCT*)lParam;
        if (create && create->lpszName) s->text.Assign(create->lpszName);
        return 0;
    }
    case WM_DESTROY:
        if (s->focus) DestroyCaret();
        // From here s points to nothing; the way out through DefWindowProc uses only the window.
        g_edits.Erase(window);   // the buffer is zeroed as it goes
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        s->font = (HFONT)wParam;
        if (lParam) InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return s->font;
    case WM_SETTEXT:
        s->text.Assign(lParam ? (const char*)lParam : "");
        // Reset before Changed, whose Reposition would otherwise index the new text's layout with
        // the old caret.
        s->caret = s->anchor = 0;
        s->scroll = 0;
        Changed(window);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(*s, (char*)lParam, (int)wParam);
    case WM_GETTEXTLENGTH:
        return s->text.Size();
    case WM_SETFOCUS:
        GainFocus(window, *s);
        return 0;
    case WM_KILLFOCUS:
        LoseFocus(window, *s);
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_CHAR:
        if (IsWindowEnabled(window) && !(StyleOf(window) & ES_READONLY)) TypeChar(window, *s, wParam);
        return 0;
    case WM_KEYDOWN:
        // The edit has no use for Escape; Ctrl+Esc goes on to the task list.
        if (wParam == VK_ESCAPE) break;
        if (!IsWindowEnabled(window)) return 0;
        // Only Delete is held back in a read-only edit; the caret and selection keys still work.
        if (wParam == VK_DELETE && (StyleOf(window) & ES_READONLY)) return 0;
        Key(window, *s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(window)) return 0;
        if (GetFocus() != window) SetFocus(window);
        // SetFocus runs focus handlers and notifications at once, and the parent may destroy the
        // control in them, so the state is looked up again.
        if (!(s = g_edits.Find(window))) return 0;
        s->caret = s->anchor = IndexAt(window, *s, MAKEPOINT(lParam).x);
        s->tracking = true;
        // With the capture, a drag keeps reporting outside the control and the button release
        // arrives here.
        SetCapture(window);
        Reposition(window, *s);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) {
            s->caret = IndexAt(window, *s, MAKEPOINT(lParam).x);
            Reposition(window, *s);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            s->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case EM_GETSEL: {
        int from, to;
        SelectionOf(*s, from, to);
        return MAKELRESULT(from, to);
    }
    case EM_SETSEL:
        SetSelection(window, *s, lParam);
        return TRUE;
    case EM_REPLACESEL:
        ReplaceSelection(window, *s, lParam ? (const char*)lParam : "");
        return 0;
    case EM_LIMITTEXT:
        // 0 asks for the largest limit, 32766 characters. Text already longer is not cut.
        s->limit = wParam ? (int)wParam : 0x7FFE;
        return 0;
    case EM_SETPASSWORDCHAR:
        s->passwordChar = (char)wParam;
        // The shown widths change with the character, so scroll and caret are worked out again.
        Reposition(window, *s);
        return 0;
    case EM_GETPASSWORDCHAR:
        // The cast keeps a character above 0x7F from being returned as a negative number.
        return (BYTE)s->passwordChar;
    case EM_GETRECT: {
        if (RECT* r = (RECT*)lParam) *r = TextArea(window);
        return 0;
    }
    case EM_CANUNDO:
        return FALSE;
    case WM_ERASEBKGND:
        // Claims the erasing as done, because Paint fills the background itself.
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
