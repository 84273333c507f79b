// The host contract seen from outside: settings and script checking, exit
// statuses, tree and stats output, snapshots, the previous-instance lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

// Runs the program with a chosen environment, script and settings file and judges it from outside:
// by exit status, the two output streams, the trees and stats read back from the output, and
// snapshots. The status carries much of the meaning: 2 for a setting or script that is refused, 3
// when the script runs out while the program still lives, 0 when the saver ends by itself, and -1
// when it had to be stopped at the timeout. LineCount counts newlines, so a message without its
// final newline counts as no line at all.
int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(HostSettings, BadValuesEndWithStatus2AndOneLineNamingTheVariable) {
    struct Case {
        const char* variable;
        const char* value;
    } cases[] = {
        {"UHR_SCREEN", "0x0"},     {"UHR_SCREEN", "abc"},      {"UHR_SCREEN", "16385x100"},
        {"UHR_SCREEN", "640x"},    {"UHR_SCREEN", "-1x480"},   {"UHR_CLOCK", "25:00:00"},
        {"UHR_CLOCK", "12:60:00"}, {"UHR_CLOCK", "1:2:3"},     {"UHR_HOST", "x11"},
        {"UHR_SCRIPT", "/nonexistent/script"}, {"UHR_WINDIR", "/dev/null"},  {"UHR_WINDIR", "/dev/null/windows"},
        {"UHR_SCALE", "0"},        {"UHR_SCALE", "9"},         {"UHR_SCALE", "2x"},
    };
    for (const Case& c : cases) {
        e2e::Options o;
        o.args = {"/s"};
        o.script = "wait 10\n";
        // One variable is set per run. With a good value this script would simply run out and give
        // status 3, so a 2 tells that the value was refused.
        o.env = {{c.variable, c.value}};
        e2e::Result r = e2e::Run(o);
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        // rfind with position 0 tries the match at the very start only, so 0 means that the
        // message begins with the variable's name.
        EXPECT_EQ(r.err.rfind(c.variable, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Without UHR_HOST the display the environment names is the one to use: one
// that cannot be opened is said, never silently swapped for no display.
TEST(HostSettings, ADisplayThatCannotBeOpenedOrNoneAtAllIsSaidWithStatus2) {
    struct Case {
        const char* variable;  // the one set, the other empty
        const char* value;
    } cases[] = {{"DISPLAY", ":nonexistent"}, {"WAYLAND_DISPLAY", "no-such-compositor"}};
    for (const Case& c : cases) {
        e2e::Options o;
        o.args = {"/s"};
        o.useScript = false;
        o.timeoutSeconds = 20;
        o.env = {{"UHR_HOST", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {c.variable, c.value}};
        o.env.push_back({"XDG_RUNTIME_DIR", "/nonexistent"});
        // What the display libraries leave behind at exit is no fault of ours.
        o.env.push_back({"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"});
        e2e::Result r = e2e::Run(o);
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind(std::string(c.variable) + ": cannot open the display \"" + c.value + "\": ", 0), 0u)
            << r.err;
    }
    // No display at all, and no host named: one line that says so and how
    // to run without one, whatever the command line, never an unseen run.
    for (std::vector<std::string> args : {std::vector<std::string>{"/s"}, {"/c"}, {}, {"--root"}}) {
        e2e::Options o;
        o.args = args;
        o.useScript = false;
        o.timeoutSeconds = 20;
        o.env = {{"UHR_HOST", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        e2e::Result r = e2e::Run(o);
        SCOPED_TRACE(args.empty() ? std::string("no arguments") : args[0]);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(args == std::vector<std::string>{"--root"} ? "DISPLAY is not set" : "UHR_HOST=headless"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The sdl host named with no X display: said the same way, never a run
    // on some other video driver that nobody sees.
    for (const char* mode : {"/s", "/c"}) {
        e2e::Options o;
        o.args = {mode};
        o.useScript = false;
        o.timeoutSeconds = 20;
        o.env = {{"UHR_HOST", "sdl"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        o.env.push_back({"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"});
        e2e::Result r = e2e::Run(o);
        SCOPED_TRACE(std::string("UHR_HOST=sdl ") + mode);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("DISPLAY is not set", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// SDL has no framebuffer on a Wayland display: the sdl host named there says
// so in one line (and which host runs there) instead of showing nothing.
TEST(HostSettings, TheSdlHostOnAWaylandDisplayAloneSaysWhyWithStatus2) {
    for (const char* mode : {"/s", "/c"}) {
        e2e::Options o;
        o.args = {mode};
        o.useScript = false;
        o.timeoutSeconds = 20;
        o.env = {{"UHR_HOST", "sdl"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}};
        e2e::Result r = e2e::Run(o);
        SCOPED_TRACE(mode);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("UHR_HOST=wayland"), std::string::npos) << r.err;
    }
}

// --help and --version print on stdout and end with 0, with a display that
// cannot be opened, with none, and before any host setting is looked at.
TEST(HostSettings, HelpAndVersionAnswerInTextWithOrWithoutADisplay) {
    const std::vector<std::pair<std::string, std::string>> environments[] = {
        {{"UHR_HOST", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        {{"UHR_HOST", ""}, {"DISPLAY", ":nonexistent"}, {"WAYLAND_DISPLAY", ""}},
        {{"UHR_HOST", "sdl"}, {"DISPLAY", ""}, {"UHR_SCREEN", "0x0"}},
    };
    for (const auto& env : environments) {
        for (const char* sw : {"--help", "--version"}) {
            e2e::Options o;
            o.args = {sw};
            o.useScript = false;
            o.timeoutSeconds = 20;
            o.env = env;
            e2e::Result r = e2e::Run(o);
            SCOPED_TRACE(std::string(sw) + " with DISPLAY=\"" + env[1].second + "\"");
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            if (std::string(sw) == "--version") {
                EXPECT_EQ(r.out.rfind("uhr 1.", 0), 0u) << r.out;
                EXPECT_EQ(LineCount(r.out), 1) << r.out;
            } else {
                for (const char* word : {"Usage: uhr", "/s", "/c", "-root", "-window-id", "-no-second-hand",
                                         "UHR_HOST", "UHR_WINDIR", "WAYLAND_DISPLAY", "control.ini"})
                    EXPECT_NE(r.out.find(word), std::string::npos) << word << " in\n" << r.out;
            }
        }
    }
    // Anything more on the line is the program's: "--help x" configures.
    e2e::Options o;
    o.args = {"--help", "x"};
    o.script = "wait 200\ntree\nkey escape\n";
    e2e::Result r = e2e::Run(o);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.find("Usage"), std::string::npos);
}

TEST(HostScript, ErrorsNameTheirLineBeforeTheProgramStarts) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 10\nfly away\n", "script line 2: unknown command \"fly\""},
        {"# comment\n\nwait soon\n", "script line 3: bad milliseconds \"soon\""},
        {"wait -5\n", "script line 1: bad milliseconds \"-5\""},
        {"move 10\n", "script line 1: expected move X Y"},
        {"press thumb\n", "script line 1: unknown button \"thumb\" (expected left, right or middle)"},
        {"key hyper\n", "script line 1: unknown key \"hyper\""},
        {"key meta+a\n", "script line 1: unknown modifier \"meta\" in \"meta+a\" (expected shift, ctrl or alt)"},
        {"tree now\n", "script line 1: expected no argument"},
        {"snapshot\n", "script line 1: expected snapshot FILE"},
        {"click-id\n", "script line 1: expected click-id ID"},
        // The whole script is checked first: nothing of line 1 runs.
        {"snapshot first.png\nwait 10\nkey\n", "script line 3: expected a key name"},
    };
    for (const Case& c : cases) {
        e2e::Options o;
        o.args = {"/s"};
        o.script = c.script;
        e2e::Result r = e2e::Run(o);
        SCOPED_TRACE(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.Image("first.png").Valid());
    }
}

TEST(HostScript, EndingWhileTheProgramRunsGivesStatus3) {
    // In the second script the key after "end" must not arrive: a key ends the unprotected saver
    // with status 0, so a 3 shows that the script stopped at "end". The empty script runs out at
    // once.
    for (const char* script : {"wait 200\n", "wait 200\nend\nkey a\n", ""}) {
        e2e::Options o;
        o.args = {"/s"};
        o.script = script;
        e2e::Result r = e2e::Run(o);
        EXPECT_EQ(r.status, 3) << script;
    }
}

TEST(HostScript, ClickIdWithoutSuchControlGivesStatus2) {
    e2e::Options o;
    o.args = {"/s"};
    o.script = "wait 100\nclick-id 4711\nwait 100\n";
    e2e::Result r = e2e::Run(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "script line 2: no control with id 4711 in the active window\n");
}

TEST(HostScript, TreeAndStatsDescribeTheSaverWindow) {
    e2e::Options o;
    o.args = {"/s"};
    o.screen = "800x600";
    o.script = "wait 120\ntree\nstats\n";
    e2e::Result r = e2e::Run(o);
    EXPECT_EQ(r.status, 3);
    ASSERT_EQ(r.trees.size(), 1u) << r.out;
    ASSERT_EQ(r.trees[0].size(), 1u);
    const e2e::TreeRecord& w = r.trees[0][0];
    EXPECT_EQ(w.cls, "WindowsScreenSaverClass");
    EXPECT_EQ(w.parent, 0);
    EXPECT_EQ(w.owner, 0);
    // WS_POPUP (0x80000000) together with WS_VISIBLE (0x10000000), and no other style bit.
    EXPECT_EQ(w.style, 0x90000000u);
    EXPECT_EQ(w.rect[2], 800);
    EXPECT_EQ(w.rect[3], 600);
    EXPECT_TRUE(w.visible && w.enabled && w.active && w.focus);
    ASSERT_EQ(r.stats.size(), 1u);
    EXPECT_EQ(r.stats[0].window, 1);
    EXPECT_EQ(r.stats[0].timer, 2);
    EXPECT_EQ(r.stats[0].hook, 1);
    EXPECT_EQ(r.stats[0].line.rfind("{\"gdi\":{\"bitmap\":", 0), 0u);
}

TEST(HostScript, SnapshotsAreTheScreenAndTheSameOnEveryRun) {
    e2e::Options o;
    o.args = {"/s"};
    o.screen = "321x203";
    o.script = "wait 1050\nsnapshot shot.png\n";
    e2e::Result a = e2e::Run(o);
    e2e::Result b = e2e::Run(o);
    e2e::Image ia = a.Image("shot.png"), ib = b.Image("shot.png");
    ASSERT_TRUE(ia.Valid());
    EXPECT_EQ(ia.width, 321);
    EXPECT_EQ(ia.height, 203);
    // Two separate runs must agree in every pixel, so nothing drawn may depend on the real time or
    // on chance.
    EXPECT_EQ(ia.pixels, ib.pixels);
    // The gradient's first band is black, its last painted band deep blue.
    EXPECT_EQ(ia.At(0, 0), 0x000000u);
    // The mask keeps red and green, which must both be zero; how strong the blue is stays open.
    EXPECT_EQ(ia.At(0, 199) & 0xFFFF00u, 0u);
}

TEST(HostScript, AKeyEndsTheSaverWithTheProgramsStatus) {
    e2e::Options o;
    o.args = {"/s"};
    o.script = "wait 100\nkey a\nwait 100\ntree\n";
    e2e::Result r = e2e::Run(o);
    // 0 is the program's own ending; had the script run out first, the status would be 3.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.trees.empty());  // the rest of the script did not run
}

TEST(HostScript, APasswordEditShowsItsLengthNeverItsText) {
    e2e::Options o;
    o.args = {"/s"};
    o.controlIni = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=\r\n";
    o.script = "wait 200\nkey a\nwait 200\ntype geheim\ntree\n";
    e2e::Result r = e2e::Run(o);
    EXPECT_EQ(r.status, 3);
    ASSERT_EQ(r.trees.size(), 1u) << r.out;
    const e2e::TreeRecord* edit = r.Find(107, "Edit");
    ASSERT_NE(edit, nullptr) << r.out;
    EXPECT_EQ(edit->textLength, 6);
    EXPECT_TRUE(edit->focus);
    // The closing quote belongs to the search: it finds a key named exactly text, not a longer key
    // that only begins with it.
    EXPECT_EQ(edit->line.find("\"text\""), std::string::npos);
    EXPECT_EQ(r.out.find("geheim"), std::string::npos);
    EXPECT_EQ(r.err.find("geheim"), std::string::npos);
    // The prompt is owned by the saver window, above it, and active; the saver is disabled.
    ASSERT_GE(r.trees[0].size(), 2u);
    // Records run from the topmost window down, with the prompt's controls after it, so the first
    // is the prompt and the last the saver it covers.
    const e2e::TreeRecord& prompt = r.trees[0].front();
    const e2e::TreeRecord& saver = r.trees[0].back();
    EXPECT_EQ(prompt.cls, "#32770");
    EXPECT_EQ(prompt.owner, saver.hwnd);
    EXPECT_TRUE(prompt.active);
    EXPECT_FALSE(saver.enabled);
}

TEST(HostStartUp, APreviousCopyWithTheSameWindowsDirectoryIsSeen) {
    e2e::TempDir dir;
    std::string lock = dir.path + "/uhr.lck";
    int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open file and lasts until it is closed, so fd has to stay open for
    // the whole first run.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    e2e::Options o;
    o.args = {"/s"};
    o.windir = dir.path;
    o.script = "wait 100\ntree\n";
    e2e::Result r = e2e::Run(o);
    // The saver does not start a second time: no window, status 0 at once.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.trees.empty());
    // Closing drops the lock but leaves uhr.lck in the directory, so the next run also shows that
    // the mere file does not keep the saver from starting.
    close(fd);
    // Without the lock held the saver runs.
    e2e::Result alone = e2e::Run(o);
    EXPECT_EQ(alone.status, 3);
    ASSERT_EQ(alone.trees.size(), 1u);
}

// The Windows directory, control.ini and the lock are the user's alone when
// the program makes them, whatever the umask; a link in the lock's place is
// not followed.
TEST(HostStartUp, WhatItMakesInTheWindowsDirectoryIsTheUsersAlone) {
    auto mode = [](const std::string& p) {
        struct stat st;
        return lstat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    e2e::TempDir dir;
    std::string windir = dir.path + "/new/uhr";
    e2e::Options o;
    o.args = {"/c"};
    o.windir = windir;
    o.script = "wait 100\nclick-id 140\nkey enter\nwait 100\n";
    mode_t old = umask(0);
    e2e::Result configured = e2e::Run(o);
    o.args = {"/s"};
    o.script = "wait 100\ntree\n";
    e2e::Result saver = e2e::Run(o);
    umask(old);
    EXPECT_EQ(configured.status, 1) << configured.err;
    EXPECT_EQ(saver.status, 3) << saver.err;
    EXPECT_EQ(mode(dir.path + "/new"), 0700);
    EXPECT_EQ(mode(windir), 0700);
    EXPECT_EQ(mode(windir + "/control.ini"), 0600);
    EXPECT_EQ(mode(windir + "/uhr.lck"), 0600);

    ASSERT_EQ(unlink((windir + "/uhr.lck").c_str()), 0);
    ASSERT_EQ(symlink("made.lck", (windir + "/uhr.lck").c_str()), 0);
    e2e::Result linked = e2e::Run(o);
    EXPECT_EQ(linked.status, 3) << linked.err;
    EXPECT_EQ(linked.trees.size(), 1u);
    EXPECT_EQ(mode(windir + "/made.lck"), -1) << "the link's target was made";
}

}  // namespace
