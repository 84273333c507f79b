// The password leaves no trail: a whole life of it (set in the
// change-password dialog, changed after a wrong old one, a wrong entry at
// the prompt, then the right one) and not one typed password in stdout,
// stderr, `tree` or control.ini, which holds only the scramble.  The
// pictures show the same stars for any password of the same length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "e2e_password/dialogs.h"
#include "whole_run.h"

namespace {

struct Passwords {
    const char* first;
    const char* second;
};

// The ones the checks look for, and stand-ins of the same lengths.
const Passwords kReal{"Zauber1", "Kobold77"};
const Passwords kStandIn{"Qwertz9", "Hamster5"};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool Contains(const std::string& haystack, const std::string& needle) {
    return Lower(haystack).find(Lower(needle)) != std::string::npos;
}

struct Phase {
    const char* name;
    const char* args;
    int status;
    std::string script;
};

std::vector<Phase> Phases(const Passwords& p) {
    const std::string first = p.first, second = p.second;
    return {
        {"set the first password", "/c", 1,
         "wait 100\nkey alt+k\nwait 100\ntype " + first + "\nkey tab\ntype " + first +
             "\nsnapshot set.png\ntree\nkey enter\nwait 100\ntree\nkey enter\nwait 100\n"},
        {"change it, after a wrong old one", "/c", 1,
         "wait 100\nkey alt+k\nwait 100\ntype " + second + "\nkey tab\ntype x\nkey tab\ntype x\nkey enter\n"
             "wait 100\ntree\nkey enter\nwait 100\n"
             "type " + first + "\nkey tab\ntype " + second + "\nkey tab\ntype " + second +
             "\nsnapshot change.png\ntree\nkey enter\nwait 100\nkey enter\nwait 100\n"},
        {"the old one at the prompt, then the new one", "/s", 0,
         "wait 1000\nkey a\nwait 200\ntype " + first + "\nsnapshot wrong.png\nkey enter\nwait 200\ntree\n"
             "key enter\nwait 200\nkey a\nwait 200\ntype " + second + "\nsnapshot right.png\ntree\n"
             "key enter\nwait 200\n"},
    };
}

const char* kPictures[] = {"set.png", "change.png", "wrong.png", "right.png"};

struct Life {
    std::vector<whole::Outcome> runs;
    std::string ini;  // control.ini at the end
    std::vector<e2e::Image> pictures;
};

Life Live(const Passwords& p) {
    Life life;
    e2e::TempDir windows;
    e2e::Spit(windows.path + "/control.ini", "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n");
    for (const Phase& phase : Phases(p)) {
        e2e::Options o;
        o.args = {phase.args};
        o.windir = windows.path;
        whole::Outcome run = whole::RunWhole(o, whole::Script(phase.script));
        {
            SCOPED_TRACE(phase.name);
            whole::ExpectCleanEnd(run, phase.status);
        }
        for (const char* name : kPictures)
            if (e2e::Image image = run.result.Image(name); image.Valid()) life.pictures.push_back(image);
        life.runs.push_back(std::move(run));
    }
    life.ini = e2e::Slurp(windows.path + "/control.ini");
    return life;
}

TEST(PasswordTrail, NoTypedPasswordLeavesTheDialogs) {
    for (const char* plain : {kReal.first, kReal.second})
        ASSERT_FALSE(Contains(dialogs::Scrambled(plain), plain)) << "the scramble of " << plain << " holds it";

    Life life = Live(kReal);
    ASSERT_EQ(life.runs.size(), 3u);
    for (const whole::Outcome& run : life.runs) {
        for (const char* plain : {kReal.first, kReal.second}) {
            EXPECT_FALSE(Contains(run.result.out, plain)) << "stdout: " << run.result.out;
            EXPECT_FALSE(Contains(run.result.err, plain)) << "stderr: " << run.result.err;
        }
        ASSERT_FALSE(run.result.trees.empty());
    }
    // The edits were not empty when `tree` looked: it saw their lengths.
    const dialogs::Tree& typed = life.runs[2].result.trees[1];
    const e2e::TreeRecord* edit = dialogs::ByClass(typed, "Edit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->textLength, int(std::string(kReal.second).size()));

    // Only the scramble of the new password is stored; nothing typed is.
    EXPECT_EQ(dialogs::ProfileValue(life.ini, "ScreenSaver", "Password"), dialogs::Scrambled(kReal.second));
    for (const char* plain : {kReal.first, kReal.second})
        EXPECT_FALSE(Contains(life.ini, plain)) << life.ini;

    // The same life with other passwords of the same lengths draws the
    // same pixels: the edits show their length, nothing else.
    Life other = Live(kStandIn);
    ASSERT_EQ(life.pictures.size(), std::size(kPictures));
    ASSERT_EQ(other.pictures.size(), life.pictures.size());
    for (size_t i = 0; i < life.pictures.size(); ++i)
        EXPECT_TRUE(life.pictures[i].pixels == other.pictures[i].pixels) << kPictures[i] << " shows the password";
}

}  // namespace
