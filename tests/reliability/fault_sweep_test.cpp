// Every attempt, failed in turn: where fault_run_test.cpp picks the
// attempts whose failure the program's parts describe, this fails each
// attempt of each kind of a stretch, one run each, and asks only that the
// program survives it: it ends by itself, with its usual status, and leaves
// nothing behind.
//
// The scripts end with steps that close whatever is open, so that a failure
// that changes the course of a run (a notice that never shows) still ends it.
// The suite sweeps the first animation step (its set-up and first face);
// UHR_FAULT_SWEEP=full sweeps whole runs of saver and configure mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_password/dialogs.h"
#include "kernel/faults.h"
#include "whole_run.h"

namespace {

using Kind = kernel::faults::Kind;

struct Sweep {
    const char* name;
    const char* args;
    int status;
    const char* script;
    const char* from;  // the stretch between two marks; "" for the whole run
    const char* to;
};

// Failures after which the run ends otherwise, as the program's parts say.
struct OtherEnd {
    const char* args;
    const char* fault;
    int status;
    int windowsLeft;
};

const OtherEnd kOtherEnds[] = {
    // Without the configuration dialog's procedure (the second instance,
    // after the F1 hook's) configure mode ends at once with 0.
    {"/c", "makeprocinstance:2", 0, 0},
    // HELP_QUIT refused: the help engine keeps its window open, as the
    // help program did when it could not be told to quit.  It is the help
    // engine's, not the program's: the window, its four buttons and its topic.
    {"/c", "winhelp:2", 1, 6},
};

// Protected, with the empty password: from any state Escape leaves either
// the saver alone or an empty prompt, and two Enters then end the saver.
const char kSaver[] =
    "wait 1100\n"
    "key a\nwait 200\ntype wrong\nkey enter\nwait 200\nkey enter\nwait 200\n"
    "key escape\nwait 200\nkey enter\nwait 200\nkey enter\nwait 200\n";

// The first animation step alone, then the same way out.
const char kFirstStep[] =
    "wait 40\nmark beforeStep\nwait 20\nmark afterStep\nwait 100\n"
    "key escape\nwait 200\nkey enter\nwait 200\nkey enter\nwait 200\n";

// The options, the change-password dialog with F1 (and back from the help
// window to it), a password; then Alt+F4 closes whatever is active (a
// message, a dialog, the help) until none is.
const char kConfigure[] =
    "wait 100\nclick-id 161\nkey alt+k\nwait 100\nkey F1\nwait 100\nkey alt+tab\nwait 100\n"
    "type neu\nkey tab\ntype neu\nkey enter\nwait 100\n"
    "key alt+F4\nwait 100\nkey alt+F4\nwait 100\nkey alt+F4\nwait 100\nkey alt+F4\nwait 100\nkey alt+F4\nwait 100\n";

const Sweep kSuite[] = {
    {"the first animation step", "/s", 0, kFirstStep, "beforeStep", "afterStep"},
};
const Sweep kFull[] = {
    {"saver mode, protected", "/s", 0, kSaver, "", ""},
    {"configure mode", "/c", 1, kConfigure, "", ""},
};

const Kind kKinds[] = {Kind::Dc,        Kind::Bitmap,           Kind::Brush,
                       Kind::Pen,       Kind::Region,           Kind::SetTimer,
                       Kind::DialogBox, Kind::MakeProcInstance, Kind::RegisterWindowMessage,
                       Kind::WinHelp,   Kind::ProfileWrite};

bool Full() {
    const char* v = std::getenv("UHR_FAULT_SWEEP");
    return v && std::string(v) == "full";
}

e2e::Options OptionsFor(const Sweep& s) {
    e2e::Options o;
    o.args = {s.args};
    o.controlIni = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=\r\n";
    o.files = {{"graph.hlp", dialogs::HelpFile()}};
    return o;
}

TEST(FaultSweep, EveryAttemptFailedInTurnLeavesNothing) {
    const bool full = Full();
    int runs = 0;
    for (const Sweep& s : full ? std::vector<Sweep>(std::begin(kFull), std::end(kFull))
                               : std::vector<Sweep>(std::begin(kSuite), std::end(kSuite))) {
        SCOPED_TRACE(s.name);
        whole::Script script(s.script);
        whole::Outcome clean = whole::RunWhole(OptionsFor(s), script);
        whole::ExpectCleanEnd(clean, s.status);
        const whole::Probe* a = *s.from ? clean.At(script, s.from) : nullptr;
        const whole::Probe* b = *s.to ? clean.At(script, s.to) : clean.Exit();
        ASSERT_TRUE(b && (a || !*s.from));
        for (Kind kind : kKinds) {
            std::string name = kernel::faults::KindName(kind);
            int first = a ? a->attempts.at(name) + 1 : 1, last = b->attempts.at(name);
            // The suite fails every DC and bitmap (the contexts and bitmaps
            // the saver keeps) and four or so of each other kind, spread out.
            bool every = full || kind == Kind::Dc || kind == Kind::Bitmap;
            int stride = every ? 1 : std::max(1, (last - first + 1) / 4);
            for (int n = first; n <= last; n += stride) {
                std::string fault = name + ":" + std::to_string(n);
                SCOPED_TRACE(fault);
                whole::Outcome run = whole::RunWhole(OptionsFor(s), script, fault);
                ++runs;
                const OtherEnd* other = nullptr;
                for (const OtherEnd& e : kOtherEnds)
                    if (std::string(e.args) == s.args && fault == e.fault) other = &e;
                if (!other) {
                    whole::ExpectCleanEnd(run, s.status);
                } else {
                    EXPECT_EQ(run.result.status, other->status) << run.result.err;
                    const e2e::Stats* end = run.ExitStats();
                    ASSERT_TRUE(end);
                    e2e::Stats rest = *end;
                    EXPECT_EQ(rest.window, other->windowsLeft);
                    rest.window = 0;
                    EXPECT_TRUE(whole::AllZero(rest)) << end->line;
                }
                if (HasFatalFailure() || HasNonfatalFailure()) return;  // one failure says enough
            }
        }
    }
    RecordProperty("runs", runs);
    RecordProperty("full", full ? 1 : 0);
}

}  // namespace
