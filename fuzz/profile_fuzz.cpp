// The profile calls over arbitrary file bytes and an arbitrary sequence of
// reads, writes and deletions.
//
// control.ini is shared with every other program, so what matters most is
// what a write leaves behind: every call either answers FALSE and leaves the
// file byte for byte as it was, or changes exactly the lines it owns (one
// value replaced in its line, one to three lines added, one key line or one
// section removed) and keeps every other byte.  A written value reads back
// as written, a cut read is a prefix of the whole, and no buffer is ever
// written past its size.  Every form of line end (CR LF, LF, a lone CR, CR
// CR LF) and a byte-order mark are the file's own and stay.
//
// Input: the file's bytes, then optionally the marker "#OPS" and the bytes
// that choose the operations.  Without the marker the file's own bytes
// choose them, so a plain INI file is a useful seed.
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "win16.h"

namespace {

constexpr const char* FileName = "control.ini";
constexpr std::string_view Marker = "#OPS";

std::string Dir;

std::string FilePath() { return Dir + "/" + FileName; }

std::string ReadFile() {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(std::string_view bytes) {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

int EntriesInDir() {
    int n = 0;
    DIR* d = opendir(Dir.c_str());
    while (struct dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
    closedir(d);
    return n;
}

[[noreturn]] void Fail(const char* what, std::string_view before, std::string_view after) {
    std::fprintf(stderr, "profile fuzz: %s\n  before (%zu bytes), after (%zu bytes)\n", what, before.size(),
                 after.size());
    if (const char* dump = std::getenv("PROFILE_FUZZ_DUMP")) {
        std::ofstream(std::string(dump) + ".before", std::ios::binary) << before;
        std::ofstream(std::string(dump) + ".after", std::ios::binary) << after;
    }
    std::abort();
}

void Check(bool ok, const char* what, std::string_view before = {}, std::string_view after = {}) {
    if (!ok) Fail(what, before, after);
}

// The file's lines, each with its line end: LF, or a run of CRs with at most
// one LF after it.  A UTF-8 byte-order mark at the start is an element of
// its own, since it belongs to no line.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        lines.emplace_back(text.substr(0, 3));
        pos = 3;
    }
    while (pos < text.size()) {
        size_t next = pos;
        while (next < text.size() && text[next] != '\n' && text[next] != '\r') ++next;
        if (next < text.size() && text[next] == '\r') {
            while (next < text.size() && text[next] == '\r') ++next;
            if (next < text.size() && text[next] == '\n') ++next;
        } else if (next < text.size()) {
            ++next;
        }
        lines.emplace_back(text.substr(pos, next - pos));
        pos = next;
    }
    return lines;
}

bool EndsInLineEnd(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Whether `longer` is `shorter` with between min and max whole lines put in
// at one place.  The last line of `shorter` may have gained a line end,
// since a line cannot be added after a line that has none.
bool IsInsertion(std::string_view shorter, std::string_view longer, size_t min, size_t max) {
    std::vector<std::string> variants{std::string(shorter)};
    if (!shorter.empty() && !EndsInLineEnd(shorter)) {
        for (const char* end : {"\n", "\r\n", "\r"}) variants.push_back(std::string(shorter) + end);
    }
    std::vector<std::string> b = Lines(longer);
    for (const std::string& v : variants) {
        std::vector<std::string> a = Lines(v);
        if (b.size() < a.size() + min || b.size() > a.size() + max) continue;
        size_t prefix = 0;
        while (prefix < a.size() && a[prefix] == b[prefix]) ++prefix;
        size_t suffix = 0;
        while (suffix < a.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
        if (prefix + suffix == a.size()) return true;
    }
    return false;
}

// Whether `after` is `before` with between min and max of its whole lines
// (as `before` is read) taken out at one place.  Compared as bytes: taking
// out a line between a lone CR and a blank line may join their line ends,
// which changes no byte that stays.
bool IsRemoval(std::string_view before, std::string_view after, size_t min, size_t max) {
    if (after.size() >= before.size()) return false;
    size_t removed = before.size() - after.size();
    size_t prefix = 0;
    while (prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < after.size() && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    std::vector<size_t> starts{0};
    for (const std::string& line : Lines(before)) starts.push_back(starts.back() + line.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t begin = starts[i];
        if (begin > prefix || begin + suffix < after.size()) continue;
        for (size_t j = i + 1; j < starts.size() && j - i <= max; ++j)
            if (starts[j] - begin == removed && j - i >= min) return true;
    }
    return false;
}

// Whether `after` differs from `before` in at most one line, and in that line
// only after its first '=' (the key and its spelling stay).
bool IsOneValueChanged(std::string_view before, std::string_view after) {
    std::vector<std::string> a = Lines(before), b = Lines(after);
    if (a.size() != b.size()) return false;
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (++changed > 1) return false;
        size_t eq = a[i].find('=');
        if (eq == std::string::npos || b[i].compare(0, eq + 1, a[i], 0, eq + 1) != 0) return false;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names and values the caller could write so that they read back: our own
// reading of the file format, kept apart from the code under test.
bool Writable(const std::string& section, const std::string& key, const std::string* value) {
    if (HasLineBreak(section) || section.find(']') != std::string::npos) return false;
    if (HasLineBreak(key) || key.find('=') != std::string::npos) return false;
    std::string_view k = TrimBlanks(key);
    if (!k.empty() && (k.front() == '[' || k.front() == ';')) return false;
    return !value || !HasLineBreak(*value);
}

// A read into a buffer of exactly `size` bytes, so that ASan sees any byte
// written past it.
struct Read {
    int result;
    std::string text;  // the first `result` bytes, NULs included
};

Read ReadString(const char* section, const char* key, const char* def, int size) {
    std::vector<char> buffer(size_t(size), '\x7f');
    int n = GetPrivateProfileString(section, key, def, buffer.data(), size, FileName);
    Check(n >= 0 && n < size, "result outside the buffer");
    Check(buffer[size_t(n)] == 0, "result not terminated");
    return {n, std::string(buffer.data(), size_t(n))};
}

class Session {
public:
    Session(FuzzedDataProvider& ops, std::string file) : ops_(ops), file_(std::move(file)) {
        for (const char* name : {"ScreenSaver.Demonstration", "ScreenSaver", "Gef\xfcllte"
                                 "s Ziffernblatt", "Sekundenzeiger", "PWProtected", "Password", "windows", "", " "})
            names_.emplace_back(name);
        AddNamesFromFile();
    }

    void Run() {
        for (int i = 0; i < 16 && ops_.remaining_bytes() > 0; ++i) {
            switch (ops_.ConsumeIntegralInRange(0, 7)) {
            case 0: ReadValue(); break;
            case 1: ReadInt(); break;
            case 2: WriteValue(Name(), Name(), Name()); break;
            case 3: WriteNumber(); break;
            case 4: DeleteKey(); break;
            case 5: DeleteSection(); break;
            case 6: ListSections(); break;
            case 7: ListKeys(); break;
            }
            Check(EntriesInDir() == 1, "a temporary file was left behind");
        }
    }

private:
    int BigBuffer() const { return int(file_.size()) + 2; }

    // A name from the pool, or a new one from the input (any bytes).
    std::string Name() {
        if (ops_.ConsumeBool()) return names_[ops_.ConsumeIntegralInRange<size_t>(0, names_.size() - 1)];
        std::string s = ops_.ConsumeRandomLengthString(24);
        s.resize(strnlen(s.c_str(), s.size()));
        names_.push_back(s);
        return s;
    }

    int Size() { return ops_.ConsumeIntegralInRange(1, 40); }

    void AddNamesFromFile() {
        Read sections = ReadString(nullptr, nullptr, "", BigBuffer());
        for (size_t p = 0; p < sections.text.size(); p += std::strlen(sections.text.c_str() + p) + 1) {
            std::string section = sections.text.c_str() + p;
            names_.push_back(section);
            Read keys = ReadString(section.c_str(), nullptr, "", BigBuffer());
            for (size_t q = 0; q < keys.text.size(); q += std::strlen(keys.text.c_str() + q) + 1)
                names_.emplace_back(keys.text.c_str() + q);
        }
    }

    // Whether the key exists: no single default can tell, two can.
    bool Exists(const std::string& section, const std::string& key) {
        Read a = ReadString(section.c_str(), key.c_str(), "\x01", BigBuffer());
        Read b = ReadString(section.c_str(), key.c_str(), "\x02", BigBuffer());
        return !(a.text == "\x01" && b.text == "\x02");
    }

    void ReadValue() {
        std::string section = Name(), key = Name();
        Read whole = ReadString(section.c_str(), key.c_str(), "default", BigBuffer() + 8);
        int size = Size();
        Read cut = ReadString(section.c_str(), key.c_str(), "default", size);
        Check(cut.text == whole.text.substr(0, size_t(size - 1)), "a cut read is not the start of the whole");
    }

    void ReadInt() {
        std::string section = Name(), key = Name();
        GetPrivateProfileInt(section.c_str(), key.c_str(), 7, FileName);
    }

    void WriteValue(const std::string& section, const std::string& key, const std::string& value) {
        std::string before = file_;
        bool existed = Exists(section, key);
        BOOL ok = WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), FileName);
        file_ = ReadFile();
        if (!ok) {
            Check(!Writable(section, key, &value), "a plain write failed", before, file_);
            Check(file_ == before, "a failed write changed the file", before, file_);
            return;
        }
        Check(Writable(section, key, &value), "a write that cannot read back was accepted", before, file_);
        if (existed)
            Check(IsOneValueChanged(before, file_), "a write changed more than its value", before, file_);
        else
            Check(IsInsertion(before, file_, 1, 3), "a new key changed more than its lines", before, file_);
        Read back = ReadString(section.c_str(), key.c_str(), "\x01", BigBuffer());
        Check(back.text == value, "a written value does not read back", before, file_);
    }

    void WriteNumber() {
        std::string section = Name(), key = Name();
        unsigned number = ops_.ConsumeIntegral<uint16_t>();
        WriteValue(section, key, std::to_string(number));
        if (Writable(section, key, nullptr))
            Check(GetPrivateProfileInt(section.c_str(), key.c_str(), 0, FileName) == number,
                  "a written number does not read back");
    }

    void DeleteKey() {
        std::string section = Name(), key = Name();
        std::string before = file_;
        bool existed = Exists(section, key);
        BOOL ok = WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, FileName);
        file_ = ReadFile();
        if (!ok || !existed) {
            Check(file_ == before, "a deletion that did nothing changed the file", before, file_);
            return;
        }
        // Only the first of two equal keys goes, so the key may still be there.
        Check(IsRemoval(before, file_, 1, 1), "a deletion removed more than its line", before, file_);
    }

    void DeleteSection() {
        std::string section = Name();
        std::string before = file_;
        BOOL ok = WritePrivateProfileString(section.c_str(), nullptr, nullptr, FileName);
        file_ = ReadFile();
        if (!ok || file_ == before) {
            Check(file_ == before, "a failed deletion changed the file", before, file_);
            return;
        }
        Check(IsRemoval(before, file_, 1, before.size()), "a section deletion removed foreign lines", before, file_);
    }

    // A list cut to a small buffer: the start of the whole list, ending in
    // two NULs (the last name's and the list's, or, when cut, two after the
    // cut name).
    void CheckList(const char* section) {
        Read whole = ReadString(section, nullptr, "", BigBuffer());
        int size = Size();
        Read cut = ReadString(section, nullptr, "", size);
        Check(whole.text.compare(0, size_t(cut.result), cut.text) == 0, "a cut list is not the start of the whole");
        if (size >= 2) {
            std::vector<char> buffer(static_cast<size_t>(size), '\x7f');
            int n = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, FileName);
            bool endsBefore = n > 0 && buffer[size_t(n) - 1] == 0;
            bool endsAfter = n + 1 < size && buffer[size_t(n) + 1] == 0;
            Check(buffer[size_t(n)] == 0 && (endsBefore || endsAfter || n == 0), "a list does not end in two NULs");
        }
    }

    void ListSections() { CheckList(nullptr); }

    void ListKeys() {
        std::string section = Name();
        CheckList(section.c_str());
    }

    FuzzedDataProvider& ops_;
    std::string file_;
    std::vector<std::string> names_;
};

void RemoveDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory file system where there is one: every write is flushed to disk.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/uhr-profile-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    Dir = pattern;
    setenv("UHR_WINDIR", Dir.c_str(), 1);
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t marker = input.rfind(Marker);
    std::string_view file = marker == std::string_view::npos ? input : input.substr(0, marker);
    std::string_view opBytes = marker == std::string_view::npos ? input : input.substr(marker + Marker.size());

    WriteFile(file);
    FuzzedDataProvider ops(reinterpret_cast<const uint8_t*>(opBytes.data()), opBytes.size());
    Session session(ops, std::string(file));
    session.Run();
    return 0;
}
