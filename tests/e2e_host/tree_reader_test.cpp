// Reading `tree` output back: trees printed one right after the other come
// apart where the second begins, also when it begins with a new window.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

// Writes window trees as the text `tree` prints, with nothing between them, and checks that
// e2e::ParseOutput finds the same trees again; a last test does this with two trees from the real
// program. A Line holds the fields that vary between the windows here, while Print fills in the
// rest with constants.
struct Line {
    int hwnd, parent, owner;
    bool active;
};

std::string Print(const std::vector<std::vector<Line>>& trees) {
    std::string out;
    for (const auto& tree : trees)
        for (const Line& l : tree)
            out += "{\"hwnd\":" + std::to_string(l.hwnd) + ",\"parent\":" + std::to_string(l.parent) +
                   ",\"owner\":" + std::to_string(l.owner) + ",\"class\":\"x\",\"id\":0,\"text\":\"\"," +
                   "\"rect\":[0,0,1,1],\"style\":\"0x0\",\"visible\":true,\"enabled\":true,\"active\":" +
                   (l.active ? "true" : "false") + ",\"focus\":false,\"checked\":0,\"default\":false}\n";
    return out;
}

TEST(TreeReader, BackToBackTreesComeApartWhereTheNextBegins) {
    // 3 the saver; 4 a prompt it owns, 5 the prompt's edit; 6 a notice or a
    // menu the prompt owns.
    const Line saver{3, 0, 0, true}, saverBehind{3, 0, 0, false};
    // The Behind forms are the same windows with the same handles, no longer active because
    // another window has come above them.
    const Line prompt{4, 0, 3, true}, promptBehind{4, 0, 3, false}, edit{5, 4, 0, false};
    const Line notice{6, 0, 4, true}, menu{6, 0, 4, false};
    struct Case {
        const char* name;
        std::vector<std::vector<Line>> trees;
    } cases[] = {
        {"the same windows twice", {{prompt, edit, saverBehind}, {prompt, edit, saverBehind}}},
        {"an active window comes on top", {{saver}, {prompt, edit, saverBehind}}},
        {"an inactive owned window comes on top", {{prompt, edit, saverBehind}, {menu, prompt, edit, saverBehind}}},
        {"the top window goes", {{prompt, edit, saverBehind}, {saver}}},
        {"one tree, owned windows above their owners", {{notice, promptBehind, edit, saverBehind}}},
        {"three in a row", {{saver}, {prompt, edit, saverBehind}, {notice, promptBehind, edit, saverBehind}}},
    };
    // An owned window stands above its owner, which is what makes a break visible even without a
    // repeated handle. In 4 5 3 6 4 5 3 the menu 6 follows its owner 4, so it must open a second
    // tree, although it is not active. In 6 4 5 3 the order is right and one tree remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Result r;
        r.out = Print(c.trees);
        e2e::ParseOutput(r);
        // The loops below index both lists with the same numbers, so a wrong count has to stop the
        // test here.
        ASSERT_EQ(r.trees.size(), c.trees.size());
        for (size_t i = 0; i < c.trees.size(); ++i) {
            ASSERT_EQ(r.trees[i].size(), c.trees[i].size()) << "tree " << i;
            for (size_t j = 0; j < c.trees[i].size(); ++j) EXPECT_EQ(r.trees[i][j].hwnd, c.trees[i][j].hwnd);
        }
    }
}

TEST(TreeReader, TheSaverAloneThenThePromptOverItAreTwoTrees) {
    e2e::Options o;
    o.args = {"/s"};
    o.controlIni = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";
    // No stats line stands between the two trees, so they reach the reader back to back.
    o.script = "wait 500\ntree\nkey a\nwait 100\ntree\n";
    e2e::Result r = e2e::Run(o);
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_EQ(r.trees.size(), 2u);
    ASSERT_EQ(r.trees[0].size(), 1u);
    EXPECT_EQ(r.trees[0][0].cls, "WindowsScreenSaverClass");
    EXPECT_EQ(r.trees[1][0].cls, "#32770");
    EXPECT_EQ(r.trees[1].back().cls, "WindowsScreenSaverClass");
}

}  // namespace
