// Configure mode as the control panel's user meets it: the dialog opens
// centred with the options from control.ini, OK writes the three options
// and nothing else, every other way out writes nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <set>

#include "e2e_password/dialogs.h"

namespace {

using namespace dialogs;

// The tests find the configuration dialog in a tree by this text.
const char kCaption[] = "Quorbel: Uhr";
const char kFilledKey[] = "Gef\xFClltes Ziffernblatt";   // as the file holds it, code page 1252

// One scripted run of the program, by default in configure mode on a 640x480 screen. Passing
// nullopt for ini starts without a control.ini, so a file found afterwards was written by the run.
// RunModes passes other arguments through the same helper.
e2e::Result RunConfigure(std::optional<std::string> ini, const std::string& script,
                         std::vector<std::string> args = {"/c"}, const char* screen = "640x480") {
    e2e::Options o;
    o.args = std::move(args);
    o.screen = screen;
    o.controlIni = std::move(ini);
    o.script = script;
    return dialogs::Run(o);
}

// Looks up the configuration dialog in one recorded tree and gives its controls by id. It holds a
// reference and a pointer into that tree, so the Result must outlive it. The dialog pointer is
// null when no window has the caption, which the tests check where it matters.
struct Config {
    const Tree& tree;
    const e2e::TreeRecord* dialog;
    explicit Config(const Tree& t) : tree(t), dialog(ByText(t, kCaption)) {}
    const e2e::TreeRecord& operator[](int id) const {
        const e2e::TreeRecord* c = Control(tree, dialog, id);
        // A control that is not found reads as an empty record. It is static because the function
        // returns a reference to it.
        static const e2e::TreeRecord none;
        return c ? *c : none;
    }
};

// Another program's file, with our section among the others.
const std::string kShared =
    "; control.ini of the whole system\r\n"
    "[current]\r\ncolor schemes=Windows-Standard\r\n\r\n"
    "[ScreenSaver.Andere]\r\nPWProtected=0\r\nGeschwindigkeit=7\r\n"
    "[ScreenSaver]\r\nPassword=ABC\r\n"
    "; Kommentar mit Umlaut \xE4\xF6\xFC und = und [Klammern]\r\n"
    "[Patterns]\r\n(None)=(None)\r\nBoxes=127 65 65 65 65 65 127 0\r\n";

// Runs on three screen sizes, among them one with odd sides, and looks at both the recorded
// windows and the picture.
TEST(ConfigureDialog, WithNoEntriesAllIsOffAndTheDialogIsCentred) {
    const struct {
        const char* screen;
        int width, height;
    } screens[] = {{"640x480", 640, 480}, {"641x479", 641, 479}, {"1024x768", 1024, 768}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        e2e::Result r = RunConfigure(std::nullopt, "wait 100\ntree\nsnapshot c.png\nkey escape\nwait 100\n",
                                     {"/c"}, s.screen);
        // Configure mode ends with status 1, the saver with 0, as RunModes checks for the
        // different arguments.
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_EQ(r.trees.size(), 1u);
        Config c(r.trees[0]);
        ASSERT_TRUE(c.dialog) << "no dialog captioned Quorbel: Uhr";
        EXPECT_EQ(c.dialog->owner, 0);
        // Each half is truncated on its own, which is not the same as halving the difference. On a
        // 640 screen a dialog 261 wide would start at 320 - 130 = 190, where (640 - 261) / 2 gives
        // 189.
        EXPECT_EQ(c.dialog->rect[0], s.width / 2 - Width(*c.dialog) / 2);
        EXPECT_EQ(c.dialog->rect[1], s.height / 2 - Height(*c.dialog) / 2);
        for (int id : {161, 140, 118}) EXPECT_EQ(c[id].checked, 0) << id;
        // The button for the password depends on box 118, which is off here.
        EXPECT_FALSE(c[119].enabled);
        EXPECT_TRUE(c[1].focus);
        EXPECT_FALSE(r.HasFile("control.ini")) << "Abbrechen wrote a file";

        // Light grey under every text; the labels and frames have no white.
        e2e::Image image = r.Image("c.png");
        ASSERT_TRUE(image.Valid());
        for (int id : {2006, 2007, 2008, 161, 140, 118}) {
            // A copy, because its left edge may be moved before the pixels are counted.
            e2e::TreeRecord area = c[id];
            if (id == 161 || id == 140 || id == 118) area.rect[0] += 16;   // the box itself is white
            EXPECT_EQ(CountPixels(image, area, [](uint32_t p) { return p == 0xFFFFFF; }), 0) << id;
            // More grey pixels than the area is wide means more than one full row of background.
            EXPECT_GT(CountPixels(image, area, [](uint32_t p) { return p == 0xC0C0C0; }), Width(area)) << id;
        }
        const e2e::TreeRecord& credit = c[2006];
        // Two pixels to the left of the label and two below it, so outside its rectangle.
        EXPECT_EQ(image.At(credit.rect[0] - 2, credit.rect[3] + 2), 0xC0C0C0u) << "the dialog's own face";
    }
}

TEST(ConfigureDialog, TheProtectionBoxEnablesTheSetPasswordButton) {
    // Four ways to flip box 118 in turn: two clicks, the mnemonic, then the space bar, which
    // reaches the box because Alt+W left the focus on it. A tree follows each flip, and OK is
    // never pressed, so the button has to follow the box at once.
    e2e::Result r = RunConfigure(std::nullopt, "wait 100\nclick-id 118\ntree\nclick-id 118\ntree\n"
                                               "key alt+w\ntree\nkey space\ntree\n");
    ASSERT_EQ(r.trees.size(), 4u);
    const int marks[] = {1, 0, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        Config c(r.trees[i]);
        EXPECT_EQ(c[118].checked, marks[i]) << "step " << i;
        EXPECT_EQ(c[119].enabled, marks[i] == 1) << "step " << i;
    }
}

// A value other than 0 counts as on, so 5, 2 and 65535 all show a plain mark. Box 118 is clicked
// off and on again, the other two are not touched, yet OK stores 1 for all three.
TEST(ConfigureDialog, HandWrittenValuesShowAsMarkedAndFlipLikeOnes) {
    e2e::Result r = RunConfigure(std::string(kSection) + "PWProtected=5\r\nSekundenzeiger=2\r\n" + kFilledKey + "=65535\r\n",
                                 "wait 100\ntree\nclick-id 118\ntree\nclick-id 118\ntree\nclick-id 1\nwait 100\n");
    ASSERT_EQ(r.trees.size(), 3u);
    Config opened(r.trees[0]);
    for (int id : {161, 140, 118}) EXPECT_EQ(opened[id].checked, 1) << id;
    EXPECT_TRUE(opened[119].enabled);
    Config off(r.trees[1]);
    EXPECT_EQ(off[118].checked, 0);
    EXPECT_FALSE(off[119].enabled);
    Config on(r.trees[2]);
    EXPECT_EQ(on[118].checked, 1);
    EXPECT_TRUE(on[119].enabled);
    std::string file = r.ReadFile("control.ini");
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", "PWProtected"), "1");
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", "Sekundenzeiger"), "1");
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", kFilledKey), "1");
}

TEST(ConfigureDialog, OkWritesTheThreeOptionsInOrderAndKeepsEveryOtherByte) {
    // Only 161 and 118 are clicked, so the expected values are 1, 0 and 1. The option left alone
    // is written too, as 0.
    e2e::Result r = RunConfigure(kShared, "wait 100\nclick-id 161\nclick-id 118\nclick-id 1\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    std::string file = r.ReadFile("control.ini");
    // The old content must stand unchanged at the front of the file, so whatever is new can be cut
    // off after its length.
    ASSERT_EQ(file.compare(0, kShared.size(), kShared), 0) << "the other programs' lines changed:\n" << file;
    std::string added = file.substr(kShared.size());
    // A new section goes at the end, its keys in the order they were written.
    size_t section = added.find("[ScreenSaver.Demonstration]\r\n");
    ASSERT_NE(section, std::string::npos) << added;
    EXPECT_EQ(added.substr(section), std::string("[ScreenSaver.Demonstration]\r\n") + kFilledKey +
                                         "=1\r\nSekundenzeiger=0\r\nPWProtected=1\r\n");
    // Nothing but line ends may stand between the old text and the new section.
    EXPECT_EQ(added.substr(0, section).find_first_not_of("\r\n"), std::string::npos);

    // Read back, the boxes show what was written.
    e2e::Options o;
    o.args = {"/c"};
    // The second run works in the first one's directory and so reads the file just written.
    o.windir = r.windir;
    o.script = "wait 100\ntree\nkey escape\nwait 100\n";
    e2e::Result back = dialogs::Run(o);
    ASSERT_EQ(back.trees.size(), 1u);
    Config c(back.trees[0]);
    EXPECT_EQ(c[161].checked, 1);
    EXPECT_EQ(c[140].checked, 0);
    EXPECT_EQ(c[118].checked, 1);
    EXPECT_TRUE(c[119].enabled);
}

// The section is found although its name is in lower case, and it keeps that spelling.
// Sekundenzeiger goes from 1 to 0 and the filled dial from 0 to 1 on their own lines, while the
// comment and the foreign key between them stay put. PWProtected was missing and is added as 0.
TEST(ConfigureDialog, OkRewritesOurSectionInPlace) {
    const std::string before = std::string("[Andere]\r\nx=1\r\n[screensaver.demonstration]\r\n; unser Abschnitt\r\n") +
                               "Sekundenzeiger=1\r\nFremd=Wert\r\n" + kFilledKey + "=0\r\n[Danach]\r\ny=2\r\n";
    e2e::Result r = RunConfigure(before, "wait 100\ntree\nclick-id 161\nclick-id 140\nkey enter\nwait 100\n");
    ASSERT_EQ(r.trees.size(), 1u);
    // This tree was taken before the clicks, so it shows the values from the file.
    Config c(r.trees[0]);
    EXPECT_EQ(c[140].checked, 1);
    EXPECT_EQ(c[161].checked, 0);
    const std::string expected = std::string("[Andere]\r\nx=1\r\n[screensaver.demonstration]\r\n; unser Abschnitt\r\n") +
                                 "Sekundenzeiger=0\r\nFremd=Wert\r\n" + kFilledKey + "=1\r\nPWProtected=0\r\n" +
                                 "[Danach]\r\ny=2\r\n";
    std::string file = r.ReadFile("control.ini");
    // The new key joins the end of our section; everything else is exact.
    EXPECT_EQ(file, expected);
}

TEST(ConfigureDialog, EveryOtherWayOutWritesNothing) {
    const struct {
        const char* name;
        const char* steps;
    } ways[] = {
        {"Abbrechen", "click-id 2\n"},
        {"Escape", "key escape\n"},
        {"Alt+F4", "key alt+F4\n"},
        {"system menu Close", "key alt+space\nwait 50\nkey down\nkey enter\n"},
    };
    // All three boxes are flipped before leaving, so a write by mistake would change the file.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::Result r = RunConfigure(kShared, std::string("wait 100\nclick-id 161\nclick-id 140\nclick-id 118\n") +
                                                  w.steps + "wait 100\ntree\n");
        EXPECT_EQ(r.status, 1) << r.err;
        // The tree is asked for after the dialog should be gone. An empty list means that the
        // program had ended by then.
        EXPECT_TRUE(r.trees.empty()) << "the dialog is still open";
        // Compared inside EXPECT_TRUE, so a failure prints the short message and not both files.
        EXPECT_TRUE(r.ReadFile("control.ini") == kShared) << "control.ini changed";
    }
}

TEST(ConfigureDialog, APasswordSetThenAbbrechenKeepsThePasswordNotTheOption) {
    // Alt+W turns the protection on, which enables the button that Alt+K then presses. The two
    // entries differ only in case and are accepted as the same password, stored in capitals.
    // Escape then leaves the configuration dialog itself: the password was already written by its
    // own dialog, while the option waits for an OK that never comes.
    e2e::Result r = RunConfigure(std::nullopt, "wait 100\nkey alt+w\nkey alt+k\nwait 100\n"
                                               "type Zeit\nkey tab\ntype zeit\nkey enter\nwait 100\ntree\n"
                                               "key escape\nwait 100\n");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.trees.size(), 1u);
    Config c(r.trees[0]);
    ASSERT_TRUE(c.dialog);
    // The focus was on the password button when the second dialog opened, and it is expected on OK
    // afterwards.
    EXPECT_TRUE(c[1].focus) << "the focus did not come back to OK";
    std::string file = r.ReadFile("control.ini");
    EXPECT_TRUE(ProfileValue(file, "ScreenSaver", "Password") == Scrambled("ZEIT"));
    EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", "PWProtected"), "\x01");
}

TEST(ConfigureDialog, FocusReturnsToOkWhenTheChangePasswordDialogIsCancelled) {
    // The file already has the protection on, so Alt+K works without marking the box first.
    e2e::Result r = RunConfigure(kProtectedIni, "wait 100\nkey alt+k\nwait 100\nkey escape\nwait 100\ntree\n");
    ASSERT_EQ(r.trees.size(), 1u);
    Config c(r.trees[0]);
    ASSERT_TRUE(c.dialog);
    EXPECT_TRUE(c.dialog->active);
    EXPECT_TRUE(c[1].focus);
    // OK must also have the default look again, not just the focus, or Enter would seem to belong
    // to another button.
    EXPECT_TRUE(c[1].isDefault);
}

// The saver starts only for exactly one argument, the letter s in either case, alone or after a
// slash or a hyphen. A second argument, a blank before or after, a longer word or no argument at
// all leads to the configuration dialog.
TEST(RunModes, TheSwitchesInAnyCaseAndEverythingElseConfigures) {
    const struct {
        std::vector<std::string> args;
        bool saver;
    } cases[] = {
        {{"/s"}, true},  {{"/S"}, true},  {{"-s"}, true},  {{"-S"}, true},  {{"s"}, true},  {{"S"}, true},
        {{"/c"}, false}, {{"/C"}, false}, {{"-c"}, false}, {{"-C"}, false}, {{"c"}, false}, {{"C"}, false},
        {{}, false},     {{"/s", "/c"}, false}, {{"/s", "x"}, false}, {{" /s"}, false}, {{"/s "}, false},
        {{"/sc"}, false}, {{"/p"}, false},
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets make blanks inside an argument visible in the trace, as in [ /s].
        for (const std::string& a : c.args) line += "[" + a + "]";
        SCOPED_TRACE("arguments " + line);
        // One script serves both modes: the tree shows which window came up, and Escape ends the
        // dialog as well as the saver.
        e2e::Result r = RunConfigure(std::nullopt, "wait 100\ntree\nkey escape\nwait 100\n", c.args);
        ASSERT_EQ(r.trees.size(), 1u) << r.err;
        if (c.saver) {
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(ByClass(r.trees[0], "WindowsScreenSaverClass"));
        } else {
            EXPECT_EQ(r.status, 1);
            const e2e::TreeRecord* dialog = ByText(r.trees[0], kCaption);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->owner, 0);
        }
    }
}

// control.ini that cannot be written: OK says so with the stop icon and the
// dialog stays, to try again or cancel; the thing in the file's place is left
// as it was.  A FIFO there (which once hung both modes, holding the
// one-saver lock) and a directory are not read at all.
// Our section with the filled dial's value written by hand, then a
// comment that fills the file to exactly the largest size that is read.
const std::string& SixteenMiB() {
    // Built on the first call and kept, since the 16 MiB text is needed for making the file and
    // again for comparing it.
    static const std::string text = [] {
        std::string head = std::string("[ScreenSaver.Demonstration]\r\n") + kFilledKey + "=5\r\n;";
        // The head ends in a semicolon, so the filling of x belongs to a comment line. Taking off
        // the head and the 2 bytes of the line end makes the total exactly 16 * 1024 * 1024 =
        // 16777216 bytes.
        std::string t = head + std::string((size_t(16) << 20) - head.size() - 2, 'x') + "\r\n";
        return t;
    }();
    return text;
}

TEST(ConfigureDialog, AFailedWriteIsReportedAndTheDialogStays) {
    // make puts the obstacle where control.ini belongs, and kept tells whether it is still there
    // unchanged. The lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        bool (*kept)(const std::string& path);
    } places[] = {
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0666); },
         [](const std::string& p) {
             struct stat st;
             // lstat looks at the thing itself and does not follow a link. It also does not open
             // the FIFO, which could block.
             return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0777); },
         [](const std::string& p) {
             struct stat st;
             return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
         }},
        {"a read-only file",
         [](const std::string& p) {
             e2e::Spit(p, kShared);
             chmod(p.c_str(), 0444);
         },
         [](const std::string& p) { return e2e::Slurp(p) == kShared; }},
        // A link to nowhere: no file and no directories made at its end.
        {"a dangling link",
         [](const std::string& p) { EXPECT_EQ(symlink("x/a/b/c/x.ini", p.c_str()), 0) << p; },
         [](const std::string& p) {
             struct stat st;
             std::string dir = p.substr(0, p.rfind('/'));
             // The link must still be a link, and the first directory of its relative target, x
             // beside it, must not have been made.
             return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && lstat((dir + "/x").c_str(), &st) != 0;
         }},
        // Exactly as large as is read: the first option's write changes a
        // value in place, the second would make the file too large; the first
        // is given back, so nothing of the three is stored.
        {"a file of 16 MiB", [](const std::string& p) { e2e::Spit(p, SixteenMiB()); },
         [](const std::string& p) { return e2e::Slurp(p) == SixteenMiB(); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // A fresh directory for each place, shared by the dialog's run and the saver's run below.
        e2e::TempDir windir;
        const std::string path = windir.path + "/control.ini";
        place.make(path);
        e2e::Options o;
        o.args = {"/c"};
        o.windir = windir.path;
        // Bounds a run that hangs, as opening a FIFO with nobody at the other end can.
        o.timeoutSeconds = 20;
        // Marks box 118 and presses OK. The first tree and the picture are taken with the message
        // box up, Enter closes it, the second tree shows what is left, and Escape leaves the
        // dialog.
        o.script = "wait 100\nclick-id 118\nclick-id 1\nwait 100\ntree\nsnapshot m.png\nkey enter\nwait 100\ntree\n"
                   "key escape\nwait 100\n";
        e2e::Result r = dialogs::Run(o);
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_EQ(r.trees.size(), 2u) << r.err;
        const e2e::TreeRecord* box = ByText(r.trees[0], "Uhr");
        ASSERT_TRUE(box) << "the failed write went unreported";
        // Owned by the configuration dialog, so the message stands over it.
        EXPECT_EQ(box->owner, Config(r.trees[0]).dialog->hwnd);
        bool says = false;
        // The text must sit in a child of the message box itself, not somewhere else in the tree.
        for (const e2e::TreeRecord& c : r.trees[0])
            says = says || (c.parent == box->hwnd && c.text.find("nicht in CONTROL.INI gespeichert") != std::string::npos);
        EXPECT_TRUE(says) << "not the string table's text";
        const e2e::TreeRecord* icon = Control(r.trees[0], box, 20);
        ASSERT_TRUE(icon) << "no icon";
        EXPECT_GT(CountPixels(r.Image("m.png"), *icon, SignalRed), 20) << "not the stop icon";
        Config after(r.trees[1]);
        ASSERT_TRUE(after.dialog) << "the dialog ended as if the options were stored";
        // The mark the user made is still there for another try.
        EXPECT_EQ(after[118].checked, 1);
        // Holds only because ByText compares the whole caption: the dialog that is still open has
        // Uhr at the end of its own.
        EXPECT_FALSE(ByText(r.trees[1], "Uhr"));
        EXPECT_TRUE(place.kept(path)) << "the thing in the file's place changed";

        // The saver with the same file starts, reads every option as off and ends on a key.
        o.args = {"/s"};
        // The long wait lets the saver come up first. The tree after the key is empty when the
        // program has ended.
        o.script = "wait 1000\nkey a\nwait 100\ntree\n";
        e2e::Result saver = dialogs::Run(o);
        EXPECT_EQ(saver.status, 0) << saver.err;
        EXPECT_TRUE(saver.trees.empty()) << "the saver was still there after the key";
    }
}

// Another program appends to control.ini all the while the user presses
// OK, run after run: every line it wrote is there once, and so are ours.
TEST(ConfigureDialog, OkBesideAnAppendingProgramLosesNoLine) {
    e2e::TempDir windir;
    const std::string path = windir.path + "/control.ini";
    // The appended lines first land under this last section. Once OK has added our section at the
    // end they fall into that one, so the check below searches the whole text and not a section.
    e2e::Spit(path, kShared + "[Anhang]\r\n");
    // The child has its own memory after the fork. One pipe tells it to stop, the other brings its
    // line count back.
    int stop[2], done[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t appender = fork();
    if (appender == 0) {
        // The child's copy of the write end must go. While it is open, closing the parent's end
        // causes no hang-up and the loop would never stop.
        close(stop[1]);
        int lines = 0;
        struct pollfd wait = {stop[0], POLLIN, 0};
        // poll gives 0 when the millisecond passes. When the parent closes its end, the hang-up
        // makes it return 1 and the loop ends.
        while (poll(&wait, 1, 1) == 0) {  // a line every millisecond until told to stop
            // Opened by path for each line, so the line goes to whatever file is at that path now.
            // O_APPEND puts each write at the current end. There is no O_CREAT, so a moment
            // without the file makes the child fail and not start a new one.
            int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            std::string line = "zeile" + std::to_string(lines) + "=x\r\n";
            // The line goes out in a single write. _exit leaves without running the exit handlers
            // copied from the test program.
            if (fd < 0 || write(fd, line.data(), line.size()) != ssize_t(line.size())) _exit(1);
            close(fd);
            // Counted only after a complete write, so the numbers 0 to lines - 1 must all be in
            // the file.
            ++lines;
        }
        (void)!write(done[1], &lines, sizeof lines);
        _exit(0);
    }
    ASSERT_GT(appender, 0);
    close(stop[0]);
    // Must stay even: each run flips each box once, and after six runs they are back at 0, as the
    // last check expects.
    const int runs = 6;
    for (int i = 0; i < runs; ++i) {
        e2e::Options o;
        o.args = {"/c"};
        o.windir = windir.path;
        // Every run flips all three boxes: three writes that change the file.
        o.script = "wait 100\nclick-id 161\nclick-id 140\nclick-id 118\nclick-id 1\nwait 100\n";
        e2e::Result r = dialogs::Run(o);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.trees.size(), 0u);
    }
    // Closing the last write end is the signal for the child to stop.
    close(stop[1]);
    int lines = 0;
    // Waits until the child has left its loop and sent the count, so no line can be added after
    // this.
    ASSERT_EQ(read(done[0], &lines, sizeof lines), ssize_t(sizeof lines));
    int status = 0;
    waitpid(appender, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // With no line appended, the search below would prove nothing.
    EXPECT_GT(lines, 0);

    std::string file = e2e::Slurp(path);
    ASSERT_EQ(file.compare(0, kShared.size(), kShared), 0) << "the other programs' lines changed";
    int missing = 0, twice = 0;
    for (int i = 0; i < lines; ++i) {
        // The line end in front makes the match start at the beginning of a line, so text glued to
        // the end of another line counts as missing.
        std::string line = "\r\nzeile" + std::to_string(i) + "=x\r\n";
        size_t at = file.find(line);
        missing += at == std::string::npos;
        // Searching again one byte after the first find shows a line that was stored twice.
        twice += at != std::string::npos && file.find(line, at + 1) != std::string::npos;
    }
    EXPECT_EQ(missing, 0) << "of " << lines << " appended lines";
    EXPECT_EQ(twice, 0);
    // An even number of flips: every box back to off, all three stored.
    for (const char* key : {kFilledKey, "Sekundenzeiger", "PWProtected"})
        EXPECT_EQ(ProfileValue(file, "ScreenSaver.Demonstration", key), "0") << key;
    // Puts the count into the test report, where it shows how much the run really exercised.
    RecordProperty("appendedLines", lines);
}

}  // namespace
