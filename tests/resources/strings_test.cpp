// The string table as compiled: every byte, and LoadString's cutting.
#include <win16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/resources.h"
#include "resources/resource.h"

namespace {

// Holds LoadString to the compiled string table: the texts byte for byte, the cutting to the size
// of the buffer, and the answer 0 when there is nothing to load. The table of ids and texts serves
// the first test, while the others name the ids they need. Each test loads into a buffer of its
// own, so they can run in any order.
struct StringCase {
    UINT id;
    const char* text;
};

// In the Windows character set: 0xE4 is a-umlaut, 0xFC u-umlaut, 0xDC
// capital U-umlaut, 0xDF sharp s; "\n\n" is two bytes 10.
const StringCase Strings[] = {
    {IDS_PROTECTIONKEYNAME, "PWProtected"},
    {IDS_INIFILENAME, "control.ini"},
    {IDS_PASSWORDSECTION, "ScreenSaver"},
    {IDS_PASSWORDKEYNAME, "Password"},
    {IDS_PASSWORDMISMATCH,
     "Die Eintr\xE4" "ge f\xFC" "r Neues Kennwort und Kennwort neu eingeben stimmen nicht \xFC" "berein."
     "\n\nVersuchen Sie es erneut."},
    {IDS_PASSWORDCHANGECAPTION, "Kennwort\xE4" "nderung"},
    {IDS_OLDPASSWORDWRONG,
     "Der Eintrag f\xFC" "r Ihr altes Kennwort ist ung\xFC" "ltig."
     "\n\n\xDC" "berpr\xFC" "fen Sie Ihr Kennwort und Versuchen Sie es erneut."},
    {IDS_SAVERSECTIONNAME, "ScreenSaver.Demonstration"},
    {IDS_HELPMEMORY,
     "Nicht gen\xFC" "gend Speicherkapazit\xE4" "t vorhanden, um Hilfe zu starten."
     "\n\nSchlie\xDF" "en Sie eine oder mehrere Applikationen und versuchen Sie es erneut."},
    {IDS_HELPFILENAME, "graph.hlp"},
    {IDS_OPTIONSNOTWRITTEN,
     "Die Einstellungen konnten nicht in CONTROL.INI gespeichert werden."
     "\n\nPr\xFC" "fen Sie, ob die Datei beschreibbar ist, und versuchen Sie es erneut."},
    {IDS_PASSWORDNOTWRITTEN, "Das Kennwort konnte nicht gespeichert werden.\n\nVersuchen Sie es erneut."},
};

TEST(Strings, EveryByteAsCompiled) {
    for (const StringCase& c : Strings) {
        SCOPED_TRACE(c.id);
        char buffer[256];
        int n = LoadString(kernel::ProgramInstance(), c.id, buffer, sizeof buffer);
        // The count leaves out the closing zero. It is checked apart from the text because
        // std::string(buffer) stops at the first zero byte and would not show a wrong count.
        EXPECT_EQ(n, int(std::strlen(c.text)));
        EXPECT_EQ(std::string(buffer), std::string(c.text));
    }
}

TEST(Strings, LineFeedsAreSingleBytes) {
    char buffer[256];
    for (UINT id : {IDS_PASSWORDMISMATCH, IDS_OLDPASSWORDWRONG, IDS_HELPMEMORY, IDS_OPTIONSNOTWRITTEN,
                    IDS_PASSWORDNOTWRITTEN}) {
        LoadString(kernel::ProgramInstance(), id, buffer, sizeof buffer);
        // Finds the first line feed; the checks below look at its neighbours. The break must be a
        // full stop and exactly two line feeds, so a text stored with "\r\n" or with a third line
        // feed fails.
        const char* lf = std::strchr(buffer, '\n');
        ASSERT_NE(lf, nullptr);
        EXPECT_EQ(lf[1], '\n');
        EXPECT_EQ(std::strchr(buffer, '\r'), nullptr);
        EXPECT_EQ(lf[-1], '.');
        EXPECT_NE(lf[2], '\n');
    }
}

TEST(Strings, CutToSizeLessOne) {
    // The size includes the closing zero: 5 leaves room for "cont", 11 loses the last letter of
    // "control.ini", 12 fits it exactly and 13 changes nothing more.
    struct { int size; const char* text; int result; } cases[] = {
        {1, "", 0}, {2, "c", 1}, {5, "cont", 4}, {11, "control.in", 10}, {12, "control.ini", 11},
        {13, "control.ini", 11},
    };
    for (auto& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(kernel::ProgramInstance(), IDS_INIFILENAME, buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.text);
        // The buffer was filled with '#', so a write one byte past the given size would show here.
        EXPECT_EQ(buffer[c.size], '#');
    }
    // The umlaut is one byte when cutting too.
    char caption[10];
    // "Kennwort" takes 8 bytes and the umlaut is the ninth, which leaves the tenth for the closing
    // zero. A two-byte umlaut would be cut in half.
    EXPECT_EQ(LoadString(kernel::ProgramInstance(), IDS_PASSWORDCHANGECAPTION, caption, 10), 9);
    EXPECT_STREQ(caption, "Kennwort\xE4");
}

TEST(Strings, MissingStringsAnswerZero) {
    // Filled beforehand, so that the empty string seen after the first call proves that a failed
    // load still writes the closing zero.
    char buffer[16] = "junk";
    EXPECT_EQ(LoadString(kernel::ProgramInstance(), 1012, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(kernel::ProgramInstance(), 999, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadString(kernel::ProgramInstance(), 5, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadString(0, IDS_INIFILENAME, buffer, sizeof buffer), 0);
    // The id is a good one in the last two calls: a size of 0 and a null buffer leave no room even
    // for the closing zero, and the answer must still be 0.
    EXPECT_EQ(LoadString(kernel::ProgramInstance(), IDS_INIFILENAME, buffer, 0), 0);
    EXPECT_EQ(LoadString(kernel::ProgramInstance(), IDS_INIFILENAME, nullptr, 16), 0);
}

}  // namespace
