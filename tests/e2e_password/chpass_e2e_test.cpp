// The change-password dialog, opened from the configuration dialog's button:
// setting a first password, changing a stored one, its two messages, and
// its help from the Help button and from F1.
#include <gtest/gtest.h>

#include "e2e_password/dialogs.h"

namespace {

using namespace dialogs;

// Drives the change-password dialog by script from the configuration dialog and checks three
// things: the controls in the printed trees, the Password entry left in control.ini, and, in some
// tests, a second run as the saver on the same Windows directory. RunConfigure starts each
// configuration run, kOpen brings the dialog up, and ChangeDialog wraps one printed tree so that
// controls can be picked by id. Trees are numbered in the order of the `tree` commands in the
// script, so adding or removing one shifts the indices used below it.
const char kTitle[] = "\xC3\x84nderung des Kennwortes";   // UTF-8, as `tree` prints it
// A hex escape swallows every hex digit after it. Here it ends because n is none; a following
// letter from a to f would need the literal split in two.
const char kCaption[] = "Kennwort\xC3\xA4nderung";

// Configure mode with protection on, the change-password dialog opened by
// its mnemonic (Alt+K, "&Kennwort einstellen...").
const char kOpen[] = "wait 100\nkey alt+k\nwait 100\n";

// The help file is put in place only on request, so by default a call for help finds no graph.hlp.
e2e::Result RunConfigure(const std::string& ini, const std::string& script, bool helpFile = false) {
    e2e::Options o;
    o.args = {"/c"};
    o.controlIni = ini;
    o.script = script;
    if (helpFile) o.files = {{"graph.hlp", HelpFile()}};
    return dialogs::Run(o);
}

// Holds plain pointers into a tree and owns nothing, so the Result the tree came from must outlive
// it. dialog is null when no window has the title, and indexing passes it on to Control; check it
// first.
struct Look {
    const e2e::TreeRecord* dialog = nullptr;
    const Tree* tree = nullptr;
    const e2e::TreeRecord* operator[](int id) const { return Control(*tree, dialog, id); }
};

// Keeps the address of the tree it is given, so pass one that lives in a Result, not a temporary.
Look ChangeDialog(const Tree& tree) {
    return Look{ByText(tree, kTitle), &tree};
}

// Reads the file at the time of the call. After a later run on the same directory the same Result
// therefore gives the newer password.
std::string StoredValue(const e2e::Result& r) {
    return ProfileValue(r.ReadFile("control.ini"), "ScreenSaver", "Password");
}

TEST(ChangePassword, FirstPasswordWaitsForANewEntry) {
    e2e::Result r = RunConfigure(kProtectedIni, std::string(kOpen) +
                                                    "tree\n"
                                                    "type n\ntree\n"
                                                    "key backspace\ntree\n"
                                                    "type Neu\nkey tab\ntype nEU\nkey enter\nwait 100\ntree\n"
                                                    "key escape\nwait 100\n");
    // Configure mode ends with 1 here, where Escape leaves it, and also in the tests that leave it
    // with Enter.
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.trees.size(), 4u);

    Look opened = ChangeDialog(r.trees[0]);
    ASSERT_TRUE(opened.dialog);
    // With no password stored there is no old one to ask for: 104 and its label 100 are off, and
    // the focus starts in 105.
    EXPECT_FALSE(opened[104]->enabled);
    EXPECT_FALSE(opened[100]->enabled);
    EXPECT_TRUE(opened[105]->enabled && opened[106]->enabled);
    // OK is off while the new entry is empty, so the default passes to 2; one typed letter brings
    // it back to OK and a backspace takes it away again.
    EXPECT_FALSE(opened[1]->enabled);
    EXPECT_TRUE(opened[2]->isDefault);
    EXPECT_TRUE(opened[105]->focus);

    Look typed = ChangeDialog(r.trees[1]);
    EXPECT_TRUE(typed[1]->enabled);
    EXPECT_TRUE(typed[1]->isDefault);
    EXPECT_FALSE(typed[2]->isDefault);

    Look emptied = ChangeDialog(r.trees[2]);
    EXPECT_FALSE(emptied[1]->enabled);
    EXPECT_TRUE(emptied[2]->isDefault);

    // Accepted: the dialog is gone, the focus back on the configuration's OK.
    EXPECT_FALSE(ChangeDialog(r.trees[3]).dialog);
    const e2e::TreeRecord* config = ByText(r.trees[3], "Quorbel: Uhr");
    ASSERT_TRUE(config);
    EXPECT_TRUE(Control(r.trees[3], config, 1)->focus);

    // Stored at once, scrambled from the upper case, as long as the entry;
    // the configuration's Abbrechen does not take it back.
    std::string stored = StoredValue(r);
    // Compared inside EXPECT_TRUE, so a failure shows the message but not the two values.
    EXPECT_TRUE(stored == Scrambled("NEU")) << "not the scramble of the upper-case entry";
    EXPECT_EQ(stored.size(), 3u);
}

TEST(ChangePassword, OldPasswordOpensTheWayToTheNewOne) {
    e2e::Result r = RunConfigure(ProtectedWithPassword("Alt"), std::string(kOpen) +
                                                                   "tree\ntype a\ntree\nkey backspace\ntree\n");
    ASSERT_EQ(r.trees.size(), 3u);
    Look opened = ChangeDialog(r.trees[0]);
    ASSERT_TRUE(opened.dialog);
    // The two new-password edits, 105 and 106, and their labels, 101 and 102, wait until something
    // stands in the old-password edit.
    for (int id : {105, 101, 106, 102}) EXPECT_FALSE(opened[id]->enabled) << id;
    EXPECT_TRUE(opened[104]->enabled && opened[104]->focus);
    EXPECT_TRUE(opened[1]->enabled && opened[1]->isDefault);

    Look typed = ChangeDialog(r.trees[1]);
    // One letter is enough, and nothing is judged yet: "a" is only the beginning of the stored
    // "Alt".
    for (int id : {105, 101, 106, 102}) EXPECT_TRUE(typed[id]->enabled) << id;
    Look emptied = ChangeDialog(r.trees[2]);
    for (int id : {105, 101, 106, 102}) EXPECT_FALSE(emptied[id]->enabled) << id;
}

TEST(ChangePassword, WrongOldPasswordAndMismatchSayWhyAndEmptyTheEdits) {
    e2e::Result r = RunConfigure(ProtectedWithPassword("Alt"),
                                 std::string(kOpen) +
                                     // a wrong old password
                                     "type falsch\nkey tab\ntype x\nkey tab\ntype x\nkey enter\nwait 100\n"
                                     "tree\nsnapshot wrong.png\nkey enter\nwait 100\ntree\n"
                                     // the right one (any case), then two different new ones
                                     "type aLT\nkey tab\ntype eins\nkey tab\ntype zwei\nkey enter\nwait 100\n"
                                     "tree\nkey enter\nwait 100\ntree\n"
                                     // and two that differ only in case
                                     "type Neu\nkey tab\ntype NEU\nkey enter\nwait 100\ntree\n");
    // In order: the message about the old password, the dialog after it, the message about the
    // mismatch, the dialog after that, and the end once the entries are accepted.
    ASSERT_EQ(r.trees.size(), 5u);

    const e2e::TreeRecord* box = ByText(r.trees[0], kCaption);
    ASSERT_TRUE(box) << "no message captioned Kennwortänderung";
    Look during = ChangeDialog(r.trees[0]);
    EXPECT_EQ(box->owner, during.dialog->hwnd);
    // The message's words sit in a child control of the box, so every child is searched for a
    // fragment of the sentence.
    bool saysOld = false;
    for (const e2e::TreeRecord& c : r.trees[0])
        saysOld = saysOld || (c.parent == box->hwnd && c.text.find("altes Kennwort ist ung") != std::string::npos);
    EXPECT_TRUE(saysOld);
    const e2e::TreeRecord* icon = Control(r.trees[0], box, 20);
    ASSERT_TRUE(icon) << "no icon in the message";
    EXPECT_GT(CountPixels(r.Image("wrong.png"), *icon, SignalRed), 20);

    Look reset = ChangeDialog(r.trees[1]);
    ASSERT_TRUE(reset.dialog);
    // After a wrong old password all three edits are emptied. With 104 empty the new-password
    // edits go off again, just as when the dialog was opened.
    for (int id : {104, 105, 106}) EXPECT_EQ(reset[id]->textLength, 0) << id;
    EXPECT_TRUE(reset[104]->focus);
    for (int id : {105, 106}) EXPECT_FALSE(reset[id]->enabled) << id;

    const e2e::TreeRecord* mismatch = ByText(r.trees[2], kCaption);
    ASSERT_TRUE(mismatch);
    bool saysMismatch = false;
    for (const e2e::TreeRecord& c : r.trees[2])
        saysMismatch = saysMismatch || (c.parent == mismatch->hwnd && c.text.find("stimmen nicht") != std::string::npos);
    EXPECT_TRUE(saysMismatch);
    EXPECT_TRUE(Control(r.trees[2], mismatch, 20));

    Look retry = ChangeDialog(r.trees[3]);
    ASSERT_TRUE(retry.dialog);
    // A mismatch costs only the two new entries. "aLT" stays with its three letters and the focus
    // goes to 105, which is why the script's last try types the new password straight away.
    EXPECT_EQ(retry[104]->textLength, 3);   // the old entry stays for the second try
    EXPECT_EQ(retry[105]->textLength, 0);
    EXPECT_EQ(retry[106]->textLength, 0);
    EXPECT_TRUE(retry[105]->focus && retry[105]->enabled);

    EXPECT_FALSE(ChangeDialog(r.trees[4]).dialog);
    EXPECT_TRUE(StoredValue(r) == Scrambled("NEU"));
}

TEST(ChangePassword, ErrorsWriteNothing) {
    const struct {
        const char* name;
        const char* steps;
    } errors[] = {
        {"wrong old password", "type falsch\nkey tab\ntype neu\nkey tab\ntype neu\nkey enter\n"},
        {"mismatch", "type alt\nkey tab\ntype eins\nkey tab\ntype zwei\nkey enter\n"},
        {"empty old password", "key enter\n"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.name);
        // The second Enter dismisses the message and Escape then leaves the dialog, so the file is
        // read after the whole attempt is over.
        e2e::Result r = RunConfigure(ProtectedWithPassword("Alt"),
                                     std::string(kOpen) + e.steps + "wait 100\ntree\n"
                                                                     "key enter\nwait 100\nkey escape\nwait 100\n");
        ASSERT_EQ(r.trees.size(), 1u);
        EXPECT_TRUE(ByText(r.trees[0], kCaption)) << "no message";
        // The file was prepared from "Alt" and is compared with "ALT"; the two agree because the
        // scramble is made from the upper case.
        EXPECT_TRUE(StoredValue(r) == Scrambled("ALT")) << "the stored password changed";
    }
}

TEST(ChangePassword, RightOldPasswordWithEmptyNewEntriesStoresAnEmptyPassword) {
    // The first Enter accepts the old password with both new edits empty. Alt+K then opens the
    // dialog a second time for the tree, Escape leaves it, and the last Enter ends the
    // configuration with OK.
    e2e::Result r = RunConfigure(ProtectedWithPassword("Alt"),
                                 std::string(kOpen) + "type alt\nkey enter\nwait 100\n"
                                                      "key alt+k\nwait 100\ntree\nkey escape\nkey enter\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(StoredValue(r).empty()) << "no empty Password entry";
    // Opened again, it is in first-password mode.
    ASSERT_EQ(r.trees.size(), 1u);
    Look again = ChangeDialog(r.trees[0]);
    ASSERT_TRUE(again.dialog);
    EXPECT_FALSE(again[104]->enabled);
    EXPECT_TRUE(again[105]->focus);

    // And the saver, protected, now takes an empty entry.
    e2e::Options o;
    o.args = {"/s"};
    // The saver runs on the directory the configuration run has just written, so it meets the
    // stored empty password.
    o.windir = r.windir;
    o.script = "wait 500\nkey a\nwait 100\nkey enter\nwait 100\ntree\n";
    e2e::Result saver = dialogs::Run(o);
    // 0 means that Enter alone let the saver end; a refusal would have kept it running until the
    // script ran out, with status 3.
    EXPECT_EQ(saver.status, 0) << saver.err;
}

TEST(ChangePassword, APasswordSetHereUnlocksTheSaver) {
    e2e::Result set = RunConfigure(kProtectedIni, std::string(kOpen) + "type Uhrwerk\nkey tab\ntype uhrwerk\n"
                                                                        "key enter\nwait 100\nkey enter\nwait 100\n");
    ASSERT_EQ(set.status, 1) << set.err;
    for (const char* entry : {"UHRWERK", "uhrwerk", "falsch"}) {
        e2e::Options o;
        o.args = {"/s"};
        o.windir = set.windir;
        o.script = std::string("wait 500\nkey a\nwait 100\ntype ") + entry + "\nkey enter\nwait 100\ntree\n";
        e2e::Result r = dialogs::Run(o);
        bool right = std::strcmp(entry, "falsch") != 0;
        // A right entry ends the saver before the script is through, giving 0. A wrong one leaves
        // it running until the script runs out, giving 3.
        EXPECT_EQ(r.status, right ? 0 : 3) << "entry " << (right ? "right" : "wrong");
    }
}

TEST(ChangePasswordHelp, HelpButtonAndF1InEveryControlOpenTheTopic) {
    const struct {
        const char* name;
        const char* steps;
    } ways[] = {
        {"Help button", "click-id 109\n"},
        {"F1 in the new-password edit", "key F1\n"},
        {"F1 in the confirm edit", "key tab\nkey F1\n"},
        {"F1 on Help", "key tab\nkey tab\nkey tab\nkey F1\n"},
        {"F1 on Abbrechen", "key shift+tab\nkey F1\n"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::Result r = RunConfigure(kProtectedIni, std::string(kOpen) + w.steps + "wait 100\ntree\n", true);
        ASSERT_EQ(r.trees.size(), 1u);
        Look look = ChangeDialog(r.trees[0]);
        ASSERT_TRUE(look.dialog) << "the dialog closed";
        int others = 0;
        // The configuration and the change-password dialog both have the class #32770, and so
        // would a message box. The one top-level window of another class is the help window.
        for (const auto* top : TopLevel(r.trees[0]))
            others += top->cls != "#32770" ? 1 : 0;
        EXPECT_EQ(others, 1) << "no help window";
        // Exactly the two dialogs: a message box in place of help would make three.
        EXPECT_EQ(Dialogs(r.trees[0]).size(), 2u) << "a message instead of help";
    }
}

TEST(ChangePasswordHelp, OkAndCancelCloseTheHelpTheyOpened) {
    for (const char* end : {"key escape\n", "type neu\nkey tab\ntype neu\nkey enter\n"}) {
        SCOPED_TRACE(end);
        // The help window is active: Alt+Tab goes back to the dialog.
        e2e::Result r = RunConfigure(kProtectedIni, std::string(kOpen) + "click-id 109\nwait 100\ntree\n" +
                                                        "key alt+tab\nwait 100\nclick-id 105\n" + end + "wait 100\ntree\n",
                                     true);
        ASSERT_EQ(r.trees.size(), 2u);
        // The configuration, the change-password dialog and the help window. This count makes sure
        // that help was open before its closing is checked.
        EXPECT_EQ(TopLevel(r.trees[0]).size(), 3u);
        auto after = TopLevel(r.trees[1]);
        ASSERT_EQ(after.size(), 1u) << "help outlived the dialog";
        EXPECT_EQ(after[0]->text, "Quorbel: Uhr");
    }
}

TEST(ChangePasswordHelp, WithoutTheHelpFileTheMemoryMessageShows) {
    e2e::Result r = RunConfigure(kProtectedIni, std::string(kOpen) + "click-id 109\nwait 100\ntree\n"
                                                                     "key F1\nwait 100\ntree\n"
                                                                     "key enter\nwait 100\ntree\n");
    ASSERT_EQ(r.trees.size(), 3u);
    // This message carries the caption "Uhr", not the one the password messages use.
    const e2e::TreeRecord* box = ByText(r.trees[0], "Uhr");
    ASSERT_TRUE(box);
    EXPECT_FALSE(Control(r.trees[0], box, 20)) << "the message has an icon";
    bool saysMemory = false;
    for (const e2e::TreeRecord& c : r.trees[0])
        saysMemory = saysMemory || (c.parent == box->hwnd && c.text.find("Nicht gen\xC3\xBCgend") == 0);
    EXPECT_TRUE(saysMemory);
    // F1 in the message box is a plain key there: no second message.
    EXPECT_EQ(Dialogs(r.trees[1]).size(), 3u);
    EXPECT_EQ(Dialogs(r.trees[2]).size(), 2u);
    EXPECT_TRUE(ChangeDialog(r.trees[2]).dialog);
}

TEST(ChangePasswordHelp, F1InAMessageBoxOpensNoHelp) {
    // Two different entries bring up the mismatch message. The help file is in place here, so a
    // missing help window cannot be put down to a missing file.
    e2e::Result r = RunConfigure(kProtectedIni, std::string(kOpen) + "type a\nkey tab\ntype b\nkey enter\nwait 100\n"
                                                                     "key F1\nwait 100\ntree\n",
                                 true);
    ASSERT_EQ(r.trees.size(), 1u);
    ASSERT_TRUE(ByText(r.trees[0], kCaption));
    for (const auto* top : TopLevel(r.trees[0]))
        EXPECT_EQ(top->cls, "#32770") << "help opened from the message box: " << top->line;
}

// A password whose scramble begins and ends with a quote goes into the file
// in quotes of its own, so that it reads back whole: it unlocks the saver,
// and it is taken as the old password.
TEST(ChangePassword, AScrambleInQuotesReadsBack) {
    const char* plain = "pp!";
    const std::string scrambled = Scrambled(plain);
    // The test means something only if the scramble itself begins and ends with a quote, so this
    // is settled before the program runs. The length above 2 makes sure that something stands
    // between the two quotes.
    ASSERT_TRUE(scrambled.size() > 2 && scrambled.front() == '"' && scrambled.back() == '"')
        << "the chosen password no longer scrambles to a quoted text";
    e2e::Result set = RunConfigure(kProtectedIni, std::string(kOpen) + "type " + plain + "\nkey tab\ntype " + plain +
                                                      "\nkey enter\nwait 100\nkey enter\nwait 100\n");
    ASSERT_EQ(set.status, 1) << set.err;
    // The scramble is as long as the entry, so "pp!" gives three characters, and five stand in the
    // file. Reading a profile value takes off one outer pair of quotes; without the added pair
    // only the middle character would come back.
    EXPECT_TRUE(StoredValue(set) == "\"" + scrambled + "\"") << "not stored in quotes";

    e2e::Options o;
    o.args = {"/s"};
    o.windir = set.windir;
    o.script = std::string("wait 500\nkey a\nwait 100\ntype ") + plain + "\nkey enter\nwait 100\ntree\n";
    EXPECT_EQ(dialogs::Run(o).status, 0) << "the password did not unlock the saver";

    // The same options go on with the same directory, now in configure mode, so the quoted entry
    // is read as the old password.
    o.args = {"/c"};
    o.script = std::string(kOpen) + "type " + plain + "\nkey tab\ntype neu\nkey tab\ntype neu\nkey enter\nwait 100\n"
                                                      "tree\nkey escape\nwait 100\n";
    e2e::Result change = dialogs::Run(o);
    EXPECT_EQ(change.status, 1) << change.err;
    // at(0) throws when no tree was printed, which fails the test instead of reading past the end.
    EXPECT_FALSE(ByText(change.trees.at(0), kCaption)) << "the old password was refused";
    // Read through the first Result, whose directory the last run has changed. The plain value
    // also shows that a scramble that needs no quotes of its own gets none.
    EXPECT_TRUE(StoredValue(set) == Scrambled("neu"));
}

// CR CR LF line ends, a common damage: the old password is taken, and the
// other lines keep their line ends.
TEST(ChangePassword, DamagedLineEndsHideNoOldPassword) {
    // Each line ends in CR CR LF. A reader that takes off a single CR would leave the other at the
    // end of the password, and the right old entry would no longer match.
    const std::string ini = "[ScreenSaver.Demonstration]\r\r\nPWProtected=1\r\r\n[ScreenSaver]\r\r\nPassword=" +
                            Scrambled("Alt") + "\r\r\n[Andere]\r\r\nx=1\r\r\n";
    e2e::Result r = RunConfigure(ini, std::string(kOpen) + "type alt\nkey tab\ntype neu\nkey tab\ntype neu\n"
                                                           "key enter\nwait 100\ntree\nkey escape\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.trees.size(), 1u);
    EXPECT_FALSE(ByText(r.trees[0], kCaption)) << "the old password was refused";
    EXPECT_FALSE(ByText(r.trees[0], kTitle)) << "the dialog did not end";
    std::string file = r.ReadFile("control.ini");
    // The whole file is compared, so the Password line must keep its odd ending as well, and the
    // section after it must come through byte for byte.
    EXPECT_TRUE(file == "[ScreenSaver.Demonstration]\r\r\nPWProtected=1\r\r\n[ScreenSaver]\r\r\nPassword=" +
                            Scrambled("neu") + "\r\r\n[Andere]\r\r\nx=1\r\r\n")
        << "the file changed beyond the password";
}

}  // namespace
