// Reading and editing the text of a profile file.
#include "profile_text.h"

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

    // The line that starts at `pos` (pos < size).
    Line At(size_t pos) const {
        Line l;
        l.begin = pos;
        size_t lf = text_.find('\n', pos);
        l.next = lf == std::string_view::npos ? text_.size() : lf + 1;
        l.end = lf == std::string_view::npos ? text_.size() : lf;
        if (l.end > pos && lf != std::string_view::npos && text_[l.end - 1] == '\r') --l.end;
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
        for (size_t pos = 0; pos < text_.size();) {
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

    // The line end new lines get: the file's first one, or CR LF.
    std::string_view NewLine() const {
        size_t lf = text_.find('\n');
        if (lf == std::string_view::npos) return "\r\n";
        return lf > 0 && text_[lf - 1] == '\r' ? "\r\n" : "\n";
    }

private:
    std::string_view text_;
};

// Where the last line of a non-empty text starts.
size_t LastLineStart(std::string_view text) {
    size_t searchEnd = text.back() == '\n' ? text.size() - 1 : text.size();
    if (searchEnd == 0) return 0;
    size_t lf = text.rfind('\n', searchEnd - 1);
    return lf == std::string_view::npos ? 0 : lf + 1;
}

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
    return std::string(text.substr(line->valueBegin, line->valueEnd - line->valueBegin));
}

std::vector<std::string> SectionNames(std::string_view text) {
    Lines lines(text);
    std::vector<std::string> names;
    for (size_t pos = 0; pos < text.size();) {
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
        return Splice(text, last.next, last.next, insert);
    }

    std::string out(text);
    if (!out.empty()) {
        if (out.back() != '\n') out += nl;
        // A blank line between the sections, unless the file ends in one.
        if (!lines.IsBlankLine(lines.At(LastLineStart(text)))) out += nl;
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

}  // namespace kernel::profile
