// When the platform refuses a dialog, a procedure instance, help or a
// profile write: the saver stays locked rather than open, the dialogs carry
// on, and control.ini keeps what it had.
#include <gtest/gtest.h>

#include "e2e_password/dialogs.h"

namespace {

using namespace dialogs;

// The script goes through dialogs::Run, so each "tree" line gains a "stats" line and r.trees holds
// one entry per "tree", which the size checks below rely on. The ini text is the control.ini the
// run starts with.
e2e::Result RunWithFault(const char* args, const char* fault, const std::string& ini, const std::string& script,
                         bool helpFile = false) {
    e2e::Options o;
    o.args = {args};
    o.env = {{"UHR_FAULT", fault}};
    o.controlIni = ini;
    o.script = script;
    if (helpFile) o.files = {{"graph.hlp", HelpFile()}};
    return dialogs::Run(o);
}

// The switch is test-only equipment of the start-up; a build without it
// refuses no bad setting.
class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        // A static local, so the extra run happens once per process and later tests reuse its
        // answer. Exit status 2 for an unknown fault kind shows that the program reads UHR_FAULT;
        // any other status skips the tests, which would otherwise run with no fault at all.
        static const bool present = [] {
            e2e::Options o;
            o.args = {"/s"};
            o.env = {{"UHR_FAULT", "no-such-kind:1"}};
            o.script = "end\n";
            return e2e::Run(o).status == 2;
        }();
        if (!present) GTEST_SKIP() << "this build has no UHR_FAULT switch";
    }
};

TEST_F(Faults, WithoutThePromptTheSaverStaysAndAsksAgainNextTime) {
    // The hook takes the first procedure instance; the prompt's is the second.
    for (const char* fault : {"dialogbox:1", "makeprocinstance:2"}) {
        SCOPED_TRACE(fault);
        // Key a is still down when the first tree is taken, so that tree shows the refused prompt.
        // Key b then asks again, and typing geheim in lower case must match the stored Geheim for
        // the run to end with status 0.
        e2e::Result r = RunWithFault("/s", fault, ProtectedWithPassword("Geheim"),
                                     "wait 500\nkeydown a\nwait 100\ntree\nkeyup a\nwait 100\n"
                                     "key b\nwait 100\ntree\ntype geheim\nkey enter\nwait 100\n");
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.trees.size(), 2u);
        EXPECT_TRUE(Dialogs(r.trees[0]).empty());
        const e2e::TreeRecord* saver = ByClass(r.trees[0], "WindowsScreenSaverClass");
        ASSERT_TRUE(saver) << "the saver closed without the password";
        EXPECT_TRUE(saver->enabled);
        // The fault hits one request only, so the second key brings up the prompt.
        EXPECT_EQ(Dialogs(r.trees[1]).size(), 1u);
    }
}

TEST_F(Faults, WithoutTheNoticeAWrongEntryStillClosesThePrompt) {
    // Counted as in the test above, the prompt is dialog 1 and procedure instance 2, which makes
    // the notice dialog 2 and instance 3.
    for (const char* fault : {"dialogbox:2", "makeprocinstance:3"}) {
        SCOPED_TRACE(fault);
        e2e::Result r = RunWithFault("/s", fault, ProtectedWithPassword("Geheim"),
                                     "wait 500\nkey a\nwait 100\ntype falsch\nkey enter\nwait 100\ntree\n");
        EXPECT_EQ(r.status, 3) << r.err;
        ASSERT_EQ(r.trees.size(), 1u);
        EXPECT_TRUE(Dialogs(r.trees[0]).empty());
        ASSERT_TRUE(ByClass(r.trees[0], "WindowsScreenSaverClass"));
    }
}

TEST_F(Faults, HelpThatCannotStartSaysSo) {
    e2e::Result r = RunWithFault("/c", "winhelp:1", kProtectedIni,
                                 "wait 100\nkey alt+k\nwait 100\nclick-id 109\nwait 100\ntree\n"
                                 "key enter\nclick-id 109\nwait 100\ntree\n",
                                 true);
    ASSERT_EQ(r.trees.size(), 2u);
    // ByText compares the whole caption, so the configuration dialog, "Quorbel: Uhr", cannot pass
    // for the message.
    EXPECT_TRUE(ByText(r.trees[0], "Uhr")) << "no message captioned Uhr";
    // The second request reaches the help engine.
    EXPECT_FALSE(ByText(r.trees[1], "Uhr"));
    EXPECT_EQ(TopLevel(r.trees[1]).size(), 3u);
}

TEST_F(Faults, AFailedPasswordWriteIsReportedAndLosesNothing) {
    const std::string ini = std::string(kProtectedIni) + "; fremd\r\n[Andere]\r\nx=1\r\n";
    // After the message is dismissed, Enter alone submits again without retyping, so both fields
    // must have kept their text.
    e2e::Result r = RunWithFault("/c", "profilewrite:1", ini,
                                 "wait 100\nkey alt+k\nwait 100\ntype neu\nkey tab\ntype neu\nkey enter\nwait 100\n"
                                 "tree\nkey enter\nwait 100\ntree\n"
                                 // the second try reaches the file
                                 "key enter\nwait 100\ntree\nkey escape\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.trees.size(), 3u);
    const e2e::TreeRecord* box = ByText(r.trees[0], "Kennwort\xC3\xA4nderung");
    ASSERT_TRUE(box) << "the failed write went unreported";
    EXPECT_TRUE(Control(r.trees[0], box, 20)) << "no stop icon";
    EXPECT_TRUE(ByText(r.trees[1], "\xC3\x84nderung des Kennwortes")) << "the dialog closed as if it had worked";
    EXPECT_FALSE(ByText(r.trees[2], "\xC3\x84nderung des Kennwortes"));
    std::string file = r.ReadFile("control.ini");
    // The starting text has no [ScreenSaver] section, so the password can be added behind it and
    // the old text must remain as an unbroken prefix, comment and foreign section included.
    EXPECT_EQ(file.compare(0, ini.size(), ini), 0) << "other lines changed";
    // Typed as neu, stored as the scrambled NEU. EXPECT_TRUE on the comparison keeps both values
    // out of the failure output, where EXPECT_EQ would print them.
    EXPECT_TRUE(ProfileValue(file, "ScreenSaver", "Password") == Scrambled("NEU"));
}

TEST_F(Faults, WithoutTheChangePasswordDialogTheConfigurationGoesOn) {
    for (const char* fault : {"dialogbox:2", "makeprocinstance:3"}) {
        SCOPED_TRACE(fault);
        e2e::Result r = RunWithFault("/c", fault, kProtectedIni,
                                     "wait 100\nkey alt+k\nwait 100\ntree\nclick-id 1\nwait 100\n");
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_EQ(r.trees.size(), 1u);
        auto d = Dialogs(r.trees[0]);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0]->text, "Quorbel: Uhr");
        // A modal dialog disables its owner while it is up, so a refused one must leave the
        // configuration dialog enabled and active.
        EXPECT_TRUE(d[0]->active && d[0]->enabled);
        EXPECT_EQ(ProfileValue(r.ReadFile("control.ini"), "ScreenSaver.Demonstration", "PWProtected"), "1");
    }
}

}  // namespace
