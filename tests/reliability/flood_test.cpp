// Floods of input: 100 000 mouse moves and 10 000 key presses, each within
// one second of virtual time, with and without protection.  However fast
// the input comes, there is one prompt at a time, the queues stay small,
// nothing is turned away, and the saver still ends as it should.
#include <gtest/gtest.h>

#include <string>

#include "e2e_password/dialogs.h"
#include "whole_run.h"

namespace {

using dialogs::Tree;

constexpr int kMoves = 100000;
constexpr int kKeys = 10000;
// A key cycle with the prompt open and empty: more letters than the edit
// takes, a wrong entry and its notice dismissed, and a key that opens the
// next prompt, so that every cycle ends as it began.
constexpr int kLetters = 22;
constexpr int kCycle = kLetters + 3;
static_assert(kKeys % kCycle == 0);
// How often the run looks at the windows.
constexpr int kMovesPerLook = 10000;
constexpr int kCyclesPerLook = 40;

// 100 moves a virtual millisecond.  `far`: across the whole screen;
// otherwise within a pixel of the start, which is no movement to the saver.
std::string MouseFlood(bool far) {
    std::string s;
    for (int i = 0; i < kMoves; ++i) {
        if (far) s += i % 2 ? "move 630 470\n" : "move " + std::to_string(10 + i % 600) + " 10\n";
        else s += i % 2 ? "move 321 241\n" : "move 320 240\n";
        if (i % 100 == 99) s += "wait 1\n";
        if (i % kMovesPerLook == kMovesPerLook - 1) s += "tree\n";
    }
    return s;
}

// 10 keys a virtual millisecond, in cycles of kCycle.
std::string KeyFlood() {
    std::string s;
    for (int i = 0; i < kKeys; ++i) {
        int k = i % kCycle;
        if (k < kLetters) s += std::string("key ") + char('a' + k % 26) + "\n";
        else if (k < kLetters + 2) s += "key enter\n";
        else s += "key q\n";
        if (i % 10 == 9) s += "wait 1\n";
        // Now and then a look with the notice up, and one at the cycle's end.
        bool look = (i / kCycle) % kCyclesPerLook == kCyclesPerLook - 1;
        if (look && (k == kLetters || k == kCycle - 1)) s += "tree\n";
    }
    return s;
}

struct Look {
    int prompts = 0, notices = 0, saverWindows = 0, longestEntry = 0;
};

Look LookAt(const Tree& t) {
    Look l;
    const e2e::TreeRecord* saver = dialogs::ByClass(t, "WindowsScreenSaverClass");
    l.saverWindows = saver ? 1 : 0;
    for (const e2e::TreeRecord* d : dialogs::Dialogs(t)) {
        if (saver && d->owner == saver->hwnd) ++l.prompts;
        else ++l.notices;
    }
    for (const e2e::TreeRecord& r : t)
        if (r.textLength > l.longestEntry) l.longestEntry = r.textLength;
    return l;
}

// The queues never held more than this, whatever the flood.
constexpr long kQueueBound = 64;

// Every input event of the flood reached the program's queue on its own
// (none merged into another, none turned away), and the queues stayed small.
void ExpectNothingTurnedAway(const whole::Outcome& run, long events) {
    const whole::Probe* end = run.Exit();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->inputTaken, events);
    EXPECT_EQ(end->inputRefused, 0);
    EXPECT_EQ(end->postedRefused, 0);
    EXPECT_LE(end->inputHigh, kQueueBound);
    EXPECT_LE(end->postedHigh, kQueueBound);
    ::testing::Test::RecordProperty("inputHighWater", int(end->inputHigh));
    ::testing::Test::RecordProperty("postedHighWater", int(end->postedHigh));
    ::testing::Test::RecordProperty("inputEvents", int(end->inputTaken));
}

TEST(Flood, WithoutProtectionTheSaverIgnoresStillMovesAndEndsOnTheFirstKey) {
    e2e::Options o;
    o.args = {"/s"};
    o.controlIni = "[ScreenSaver.Demonstration]\r\nPWProtected=0\r\n";
    o.timeoutSeconds = 300;
    // The first key ends the saver: the rest of the flood never runs.
    whole::Outcome run = whole::RunWhole(o, whole::Script("wait 1000\n" + MouseFlood(false) + KeyFlood()));
    whole::ExpectCleanEnd(run, 0);
    ASSERT_EQ(run.result.trees.size(), size_t(kMoves / kMovesPerLook));
    RecordProperty("looks", int(run.result.trees.size()));
    for (const Tree& t : run.result.trees) {
        Look l = LookAt(t);
        EXPECT_EQ(l.saverWindows, 1) << "a move within a pixel ended the saver";
        EXPECT_EQ(l.prompts + l.notices, 0);
    }
    // The moves, and the first key's press: the saver is gone before its release.
    ExpectNothingTurnedAway(run, kMoves + 1);
}

TEST(Flood, WithProtectionThereIsOnePromptAtATime) {
    e2e::Options o;
    o.args = {"/s"};
    o.controlIni = dialogs::ProtectedWithPassword("secret");
    o.timeoutSeconds = 300;
    // The mouse opens the prompt; the key cycles leave one open and empty.
    whole::Outcome run = whole::RunWhole(
        o, whole::Script("wait 1000\n" + MouseFlood(true) + KeyFlood() + "type secret\nkey enter\nwait 200\ntree\n"));
    whole::ExpectCleanEnd(run, 0);
    constexpr int kKeyLooks = kKeys / (kCycle * kCyclesPerLook);
    ASSERT_EQ(run.result.trees.size(), size_t(kMoves / kMovesPerLook + 2 * kKeyLooks));
    RecordProperty("looks", int(run.result.trees.size()));
    int withNotice = 0;
    for (const Tree& t : run.result.trees) {
        Look l = LookAt(t);
        EXPECT_EQ(l.saverWindows, 1);
        EXPECT_EQ(l.prompts, 1);
        EXPECT_LE(l.notices, 1);
        withNotice += l.notices;
        EXPECT_LE(l.longestEntry, 20);
    }
    EXPECT_EQ(withNotice, kKeyLooks);
    // A press and a release a key, the password's six among them; the last
    // Enter's press ends the saver before its release comes.
    ExpectNothingTurnedAway(run, kMoves + 2 * (kKeys + 6) + 1);
}

}  // namespace
