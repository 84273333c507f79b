// The text of a profile (INI) file, read and edited as the platform does.
//
// A file is a sequence of lines.  A line ends at an LF or a CR; a run of CRs
// with at most one LF after it (CR LF, CR CR LF, a lone CR) is one line end,
// so a CR is never part of a name or a value.  A UTF-8 byte-order mark at the
// start belongs to no line.  A line whose first non-blank byte is '[' opens a
// section named by what follows up to ']' (or to the line end when there is
// no ']'); a line with '=' in a section holds a key and its value; a line
// whose first non-blank byte is ';' is a comment.  Everything else, junk and
// NUL bytes included, is kept but means nothing.  Names match without regard
// to case (cp1252 letters), blanks (spaces and tabs) around names and values
// are ignored, and the first matching section, and in it the first matching
// key, win.  A value wholly enclosed in a pair of single or double quotes
// reads as the text inside them.
//
// The edits change the least they can and keep every other byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel::profile {

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);
std::vector<std::string> SectionNames(std::string_view text);
std::vector<std::string> KeyNames(std::string_view text, std::string_view section);

// Each returns the new text of the file.
//
// SetValue replaces the old value in its line, or adds "key=value" after the
// last non-blank line of the section, or adds the section at the end of the
// file (after a blank line when the file does not end in one).  New lines end
// as the file's first line does; a file without a line end gets CR LF.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);
// Removes the key's line; the text is unchanged when there is no such key.
std::string DeleteKey(std::string_view text, std::string_view section, std::string_view key);
// Removes the section's header and every line up to the next section.
std::string DeleteSection(std::string_view text, std::string_view section);

// Whether a section name, key or value can be written so that it reads back
// as itself: no line breaks in any, no ']' in a section name, no '=' in a
// key, and a key does not start like a section or a comment.
bool IsWritableSection(std::string_view section);
bool IsWritableKey(std::string_view key);
bool IsWritableValue(std::string_view value);

// The form in which a value goes into the file so that it reads back as
// itself: in an extra pair of double quotes when it begins and ends with the
// same quote, or begins or ends with a blank; otherwise as it is.
std::string ValueAsWritten(std::string_view value);

bool HasByteOrderMark(std::string_view text);

}  // namespace kernel::profile
