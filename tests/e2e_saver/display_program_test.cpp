// Uhr as a display program of a screen-saver daemon, on a real X server:
// drawing into a window the test makes (-window-id) and following its size,
// ended at once by SIGTERM; the switches that take no display checked before
// any is opened; and the real XScreenSaver daemon running `uhr -root` as its
// only program.  Skipped when Xvfb (or the daemon) is missing.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "saver_view.h"
#include "screen_wait.h"
#include "support/process.h"
#include "support/xvfb.h"

// Last: Xlib defines names (None, Status) that other headers use.
#include <X11/Xlib.h>

namespace {

using process::Spawn;
using process::WaitFor;

using Clock = std::chrono::steady_clock;
using screen::Crop;
using screen::Eventually;
using screen::ShowsTheSaver;

class DisplayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb::Have({"Xvfb", "import"})) GTEST_SKIP() << "Xvfb and ImageMagick's import are needed";
        x_ = std::make_unique<xvfb::Server>(dir_.path + "/xvfb.log", "640x480x24");
        if (!x_->Ok()) GTEST_SKIP() << x_->Error();
        windir_ = xvfb::WindowsDirectory(dir_.path);
    }
    void TearDown() override {
        process::Kill(uhr_);
        if (display_) XCloseDisplay(display_);
    }
    std::vector<std::pair<std::string, std::string>> Env() const {
        // The switches choose the host themselves.
        return xvfb::UhrEnvironment(*x_, windir_,
                                    {{"UHR_HOST", ""}, {"UHR_CLOCK", "10:10:15"}, {"XSCREENSAVER_WINDOW", ""}});
    }

    e2e::TempDir dir_;
    std::unique_ptr<xvfb::Server> x_;
    std::string windir_;
    Display* display_ = nullptr;
    pid_t uhr_ = -1;
};

TEST_F(DisplayProgram, DrawsIntoTheGivenWindowFollowsItsSizeAndEndsOnSigterm) {
    // A plain window of the test's own, as a settings tool's preview is.
    display_ = XOpenDisplay(x_->Name().c_str());
    ASSERT_NE(nullptr, display_);
    Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 40, 30, 320, 240, 0, 0, 0x808080);
    XMapWindow(display_, window);
    XSync(display_, False);
    std::string control = windir_ + "/control.ini";
    e2e::Spit(control, saver::kBothOptions);

    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    // As a settings tool's preview runs it: its own -root, then the window.
    uhr_ = Spawn({e2e::UhrPath(), "--root", "-no-second-hand", "--window-id", id}, Env(), dir_.path + "/uhr.log");
    // The window shows the gradient and a clock of S = 120; the rest of the
    // screen stays as it was (the root's black), so no window of its own.
    saver::Box first, later;
    e2e::Image shot;
    ASSERT_TRUE(Eventually(*x_, dir_.path + "/a.png", [&](const e2e::Image& image) {
        return ShowsTheSaver(Crop(image, 40, 30, 320, 240), 120, &first);
    }, &shot)) << e2e::Slurp(dir_.path + "/uhr.log");
    EXPECT_EQ(0u, shot.At(600, 400));
    EXPECT_EQ(0u, shot.At(39, 29));
    // It moves.
    ASSERT_TRUE(Eventually(*x_, dir_.path + "/b.png", [&](const e2e::Image& image) {
        return ShowsTheSaver(Crop(image, 40, 30, 320, 240), 120, &later) && later.left != first.left;
    })) << "the clock does not move";

    // A new size is a new screen: S follows the smaller side.
    XResizeWindow(display_, window, 480, 400);
    XSync(display_, False);
    ASSERT_TRUE(Eventually(*x_, dir_.path + "/c.png", [&](const e2e::Image& image) {
        return ShowsTheSaver(Crop(image, 40, 30, 480, 400), 200);
    })) << e2e::Slurp(dir_.path + "/uhr.log");
    ASSERT_EQ(-1, WaitFor(uhr_, 0));

    // A signal right behind another size change still ends it: the program
    // does not start again at the new size.
    XResizeWindow(display_, window, 400, 300);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(uhr_, SIGTERM);
    int status = WaitFor(uhr_, 10000);
    EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << status << e2e::Slurp(dir_.path + "/uhr.log");
    uhr_ = -1;
    // The switch was for the run only: the file is as it was.
    EXPECT_EQ(saver::kBothOptions, e2e::Slurp(control));
}

TEST_F(DisplayProgram, ABadSwitchOrWindowIsOneLineAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        std::string names;  // what the line must name
    } cases[] = {
        {{"-root", "-frobnicate"}, "-frobnicate"},
        {{"--window-id"}, "--window-id"},
        {{"-window-id", "12abc"}, "12abc"},
        {{"-window-id", "0"}, "-window-id"},
        {{"-root", "-window-id", "0x1ffffe0"}, "0x1ffffe0"},  // the window given wins, and is not there
        {{"-window-id", "0x1fffff0"}, "0x1fffff0"},  // no such window on this display
        {{"--window-id", "0x1fffff0"}, "--window-id: "},  // the switch as it was given
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {e2e::UhrPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        pid_t pid = Spawn(argv, Env(), dir_.path + "/bad.log");
        EXPECT_EQ(2, WaitFor(pid, 30000));
        std::string out = e2e::Slurp(dir_.path + "/bad.log");
        EXPECT_NE(std::string::npos, out.find(c.names)) << out;
        EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
    }
    // A window that shows nothing drawn into it.
    display_ = XOpenDisplay(x_->Name().c_str());
    ASSERT_NE(nullptr, display_);
    XSetWindowAttributes none = {};
    Window inputOnly = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, InputOnly,
                                     CopyFromParent, 0, &none);
    XSync(display_, False);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", inputOnly);
    pid_t inputOnlyRun = Spawn({e2e::UhrPath(), "-window-id", id}, Env(), dir_.path + "/bad.log");
    EXPECT_EQ(2, WaitFor(inputOnlyRun, 30000));
    std::string said = e2e::Slurp(dir_.path + "/bad.log");
    EXPECT_NE(std::string::npos, said.find("input-only")) << said;
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    // A daemon's window id that is no number.
    auto env = Env();
    env.push_back({"XSCREENSAVER_WINDOW", "window"});
    pid_t pid = Spawn({e2e::UhrPath(), "--root"}, env, dir_.path + "/bad.log");
    EXPECT_EQ(2, WaitFor(pid, 30000));
    EXPECT_NE(std::string::npos, e2e::Slurp(dir_.path + "/bad.log").find("XSCREENSAVER_WINDOW"));
    // A daemon's window that is not there is the variable's.
    env.back().second = "0x1fffff0";
    pid = Spawn({e2e::UhrPath(), "--root"}, env, dir_.path + "/bad.log");
    EXPECT_EQ(2, WaitFor(pid, 30000));
    said = e2e::Slurp(dir_.path + "/bad.log");
    EXPECT_EQ(0u, said.rfind("XSCREENSAVER_WINDOW: there is no window 0x1fffff0", 0)) << said;
}

// A screen whose only output is switched off (a laptop's lid shut, the
// monitor's cable out): RandR lists no monitor, and the root window is still
// there, so a display program draws into it as ever, and so does the saver.
// Xorg's dummy driver, since Xvfb's one output cannot be switched off.
TEST(DisplayProgramWithoutOutput, DrawsIntoTheRootWindowAsTheSaverDoes) {
    if (!xvfb::Server::HaveDummy() || !xvfb::Have({"xrandr", "import"}))
        GTEST_SKIP() << "Xorg's dummy driver, xrandr and import are needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xorg.log", xvfb::Server::Dummy{dir.path});
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    ASSERT_EQ(0, x.Run("xrandr --output DUMMY0 --off"));
    ASSERT_EQ(0, x.Run("xrandr --fb 1024x768"));
    ASSERT_EQ(0, x.Run("xrandr --listmonitors | grep -qx 'Monitors: 0'"));
    const std::string windir = xvfb::WindowsDirectory(dir.path);
    // The saver first: the root window keeps what a display program drew.
    for (const char* mode : {"/s", "-root"}) {
        SCOPED_TRACE(mode);
        pid_t uhr = Spawn({e2e::UhrPath(), mode}, xvfb::UhrEnvironment(x, windir, {{"UHR_CLOCK", "10:10:15"}}),
                          dir.path + "/uhr.log");
        EXPECT_TRUE(Eventually(x, dir.path + "/root.png", [&](const e2e::Image& image) {
            return ShowsTheSaver(image, 384);
        })) << e2e::Slurp(dir.path + "/uhr.log");
        EXPECT_EQ(-1, WaitFor(uhr, 0)) << e2e::Slurp(dir.path + "/uhr.log");
        kill(uhr, SIGTERM);
        int status = WaitFor(uhr, 10000);
        EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << status;
        if (status == -1) process::Kill(uhr);
        // The root window shows again once the saver's window went.
        if (std::string(mode) == "/s") {
            EXPECT_TRUE(Eventually(x, dir.path + "/after.png", [&](const e2e::Image& image) {
                return !ShowsTheSaver(image, 384);
            }));
        }
    }
}

// The daemon runs display programs only for an ordinary user: as root the
// test runs it as nobody, with a home of its own and a copy of the program
// there (the build may lie in a directory nobody cannot enter, as a clone
// in root's home does).
TEST_F(DisplayProgram, XScreenSaverRunsItAsItsProgramAndEndsIt) {
    if (!xvfb::Have({"xscreensaver", "xscreensaver-command"})) GTEST_SKIP() << "XScreenSaver is needed";
    bool root = geteuid() == 0;
    if (root && !xvfb::Have({"runuser"})) GTEST_SKIP() << "runuser is needed to run the daemon as nobody";
    struct passwd* nobody = root ? getpwnam("nobody") : nullptr;
    if (root && !nobody) GTEST_SKIP() << "no user nobody";

    // A name of this run's own for the program, so that its process is ours.
    std::string home = dir_.path + "/home";
    mkdir(home.c_str(), 0755);
    chmod(dir_.path.c_str(), 0755);
    chmod(windir_.c_str(), 0777);
    std::string program = home + "/uhr";
    std::error_code copied;
    std::filesystem::copy_file(e2e::UhrPath(), program, copied);
    ASSERT_FALSE(copied) << "cannot copy the program to " << program << ": " << copied.message();
    ASSERT_EQ(0, chmod(program.c_str(), 0755));
    e2e::Spit(home + "/.xscreensaver",
              "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nsplash: False\nfade: False\n"
              "programs: \"Uhr\" " + program + " -root \\n\n");
    if (root) {
        ASSERT_EQ(0, chown(home.c_str(), nobody->pw_uid, nobody->pw_gid)) << home;
        ASSERT_EQ(0, chown((home + "/.xscreensaver").c_str(), nobody->pw_uid, nobody->pw_gid));
        // The temporary directory's own parents must let nobody through.
        pid_t probe = Spawn({"runuser", "-u", "nobody", "--", "test", "-x", program}, {}, dir_.path + "/probe.log");
        if (WaitFor(probe, 30000) != 0)
            GTEST_SKIP() << "nobody cannot run " << program << " (a directory above it is closed to others; "
                         << "set TMPDIR to one that is not)";
    }
    auto as = [&](std::vector<std::string> command) {
        std::vector<std::string> argv;
        if (root) argv = {"runuser", "-u", "nobody", "--"};
        argv.insert(argv.end(), {"env", "HOME=" + home, "DISPLAY=" + x_->Name(), "UHR_WINDIR=" + windir_,
                                 "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
        argv.insert(argv.end(), command.begin(), command.end());
        return argv;
    };
    pid_t daemon = Spawn(as({"xscreensaver", "-no-splash", "-verbose"}), {}, dir_.path + "/daemon.log");
    auto running = [&] {
        std::string command = "pgrep -f '^" + program + " ' >/dev/null";
        return std::system(command.c_str()) == 0;
    };
    // The daemon takes a moment to come up: ask until it blanks.
    bool blanked = false;
    auto end = Clock::now() + std::chrono::seconds(60);
    while (!blanked && Clock::now() < end) {
        pid_t ask = Spawn(as({"xscreensaver-command", "-activate"}), {}, dir_.path + "/activate.log");
        blanked = WaitFor(ask, 30000) == 0;
        if (!blanked) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(blanked) << e2e::Slurp(dir_.path + "/daemon.log");

    saver::Box first, later;
    EXPECT_TRUE(Eventually(*x_, dir_.path + "/d.png", [&](const e2e::Image& image) {
        return ShowsTheSaver(image, 240, &first);
    })) << e2e::Slurp(dir_.path + "/daemon.log");
    EXPECT_TRUE(Eventually(*x_, dir_.path + "/e.png", [&](const e2e::Image& image) {
        return ShowsTheSaver(image, 240, &later) && later.left != first.left;
    })) << "the clock does not move";
    EXPECT_TRUE(running());

    pid_t off = Spawn(as({"xscreensaver-command", "-deactivate"}), {}, dir_.path + "/deactivate.log");
    EXPECT_EQ(0, WaitFor(off, 30000));
    end = Clock::now() + std::chrono::seconds(30);
    while (running() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(running()) << "the daemon's SIGTERM did not end the program";

    pid_t quit = Spawn(as({"xscreensaver-command", "-exit"}), {}, dir_.path + "/exit.log");
    WaitFor(quit, 30000);
    if (WaitFor(daemon, 10000) == -1) process::Kill(daemon);
}

}  // namespace
