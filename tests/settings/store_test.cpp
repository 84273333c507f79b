// The settings store on CONTROL.INI, and the texts it loads.
#include <win16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/resources.h"
#include "kernel/tempdir.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

// Fixture for the store tests. The globals outlive a single test, so SetUp puts them in a known
// state, and it loads the section name and key names before any test reads or writes with them.
class Store : public TempWindowsDir {
protected:
    void SetUp() override {
        TempWindowsDir::SetUp();
        // Zeroed texts read as empty strings, so a text that the load misses fails its comparison
        // instead of passing on a value from an earlier test.
        std::memset(&ResourceTexts, 0, sizeof ResourceTexts);
        // Every option starts as 0xFFFF, so a 0 seen later was stored by ReadClockSettings and is
        // not just left over.
        std::memset(&ClockSettings, 0xFF, sizeof ClockSettings);
        SaverInstance = kernel::ProgramInstance();
        LoadString(SaverInstance, IDS_SAVERSECTIONNAME, SaverSectionName, sizeof SaverSectionName);
        LoadResourceTexts();
    }
};

TEST_F(Store, ResourceTextsLoaded) {
    EXPECT_STREQ(ResourceTexts.protectionKeyName, "PWProtected");
    EXPECT_STREQ(ResourceTexts.iniFileName, "control.ini");
    EXPECT_STREQ(ResourceTexts.passwordSection, "ScreenSaver");
    EXPECT_STREQ(ResourceTexts.passwordKeyName, "Password");
    // Umlauts are single code page 1252 bytes, so the lengths and prefix counts below are bytes:
    // the 14 in "Der Eintrag für" end with the umlaut, and the "r" is not compared.
    EXPECT_STREQ(ResourceTexts.passwordChangeCaption, "Kennwort\xE4" "nderung");
    EXPECT_STREQ(ResourceTexts.helpFileName, "graph.hlp");
    EXPECT_EQ(std::strlen(ResourceTexts.passwordMismatchText), 106u);
    EXPECT_EQ(std::strncmp(ResourceTexts.oldPasswordWrongText, "Der Eintrag f\xFC" "r", 14), 0);
    EXPECT_EQ(std::strncmp(ResourceTexts.helpMemoryText, "Nicht gen\xFC" "gend", 14), 0);
    EXPECT_EQ(std::strncmp(ResourceTexts.optionsNotWrittenText, "Die Einstellungen konnten nicht", 31), 0);
    EXPECT_EQ(std::strncmp(ResourceTexts.passwordNotWrittenText, "Das Kennwort konnte nicht", 25), 0);
    EXPECT_STREQ(SaverSectionName, "ScreenSaver.Demonstration");
    EXPECT_STREQ(FilledDialKeyName, "Gef\xFC" "lltes Ziffernblatt");
    EXPECT_STREQ(SecondHandKeyName, "Sekundenzeiger");
}

TEST_F(Store, NoEntriesReadAsOff) {
    ReadClockSettings();
    EXPECT_EQ(ClockSettings.filledDial, 0);
    EXPECT_EQ(ClockSettings.secondHand, 0);
    EXPECT_EQ(ClockSettings.passwordProtected, 0);
    // The second case has the section but none of the three keys.
    WriteRaw("control.ini", "[ScreenSaver.Demonstration]\r\nother=1\r\n");
    ReadClockSettings();
    // The fields are unsigned, so the sum is 0 only when each of them is 0.
    EXPECT_EQ(ClockSettings.filledDial + ClockSettings.secondHand + ClockSettings.passwordProtected, 0);
}

// The dialog's OK writes the three options in this order.
TEST_F(Store, WritingOneZeroOneGivesTheLinesInOrder) {
    // The first write has to create the section. Each missing key then goes below the one before,
    // so call order becomes line order.
    WriteSettingValue(SaverSectionName, FilledDialKeyName, 1);
    WriteSettingValue(SaverSectionName, SecondHandKeyName, 0);
    WriteSettingValue(SaverSectionName, ResourceTexts.protectionKeyName, 1);
    // Comparing raw bytes also pins the CRLF line ends and the lack of blanks around the equals
    // sign.
    EXPECT_EQ(ReadRaw("control.ini"),
              "[ScreenSaver.Demonstration]\r\n"
              "Gef\xFC" "lltes Ziffernblatt=1\r\n"
              "Sekundenzeiger=0\r\n"
              "PWProtected=1\r\n");
    ReadClockSettings();
    EXPECT_EQ(ClockSettings.filledDial, 1);
    EXPECT_EQ(ClockSettings.secondHand, 0);
    EXPECT_EQ(ClockSettings.passwordProtected, 1);

    // Writing again changes the lines in place.
    WriteSettingValue(SaverSectionName, FilledDialKeyName, 0);
    // 65535 is the largest WORD; formatted as a signed 16-bit number it would come out as -1.
    WriteSettingValue(SaverSectionName, SecondHandKeyName, 65535);
    EXPECT_EQ(ReadRaw("control.ini"),
              "[ScreenSaver.Demonstration]\r\n"
              "Gef\xFC" "lltes Ziffernblatt=0\r\n"
              "Sekundenzeiger=65535\r\n"
              "PWProtected=1\r\n");
}

TEST_F(Store, OtherProgramsEntriesSurvive) {
    const std::string before =
        "[Screen Saver.Other]\r\nSpeed=3\r\n\r\n"
        "[ScreenSaver]\r\nPassword=\xA7Q\r\n\r\n"
        "[screensaver.demonstration]\r\nsekundenzeiger = 0\r\n"
        "; hand-written\r\n\r\n"
        "[Patterns]\r\n(None)=(None)\r\n";
    WriteRaw("control.ini", before);
    // Section and key match despite their lower case, and only the value changes: the line keeps
    // its spelling and the blanks around the equals sign.
    WriteSettingValue(SaverSectionName, SecondHandKeyName, 1);
    // This key is missing, so it is added after the section's last non-blank line, here the
    // comment, and the blank line before [Patterns] stays.
    WriteSettingValue(SaverSectionName, FilledDialKeyName, 1);
    EXPECT_EQ(ReadRaw("control.ini"),
              "[Screen Saver.Other]\r\nSpeed=3\r\n\r\n"
              "[ScreenSaver]\r\nPassword=\xA7Q\r\n\r\n"
              "[screensaver.demonstration]\r\nsekundenzeiger = 1\r\n"
              "; hand-written\r\nGef\xFC" "lltes Ziffernblatt=1\r\n\r\n"
              "[Patterns]\r\n(None)=(None)\r\n");
}

// The key matches only in its code page 1252 form: written in UTF-8 (two
// bytes for the u-umlaut) or without the umlaut it is another key.
TEST_F(Store, FilledDialKeyMatchesOnlyInCodePage1252) {
    // 0xDC is the capital of 0xFC, so ignoring case has to cover umlauts as well as ASCII letters.
    // The last line lacks only the blank.
    struct { const char* line; WORD expected; } cases[] = {
        {"Gef\xFC" "lltes Ziffernblatt=1", 1},
        {"GEF\xDC" "LLTES ZIFFERNBLATT=1", 1},
        {"Gef\xC3\xBC" "lltes Ziffernblatt=1", 0},
        {"Gefuelltes Ziffernblatt=1", 0},
        {"Gefulltes Ziffernblatt=1", 0},
        {"Gef\xFC" "lltesZiffernblatt=1", 0},
    };
    for (auto& c : cases) {
        WriteRaw("control.ini", std::string("[ScreenSaver.Demonstration]\r\n") + c.line + "\r\n");
        // The third case expects 0 right after a 1, so a key that is not found must reset the
        // field, not leave it alone.
        ReadClockSettings();
        EXPECT_EQ(ClockSettings.filledDial, c.expected) << c.line;
    }
}

TEST_F(Store, ValuesWrittenByHand) {
    // Bare LF line ends and blanks around a number are accepted. A 5 stays 5 and is not reduced to
    // 1, while "ja" has no digits and reads as 0.
    WriteRaw("control.ini",
             "[ScreenSaver.Demonstration]\nGef\xFClltes Ziffernblatt=5\nSekundenzeiger= 5 \nPWProtected=ja\n");
    ReadClockSettings();
    EXPECT_EQ(ClockSettings.filledDial, 5);
    EXPECT_EQ(ClockSettings.secondHand, 5);
    EXPECT_EQ(ClockSettings.passwordProtected, 0);
}

// The table the start-up reads (its display-program switches, whether the
// saver is protected) names each option by the key the store itself reads,
// so a switch can never write a key nobody reads.
TEST_F(Store, TheStartUpsTableNamesTheKeysTheStoreReads) {
    SAVEROPTIONS table;
    ASSERT_TRUE(GetSaverOptions(SaverInstance, &table));
    EXPECT_STREQ(table.iniFileName, ResourceTexts.iniFileName);
    EXPECT_STREQ(table.sectionName, SaverSectionName);
    // Fatal on mismatch, because the loop below uses the table's count to index the three expected
    // rows.
    ASSERT_EQ(table.count, 3);
    const struct {
        const char* switchName;  // null: the password protection
        // A pointer to member picks the field without an object; the loop applies it to
        // ClockSettings after each read.
        WORD CLOCKSETTINGS::*field;
    } expected[] = {
        {"filled-dial", &CLOCKSETTINGS::filledDial},
        {"second-hand", &CLOCKSETTINGS::secondHand},
        {nullptr, &CLOCKSETTINGS::passwordProtected},
    };
    for (int i = 0; i < table.count; ++i) {
        const SAVEROPTION& option = table.options[i];
        SCOPED_TRACE(option.keyName);
        if (expected[i].switchName) EXPECT_STREQ(option.switchName, expected[i].switchName);
        else EXPECT_EQ(option.switchName, nullptr);
        EXPECT_EQ(option.protection != FALSE, expected[i].switchName == nullptr);
        // The file holds just this one key, built from the table's own section and key names, so
        // the read succeeds only if the store uses the same names.
        WriteRaw("control.ini", std::string("[") + table.sectionName + "]\r\n" + option.keyName + "=1\r\n");
        ReadClockSettings();
        EXPECT_EQ(ClockSettings.*expected[i].field, 1);
        // With the expected field at 1, a sum of 1 means the other two are 0. A key shared by two
        // options would give 2.
        EXPECT_EQ(ClockSettings.filledDial + ClockSettings.secondHand + ClockSettings.passwordProtected, 1);
    }
}

}  // namespace
