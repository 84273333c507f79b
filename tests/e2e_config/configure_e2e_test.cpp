// Configure mode as the control panel's user meets it: the dialog opens
// centred with the options from control.ini, OK writes the three options
// and nothing else, every other way out writes nothing.
#include <gtest/gtest.h>

#include "e2e_password/dialogs.h"

namespace {

using namespace dialogs;

const char kCaption[] = "Quorbel: Uhr";
const char kFilledKey[] = "Gef\xFClltes Ziffernblatt";   // as the file holds it, code page 1252

e2e::Result RunConfigure(std::optional<std::string> ini, const std::string& script,
                         std::vector<std::string> args = {"/c"}, const char* screen = "640x480") {
    e2e::Options o;
    o.args = std::move(args);
    o.screen = screen;
    o.controlIni = std::move(ini);
    o.script = script;
    return dialogs::Run(o);
}

struct Config {
    const Tree& tree;
    const e2e::TreeRecord* dialog;
    explicit Config(const Tree& t) : tree(t), dialog(ByText(t, kCaption)) {}
    const e2e::TreeRecord& operator[](int id) const {
        const e2e::TreeRecord* c = Control(tree, dialog, id);
        static const e2e::TreeRecord none;
        return c ? *c : none;
    }
};

// Another program's file, with our section among the others.
const std::string kShared =
    "; control.ini of the whole system\r\n"
    "[current]\r\ncolor schemes=Windows-Standard\r\n\r\n"
    "[ScreenSaver.Andere]\r\nPWProtected=0\r\nGeschwindigkeit=7\r\n"
    "[ScreenSaver]\r\nPassword=ABC\r\n"
    "; Kommentar mit Umlaut \xE4\xF6\xFC und = und [Klammern]\r\n"
    "[Patterns]\r\n(None)=(None)\r\nBoxes=127 65 65 65 65 65 127 0\r\n";

TEST(ConfigureDialog, WithNoEntriesAllIsOffAndTheDialogIsCentred) {
    const struct {
        const char* screen;
        int width, height;
    } screens[] = {{"640x480", 640, 480}, {"641x479", 641, 479}, {"1024x768", 1024, 768}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        e2e::Result r = RunConfigure(std::nullopt, "wait 100\ntree\nsnapshot c.png\nkey escape\nwait 100\n",
                                     {"/c"}, s.screen);
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_EQ(r.trees.size(), 1u);
        Config c(r.trees[0]);
        ASSERT_TRUE(c.dialog) << "no dialog captioned Quorbel: Uhr";
        EXPECT_EQ(c.dialog->owner, 0);
        EXPECT_EQ(c.dialog->rect[0], s.width / 2 - Width(*c.dialog) / 2);
        EXPECT_EQ(c.dialog->rect[1], s.height / 2 - Height(*c.dialog) / 2);
        for (int id : {161, 140, 118}) EXPECT_EQ(c[id].checked, 0) << id;
        EXPECT_FALSE(c[119].enabled);
        EXPECT_TRUE(c[1].focus);
        EXPECT_FALSE(r.HasFile("control.ini")) << "Abbrechen wrote a file";

        // Light grey under every text; the labels and frames have no white.
        e2e::Image image = r.Image("c.png");
        ASSERT_TRUE(image.Valid());
        for (int id : {2006, 2007, 2008, 161, 140, 118}) {
            e2e::TreeRecord area = c[id];
            if (id == 161 || id == 140 || id == 118) area.rect[0] += 16;   // the box itself is white
            EXPECT_EQ(CountPixels(image, area, [](uint32_t p) { return p == 0xFFFFFF; }), 0) << id;
            EXPECT_GT(CountPixels(image, area, [](uint32_t p) { return p == 0xC0C0C0; }), Width(area)) << id;
        }
        const e2e::TreeRecord& credit = c[2006];
        EXPECT_EQ(image.At(credit.rect[0] - 2, credit.rect[3] + 2), 0xC0C0C0u) << "the dialog's own face";
    }
}

TEST(ConfigureDialog, TheProtectionBoxEnablesTheSetPasswordButton) {
    e2e::Result r = RunConfigure(std::nullopt, "wait 100\nclick-id 118\ntree\nclick-id 118\ntree\n"
                                               "key alt+w\ntree\nkey space\ntree\n");
    ASSERT_EQ(r.trees.size(), 4u);
    const int marks[] = {1, 0, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        Config c(r.trees[i]);
        EXPECT_EQ(c[118].checked, marks[i]) << "step " << i;
        EXPECT_EQ(c[119].enabled, marks[i] == 1) << "step " << i;
    }
}

TEST(ConfigureDialog, HandWrittenValuesShowAsMarkedAndFlipLikeOnes) {
    e2e::Result r = RunConfigure(std::string(kSection) + "PWProtected=5\r\nSekundenzeiger=2\r\n" + kFilledKey + "=65535\r\n",
                                 "wait 100\ntree\nclick-id 118\ntree\nclick-id 118\ntree\nclick-id 1\nwait 100\n");
    ASSERT_EQ(r.trees.size(), 3u);
    Config opened(r.trees[0]);
    for (int id : {161, 140, 118}) EXPECT_EQ(opened[id].checked, 1) << id;
    EXPECT_TRUE(opened[119].enabled);
    Config off(r.trees[1]);
    EXPECT_EQ(off[118].checked, 0);
    EXPECT_FALSE(off[119].enabled);
    Config on(r.trees[2]);
    EXPECT_EQ(on[118].checked, 1);
    EXPECT_TRUE(on[119].enabled);
    std::string file = r.ReadFile("control.ini");
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", "PWProtected"), "1");
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", "Sekundenzeiger"), "1");
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", kFilledKey), "1");
}

TEST(ConfigureDialog, OkWritesTheThreeOptionsInOrderAndKeepsEveryOtherByte) {
    e2e::Result r = RunConfigure(kShared, "wait 100\nclick-id 161\nclick-id 118\nclick-id 1\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    std::string file = r.ReadFile("control.ini");
    ASSERT_EQ(file.compare(0, kShared.size(), kShared), 0) << "the other programs' lines changed:\n" << file;
    std::string added = file.substr(kShared.size());
    // A new section goes at the end, its keys in the order they were written.
    size_t section = added.find("[ScreenSaver.Demonstration]\r\n");
    ASSERT_NE(section, std::string::npos) << added;
    EXPECT_EQ(added.substr(section), std::string("[ScreenSaver.Demonstration]\r\n") + kFilledKey +
                                         "=1\r\nSekundenzeiger=0\r\nPWProtected=1\r\n");
    EXPECT_EQ(added.substr(0, section).find_first_not_of("\r\n"), std::string::npos);

    // Read back, the boxes show what was written.
    e2e::Options o;
    o.args = {"/c"};
    o.windir = r.windir;
    o.script = "wait 100\ntree\nkey escape\nwait 100\n";
    e2e::Result back = dialogs::Run(o);
    ASSERT_EQ(back.trees.size(), 1u);
    Config c(back.trees[0]);
    EXPECT_EQ(c[161].checked, 1);
    EXPECT_EQ(c[140].checked, 0);
    EXPECT_EQ(c[118].checked, 1);
    EXPECT_TRUE(c[119].enabled);
}

TEST(ConfigureDialog, OkRewritesOurSectionInPlace) {
    const std::string before = std::string("[Andere]\r\nx=1\r\n[screensaver.demonstration]\r\n; unser Abschnitt\r\n") +
                               "Sekundenzeiger=1\r\nFremd=Wert\r\n" + kFilledKey + "=0\r\n[Danach]\r\ny=2\r\n";
    e2e::Result r = RunConfigure(before, "wait 100\ntree\nclick-id 161\nclick-id 140\nkey enter\nwait 100\n");
    ASSERT_EQ(r.trees.size(), 1u);
    Config c(r.trees[0]);
    EXPECT_EQ(c[140].checked, 1);
    EXPECT_EQ(c[161].checked, 0);
    const std::string expected = std::string("[Andere]\r\nx=1\r\n[screensaver.demonstration]\r\n; unser Abschnitt\r\n") +
                                 "Sekundenzeiger=0\r\nFremd=Wert\r\n" + kFilledKey + "=1\r\nPWProtected=0\r\n" +
                                 "[Danach]\r\ny=2\r\n";
    std::string file = r.ReadFile("control.ini");
    // The new key joins the end of our section; everything else is exact.
    EXPECT_EQ(file, expected);
}

TEST(ConfigureDialog, EveryOtherWayOutWritesNothing) {
    const struct {
        const char* name;
        const char* steps;
    } ways[] = {
        {"Abbrechen", "click-id 2\n"},
        {"Escape", "key escape\n"},
        {"Alt+F4", "key alt+F4\n"},
        {"system menu Close", "key alt+space\nwait 50\nkey down\nkey enter\n"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::Result r = RunConfigure(kShared, std::string("wait 100\nclick-id 161\nclick-id 140\nclick-id 118\n") +
                                                  w.steps + "wait 100\ntree\n");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(r.trees.empty()) << "the dialog is still open";
        EXPECT_TRUE(r.ReadFile("control.ini") == kShared) << "control.ini changed";
    }
}

TEST(ConfigureDialog, APasswordSetThenAbbrechenKeepsThePasswordNotTheOption) {
    e2e::Result r = RunConfigure(std::nullopt, "wait 100\nkey alt+w\nkey alt+k\nwait 100\n"
                                               "type Zeit\nkey tab\ntype zeit\nkey enter\nwait 100\ntree\n"
                                               "key escape\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.trees.size(), 1u);
    Config c(r.trees[0]);
    ASSERT_TRUE(c.dialog);
    EXPECT_TRUE(c[1].focus) << "the focus did not come back to OK";
    std::string file = r.ReadFile("control.ini");
    EXPECT_TRUE(ProfileValue(file, "ScreenSaver", "Password") == Scrambled("ZEIT"));
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", "PWProtected"), "\x01");
}

TEST(ConfigureDialog, FocusReturnsToOkWhenTheChangePasswordDialogIsCancelled) {
    e2e::Result r = RunConfigure(kProtectedIni, "wait 100\nkey alt+k\nwait 100\nkey escape\nwait 100\ntree\n");
    ASSERT_EQ(r.trees.size(), 1u);
    Config c(r.trees[0]);
    ASSERT_TRUE(c.dialog);
    EXPECT_TRUE(c.dialog->active);
    EXPECT_TRUE(c[1].focus);
    EXPECT_TRUE(c[1].isDefault);
}

TEST(RunModes, TheSwitchesInAnyCaseAndEverythingElseConfigures) {
    const struct {
        std::vector<std::string> args;
        bool saver;
    } cases[] = {
        {{"/s"}, true},  {{"/S"}, true},  {{"-s"}, true},  {{"-S"}, true},  {{"s"}, true},  {{"S"}, true},
        {{"/c"}, false}, {{"/C"}, false}, {{"-c"}, false}, {{"-C"}, false}, {{"c"}, false}, {{"C"}, false},
        {{}, false},     {{"/s", "/c"}, false}, {{"/s", "x"}, false}, {{" /s"}, false}, {{"/s "}, false},
        {{"/sc"}, false}, {{"/p"}, false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "[" + a + "]";
        SCOPED_TRACE("arguments " + line);
        e2e::Result r = RunConfigure(std::nullopt, "wait 100\ntree\nkey escape\nwait 100\n", c.args);
        ASSERT_EQ(r.trees.size(), 1u) << r.err;
        if (c.saver) {
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(ByClass(r.trees[0], "WindowsScreenSaverClass"));
        } else {
            EXPECT_EQ(r.status, 1);
            const e2e::TreeRecord* dialog = ByText(r.trees[0], kCaption);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->owner, 0);
        }
    }
}

}  // namespace
