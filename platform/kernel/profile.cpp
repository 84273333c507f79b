// The profile calls: GetPrivateProfileInt/String, WritePrivateProfileString
// and their WIN.INI forms.  Each call reads the file afresh, so changes that
// other programs make are seen at once.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "profile_file.h"
#include "profile_override.h"
#include "profile_text.h"
#include "win16.h"

namespace {

constexpr const char* WinIni = "win.ini";

// Copies a list of names, each with its terminating zero, and a final zero.
// When the list does not fit it is cut and the result is size - 2, as the
// platform answers.
int CopyNameList(const std::vector<std::string>& names, LPSTR buffer, int size) {
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    int used = 0;
    for (const std::string& name : names) {
        size_t n = strnlen(name.c_str(), name.size());
        if (used + int(n) + 1 > size - 1) {
            int room = size - 2 - used;
            if (room > 0) std::memcpy(buffer + used, name.data(), size_t(room));
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), n);
        used += int(n);
        buffer[used++] = 0;
    }
    buffer[used] = 0;
    if (used == 0) buffer[1] = 0;  // an empty list is two zeros
    return used;
}

// Copies a text up to its first NUL, cut to size - 1 bytes.
int CopyText(const char* text, size_t length, LPSTR buffer, int size) {
    size_t n = strnlen(text, length);
    if (n > size_t(size - 1)) n = size_t(size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return int(n);
}

std::string ReadText(LPCSTR file) {
    std::string text;
    kernel::ReadProfileFile(kernel::ProfilePath(file), text);
    return text;
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    std::string text = ReadText(file);
    if (!section) return CopyNameList(kernel::profile::SectionNames(text), buffer, size);
    if (!key) return CopyNameList(kernel::profile::KeyNames(text, section), buffer, size);
    if (const std::string* given = kernel::FindProfileOverride(file, section, key))
        return CopyText(given->data(), given->size(), buffer, size);
    if (auto value = kernel::profile::FindValue(text, section, key))
        return CopyText(value->data(), value->size(), buffer, size);
    // The default's trailing blanks are cut, as the platform does.
    if (!defaultValue) defaultValue = "";
    size_t length = std::strlen(defaultValue);
    while (length > 0 && (defaultValue[length - 1] == ' ' || defaultValue[length - 1] == '\t')) --length;
    return CopyText(defaultValue, length, buffer, size);
}

// The value's leading decimal digits, taken as a 16-bit unsigned number
// (more digits wrap around, as the 16-bit sum did).  A value that does not
// begin with a digit (a sign, a letter, "0x", an empty value) reads as 0;
// digits followed by other text ("12 Uhr") read as the digits.  Only a
// missing file, section or key gives the default.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    if (!section || !key) return UINT(defaultValue);
    std::optional<std::string> value;
    if (const std::string* given = kernel::FindProfileOverride(file, section, key))
        value = *given;
    else
        value = kernel::profile::FindValue(ReadText(file), section, key);
    if (!value) return UINT(defaultValue);
    UINT result = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') break;
        result = UINT(result * 10 + UINT(c - '0'));
    }
    return result;
}

// A NULL value removes the key, a NULL key the whole section.  All three NULL
// asks to flush the profile cache; there is none, so that succeeds.  The
// answer is FALSE when the file cannot be read (it is then left alone, not
// replaced by what little we know), when the names or the value cannot be
// written so that they read back as themselves (a line break in a value
// would plant lines of its own in a file other programs share), and when
// the file cannot be replaced.  A value that reading would change (quotes
// around it, blanks at its ends) goes in quoted, so that it reads back.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section) return !key && !value ? TRUE : FALSE;
    if (!kernel::profile::IsWritableSection(section)) return FALSE;
    if (key && !kernel::profile::IsWritableKey(key)) return FALSE;
    if (key && value && !kernel::profile::IsWritableValue(value)) return FALSE;
    std::string stored = key && value ? kernel::profile::ValueAsWritten(value) : std::string();

    // Asked again on the file's new text when another program changed it
    // while we wrote ours.
    auto edit = [&](kernel::ReadResult read, const std::string& text, std::string& updated) {
        using kernel::EditAnswer;
        if (read == kernel::ReadResult::Failed) return EditAnswer::Refuse;
        if (!key) {
            if (read == kernel::ReadResult::Missing) return EditAnswer::Keep;
            updated = kernel::profile::DeleteSection(text, section);
        } else if (!value) {
            if (read == kernel::ReadResult::Missing) return EditAnswer::Keep;
            updated = kernel::profile::DeleteKey(text, section, key);
        } else {
            updated = kernel::profile::SetValue(text, section, key, stored);
        }
        if (read == kernel::ReadResult::Ok && updated == text) return EditAnswer::Keep;
        return EditAnswer::Write;
    };
    return kernel::EditProfileFile(kernel::ProfilePath(file), edit) ? TRUE : FALSE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, WinIni);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, WinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, WinIni);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    std::string dir = kernel::WindowsDirectory();
    // Like the platform: the length the path needs when the buffer is too
    // small (with its zero), else the length copied.
    if (!buffer || size == 0 || dir.size() + 1 > size) return UINT(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return UINT(dir.size());
}
