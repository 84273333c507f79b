// What the host's test commands (tree, stats, click-id) ask of the windows:
// USER's side of the host's harness interface.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core.h"
#include "gdi/display.h"
#include "kernel/codepage.h"
#include "kernel/faults.h"

namespace user {
namespace {

// Conversion to UTF-8 comes first, so only quotes, backslashes and control bytes need escaping.
// The unsigned loop variable matters: as a signed char, a byte from 0x80 up would be negative and
// fall into the escape branch. The result carries its own quotes.
std::string JsonString(const std::string& cp1252) {
    std::string utf8 = kernel::Utf8FromCp1252(cp1252);
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// A window without a class matches no name.
bool ClassIs(const Window& w, const char* name) { return w.cls && kernel::EqualsIgnoreCase(w.cls->name, name); }

// The dialog manager's classes by the names the platform shows for them.
std::string ShownClassName(const Window& w) {
    if (ClassIs(w, "button")) return "Button";
    if (ClassIs(w, "edit")) return "Edit";
    if (ClassIs(w, "static")) return "Static";
    return w.cls ? w.cls->name : "";
}

bool IsCheckable(const Window& w) {
    if (!ClassIs(w, "button")) return false;
    // The low four bits hold the button's kind, the rest are flags: 0x50010003 gives 3,
    // BS_AUTOCHECKBOX, so the answer is true.
    switch (w.style & 0x0F) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_3STATE: case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
    }
}

// The text as the window itself answers for it (controls keep their own).
std::string TextOf(HWND h) {
    int length = GetWindowTextLength(h);
    if (length <= 0) return "";
    // One more than the length, for the terminator: "abc" needs 4 bytes, and the resize below cuts
    // back to the 3 copied. The clamp to 0 keeps a negative count from turning into a huge size.
    std::string text(size_t(length) + 1, '\0');
    int got = GetWindowText(h, text.data(), length + 1);
    text.resize(size_t(std::max(0, got)));
    return text;
}

// Builds one JSON object per window. The handle is copied first, because asking for the text can
// run window code that destroys the window.
std::string Line(Window& w) {
    HWND h = w.handle;
    bool topLevel = IsTopLevel(w);
    bool password = ClassIs(w, "edit") && (w.style & ES_PASSWORD);
    char text[64];
    std::string s = "{\"hwnd\":" + std::to_string(h);
    s += ",\"parent\":" + std::to_string(topLevel ? 0 : w.parent);
    s += ",\"owner\":" + std::to_string(w.owner);
    s += ",\"class\":" + JsonString(ShownClassName(w));
    // Read as signed, so an id of 0xFFFF shows as -1.
    s += ",\"id\":" + std::to_string(topLevel ? 0 : int(SHORT(w.id)));
    // The password itself never leaves the edit: only how long it is.
    if (password) s += ",\"textLength\":" + std::to_string(GetWindowTextLength(h));
    else s += ",\"text\":" + JsonString(TextOf(h));
    // The window went away while answering: the object is closed with the fields gathered so far
    // and stays valid JSON.
    if (!(Find(h))) return s + "}";
    std::snprintf(text, sizeof text, ",\"rect\":[%d,%d,%d,%d]", w.window.left, w.window.top, w.window.right,
                  w.window.bottom);
    s += text;
    std::snprintf(text, sizeof text, ",\"style\":\"0x%08X\"", unsigned(w.style));
    s += text;
    s += std::string(",\"visible\":") + (IsVisibleOnScreen(w) ? "true" : "false");
    // Only the window's own style counts; a disabled parent does not show here.
    s += std::string(",\"enabled\":") + ((w.style & WS_DISABLED) ? "false" : "true");
    s += std::string(",\"active\":") + (ActiveWindow() == h ? "true" : "false");
    s += std::string(",\"focus\":") + (FocusWindow() == h ? "true" : "false");
    // Only checkable buttons are asked, all others report 0; a three-state button can also answer
    // 2.
    int checked = IsCheckable(w) ? int(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
    bool isDefault = ClassIs(w, "button") && (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    s += ",\"checked\":" + std::to_string(checked);
    s += std::string(",\"default\":") + (isDefault ? "true" : "false");
    return s + "}";
}

// Parent before children, so a window's line precedes those of its whole subtree.
void Walk(HWND h, std::vector<std::string>& lines) {
    Window* w = Find(h);
    if (!w) return;
    lines.push_back(Line(*w));
    // Line sends messages, so the pointer is looked up afresh. The child list is copied for the
    // same reason: it may change during the walk, and handles that have died are skipped.
    if (!(w = Find(h))) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) Walk(c, lines);
}

// The descendant of `root` with that control id, depth first in z-order.
Window* FindControl(Window* root, WORD id) {
    // No message is sent here, so the live list can be walked without a copy. A child's own
    // subtree is searched before its next sibling, which decides between duplicate ids; root
    // itself is not compared.
    for (HWND c : root->children) {
        Window* w = Find(c);
        if (!w) continue;
        if (w->id == id) return w;
        if (Window* deeper = FindControl(w, id)) return deeper;
    }
    return nullptr;
}

}  // namespace

// The desktop gets no line of its own; without one the list is empty.
std::vector<std::string> TreeLines() {
    std::vector<std::string> lines;
    Window* d = Desktop();
    if (!d) return lines;
    std::vector<HWND> tops = d->children;
    for (HWND t : tops) Walk(t, lines);
    return lines;
}

std::string StatsLine() {
    gdi::Counts c = gdi::LiveCounts();
    return "{\"gdi\":{\"bitmap\":" + std::to_string(c.bitmap) + ",\"brush\":" + std::to_string(c.brush) +
           ",\"pen\":" + std::to_string(c.pen) + ",\"region\":" + std::to_string(c.region) +
           ",\"font\":" + std::to_string(c.font) + "},\"dc\":" + std::to_string(c.dc) +
           ",\"window\":" + std::to_string(LiveWindowCount()) + ",\"timer\":" + std::to_string(LiveTimerCount()) +
           ",\"hook\":" + std::to_string(LiveHookCount()) + "}";
}

namespace {

// What the host's test commands see of the windows.
class UserHarness final : public host::Harness {
public:
    std::vector<std::string> Tree() override { return TreeLines(); }

    std::vector<std::string> Stats() override {
        std::vector<std::string> lines{StatsLine()};
        // The second line appears only while probing is on.
        if (kernel::faults::Probing()) lines.push_back(kernel::faults::ProbeLine(false));
        return lines;
    }

    // Searches the active window only. The cast to WORD lets -1 find the id 0xFFFF that the tree
    // prints as -1. On false, x and y are left untouched.
    bool ControlCentre(int id, int& x, int& y) override {
        Window* active = Find(ActiveWindow());
        Window* control = active ? FindControl(active, WORD(id)) : nullptr;
        if (!control) return false;
        // In the same coordinates as the tree's rect, rounded by integer division: 100 and 175
        // give 137.
        x = (control->window.left + control->window.right) / 2;
        y = (control->window.top + control->window.bottom) / 2;
        return true;
    }
};

}  // namespace

// Built on the first call; every caller shares this one object.
host::Harness& TheHarness() {
    static UserHarness harness;
    return harness;
}

}  // namespace user
