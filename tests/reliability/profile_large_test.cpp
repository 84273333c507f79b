// control.ini as other programs may leave it: 10 MB long, or full of binary
// junk and NUL bytes.  Our values read and write correctly in it, and every
// byte that is not ours is kept.  (How long this takes is measured in
// bench/profile_bench.cpp.)
#include <win16.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "sandbox.h"

namespace {

constexpr const char* Section = "ScreenSaver.Demonstration";
constexpr const char* Key = "Sekundenzeiger";

// Bytes of every value, NUL, brackets and line ends included.
std::string Junk(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string junk(size, 0);
    for (char& c : junk) c = char(random() & 0xFF);
    return junk;
}

struct Layout {
    const char* name;
    std::string before;   // foreign bytes ahead of our section
    std::string after;    // foreign bytes after it
};

using LargeFile = Sandbox;

TEST_F(LargeFile, OurLineChangesAndEveryForeignByteIsKept) {
    std::string fiveMegabytes;
    while (fiveMegabytes.size() < 5u << 20)
        fiveMegabytes += "[App" + std::to_string(fiveMegabytes.size()) + "]\r\nkey=" + std::string(100, 'v') + "\r\n";
    const Layout layouts[] = {
        {"10 MB of other sections around ours", fiveMegabytes, fiveMegabytes},
        // (New lines end as the file's first line does: here CR LF.)
        {"binary junk with NULs around ours", "[Junk]\r\n" + Junk(100000, 1) + "\r\n", "\r\n[Junk]\r\n" + Junk(100000, 2)},
        {"a 1 MB line with NULs right before ours", "\r\n" + std::string(1 << 20, '\0') + "\n", ""},
    };
    size_t largest = 0;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        largest = std::max(largest, l.before.size() + l.after.size());
        const std::string ours = std::string("[") + Section + "]\r\n" + Key + "=0\r\n";
        WriteRaw("control.ini", l.before + ours + l.after);

        EXPECT_EQ(GetPrivateProfileInt(Section, Key, 7, "control.ini"), 0u);
        ASSERT_TRUE(WritePrivateProfileString(Section, Key, "1", "control.ini"));
        std::string written = ReadRaw("control.ini");
        std::string expected = l.before + std::string("[") + Section + "]\r\n" + Key + "=1\r\n" + l.after;
        EXPECT_TRUE(written == expected) << "the file changed beyond our value (" << written.size() << " bytes, "
                                         << expected.size() << " expected)";
        EXPECT_EQ(GetPrivateProfileInt(Section, Key, 7, "control.ini"), 1u);

        // A key of our own that is new goes in after our last line.
        ASSERT_TRUE(WritePrivateProfileString(Section, "PWProtected", "1", "control.ini"));
        written = ReadRaw("control.ini");
        expected = l.before + std::string("[") + Section + "]\r\n" + Key + "=1\r\nPWProtected=1\r\n" + l.after;
        EXPECT_TRUE(written == expected) << "adding a key changed foreign bytes";
        EXPECT_EQ(FileCount(), 1);
    }
    RecordProperty("layouts", int(std::size(layouts)));
    RecordProperty("largestFile", int(largest));
}

// A password read from a file whose value holds a NUL stops at the NUL, as
// the 21-byte buffer of the program would; the bytes after it stay in the file.
TEST_F(LargeFile, ValueWithANulReadsUpToIt) {
    const char bytes[] = "[ScreenSaver]\r\nPassword=AB\0CD\r\n[x]\r\n\xff\0\r\n";
    const std::string file(bytes, sizeof bytes - 1);
    WriteRaw("control.ini", file);
    char buffer[21];
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "Password", "", buffer, sizeof buffer, "control.ini"), 2);
    EXPECT_STREQ(buffer, "AB");
    ASSERT_TRUE(WritePrivateProfileString("x", "k", "1", "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), file + "k=1\r\n");
}

}  // namespace
