// Failures the program does not check for, made to happen in the whole
// program through UHR_FAULT: the Nth creation of a drawing object, or the
// Nth SetTimer, DialogBox, MakeProcInstance, RegisterWindowMessage, WinHelp
// or profile write.  Each run must do what the failing part promises (the
// saver goes on, or ends as it should), end by itself with its usual status,
// and leave no window, timer, hook, DC or drawing object behind.
//
// N is found from a clean run of the same script: its marks tell how many
// attempts of each kind were made up to each point, and the case fails the
// attempt in the middle of the stretch it names (the first step's set-up, a
// face, the prompt's creation...).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "e2e_password/dialogs.h"
#include "kernel/faults.h"
#include "whole_run.h"

namespace {

using dialogs::Tree;
using whole::Outcome;
using whole::Script;

const char kPassword[] = "secret";

// The saver's first seconds: marks around the first animation step and
// around the face drawn at 1000 ms, then two pictures a second apart.
const char kSaverHead[] =
    "mark idle\n"
    "wait 40\nmark beforeStep\n"
    "wait 20\nmark afterStep\n"
    "wait 925\nmark beforeFace\n"
    "wait 30\nmark afterFace\n"
    "wait 1000\nsnapshot a.png\nwait 1000\nsnapshot b.png\n"
    "tree\n";

// Without protection the first key ends the saver.
const std::string kSaverOff = std::string(kSaverHead) + "key a\nwait 200\ntree\n";

// With protection: a wrong entry and its notice, then the right one.
const std::string kSaverOn = std::string(kSaverHead) +
                             "mark beforePrompt\nkey a\nwait 200\nmark inPrompt\ntree\n"
                             "type wrong\nkey enter\nwait 200\nmark inNotice\ntree\n"
                             "key enter\nwait 200\ntree\n"
                             "key a\nwait 200\ntype secret\nkey enter\nwait 200\ntree\n";

// With protection, for a prompt that cannot open: the first key leaves the
// saver as it was, the second opens the prompt.
const std::string kPromptRefused = std::string(kSaverHead) +
                                   "mark beforePrompt\nkey a\nwait 200\ntree\n"
                                   "key a\nwait 200\nmark inPrompt\ntype secret\nkey enter\nwait 200\ntree\n";

// With protection, for a notice that cannot open: a wrong entry, then the
// saver alone again, then the right entry.
const std::string kNoticeRefused = std::string(kSaverHead) +
                                   "key a\nwait 200\nmark inPrompt\ntype wrong\nkey enter\nwait 200\ntree\n"
                                   "key a\nwait 200\ntype secret\nkey enter\nwait 200\ntree\n";

// F1 in the saver, protected: with the hook it is a key like any other
// there too, so it opens the prompt.
const std::string kSaverF1 = std::string(kSaverHead) + "key F1\nwait 200\ntree\ntype secret\nkey enter\nwait 200\n";

// Configure mode: the dialog, one option flipped, OK.
const char kConfigureOk[] =
    "wait 100\nmark open\ntree\nclick-id 161\nmark beforeOk\nclick-id 1\nwait 100\ntree\n";

// Configure mode: a first password set in the change-password dialog, then
// the configuration dialog cancelled.
const char kChangePassword[] =
    "wait 100\nmark open\nkey alt+k\nwait 100\nmark inChange\ntree\n"
    "type neu\nkey tab\ntype neu\nkey enter\nwait 100\nmark afterChange\ntree\n"
    "key escape\nwait 100\ntree\n";

// Configure mode, the change-password dialog: F1, then the Help button,
// then both dialogs cancelled.  The help window takes the activation each
// time it comes forward: Alt+Tab goes back to the dialog.
const char kHelpTwice[] =
    "wait 100\nkey alt+k\nwait 100\nkey F1\nwait 100\ntree\nkey alt+tab\nwait 100\n"
    "click-id 109\nwait 100\ntree\nkey alt+tab\nwait 100\nclick-id 105\nkey escape\nwait 100\nkey escape\nwait 100\n";

// Configure mode, for help that cannot start: F1 shows the message, which
// Enter dismisses; then both dialogs cancelled.
const char kHelpRefused[] =
    "wait 100\nkey alt+k\nwait 100\nkey F1\nwait 100\ntree\nkey enter\nwait 100\ntree\n"
    "key escape\nwait 100\nkey escape\nwait 100\n";

// Configure mode, for an option write that fails: OK, the message, Enter,
// and OK again.
const char kOptionWriteRefused[] =
    "wait 100\nclick-id 161\nclick-id 1\nwait 100\ntree\nkey enter\nwait 100\ntree\nclick-id 1\nwait 100\n";

// Configure mode, for an option write that fails: the message, then the
// dialog cancelled.
const char kOptionWriteThenCancel[] =
    "wait 100\nclick-id 161\nclick-id 140\nclick-id 118\nclick-id 1\nwait 100\ntree\nkey enter\nwait 100\nkey escape\nwait 100\n";

// Configure mode, for a password write that fails: the message, then both
// dialogs cancelled.
const char kPasswordWriteRefused[] =
    "wait 100\nkey alt+k\nwait 100\ntype neu\nkey tab\ntype neu\nkey enter\nwait 100\ntree\n"
    "key enter\nwait 100\ntree\nkey escape\nwait 100\nkey escape\nwait 100\n";

enum class Setup { SaverOff, SaverOn, Configure };

std::string Ini(Setup setup) {
    switch (setup) {
    case Setup::SaverOff: return "[ScreenSaver.Demonstration]\r\nSekundenzeiger=1\r\n";
    case Setup::SaverOn: return dialogs::ProtectedWithPassword(kPassword);
    case Setup::Configure: return "[Other]\r\nkeep=me\r\n" + std::string(dialogs::kProtectedIni);
    }
    return "";
}

e2e::Options OptionsFor(Setup setup) {
    e2e::Options o;
    o.args = {setup == Setup::Configure ? "/c" : "/s"};
    o.controlIni = Ini(setup);
    o.files = {{"graph.hlp", dialogs::HelpFile()}};
    return o;
}

const Tree& TreeOf(const Outcome& run, size_t i) {
    static const Tree none;
    return i < run.result.trees.size() ? run.result.trees[i] : none;
}

const e2e::TreeRecord* Saver(const Tree& t) { return dialogs::ByClass(t, "WindowsScreenSaverClass"); }
size_t DialogCount(const Tree& t) { return dialogs::Dialogs(t).size(); }
const e2e::TreeRecord* HelpWindow(const Tree& t) { return dialogs::ByClass(t, "MS_WINHELP"); }

// The saver alone, running, with the focus back on it.
void ExpectSaverAlone(const Tree& t) {
    const e2e::TreeRecord* saver = Saver(t);
    ASSERT_TRUE(saver) << "no saver window";
    EXPECT_EQ(DialogCount(t), 0u);
    EXPECT_TRUE(saver->enabled);
    EXPECT_TRUE(saver->focus);
}

bool SamePicture(const Outcome& run) {
    e2e::Image a = run.result.Image("a.png"), b = run.result.Image("b.png");
    return a.Valid() && b.Valid() && a.pixels == b.pixels;
}

std::string StoredPassword(const Outcome& run) {
    return dialogs::ProfileValue(run.result.ReadFile("control.ini"), "ScreenSaver", "Password");
}

using Kind = kernel::faults::Kind;
using Check = std::function<void(const Outcome&)>;

struct FaultCase {
    const char* what;
    Setup setup;
    const std::string* script;
    Kind kind;
    // The attempt in the middle of those made after mark `from` up to mark
    // `to` in a clean run; with `from` empty, attempt number `n`.
    const char* from;
    const char* to;
    int n;
    int status;
    Check check;  // what this failure must look like, beyond a clean end
};

const std::string kOk = kConfigureOk, kChange = kChangePassword, kHelp = kHelpTwice, kNoHelp = kHelpRefused,
                  kWriteRefused = kPasswordWriteRefused, kOptionRefused = kOptionWriteRefused,
                  kOptionCancelled = kOptionWriteThenCancel;

// The cases of the failure handling that says what happens.
const FaultCase kCases[] = {
    {"the animation timer: no animation at all; the clock timer alone runs", Setup::SaverOff, &kSaverOff,
     Kind::SetTimer, "", "", 1, 0,
     [](const Outcome& r) {
         EXPECT_TRUE(SamePicture(r)) << "the screen changed without an animation timer";
         ASSERT_GE(r.result.stats.size(), 6u);
         EXPECT_EQ(r.result.stats[5].timer, 1);
     }},
    {"the clock timer: not noticed, the sprite moves on", Setup::SaverOff, &kSaverOff, Kind::SetTimer, "", "", 2, 0,
     [](const Outcome& r) {
         EXPECT_FALSE(SamePicture(r));
         ASSERT_GE(r.result.stats.size(), 6u);
         EXPECT_EQ(r.result.stats[5].timer, 1);
     }},
    {"a timer of the prompt's edit: the prompt works all the same", Setup::SaverOn, &kSaverOn, Kind::SetTimer,
     "beforePrompt", "inPrompt", 0, 0, [](const Outcome& r) { EXPECT_EQ(DialogCount(TreeOf(r, 1)), 1u); }},
    {"the help message: no hook, F1 opens the prompt like any key", Setup::SaverOn, &kSaverF1,
     Kind::RegisterWindowMessage, "", "", 1, 0,
     [](const Outcome& r) {
         ASSERT_FALSE(r.result.stats.empty());
         EXPECT_EQ(r.result.stats[0].hook, 0);
         EXPECT_EQ(DialogCount(TreeOf(r, 1)), 1u);
     }},
    {"the help message in configure mode: F1 opens no help, the Help button does", Setup::Configure, &kHelp, Kind::RegisterWindowMessage, "", "", 1, 1,
     [](const Outcome& r) {
         EXPECT_FALSE(HelpWindow(TreeOf(r, 0))) << "F1 reached the help without the hook";
         EXPECT_TRUE(HelpWindow(TreeOf(r, 1)));
     }},
    {"the hook's procedure: no hook, the saver runs and ends", Setup::SaverOn, &kSaverF1, Kind::MakeProcInstance,
     "", "", 1, 0,
     [](const Outcome& r) {
         ASSERT_FALSE(r.result.stats.empty());
         EXPECT_EQ(r.result.stats[0].hook, 0);
     }},
    {"the prompt's procedure: the saver keeps running", Setup::SaverOn, &kPromptRefused, Kind::MakeProcInstance,
     "beforePrompt", "inPrompt", 0, 0, [](const Outcome& r) { ExpectSaverAlone(TreeOf(r, 1)); }},
    {"the prompt's dialog: the saver keeps running", Setup::SaverOn, &kPromptRefused, Kind::DialogBox, "", "", 1, 0,
     [](const Outcome& r) { ExpectSaverAlone(TreeOf(r, 1)); }},
    {"the notice's procedure: the prompt still ends, the saver goes on", Setup::SaverOn, &kNoticeRefused,
     Kind::MakeProcInstance, "", "", 3, 0, [](const Outcome& r) { ExpectSaverAlone(TreeOf(r, 1)); }},
    {"the notice's dialog: the prompt still ends, the saver goes on", Setup::SaverOn, &kNoticeRefused,
     Kind::DialogBox, "", "", 2, 0, [](const Outcome& r) { ExpectSaverAlone(TreeOf(r, 1)); }},
    {"the configuration dialog's procedure: no dialog, exit code 0", Setup::Configure, &kOk, Kind::MakeProcInstance,
     "", "", 2, 0,
     [](const Outcome& r) {
         EXPECT_TRUE(r.result.trees.empty() || DialogCount(TreeOf(r, 0)) == 0);
         EXPECT_EQ(r.result.ReadFile("control.ini"), Ini(Setup::Configure));
     }},
    {"the configuration dialog: exit code 1, nothing written", Setup::Configure, &kOk, Kind::DialogBox, "", "", 1, 1,
     [](const Outcome& r) {
         EXPECT_EQ(DialogCount(TreeOf(r, 0)), 0u);
         EXPECT_EQ(r.result.ReadFile("control.ini"), Ini(Setup::Configure));
     }},
    {"the change-password dialog's procedure: the configuration dialog as it was", Setup::Configure, &kChange,
     Kind::MakeProcInstance, "", "", 3, 1,
     [](const Outcome& r) {
         EXPECT_EQ(DialogCount(TreeOf(r, 0)), 1u);
         EXPECT_EQ(StoredPassword(r), "\x01");
     }},
    {"the change-password dialog: the configuration dialog as it was", Setup::Configure, &kChange, Kind::DialogBox,
     "", "", 2, 1,
     [](const Outcome& r) {
         EXPECT_EQ(DialogCount(TreeOf(r, 0)), 1u);
         EXPECT_EQ(StoredPassword(r), "\x01");
     }},
    {"help: the message, the dialog goes on, no HELP_QUIT", Setup::Configure, &kNoHelp, Kind::WinHelp, "", "", 1,
     1,
     [](const Outcome& r) {
         const Tree& t = TreeOf(r, 0);
         EXPECT_FALSE(HelpWindow(t));
         EXPECT_EQ(DialogCount(t), 3u) << "configuration, change password and the message";
         EXPECT_TRUE(dialogs::ByText(t, "Uhr"));
         EXPECT_EQ(DialogCount(TreeOf(r, 1)), 2u) << "the change-password dialog did not go on";
         // Cancel asks for no HELP_QUIT: the one call was the failed one.
         ASSERT_TRUE(r.Exit());
         EXPECT_EQ(r.Exit()->attempts.at("winhelp"), 1);
     }},
    {"the first option's write: said so, the dialog stays, nothing written; OK again stores all",
     Setup::Configure, &kOptionRefused, Kind::ProfileWrite, "", "", 1, 1,
     [](const Outcome& r) {
         const Tree& t = TreeOf(r, 0);
         const e2e::TreeRecord* box = dialogs::ByText(t, "Uhr");
         ASSERT_TRUE(box) << "the failed write went unreported";
         EXPECT_TRUE(dialogs::Control(t, box, 20)) << "no stop icon";
         EXPECT_EQ(DialogCount(TreeOf(r, 1)), 1u) << "the configuration dialog ended as if it had worked";
         std::string ini = r.result.ReadFile("control.ini");
         EXPECT_EQ(dialogs::ProfileValue(ini, "ScreenSaver.Demonstration", "Gef\xFClltes Ziffernblatt"), "1");
         EXPECT_EQ(dialogs::ProfileValue(ini, "ScreenSaver.Demonstration", "Sekundenzeiger"), "0");
         EXPECT_EQ(dialogs::ProfileValue(ini, "ScreenSaver.Demonstration", "PWProtected"), "1");
         EXPECT_EQ(dialogs::ProfileValue(ini, "Other", "keep"), "me");
     }},
    // The second and the third: the options written before are given back,
    // byte for byte, and the message says nothing was stored.
    {"the second option's write: said so, the file as it was", Setup::Configure, &kOptionCancelled,
     Kind::ProfileWrite, "", "", 2, 1,
     [](const Outcome& r) {
         ASSERT_TRUE(dialogs::ByText(TreeOf(r, 0), "Uhr")) << "the failed write went unreported";
         EXPECT_EQ(r.result.ReadFile("control.ini"), Ini(Setup::Configure));
     }},
    {"the third option's write: said so, the file as it was", Setup::Configure, &kOptionCancelled,
     Kind::ProfileWrite, "", "", 3, 1,
     [](const Outcome& r) {
         ASSERT_TRUE(dialogs::ByText(TreeOf(r, 0), "Uhr")) << "the failed write went unreported";
         EXPECT_EQ(r.result.ReadFile("control.ini"), Ini(Setup::Configure));
     }},
    {"the password's write: said so, the dialog stays, the file as it was", Setup::Configure, &kWriteRefused,
     Kind::ProfileWrite, "", "", 1, 1,
     [](const Outcome& r) {
         EXPECT_EQ(DialogCount(TreeOf(r, 0)), 3u) << "no message";
         EXPECT_EQ(DialogCount(TreeOf(r, 1)), 2u) << "the change-password dialog ended as if it had worked";
         EXPECT_EQ(r.result.ReadFile("control.ini"), Ini(Setup::Configure));
     }},
};

// Every drawing object's creation, failed at the first attempt and in the
// middle of each stretch where the program makes such objects.
struct Stretch {
    const char* what;
    Setup setup;
    const std::string* script;
    const char* from;
    const char* to;
    int n;
};

const Stretch kStretches[] = {
    {"the first", Setup::SaverOff, &kSaverOff, "", "", 1},
    {"in the first step's set-up", Setup::SaverOff, &kSaverOff, "beforeStep", "afterStep", 0},
    {"while a face is drawn", Setup::SaverOff, &kSaverOff, "beforeFace", "afterFace", 0},
    {"the first, protected", Setup::SaverOn, &kSaverOn, "", "", 1},
    {"in the set-up, protected", Setup::SaverOn, &kSaverOn, "beforeStep", "afterStep", 0},
    {"while the prompt opens", Setup::SaverOn, &kSaverOn, "beforePrompt", "inPrompt", 0},
    {"while the notice opens", Setup::SaverOn, &kSaverOn, "inPrompt", "inNotice", 0},
    {"while the configuration dialog opens", Setup::Configure, &kOk, "start", "open", 0},
    {"while the change-password dialog opens", Setup::Configure, &kChange, "open", "inChange", 0},
};

const Kind kObjects[] = {Kind::Dc, Kind::Bitmap, Kind::Brush, Kind::Pen, Kind::Region};

// Clean runs, one a script and setup, for the counts of attempts.
const Outcome& CleanRun(Setup setup, const std::string& source) {
    static std::map<std::pair<int, std::string>, Outcome> runs;
    auto key = std::make_pair(int(setup), source);
    auto it = runs.find(key);
    if (it == runs.end()) it = runs.emplace(key, whole::RunWhole(OptionsFor(setup), Script(source))).first;
    return it->second;
}

// The attempt to fail, or 0 (with a test failure) when there is none.
int ChooseAttempt(Setup setup, const std::string& source, Kind kind, const char* from, const char* to, int n) {
    if (!*from) return n;
    Script script(source);
    const Outcome& clean = CleanRun(setup, source);
    std::string name = kernel::faults::KindName(kind);
    const whole::Probe* a = std::string(from) == "start" ? nullptr : clean.At(script, from);
    const whole::Probe* b = clean.At(script, to);
    if ((!a && std::string(from) != "start") || !b) {
        ADD_FAILURE() << "the clean run did not reach " << from << " and " << to << "\n" << clean.result.err;
        return 0;
    }
    int before = a ? a->attempts.at(name) : 0, after = b->attempts.at(name);
    if (after <= before) return 0;  // nothing of the kind made there
    return before + (after - before + 1) / 2;
}

Outcome RunFault(Setup setup, const std::string& source, Kind kind, int n) {
    return whole::RunWhole(OptionsFor(setup), Script(source),
                           std::string(kernel::faults::KindName(kind)) + ":" + std::to_string(n));
}

// The setting is checked before anything starts, like every host setting.
TEST(FaultRun, ABadSettingEndsWithStatus2) {
    const struct {
        const char* value;
        bool good;
    } cases[] = {
        {"none", true}, {"NONE", true}, {"dc:5", true}, {"DC:5,pen:2,profilewrite:1", true}, {"dc:1000000000", true},
        {"dc", false}, {"dc:", false}, {"dc:0", false}, {"dc:-1", false}, {"dc:1000000001", false},
        {"dc:99999999999", false}, {"dc:1,", false}, {",dc:1", false}, {"font:1", false}, {"dc:1x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        e2e::Options o;
        o.args = {"/s"};
        o.env = {{"UHR_FAULT", c.value}};
        o.script = "end\n";
        e2e::Result r = e2e::Run(o);
        if (c.good) {
            EXPECT_EQ(r.status, 3) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.compare(0, 10, "UHR_FAULT:"), 0) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(FaultRun, CleanRunsEndCleanly) {
    for (auto [setup, script, status] : {std::tuple{Setup::SaverOff, &kSaverOff, 0},
                                         std::tuple{Setup::SaverOn, &kSaverOn, 0}, std::tuple{Setup::Configure, &kOk, 1},
                                         std::tuple{Setup::Configure, &kChange, 1},
                                         std::tuple{Setup::Configure, &kHelp, 1}}) {
        SCOPED_TRACE(*script);
        whole::ExpectCleanEnd(CleanRun(setup, *script), status);
    }
    // The help opens by F1 and by the button in a clean run, so that the
    // cases without it show something.
    const Outcome& help = CleanRun(Setup::Configure, kHelp);
    EXPECT_TRUE(HelpWindow(TreeOf(help, 0)));
    EXPECT_TRUE(HelpWindow(TreeOf(help, 1)));
}

TEST(FaultRun, EachFailureAsItsPartPromises) {
    int runs = 0;
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(c.what);
        int n = ChooseAttempt(c.setup, *c.script, c.kind, c.from, c.to, c.n);
        ASSERT_GT(n, 0) << "no attempt of the kind in that stretch";
        SCOPED_TRACE(std::string(kernel::faults::KindName(c.kind)) + ":" + std::to_string(n));
        Outcome run = RunFault(c.setup, *c.script, c.kind, n);
        ++runs;
        whole::ExpectCleanEnd(run, c.status);
        c.check(run);
    }
    RecordProperty("runs", runs);
}

TEST(FaultRun, EveryDrawingObjectMayFail) {
    int runs = 0, skipped = 0;
    for (const Stretch& s : kStretches) {
        for (Kind kind : kObjects) {
            SCOPED_TRACE(std::string(s.what) + ", " + kernel::faults::KindName(kind));
            int n = ChooseAttempt(s.setup, *s.script, kind, s.from, s.to, s.n);
            if (n == 0) {
                ++skipped;  // the program makes no object of the kind there
                continue;
            }
            SCOPED_TRACE(std::string(kernel::faults::KindName(kind)) + ":" + std::to_string(n));
            Outcome run = RunFault(s.setup, *s.script, kind, n);
            ++runs;
            whole::ExpectCleanEnd(run, s.setup == Setup::Configure ? 1 : 0);
            // The failed attempt was the armed one (the run went as the clean one up to it).
            ASSERT_TRUE(run.Exit());
            EXPECT_GE(run.Exit()->attempts.at(kernel::faults::KindName(kind)), n);
        }
    }
    RecordProperty("runs", runs);
    RecordProperty("stretchesWithoutTheKind", skipped);
}

}  // namespace
