// The program from its command line: which mode each switch runs, the exit
// codes, the F1 hook for the whole run, and F1 in a real dialog.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

e2e::Result RunWith(std::vector<std::string> args, const std::string& script,
                    std::optional<std::string> controlIni = std::nullopt) {
    e2e::Options o;
    o.args = std::move(args);
    o.script = script;
    o.controlIni = std::move(controlIni);
    return e2e::Run(o);
}

TEST(CommandLine, SaverSwitchesRunTheSaver) {
    for (const char* s : {"/s", "/S", "-s", "-S", "s", "S"}) {
        e2e::Result r = RunWith({s}, "wait 100\ntree\nstats\nkey a\n");
        EXPECT_EQ(0, r.status) << s;
        ASSERT_EQ(1u, r.trees.size()) << s;
        EXPECT_EQ("WindowsScreenSaverClass", r.trees[0].at(0).cls) << s;
        ASSERT_EQ(1u, r.stats.size());
        EXPECT_EQ(1, r.stats[0].hook) << "the F1 hook is in for the whole run";
    }
}

TEST(CommandLine, EverythingElseConfiguresAndEndsWith1) {
    const std::vector<std::vector<std::string>> lines = {
        {"/c"}, {"-C"}, {"c"}, {}, {"/x"}, {"/s", "/c"}, {"/s", "x"}, {"/c:1234"}, {"ss"},
    };
    for (const auto& args : lines) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        // Escape cancels, Enter is OK: the exit code is 1 either way.
        for (const char* end : {"key escape", "key enter"}) {
            e2e::Result r = RunWith(args, std::string("wait 100\ntree\n") + end + "\n");
            EXPECT_EQ(1, r.status) << "\"" << shown << "\" then " << end << "\n" << r.err;
            ASSERT_EQ(1u, r.trees.size()) << shown;
            const e2e::TreeRecord& dialog = r.trees[0].at(0);
            EXPECT_EQ("#32770", dialog.cls) << shown;
            EXPECT_EQ(0, dialog.owner) << "nothing is active when the program starts";
            EXPECT_NE(nullptr, r.Find(161, "Button")) << "the configuration dialog";
        }
    }
}

TEST(HelpKey, F1InTheChangePasswordDialogReachesTheDialog) {
    // Protection on enables the password button; F1 in the dialog's first
    // edit becomes the help request, which the dialog answers with a window
    // of its own (the help, or the note that help could not start).  The
    // stats line keeps the two trees apart in the output.
    e2e::Result r = RunWith({"/c"}, "wait 100\nclick-id 119\nwait 100\ntree\nstats\nkey F1\nwait 300\ntree\n",
                            std::string("[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n"));
    ASSERT_EQ(2u, r.trees.size()) << r.out;
    const e2e::TreeRecord* change = nullptr;
    for (const auto& w : r.trees[0])
        if (w.parent == 0 && w.active) change = &w;
    ASSERT_NE(nullptr, change);
    EXPECT_NE(nullptr, r.Find(104, "Edit", 0)) << "the old-password edit";
    int ownedByChange = 0;
    for (const auto& w : r.trees[1]) ownedByChange += w.parent == 0 && w.owner == change->hwnd;
    EXPECT_EQ(1, ownedByChange) << r.out;
}

}  // namespace
