// The unlock prompt as a person meets it: protection off ends the saver on
// the first key; protection on asks once, over the running clock, and only
// the shared password, in any letter case, lets the saver end.
#include <gtest/gtest.h>

#include "e2e_password/dialogs.h"

namespace {

using namespace dialogs;

// A second of the saver, then a key that would end it.
const char kOpenPrompt[] = "wait 1000\nkey a\nwait 100\n";
// The same by a movement of the mouse.  Where the mouse then dismisses the
// prompt, a key would not do: a refused key keeps the origin, so the mouse
// message the saver gets once the prompt has gone from under the pointer
// asks again at once, as the next movement would.
const char kOpenPromptByMouse[] = "wait 1000\nmove 10 10\nwait 100\n";

// Plays the script against a saver started with /s on the given control.ini and screen. Each tree
// command the script reaches adds one entry to trees, in script order, so the tests index trees by
// counting those commands. A saver that ends by itself gives status 0 and later commands leave no
// tree; one that outlives the script gives status 3.
e2e::Result RunSaver(const std::string& ini, const std::string& script, const char* screen = "640x480") {
    e2e::Options o;
    o.args = {"/s"};
    o.screen = screen;
    o.controlIni = ini;
    o.script = script;
    return dialogs::Run(o);
}

TEST(UnlockOff, AKeyEndsTheSaverAtOnce) {
    const char* cases[] = {
        nullptr,                                                 // no control.ini at all
        "",                                                      // an empty one
        "[ScreenSaver.Demonstration]\r\nPWProtected=0\r\n",
        "[ScreenSaver.Demonstration]\r\nSekundenzeiger=1\r\n",   // the key missing
        "[ScreenSaver]\r\nPassword=XYZ\r\n",                     // a password, but no protection
    };
    for (const char* ini : cases) {
        SCOPED_TRACE(ini ? ini : "(no control.ini)");
        e2e::Options o;
        o.args = {"/s"};
        // A null entry leaves controlIni unset, which is a different case from an empty file.
        // RunSaver takes a std::string, which must not be built from a null pointer, so this test
        // fills the options itself.
        if (ini) o.controlIni = ini;
        o.script = std::string(kOpenPrompt) + "tree\n";
        e2e::Result r = dialogs::Run(o);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.trees.empty()) << "the saver was still there after the key";
    }
}

// Runs on an even and an odd screen size, because odd numbers show how the halves are rounded.
// Both snapshots are taken before the extra input, so that what differs between them comes from
// the passing second and not from typing or clicking.
TEST(UnlockPrompt, OneCentredPromptOverTheRunningClock) {
    for (const char* screen : {"640x480", "801x599"}) {
        SCOPED_TRACE(screen);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(screen, "%dx%d", &width, &height), 2);
        e2e::Result r = RunSaver(kProtectedIni, std::string(kOpenPrompt) +
                                                    "tree\nsnapshot a.png\nwait 1000\nsnapshot b.png\n"
                                                    // more input that would end the saver
                                                    "move 5 5\nmove 600 400\nclick left\nclick right\n"
                                                    "key space\ntype abcdefghijklmnopqrstuvwxyz\nwait 100\ntree\n",
                                 screen);
        EXPECT_EQ(r.status, 3) << r.err;
        ASSERT_EQ(r.trees.size(), 2u);

        const Tree& first = r.trees[0];
        auto prompts = Dialogs(first);
        ASSERT_EQ(prompts.size(), 1u);
        const e2e::TreeRecord& prompt = *prompts[0];
        EXPECT_EQ(prompt.text, "Uhr");
        EXPECT_TRUE(prompt.active);
        const e2e::TreeRecord* saver = ByClass(first, "WindowsScreenSaverClass");
        ASSERT_TRUE(saver);
        EXPECT_EQ(prompt.owner, saver->hwnd);
        // A disabled window gets no mouse or keyboard input, which keeps the later clicks beside
        // the prompt from ending the saver.
        EXPECT_FALSE(saver->enabled);
        // Centred on the screen, halves truncated.
        EXPECT_EQ(prompt.rect[0], width / 2 - Width(prompt) / 2);
        // Each half is truncated by itself: for a height of 480 and a prompt 151 high that is 240
        // - 75 = 165, while halving the difference, (480 - 151) / 2, would give 164. Of 599 the
        // half is 299.
        EXPECT_EQ(prompt.rect[1], height / 2 - Height(prompt) / 2);

        const e2e::TreeRecord* edit = Control(first, &prompt, 107);
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->focus);
        EXPECT_EQ(edit->textLength, 0);

        e2e::Image a = r.Image("a.png"), b = r.Image("b.png");
        ASSERT_TRUE(a.Valid() && b.Valid());
        const e2e::TreeRecord* icon = Control(first, &prompt, 108);
        ASSERT_TRUE(icon);
        EXPECT_GT(CountPixels(a, *icon, Yellow), 20) << "no exclamation icon";

        // The clock moved behind the prompt; the prompt itself stayed (the
        // edit is left out: its caret blinks).
        int insideChanged = 0, outsideChanged = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (a.At(x, y) == b.At(x, y)) continue;
                // Rectangles are half open: right and bottom are the first pixel past the window.
                // With <= here, a clock pixel changing at the edge would count as a change in the
                // prompt.
                bool inPrompt = x >= prompt.rect[0] && x < prompt.rect[2] && y >= prompt.rect[1] && y < prompt.rect[3];
                bool inEdit = x >= edit->rect[0] && x < edit->rect[2] && y >= edit->rect[1] && y < edit->rect[3];
                // Changes outside the prompt belong to the clock, changes inside it but beside the
                // edit are errors, and those in the edit are counted nowhere.
                if (!inPrompt) ++outsideChanged;
                else if (!inEdit) ++insideChanged;
            }
        EXPECT_GT(outsideChanged, 100) << "the clock stood still behind the prompt";
        EXPECT_EQ(insideChanged, 0) << "the prompt changed while nobody touched it";

        // Still one prompt after more input, and the edit holds 20 characters at most.
        const Tree& second = r.trees[1];
        auto after = Dialogs(second);
        ASSERT_EQ(after.size(), 1u);
        // The same window handle shows that the first prompt lived through the input; a count of
        // one would also fit a prompt closed and opened anew.
        EXPECT_EQ(after[0]->hwnd, prompt.hwnd);
        const e2e::TreeRecord* full = Control(second, after[0], 107);
        ASSERT_TRUE(full);
        // The script types 26 letters, more than fit, so exactly 20 shows that the limit was
        // reached and the rest dropped.
        EXPECT_EQ(full->textLength, 20);
    }
}

// With protection on and no stored password the prompt still appears, and an empty entry is the
// one that matches. Two blanks are refused, so the entry must not be trimmed before it is
// compared.
TEST(UnlockPrompt, WithoutAPasswordKeyOnlyAnEmptyEntryUnlocks) {
    const struct {
        const char* entry;
        bool unlocks;
    } cases[] = {{"", true}, {"a", false}, {"Kennwort", false}, {"  ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("entry of length ") + std::to_string(std::strlen(c.entry)));
        std::string script = kOpenPrompt;
        if (*c.entry) script += std::string("type ") + c.entry + "\n";
        script += "key enter\nwait 100\ntree\n";
        e2e::Result r = RunSaver(kProtectedIni, script);
        if (c.unlocks) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.trees.empty());
        } else {
            EXPECT_EQ(r.status, 3) << r.err;
            ASSERT_EQ(r.trees.size(), 1u);
            EXPECT_EQ(Dialogs(r.trees[0]).size(), 2u) << "no notice over the prompt";
        }
    }
}

TEST(UnlockPrompt, TheStoredPasswordUnlocksInAnyLetterCase) {
    const char* spellings[] = {"Geheim", "geheim", "GEHEIM", "gEhEiM"};
    for (int i = 0; i < 4; ++i) {
        const char* entry = spellings[i];
        SCOPED_TRACE("spelling " + std::to_string(i));
        e2e::Result r = RunSaver(ProtectedWithPassword("Geheim"),
                                 std::string(kOpenPrompt) + "type " + entry + "\nkey enter\nwait 100\ntree\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.trees.empty());
    }
}

// One run covers the whole cycle and leaves three trees: the notice over the prompt, the screen
// after the notice is dismissed, and the prompt the next key brings. The last entry leaves no
// tree; status 0 is the proof that the right password still works after a refusal.
TEST(UnlockPrompt, AWrongPasswordShowsTheNoticeAndTheSaverGoesOn) {
    const struct {
        const char* name;
        const char* dismiss;
    } dismissals[] = {
        {"OK", "click-id 1\n"},
        {"Enter", "key enter\n"},
        {"Escape", "key escape\n"},
        {"Alt+F4", "key alt+F4\n"},
        {"system menu Close", "key alt+space\nwait 50\nkey down\nkey enter\n"},
    };
    for (const auto& d : dismissals) {
        SCOPED_TRACE(d.name);
        e2e::Result r = RunSaver(ProtectedWithPassword("Geheim"),
                                 std::string(kOpenPromptByMouse) +
                                     "type falsch\nkey enter\nwait 100\ntree\nsnapshot n.png\n" + d.dismiss +
                                     "wait 100\ntree\nwait 500\n"
                                     // the next input asks again, afresh
                                     "key a\nwait 100\ntree\ntype GeHeIm\nkey enter\nwait 100\n");
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.trees.size(), 3u);

        const Tree& withNotice = r.trees[0];
        // The list runs from front to back, so the notice, which opened last, comes first and the
        // prompt that owns it second.
        auto shown = Dialogs(withNotice);
        ASSERT_EQ(shown.size(), 2u);
        const e2e::TreeRecord& notice = *shown[0];
        const e2e::TreeRecord& prompt = *shown[1];
        EXPECT_EQ(notice.text, "Uhr");
        EXPECT_EQ(notice.owner, prompt.hwnd);
        EXPECT_TRUE(notice.active);
        const e2e::TreeRecord* ok = Control(withNotice, &notice, 1);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(ok->focus);
        const e2e::TreeRecord* icon = Control(withNotice, &notice, 108);
        ASSERT_TRUE(icon);
        EXPECT_GT(CountPixels(r.Image("n.png"), *icon, SignalRed), 20) << "no stop icon";

        // Gone, both of them, and the saver has the keyboard again.
        const Tree& after = r.trees[1];
        EXPECT_TRUE(Dialogs(after).empty());
        const e2e::TreeRecord* saver = ByClass(after, "WindowsScreenSaverClass");
        ASSERT_TRUE(saver);
        EXPECT_TRUE(saver->active);
        // The saver is disabled while a prompt stands. Were it not enabled again, the key that
        // follows in the script would not reach it and the third tree would hold no prompt.
        EXPECT_TRUE(saver->enabled);

        auto again = Dialogs(r.trees[2]);
        ASSERT_EQ(again.size(), 1u);
        const e2e::TreeRecord* edit = Control(r.trees[2], again[0], 107);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->textLength, 0);
        EXPECT_TRUE(edit->focus);
    }
}

// A wrong word is typed first, so that the missing notice shows that cancelling does not check the
// entry. If it did, the second tree would still hold dialogs.
TEST(UnlockPrompt, CancelAndEscapeCloseItWithoutTheNotice) {
    for (const char* cancel : {"click-id 2\n", "key escape\n"}) {
        SCOPED_TRACE(cancel);
        e2e::Result r = RunSaver(ProtectedWithPassword("Geheim"),
                                 std::string(kOpenPromptByMouse) + "type falsch\ntree\n" + cancel + "tree\n");
        EXPECT_EQ(r.status, 3) << r.err;
        ASSERT_EQ(r.trees.size(), 2u);
        EXPECT_EQ(Dialogs(r.trees[0]).size(), 1u);
        EXPECT_TRUE(Dialogs(r.trees[1]).empty());
        auto top = TopLevel(r.trees[1]);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0]->cls, "WindowsScreenSaverClass");
        EXPECT_TRUE(top[0]->active);
    }
}

TEST(UnlockPrompt, NoWayOutButThePassword) {
    const struct {
        const char* name;
        const char* keys;
    } attempts[] = {
        {"Alt+F4", "key alt+F4\n"},
        {"F1", "key F1\n"},
        {"system menu Close", "key alt+space\nwait 50\nkey down\nkey enter\n"},
        {"double click on the system-menu box", "DOUBLECLICK"},
        {"Alt+Escape", "key alt+escape\n"},
                {"Alt+Tab", "key alt+tab\n"},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.name);
        std::string keys = a.keys;
        // DOUBLECLICK is no script command but a mark for this test: the place to click depends on
        // where the prompt stands, so a probe run reads its rectangle first. The second run has
        // the same settings and screen, so the prompt opens at the same place.
        if (keys == "DOUBLECLICK") {
            // Find the prompt first: its system-menu box is in the caption's left corner.
            e2e::Result probe = RunSaver(kProtectedIni, std::string(kOpenPrompt) + "tree\n");
            ASSERT_EQ(probe.trees.size(), 1u);
            auto d = Dialogs(probe.trees[0]);
            ASSERT_EQ(d.size(), 1u);
            // Aims 10 pixels in from the prompt's left and top edges; two clicks with no wait
            // between them make the double click.
            keys = "move " + std::to_string(d[0]->rect[0] + 10) + " " + std::to_string(d[0]->rect[1] + 10) +
                   "\nclick left\nclick left\n";
        }
        e2e::Result r = RunSaver(kProtectedIni, std::string(kOpenPrompt) + keys + "wait 100\ntree\n");
        EXPECT_EQ(r.status, 3) << r.err;
        ASSERT_EQ(r.trees.size(), 1u);
        auto d = Dialogs(r.trees[0]);
        ASSERT_EQ(d.size(), 1u) << "the prompt went, or a second window came";
        EXPECT_EQ(d[0]->text, "Uhr");
        EXPECT_TRUE(d[0]->active);
        for (const auto* top : TopLevel(r.trees[0]))
            EXPECT_TRUE(top->cls == "#32770" || top->cls == "#32768" || top->cls == "WindowsScreenSaverClass")
                << top->line;
    }
}

TEST(UnlockPrompt, TaskSwitchingKeysChangeNothingAndEscapeThenCancels) {
    // A tree after every key, with nothing printed between them: the saver
    // alone, then the prompt over it after each key, then the saver alone.
    const char* keys[] = {"alt+tab", "shift+alt+tab", "alt+escape", "ctrl+escape", "alt+F4"};
    std::string script = "wait 1000\ntree\nkey a\nwait 100\ntree\nsnapshot a.png\n";
    for (const char* key : keys) script += std::string("key ") + key + "\nwait 100\ntree\n";
    script += "snapshot b.png\nkey escape\nwait 100\ntree\n";
    e2e::Result r = RunSaver(kProtectedIni, script);
    EXPECT_EQ(r.status, 3) << r.err;
    const size_t count = std::size(keys);
    // With five keys that is eight trees: 0 before the prompt, 1 when it opened, 2 to 6 after the
    // keys, 7 after Escape.
    ASSERT_EQ(r.trees.size(), count + 3);

    // An ASSERT in here leaves only the lambda, so a failure is reported while the test goes on
    // with its next check.
    auto saverAlone = [](const Tree& tree) {
        auto top = TopLevel(tree);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0]->cls, "WindowsScreenSaverClass");
        EXPECT_TRUE(top[0]->active);
        EXPECT_TRUE(top[0]->enabled);
    };
    saverAlone(r.trees.front());
    const Tree& opened = r.trees[1];
    auto prompts = Dialogs(opened);
    ASSERT_EQ(prompts.size(), 1u);
    for (size_t i = 0; i <= count; ++i) {
        SCOPED_TRACE(i == 0 ? "opened" : keys[i - 1]);
        const Tree& tree = r.trees[i + 1];
        // Counts the controls too, so a child window that came or went is noticed, which the
        // top-level list would not show.
        EXPECT_EQ(tree.size(), opened.size());
        auto top = TopLevel(tree);
        ASSERT_EQ(top.size(), 2u) << "a window came or went";
        EXPECT_EQ(top[0]->hwnd, prompts[0]->hwnd);
        EXPECT_TRUE(top[0]->active);
        EXPECT_EQ(top[1]->cls, "WindowsScreenSaverClass");
        const e2e::TreeRecord* edit = Control(tree, top[0], 107);
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->focus);
    }
    saverAlone(r.trees.back());

    // The clock went on behind the prompt while the keys came.
    e2e::Image a = r.Image("a.png"), b = r.Image("b.png");
    ASSERT_TRUE(a.Valid() && b.Valid());
    const e2e::TreeRecord& prompt = *prompts[0];
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y) &&
                !(x >= prompt.rect[0] && x < prompt.rect[2] && y >= prompt.rect[1] && y < prompt.rect[3]))
                ++changed;
    EXPECT_GT(changed, 100) << "the saver stood still";
}

TEST(UnlockPrompt, CloseIsGreyInItsSystemMenu) {
    e2e::Result r = RunSaver(kProtectedIni, std::string(kOpenPrompt) +
                                                "key alt+space\nwait 100\ntree\nsnapshot m.png\n");
    ASSERT_EQ(r.trees.size(), 1u);
    const e2e::TreeRecord* menu = ByClass(r.trees[0], "#32768");
    ASSERT_TRUE(menu) << "no system menu opened";
    e2e::Image m = r.Image("m.png");
    ASSERT_TRUE(m.Valid());
    // Two items, Move above the separator and Close below it: the lower half
    // carries grey text and no black.
    e2e::TreeRecord lower = *menu;
    // Starts 2 pixels below the menu's middle to get clear of the separator: for a menu from 100
    // to 140 the strip begins at 122.
    lower.rect[1] = (menu->rect[1] + menu->rect[3]) / 2 + 2;
    // The sides and the bottom move in by 2 so that the menu's border is not taken for text by the
    // two counts.
    lower.rect[0] += 2, lower.rect[2] -= 2, lower.rect[3] -= 2;
    EXPECT_GT(CountPixels(m, lower, [](uint32_t c) { return c == 0x808080; }), 20);
    EXPECT_EQ(CountPixels(m, lower, [](uint32_t c) { return c == 0x000000; }), 0);
}

// control.ini as damage and other programs leave it: the stored password is
// found (an empty entry is refused) and unlocks.
TEST(UnlockPrompt, DamagedLineEndsAndAByteOrderMarkHideNoPassword) {
    const std::string s = Scrambled("Geheim");
    // Each file holds both sections, protection first. Only the byte-order mark case puts the
    // password section first, so that the mark stands directly before the header that must be
    // recognised for the password to be found.
    const struct {
        const char* name;
        std::string ini;
    } files[] = {
        {"CR CR LF", "[ScreenSaver.Demonstration]\r\r\nPWProtected=1\r\r\n[ScreenSaver]\r\r\nPassword=" + s + "\r\r\n"},
        {"CR only", "[ScreenSaver.Demonstration]\rPWProtected=1\r[ScreenSaver]\rPassword=" + s + "\r"},
        {"a lone CR at the end", "[ScreenSaver.Demonstration]\nPWProtected=1\n[ScreenSaver]\nPassword=" + s + "\r"},
        {"a byte-order mark", "\xEF\xBB\xBF[ScreenSaver]\r\nPassword=" + s + "\r\n" + kProtectedIni},
    };
    // The first Enter submits an empty entry. Were the password not found, that would unlock, as
    // it does without a stored password, and no tree would be recorded. The second Enter dismisses
    // the notice and the prompt with it; then key a asks again and geheim unlocks.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        e2e::Result r = RunSaver(f.ini, std::string(kOpenPrompt) + "key enter\nwait 100\ntree\nkey enter\nwait 500\n"
                                                                   "key a\nwait 100\ntype geheim\nkey enter\nwait 100\n");
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.trees.size(), 1u);
        EXPECT_EQ(Dialogs(r.trees[0]).size(), 2u) << "an empty entry was not refused";
    }
}

}  // namespace
