// Reading and editing the text of a profile file.
#include "profile_text.h"

#include <cstring>

#include "codepage.h"

namespace kernel::profile {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

enum class Kind { Other, Section, Key };

struct Line {
    size_t begin = 0;   // first byte
    size_t end = 0;     // end of the content: the line end (CR LF or LF) excluded
    size_t next = 0;    // first byte of the next line
    Kind kind = Kind::Other;
    std::string_view name;   // section name or key, trimmed
    size_t valueBegin = 0, valueEnd = 0;  // the trimmed value of a key line
};

class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    // Where the first line starts: after a UTF-8 byte-order mark, which
    // belongs to no line and stays where it is.
    size_t Begin() const { return HasByteOrderMark(text_) ? 3 : 0; }

    // The line that starts at `pos` (pos < size).  A line ends at an LF, or
    // at a CR: a run of CRs with at most one LF after it is one line end, so
    // that CR LF, CR CR LF (a common damage) and a lone CR all end a line and
    // no CR is ever part of a name or a value.
    Line At(size_t pos) const {
        Line l;
        l.begin = pos;
        const char* base = text_.data();
        const void* lfp = std::memchr(base + pos, '\n', text_.size() - pos);
        size_t lf = lfp ? size_t(static_cast<const char*>(lfp) - base) : text_.size();
        const void* crp = std::memchr(base + pos, '\r', lf - pos);
        if (crp) {
            l.end = size_t(static_cast<const char*>(crp) - base);
            size_t p = l.end;
            while (p < text_.size() && text_[p] == '\r') ++p;
            if (p < text_.size() && text_[p] == '\n') ++p;
            l.next = p;
        } else {
            l.end = lf;
            l.next = lf < text_.size() ? lf + 1 : lf;
        }
        std::string_view content = text_.substr(pos, l.end - pos);
        size_t first = 0;
        while (first < content.size() && IsBlank(content[first])) ++first;
        if (first < content.size() && content[first] == '[') {
            std::string_view rest = content.substr(first + 1);
            size_t close = rest.find(']');
            l.kind = Kind::Section;
            l.name = Trim(rest.substr(0, close));
        } else if (first < content.size() && content[first] == ';') {
            l.kind = Kind::Other;
        } else if (size_t eq = content.find('='); eq != std::string_view::npos) {
            l.kind = Kind::Key;
            l.name = Trim(content.substr(0, eq));
            size_t vb = eq + 1, ve = content.size();
            while (vb < ve && IsBlank(content[vb])) ++vb;
            while (ve > vb && IsBlank(content[ve - 1])) --ve;
            // An empty value is written right after the equals sign.
            if (vb == ve) vb = ve = eq + 1;
            l.valueBegin = pos + vb;
            l.valueEnd = pos + ve;
        }
        return l;
    }

    bool IsBlankLine(const Line& l) const { return Trim(text_.substr(l.begin, l.end - l.begin)).empty(); }

    // The header line of the first section of that name.
    std::optional<Line> FindSection(std::string_view section) const {
        section = Trim(section);
        for (size_t pos = Begin(); pos < text_.size();) {
            Line l = At(pos);
            if (l.kind == Kind::Section && EqualsIgnoreCase(l.name, section)) return l;
            pos = l.next;
        }
        return std::nullopt;
    }

    // Where the section that `header` opens ends: the next header, or the end.
    size_t SectionEnd(const Line& header) const {
        size_t pos = header.next;
        while (pos < text_.size()) {
            Line l = At(pos);
            if (l.kind == Kind::Section) break;
            pos = l.next;
        }
        return pos;
    }

    std::optional<Line> FindKey(const Line& header, std::string_view key) const {
        key = Trim(key);
        size_t end = SectionEnd(header);
        for (size_t pos = header.next; pos < end;) {
            Line l = At(pos);
            if (l.kind == Kind::Key && EqualsIgnoreCase(l.name, key)) return l;
            pos = l.next;
        }
        return std::nullopt;
    }

    // The line end new lines get: the file's first one (CR LF for a damaged
    // CR CR LF), or CR LF when the file has none.
    std::string_view NewLine() const {
        for (size_t pos = Begin(); pos < text_.size();) {
            Line l = At(pos);
            if (l.next == l.end) break;
            if (text_[l.end] == '\n') return "\n";
            return text_[l.next - 1] == '\n' ? "\r\n" : "\r";
        }
        return "\r\n";
    }

    // The last line of the file; nullopt when there is none.
    std::optional<Line> LastLine() const {
        std::optional<Line> last;
        for (size_t pos = Begin(); pos < text_.size();) {
            last = At(pos);
            pos = last->next;
        }
        return last;
    }

private:
    std::string_view text_;
};

std::string Splice(std::string_view text, size_t begin, size_t end, std::string_view insert) {
    std::string out;
    out.reserve(text.size() - (end - begin) + insert.size());
    out.append(text.substr(0, begin));
    out.append(insert);
    out.append(text.substr(end));
    return out;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    Lines lines(text);
    auto header = lines.FindSection(section);
    if (!header) return std::nullopt;
    auto line = lines.FindKey(*header, key);
    if (!line) return std::nullopt;
    std::string_view value = text.substr(line->valueBegin, line->valueEnd - line->valueBegin);
    // A value wholly in a pair of quotes is the text inside them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::vector<std::string> SectionNames(std::string_view text) {
    Lines lines(text);
    std::vector<std::string> names;
    for (size_t pos = lines.Begin(); pos < text.size();) {
        Line l = lines.At(pos);
        if (l.kind == Kind::Section) names.emplace_back(l.name);
        pos = l.next;
    }
    return names;
}

std::vector<std::string> KeyNames(std::string_view text, std::string_view section) {
    Lines lines(text);
    std::vector<std::string> names;
    auto header = lines.FindSection(section);
    if (!header) return names;
    size_t end = lines.SectionEnd(*header);
    for (size_t pos = header->next; pos < end;) {
        Line l = lines.At(pos);
        if (l.kind == Kind::Key) names.emplace_back(l.name);
        pos = l.next;
    }
    return names;
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    Lines lines(text);
    std::string_view nl = lines.NewLine();
    section = Trim(section);
    key = Trim(key);
    std::string entry = std::string(key) + "=" + std::string(value);

    auto header = lines.FindSection(section);
    if (header) {
        if (auto line = lines.FindKey(*header, key))
            return Splice(text, line->valueBegin, line->valueEnd, value);
        // After the last line of the section that holds anything, so that
        // the blank lines before the next section stay where they are.
        Line last = *header;
        size_t end = lines.SectionEnd(*header);
        for (size_t pos = header->next; pos < end;) {
            Line l = lines.At(pos);
            if (!lines.IsBlankLine(l)) last = l;
            pos = l.next;
        }
        std::string insert;
        if (last.next == last.end) insert += nl;  // the last line of a file without a final line end
        insert += entry;
        insert += nl;
        // A CR right before a blank line would make one line end of both.
        if (insert.back() == '\r' && last.next < text.size() && (text[last.next] == '\n' || text[last.next] == '\r'))
            insert += '\n';
        return Splice(text, last.next, last.next, insert);
    }

    std::string out(text);
    if (auto last = lines.LastLine()) {
        if (last->next == last->end) out += nl;
        // A blank line between the sections, unless the file ends in one,
        // or in a CR, which would take the blank line into its line end.
        if (!lines.IsBlankLine(*last) && out.back() != '\r') out += nl;
    }
    out += "[";
    out += section;
    out += "]";
    out += nl;
    out += entry;
    out += nl;
    return out;
}

std::string DeleteKey(std::string_view text, std::string_view section, std::string_view key) {
    Lines lines(text);
    auto header = lines.FindSection(section);
    if (!header) return std::string(text);
    auto line = lines.FindKey(*header, key);
    if (!line) return std::string(text);
    return Splice(text, line->begin, line->next, "");
}

std::string DeleteSection(std::string_view text, std::string_view section) {
    Lines lines(text);
    auto header = lines.FindSection(section);
    if (!header) return std::string(text);
    return Splice(text, header->begin, lines.SectionEnd(*header), "");
}

namespace {
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }
}  // namespace

bool IsWritableSection(std::string_view section) {
    return !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
    std::string_view k = Trim(key);
    return !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           (k.empty() || (k.front() != '[' && k.front() != ';'));
}

bool IsWritableValue(std::string_view value) { return !HasLineBreak(value); }

std::string ValueAsWritten(std::string_view value) {
    bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    bool blankAtAnEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    if (!quoted && !blankAtAnEnd) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

bool HasByteOrderMark(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

}  // namespace kernel::profile
