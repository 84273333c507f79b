// Reading profile files: lookup rules, cutting, numbers, odd files.
#include <win16.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tempdir.h"

namespace {

using ProfileRead = TempWindowsDir;

// One file text and one lookup in it. An expected "" is not the same as nullptr: "k=" is a key
// that was found with an empty value, so the default must not come back.
struct LookupCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: not found, the default comes back
};

// The cp1252 rows show that case folding needs a table, not a fixed step. 8A, 8C and 8E pair with
// 9A, 9C and 9E, but 9F pairs with FF, while D7 and F7 lie 20 hex apart like a letter pair and
// must stay different. In "first section wins", j stands only in the second [a], so it counts as
// missing.
const LookupCase LookupCases[] = {
    {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
    {"section case", "[ScreenSaver]\r\nPassword=x\r\n", "SCREENSAVER", "Password", "x"},
    {"key case", "[A]\r\nPWProtected=1\r\n", "A", "pwprotected", "1"},
    {"umlaut capital matches small", "[A]\r\nGEF\xDCLLTES=1\r\n", "a", "gef\xFClltes", "1"},
    {"cp1252 specials fold", "[A]\r\n\x8A\x8C\x8E\x9F=1\r\n", "A", "\x9A\x9C\x9E\xFF", "1"},
    {"multiplication sign is no letter", "[A]\r\n\xD7=1\r\n", "A", "\xF7", nullptr},
    {"first section wins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n", "A", "j", nullptr},
    {"first key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
    {"blanks around names and value", "[ A ]\r\n \t k \t= \t v w \t\r\n", "A", "k", "v w"},
    {"LF lines", "[A]\nk=v\n", "A", "k", "v"},
    {"no final line end", "[A]\r\nk=v", "A", "k", "v"},
    // A CR is a line end, never part of a name or a value.
    {"CR CR LF line ends", "[A]\r\r\nk=v\r\r\nj=w\r\r\n", "A", "k", "v"},
    {"CR CR LF, the next key", "[A]\r\r\nk=v\r\r\nj=w\r\r\n", "A", "j", "w"},
    {"lone CR at the end of the file", "[A]\nk=v\r", "A", "k", "v"},
    {"CR-only file", "[A]\rk=v\rj=w\r", "A", "j", "w"},
    {"CR-only header without a final line end", "[A]\rk=v", "A", "k", "v"},
    {"CR inside a line ends it", "[A]\r\nk=a\rb\r\n", "A", "k", "a"},
    {"blanks before a CR", "[A]\r\nk=v \t\r\r\n", "A", "k", "v"},
    // One pair of quotes around the whole value is taken off.
    {"double quotes", "[A]\r\nk=\"a b\"\r\n", "A", "k", "a b"},
    {"single quotes keep inner blanks", "[A]\r\nk= ' x ' \r\n", "A", "k", " x "},
    {"empty quotes", "[A]\r\nk=\"\"\r\n", "A", "k", ""},
    {"one pair of two taken off", "[A]\r\nk=\"\"v\"\"\r\n", "A", "k", "\"v\""},
    {"quotes inside stay", "[A]\r\nk=\"a\"b\"\r\n", "A", "k", "a\"b"},
    {"quotes that do not match", "[A]\r\nk=\"a'\r\n", "A", "k", "\"a'"},
    {"a lone quote", "[A]\r\nk=\"\r\n", "A", "k", "\""},
    {"a quote at one end only", "[A]\r\nk=\"abc\r\n", "A", "k", "\"abc"},
    // A UTF-8 byte-order mark hides nothing.
    {"byte-order mark before the first section", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
    {"byte-order mark before a password", "\xEF\xBB\xBF[ScreenSaver]\r\nPassword=X\r\n", "screensaver", "password", "X"},
    {"the mark elsewhere is junk", "x\r\n\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", nullptr},
    {"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
    {"key of another section", "[A]\r\n[B]\r\nk=v\r\n", "A", "k", nullptr},
    {"key before any section", "k=v\r\n[A]\r\n", "A", "k", nullptr},
    {"comment is no key", "[A]\r\n;k=v\r\n", "A", ";k", nullptr},
    {"value keeps later equals signs", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    {"header without closing bracket", "[A\r\nk=v\r\n", "A", "k", "v"},
    {"text after the bracket", "[A] junk\r\nk=v\r\n", "A", "k", "v"},
    {"line without equals is skipped", "[A]\r\njunk\r\nk=v\r\n", "A", "k", "v"},
    {"missing section", "[A]\r\nk=v\r\n", "B", "k", nullptr},
};

TEST_F(ProfileRead, LookupRules) {
    for (const LookupCase& c : LookupCases) {
        SCOPED_TRACE(c.name);
        // The same file name gets new text for each row, so a lookup that answered from the
        // previous row's text would fail here.
        WriteRaw("test.ini", c.file);
        char buffer[64];
        int n = GetPrivateProfileString(c.section, c.key, "(default)", buffer, sizeof buffer, "test.ini");
        // No row expects the text "(default)", so a missing key cannot be mistaken for a found
        // one.
        std::string expected = c.expected ? c.expected : "(default)";
        EXPECT_EQ(std::string(buffer), expected);
        // The result is the length of the text without its closing zero.
        EXPECT_EQ(n, int(expected.size()));
    }
}

TEST_F(ProfileRead, StringIsCutToSizeLessOne) {
    WriteRaw("test.ini", "[A]\r\nk=abcdef\r\n");
    // The size counts the closing zero: size 4 holds "abc" and the zero and answers 3. Size 7 is
    // the first that holds all six letters, and size 50 shows that the result follows the text,
    // not the buffer.
    struct { int size; const char* text; int result; } cases[] = {
        {1, "", 0}, {2, "a", 1}, {4, "abc", 3}, {6, "abcde", 5}, {7, "abcdef", 6}, {50, "abcdef", 6}};
    for (auto& c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, c.size, "test.ini"), c.result);
        EXPECT_STREQ(buffer, c.text);
        // This is the first byte the call was not given. Sizes in the table must stay below 64, or
        // this index leaves the array.
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer at size " << c.size;
    }
    // The default is cut the same way, and a null default is the empty text.
    char buffer[8];
    // There is no key x in the file, so the default is what gets copied and cut.
    EXPECT_EQ(GetPrivateProfileString("A", "x", "defaultvalue", buffer, 4, "test.ini"), 3);
    EXPECT_STREQ(buffer, "def");
    // The buffer still holds "def" from the call before, so the empty text below proves that a
    // closing zero was written.
    EXPECT_EQ(GetPrivateProfileString("A", "x", nullptr, buffer, 8, "test.ini"), 0);
    EXPECT_STREQ(buffer, "");
    // With size 0 there is no room even for the closing zero, so only the result is checked.
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 0, "test.ini"), 0);
    // The default's trailing blanks are cut before it is copied; leading ones stay.
    EXPECT_EQ(GetPrivateProfileString("A", "x", " dflt \t ", buffer, 8, "test.ini"), 5);
    EXPECT_STREQ(buffer, " dflt");
    // A quoted value counts and is cut without its quotes.
    WriteRaw("test.ini", "[A]\r\nk=\"abcdef\"\r\n");
    // If the opening quote counted, the three characters that fit would be a quote and "ab".
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 4, "test.ini"), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 8, "test.ini"), 6);
    EXPECT_STREQ(buffer, "abcdef");
}

TEST_F(ProfileRead, Integers) {
    // Digits are read from the front until something else comes, so "0x10" gives 0 and "12 Uhr"
    // gives 12; a sign is no digit and gives 0. The result keeps 16 bits: 70000 - 65536 = 4464. A
    // matching pair of quotes is taken off before the digits are read, but the lone quote in "\"1"
    // stays and makes the value 0.
    struct { const char* value; UINT expected; } cases[] = {
        {"0", 0},       {"1", 1},   {"5", 5},        {"  42  ", 42}, {"007", 7},
        {"12 Uhr", 12}, {"3x", 3},  {"abc", 0},      {"-1", 0},      {"+1", 0},
        {"0x10", 0},    {"", 0},    {"65535", 65535}, {"65536", 0},  {"70000", 4464},
        {"\"42\"", 42}, {"'7 Uhr'", 7},   {"1\r", 1},     {"\"1", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The row "1\r" becomes a line ending in CR CR LF on disk.
        WriteRaw("test.ini", std::string("[A]\r\nk=") + c.value + "\r\n");
        // No row expects 99, so the rows that give 0, the empty value among them, show that a key
        // that is present never falls back to the default.
        EXPECT_EQ(GetPrivateProfileInt("A", "k", 99, "test.ini"), c.expected);
    }
    // The default only when the file, section or key is missing.
    EXPECT_EQ(GetPrivateProfileInt("A", "missing", 99, "test.ini"), 99u);
    // The file still holds the last row of the table, with section A and key k, so only the
    // section name is wrong here. The three defaults differ so that each answer can be told apart.
    EXPECT_EQ(GetPrivateProfileInt("B", "k", 98, "test.ini"), 98u);
    EXPECT_EQ(GetPrivateProfileInt("A", "k", 97, "nofile.ini"), 97u);
}

TEST_F(ProfileRead, FileNameWithoutDirectoryFoundWithoutRegardToCase) {
    WriteRaw("CONTROL.INI", "[A]\r\nk=v\r\n");
    char buffer[16];
    // The file was written in capitals and is asked for in small letters; on a file system that
    // tells the two apart, opening the name as given would find nothing.
    GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "control.ini");
    EXPECT_STREQ(buffer, "v");
}

TEST_F(ProfileRead, PathWithDirectoryIsUsedAsGiven) {
    WriteRaw("elsewhere.ini", "[A]\r\nk=v\r\n");
    char buffer[16];
    // The string from Path() lives until the end of this statement, which keeps the pointer valid
    // during the call.
    GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, Path("elsewhere.ini").c_str());
    EXPECT_STREQ(buffer, "v");
}

TEST_F(ProfileRead, OddFilesReadWithoutHarm) {
    // The explicit length carries the text past its zeros; without it the string would end at
    // "x=a". The 20 is 19 characters and the literal's own closing zero.
    std::string nulls = std::string("[A]\r\nx=a\0b\r\nk=v\0w\r\n", 20);
    std::string megabyteLine = "[A]\r\njunk=" + std::string(1 << 20, 'z') + "\r\nk=v\r\n";
    std::string junk;
    // As 131 is odd, each run of 256 steps gives every byte value once, line ends, brackets and
    // zeros included. The sequence is fixed, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i) junk += char((i * 131 + 7) & 0xFF);
    // In the row with the brackets, "[A]]]" still opens section A, because the name ends at the
    // first closing bracket. The line end put after the junk lets "[A]" start a line of its own.
    struct { const char* name; std::string file; const char* expected; } cases[] = {
        {"NUL bytes end the value", nulls, "v"},
        {"a line of a megabyte", megabyteLine, "v"},
        {"unbalanced brackets", "]]\r\n[[A\r\n[A]]]\r\nk=v\r\n", "v"},
        {"binary junk before", junk + "\n[A]\nk=v\n", "v"},
        {"only a bracket", "[", "(default)"},
        {"only line ends", "\r\n\n\r\r\n", "(default)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw("odd.ini", c.file);
        char buffer[32];
        GetPrivateProfileString("A", "k", "(default)", buffer, sizeof buffer, "odd.ini");
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[32];
    // The junk alone cannot hold section A: neighbouring bytes differ by 131, so "[" (5B) is
    // followed by DE.
    WriteRaw("odd.ini", junk);
    GetPrivateProfileString("A", "k", "d", buffer, sizeof buffer, "odd.ini");
    EXPECT_STREQ(buffer, "d");
}

TEST_F(ProfileRead, NullNamesListSectionsAndKeys) {
    WriteRaw("test.ini", "[One]\r\na=1\r\nb=2\r\n[Two]\r\nc=3\r\n");
    char buffer[64];
    int n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "test.ini");
    // Each name counts with its zero, 4 + 4, and the extra zero that ends the list does not count.
    EXPECT_EQ(n, 8);
    // The string is built with a length because one made from the bare pointer would stop after
    // "One". The added 1 takes in the final zero.
    EXPECT_EQ(std::string(buffer, size_t(n) + 1), std::string("One\0Two\0\0", 9));
    n = GetPrivateProfileString("one", nullptr, "", buffer, sizeof buffer, "test.ini");
    // Comparing with five bytes also checks that n is 4.
    EXPECT_EQ(std::string(buffer, size_t(n) + 1), std::string("a\0b\0\0", 5));
    // Cut lists end in two zeros and answer size - 2.
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer, 6, "test.ini");
    EXPECT_EQ(n, 4);
    // The four bytes kept are "One" and its zero; the last two are the closing zeros, and nothing
    // of "Two" is left.
    EXPECT_EQ(std::string(buffer, 6), std::string("One\0\0\0", 6));
    // Behind a byte-order mark and with CR-only lines, the same lists.
    WriteRaw("test.ini", "\xEF\xBB\xBF[One]\ra=1\rb=2\r[Two]\rc=3\r");
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "test.ini");
    EXPECT_EQ(std::string(buffer, size_t(n) + 1), std::string("One\0Two\0\0", 9));
    n = GetPrivateProfileString("one", nullptr, "", buffer, sizeof buffer, "test.ini");
    EXPECT_EQ(std::string(buffer, size_t(n) + 1), std::string("a\0b\0\0", 5));
}

TEST_F(ProfileRead, MissingFileGivesDefaults) {
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", buffer, sizeof buffer, "none.ini"), 4);
    EXPECT_STREQ(buffer, "dflt");
    // A directory where the file should be reads as missing too.
    std::filesystem::create_directory(Path("dir.ini"));
    EXPECT_EQ(GetPrivateProfileInt("A", "k", 3, "dir.ini"), 3u);
}

// Only ordinary files are read.  A FIFO (which would wait for a writer), a
// device (which may never end), a directory and a file over the size limit
// all read as a file that cannot be read: defaults, and writes refused,
// leaving the thing as it was.
TEST_F(ProfileRead, OnlyOrdinaryFilesOfAtMostTheLimitAreRead) {
    ASSERT_EQ(mkfifo(Path("fifo.ini").c_str(), 0666), 0);
    // The name is a link, so what counts is the thing it leads to: links to ordinary files are
    // followed.
    std::filesystem::create_symlink("/dev/zero", Path("device.ini"));
    std::filesystem::create_directory(Path("dir.ini"));
    {
        // The block closes the stream, so the text is in the file before resize_file stretches it.
        std::ofstream big(Path("big.ini"), std::ios::binary);
        big << "[A]\r\nk=v\r\n";
    }
    // One byte over the limit. The text stays at the front and zeros follow, so a reader that
    // ignored the limit would answer "v" and not the default.
    std::filesystem::resize_file(Path("big.ini"), (16u << 20) + 1);  // sparse: cheap
    for (const char* name : {"fifo.ini", "device.ini", "dir.ini", "big.ini"}) {
        SCOPED_TRACE(name);
        char buffer[16];
        EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", buffer, sizeof buffer, name), 4);
        EXPECT_STREQ(buffer, "dflt");
        EXPECT_EQ(GetPrivateProfileInt("A", "k", 3, name), 3u);
        // Both kinds of change are tried: setting a key here, deleting the whole section below.
        EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", name));
        EXPECT_FALSE(WritePrivateProfileString("A", nullptr, nullptr, name));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("device.ini")));
    EXPECT_EQ(std::filesystem::file_size(Path("big.ini")), (16u << 20) + 1);
    // The four are the FIFO, the link, the directory and the big file.
    EXPECT_EQ(FileCount(), 4) << "a temporary file was left behind";

    // A file at the limit is read.
    std::filesystem::resize_file(Path("big.ini"), 16u << 20);
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "big.ini"), 1);
}

// The oversized file is reported once on stderr, however often it is read.
TEST_F(ProfileRead, AnOversizedFileIsReportedOnce) {
    { std::ofstream big(Path("huge.ini"), std::ios::binary); }
    std::filesystem::resize_file(Path("huge.ini"), 17u << 20);
    // Capturing has to start before the first read, as that is the one that reports.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) GetPrivateProfileInt("A", "k", 0, "huge.ini");
    std::string err = testing::internal::GetCapturedStderr();
    // One line end means one message for the three reads, and the check below wants the file's
    // name in it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("huge.ini"), std::string::npos) << err;
}

TEST_F(ProfileRead, WinIniForms) {
    WriteRaw("win.ini", "[windows]\r\nBeep=yes\r\nn=4\r\n");
    char buffer[16];
    // These forms take no file name and work on win.ini; section and key are again matched without
    // regard to case.
    GetProfileString("Windows", "beep", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "yes");
    EXPECT_EQ(GetProfileInt("windows", "n", 0), 4u);
    EXPECT_TRUE(WriteProfileString("windows", "n", "5"));
    // Only the digit after "n=" may differ from the text written above.
    EXPECT_EQ(ReadRaw("win.ini"), "[windows]\r\nBeep=yes\r\nn=5\r\n");
}

}  // namespace
