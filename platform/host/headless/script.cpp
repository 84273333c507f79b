// The script parser and the expansion of its input commands into events.
#include "script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "utf8.h"


namespace host {
namespace {

using Op = ScriptCommand::Op;

struct OpName {
    const char* name;
    Op op;
};
// Names are compared as whole words and case counts, so "click" and "click-id" don't clash and
// "Wait" is unknown.
const OpName kOps[] = {
    {"wait", Op::Wait},       {"move", Op::Move},       {"press", Op::Press},
    {"release", Op::Release}, {"click", Op::Click},     {"click-id", Op::ClickId},
    {"key", Op::Key},         {"keydown", Op::KeyDown}, {"keyup", Op::KeyUp},
    {"type", Op::Type},       {"snapshot", Op::Snapshot}, {"tree", Op::Tree},
    {"stats", Op::Stats},     {"end", Op::End},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks and tabs. Quotes mean nothing here, so an argument that may hold blanks is
// taken with RestOfLine instead.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        // After trailing blanks start equals the end of the text, and no empty word is added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Accepts an optional sign and decimal digits, with min and max both allowed. On failure *value is
// left as it was.
bool ParseInteger(const std::string& word, long long min, long long max, long long* value) {
    if (word.empty()) return false;
    size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i == word.size()) return false;
    // strtoll alone would stop quietly at the first character that isn't a digit and read "12x" as
    // 12; this loop refuses such a word.
    for (size_t j = i; j < word.size(); ++j)
        if (word[j] < '0' || word[j] > '9') return false;
    // strtoll sets errno only on failure, so an ERANGE left by an earlier call would otherwise
    // make a good number fail.
    errno = 0;
    long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (errno == ERANGE || v < min || v > max) return false;
    *value = v;
    return true;
}

bool ParseButton(const std::string& word, Button* button) {
    if (word == "left") *button = Button::Left;
    else if (word == "right") *button = Button::Right;
    else if (word == "middle") *button = Button::Middle;
    else return false;
    return true;
}

// "shift+tab", "alt+F4", "a": modifiers, then one key.
bool ParseKeySpec(const std::string& spec, std::vector<const KeyInfo*>& keys, std::string& why) {
    keys.clear();
    size_t start = 0;
    std::vector<std::string> parts;
    // Cuts at each plus sign: "shift+tab" has it at 5, giving "shift", then start = 6 gives "tab".
    // A leading, trailing or doubled plus leaves an empty part, which the next loop refuses.
    while (true) {
        size_t plus = spec.find('+', start);
        if (plus == std::string::npos) {
            parts.push_back(spec.substr(start));
            break;
        }
        parts.push_back(spec.substr(start, plus - start));
        start = plus + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p.empty()) {
            why = "bad key \"" + spec + "\"";
            return false;
        }
        bool last = i + 1 == parts.size();
        // Only the parts before the last must be modifiers, so "shift" alone passes this test as
        // the key itself.
        if (!last && p != "shift" && p != "ctrl" && p != "alt") {
            why = "unknown modifier \"" + p + "\" in \"" + spec + "\" (expected shift, ctrl or alt)";
            return false;
        }
        const KeyInfo* key = FindKeyByName(p);
        if (!key) {
            why = "unknown key \"" + p + "\"";
            return false;
        }
        // Kept in the order written, which ExpandInput relies on for pressing and releasing. Only
        // the pointer is stored, so the KeyInfo must outlive the command.
        keys.push_back(key);
    }
    return true;
}

// The rest of the line after the command word and one blank.
std::string RestOfLine(const std::string& line, const std::string& word) {
    // The command word is the first thing on the line after any blanks, so the first match is the
    // word itself and not a repeat in the argument.
    size_t at = line.find(word);
    size_t i = at + word.size();
    // Drops a single blank, so further ones belong to the text: "type  hi" with two blanks types "
    // hi". With nothing after the word, i equals the line's size and substr gives an empty string.
    if (i < line.size() && IsBlank(line[i])) ++i;
    return line.substr(i);
}

// A null key is allowed: vk and scan stay 0 and the character alone tells what was typed.
Event KeyEvent(EventKind kind, const KeyInfo* key, char32_t ch = 0) {
    Event e;
    e.kind = kind;
    if (key) {
        e.vk = key->vk;
        e.scan = key->scan;
        e.extended = key->extended;
    }
    e.ch = ch;
    return e;
}

// x and y stay 0 and carry no position; a script places the pointer with a move beforehand.
Event ButtonEvent(EventKind kind, Button button) {
    Event e;
    e.kind = kind;
    e.button = button;
    return e;
}

}  // namespace

// Stops at the first bad line with its number in error; commands then still holds the lines parsed
// before it, so the result must be checked before using them.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error) {
    commands.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the script.
        ++number;
        // getline leaves the '\r' of a CRLF line end, and IsBlank doesn't count it as blank:
        // "end\r" would be an unknown command.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = Words(line);
        // The test for no words comes first because words[0] must exist. A '#' starts a comment
        // only at the first word; later on the line it counts as an argument.
        if (words.empty() || words[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        const std::string& word = words[0];
        const OpName* found = nullptr;
        for (const OpName& o : kOps)
            if (word == o.name) found = &o;
        if (!found) return fail("unknown command \"" + word + "\"");
        ScriptCommand c;
        c.op = found->op;
        c.line = number;
        size_t args = words.size() - 1;
        // On a wrong count this has already filled in error through fail, so callers just return
        // false. It must run before words[1] or words[2] is read, since those may not exist.
        auto count = [&](size_t n, const char* usage) {
            if (args != n) return fail(std::string("expected ") + usage);
            return true;
        };
        switch (c.op) {
        case Op::Wait:
            if (!count(1, "wait MS")) return false;
            if (!ParseInteger(words[1], 0, INT_MAX, &c.number))
                return fail("bad milliseconds \"" + words[1] + "\"");
            break;
        case Op::Move: {
            if (!count(2, "move X Y")) return false;
            long long x, y;
            if (!ParseInteger(words[1], -100000, 100000, &x) || !ParseInteger(words[2], -100000, 100000, &y))
                return fail("bad position \"" + words[1] + " " + words[2] + "\"");
            c.x = int(x);
            c.y = int(y);
            break;
        }
        case Op::Press:
        case Op::Release:
        case Op::Click:
            if (!count(1, "a button: left, right or middle")) return false;
            if (!ParseButton(words[1], &c.button))
                return fail("unknown button \"" + words[1] + "\" (expected left, right or middle)");
            break;
        case Op::ClickId:
            if (!count(1, "click-id ID")) return false;
            if (!ParseInteger(words[1], -32768, 65535, &c.number)) return fail("bad id \"" + words[1] + "\"");
            break;
        case Op::Key:
        case Op::KeyDown:
        case Op::KeyUp: {
            if (!count(1, "a key name")) return false;
            std::string why;
            if (!ParseKeySpec(words[1], c.keys, why)) return fail(why);
            break;
        }
        case Op::Type:
            // Taken from the line and not from words, so that runs of blanks and trailing ones are
            // typed too. An empty text is accepted and expands to no events.
            c.text = RestOfLine(line, word);
            break;
        case Op::Snapshot:
            c.text = RestOfLine(line, word);
            // The file name may contain blanks, but not consist of them alone.
            if (Words(c.text).empty()) return fail("expected snapshot FILE");
            break;
        case Op::Tree:
        case Op::Stats:
        case Op::End:
            if (!count(0, "no argument")) return false;
            break;
        }
        commands.push_back(std::move(c));
    }
    return true;
}

// Commands that aren't input, such as wait or tree, give an empty list; the driver carries those
// out itself.
std::vector<Event> ExpandInput(const ScriptCommand& c) {
    std::vector<Event> out;
    switch (c.op) {
    case Op::Move: {
        Event e;
        e.kind = EventKind::MouseMove;
        e.x = c.x;
        e.y = c.y;
        out.push_back(e);
        break;
    }
    case Op::Press: out.push_back(ButtonEvent(EventKind::ButtonDown, c.button)); break;
    case Op::Release: out.push_back(ButtonEvent(EventKind::ButtonUp, c.button)); break;
    case Op::Click:
        out.push_back(ButtonEvent(EventKind::ButtonDown, c.button));
        out.push_back(ButtonEvent(EventKind::ButtonUp, c.button));
        break;
    case Op::Key:
    case Op::KeyDown:
        for (const KeyInfo* k : c.keys) out.push_back(KeyEvent(EventKind::KeyDown, k));
        // keydown stops after the presses and leaves the keys held until a keyup; key goes on to
        // release them.
        if (c.op == Op::KeyDown) break;
        [[fallthrough]];
    case Op::KeyUp:
        // Released in reverse, so modifiers outlast the key they modify: "ctrl+shift+a" presses
        // ctrl, shift, a and releases a, shift, ctrl.
        for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) out.push_back(KeyEvent(EventKind::KeyUp, *it));
        break;
    case Op::Type: {
        const KeyInfo* shift = FindKeyByName("shift");
        // Goes by decoded character, not by byte, so a character of several bytes makes one key
        // press.
        for (char32_t ch : DecodeUtf8(c.text)) {
            const KeyInfo* key = nullptr;
            bool shifted = false;
            KeyForChar(ch, &key, &shifted);
            // Shift is pressed and released around each character that needs it, not held across a
            // run: two such characters in a row make eight events.
            if (shifted) out.push_back(KeyEvent(EventKind::KeyDown, shift));
            // Only the press carries the character; the release has ch 0, so the text arrives
            // once.
            out.push_back(KeyEvent(EventKind::KeyDown, key, ch));
            out.push_back(KeyEvent(EventKind::KeyUp, key));
            if (shifted) out.push_back(KeyEvent(EventKind::KeyUp, shift));
        }
        break;
    }
    default: break;
    }
    return out;
}

}  // namespace host
