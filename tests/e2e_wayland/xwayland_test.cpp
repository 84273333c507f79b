// The sdl host on a Wayland desktop through XWayland: on sway's Xwayland
// the saver covers the output (both, with two), runs until input, and ends
// on a key from the compositor's keyboard or on a movement of 4 pixels from
// where the pointer rested, while 3 keep it; a protected saver's prompt
// takes the password typed on the compositor's keyboard, and shows the
// notice for a wrong one.  Skipped where sway has no Xwayland.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e_password/dialogs.h"
#include "e2e_saver/saver_view.h"
#include "session.h"

namespace {

std::string Missing() {
    if (std::string why = sway::Missing(); !why.empty()) return why;
    if (!xvfb::Have({"Xwayland"})) return "Xwayland is needed for the sdl host on sway (scripts/install-deps)";
    return "";
}

class SdlHostThroughXWayland : public testing::Test {
protected:
    void SetUp() override {
        if (std::string why = Missing(); !why.empty()) GTEST_SKIP() << why;
        sway::Options options;
        options.xwayland = true;
        // sway picks its X display number as it starts, beside the other
        // tests' X servers; one that lost a race for a number has no
        // Xwayland, and a fresh one is asked for.
        for (int attempt = 0; attempt < 3 && x_.empty(); attempt++) {
            session_ = std::make_unique<wayland::Session>(options);
            if (!session_->Ok()) GTEST_SKIP() << session_->Error();
            x_ = session_->Wl().XDisplay();
        }
        ASSERT_FALSE(x_.empty()) << e2e::Slurp(Wl().Log());
        uhr_ = Wl().Program(e2e::UhrPath());
        windir_ = Wl().MakeDir("windows");
        log_ = Wl().Dir() + "/uhr.log";
    }
    void TearDown() override { Stop(); }

    const sway::Compositor& Wl() const { return session_->Wl(); }

    // Whether the saver covers every output: the gradient of the whole
    // layout fills each (800x600: bands of 3 rows) but for the clock, a
    // square of half the layout's smaller side.
    bool Covered() const {
        std::vector<sway::Output> outputs = Wl().Outputs();
        int width = 0, height = 0;
        for (const sway::Output& o : outputs) {
            width = std::max(width, o.rect.x + o.rect.width);
            height = std::max(height, o.rect.y + o.rect.height);
        }
        if (outputs.empty()) return false;
        const int side = std::min(width, height) / 2;
        for (const sway::Output& o : outputs) {
            e2e::Image image = Shot(o.name);
            if (!image.Valid()) return false;
            for (int y = 0; y < image.height; y++) {
                int blue = saver::BandBlue(o.rect.y + y, height), n = 0;
                for (int x = 0; x < image.width; x++) n += image.At(x, y) == uint32_t(blue);
                if (n < image.width - side) return false;
            }
        }
        return true;
    }
    // Starts `uhr /s` and waits until it covers the output; false when it
    // ended before, by itself.
    bool StartCovered(const std::string& controlIni = "") {
        if (!controlIni.empty()) e2e::Spit(windir_ + "/control.ini", controlIni);
        saver_ = Wl().Spawn({uhr_, "/s"},
                            {{"UHR_HOST", "sdl"}, {"DISPLAY", x_}, {"UHR_WINDIR", windir_}, {"UHR_SCREEN", ""},
                             {"UHR_SCRIPT", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                            log_);
        if (saver_ <= 0) return false;
        return sway::Until([&] { return !Running() || Covered(); }) && Running();
    }

    e2e::Image Shot(const std::string& output = "HEADLESS-1") const {
        return Wl().Shot(Wl().Dir() + "/shot.png", output);
    }

    // Whether the saver still runs; a saver that ended is reaped, and its
    // status kept.
    bool Running() {
        if (saver_ > 0 && (status_ = sway::Compositor::Wait(saver_, 0)) >= 0) saver_ = -1;
        return saver_ > 0;
    }
    // The saver's exit status once it ended (-1 if it did not within a minute).
    int Ended() {
        if (saver_ > 0 && (status_ = sway::Compositor::Wait(saver_, 60000)) >= 0) saver_ = -1;
        return saver_ > 0 ? -1 : status_;
    }
    // Whether the saver still runs after two frames of the clock's animation
    // went by: input it had taken for the user's would have ended it by then.
    bool StillRunsAfterTwoFrames() {
        // The whole layout: the clock may glide on any output.
        for (int frame = 0; frame < 2; frame++) {
            e2e::Image before = Shot("");
            if (!sway::Until([&] { return !Running() || Shot("").pixels != before.pixels; })) return false;
        }
        return Running();
    }
    void Stop() {
        if (saver_ <= 0) return;
        kill(saver_, SIGKILL);
        waitpid(saver_, nullptr, 0);
        saver_ = -1;
    }
    std::string Log() const { return e2e::Slurp(log_); }

    std::unique_ptr<wayland::Session> session_;
    std::string x_, uhr_, windir_, log_;
    pid_t saver_ = -1;
    int status_ = -1;
};

TEST_F(SdlHostThroughXWayland, TheSaverCoversTheOutputUntilSigterm) {
    ASSERT_TRUE(StartCovered()) << "the saver did not cover the output, or ended by itself\n" << Log();
    EXPECT_TRUE(StillRunsAfterTwoFrames()) << "the saver ended by itself\n" << Log();
    kill(saver_, SIGTERM);
    EXPECT_EQ(Ended(), 0) << "SIGTERM did not end the saver\n" << Log();
}

TEST_F(SdlHostThroughXWayland, AKeyEndsTheSaver) {
    ASSERT_TRUE(StartCovered()) << "the saver did not cover the output, or ended by itself\n" << Log();
    ASSERT_TRUE(session_->Input("key a"));
    EXPECT_EQ(Ended(), 0) << "a key did not end the saver\n" << Log();
}

// Xwayland knows where the pointer rests only once the compositor brings it
// over the saver's window: 3 pixels from there keep the saver, 4 end it, in
// the middle and in the corners.
TEST_F(SdlHostThroughXWayland, ThreePixelsKeepTheSaverAndFourEndItWhereverThePointerRests) {
    const struct {
        int x, y;            // where the pointer rests
        const char* three;   // a movement of 3 pixels (across plus down)
        const char* fourth;  // one more
    } cases[] = {
        {400, 300, "move 2 1", "move 1 0"},
        {1, 1, "move 0 3", "move 1 0"},
        {797, 597, "move -3 0", "move 0 -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ASSERT_TRUE(session_->Input("moveto " + std::to_string(c.x) + " " + std::to_string(c.y)));
        ASSERT_TRUE(StartCovered()) << "the saver ended before any movement\n" << Log();
        ASSERT_TRUE(session_->Input(c.three));
        EXPECT_TRUE(StillRunsAfterTwoFrames()) << "3 pixels ended the saver\n" << Log();
        ASSERT_TRUE(session_->Input(c.fourth));
        EXPECT_EQ(Ended(), 0) << "4 pixels did not end the saver\n" << Log();
        Stop();
        // The next saver is seen, not this one's last picture.
        ASSERT_TRUE(sway::Until([&] { return !Covered(); })) << "the saver's picture stayed";
    }
}

// Two outputs side by side (800x600 and 640x480 to its right): Xwayland's
// screen is both, and so is the saver; the prompt lies wholly on the first.
class SdlHostThroughXWaylandOnTwoOutputs : public SdlHostThroughXWayland {
protected:
    void SetUp() override {
        SdlHostThroughXWayland::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(Wl().CreateOutput(), "HEADLESS-2");
    }
    // The prompt's box on the first output; empty when it shows nowhere there.
    saver::Box Prompt() const { return saver::FaceBox(Shot("HEADLESS-1")); }
};

TEST_F(SdlHostThroughXWaylandOnTwoOutputs, TheSaverCoversBothOutputsUntilAKey) {
    ASSERT_TRUE(StartCovered()) << "the saver did not cover both outputs, or ended by itself (status " << status_
                                << ")\n" << Log();
    EXPECT_TRUE(StillRunsAfterTwoFrames()) << "the saver ended by itself\n" << Log();
    EXPECT_TRUE(Covered()) << "the saver no longer covers both outputs";
    ASSERT_TRUE(session_->Input("key a"));
    EXPECT_EQ(Ended(), 0) << "a key did not end the saver\n" << Log();
}

TEST_F(SdlHostThroughXWaylandOnTwoOutputs, ThePromptTakesThePasswordAndAWrongOneShowsTheNotice) {
    const char password[] = "GEHEIM";
    ASSERT_TRUE(StartCovered(dialogs::ProtectedWithPassword(password))) << Log();
    // A key opens the prompt on the first output; the second still shows
    // the saver.
    ASSERT_TRUE(session_->Input("key a"));
    saver::Box prompt;
    ASSERT_TRUE(sway::Until([&] { return !(prompt = Prompt()).Empty(); })) << "no prompt\n" << Log();
    EXPECT_TRUE(saver::FaceBox(Shot("HEADLESS-2")).Empty()) << "the prompt reaches the second output";
    // A wrong password: the notice, over the prompt; Return closes both.
    // (Whether the key that opened it typed its character is the
    // platform's affair: a Backspace takes it out either way.)
    ASSERT_TRUE(session_->Input("key BackSpace\ntype falsch\nkey Return"));
    EXPECT_TRUE(sway::Until([&] {
        saver::Box now = Prompt();
        return !now.Empty() && (now.left != prompt.left || now.top != prompt.top || now.right != prompt.right ||
                                now.bottom != prompt.bottom);
    })) << "no notice\n" << Log();
    EXPECT_TRUE(Running()) << "a wrong password ended the saver\n" << Log();
    ASSERT_TRUE(session_->Input("key Return"));
    EXPECT_TRUE(sway::Until([&] { return Prompt().Empty(); })) << "the notice or the prompt stays";
    EXPECT_TRUE(Running()) << Log();
    // The right one ends the saver.
    ASSERT_TRUE(session_->Input("key a"));
    ASSERT_TRUE(sway::Until([&] { return !Prompt().Empty(); })) << "no prompt the second time\n" << Log();
    ASSERT_TRUE(session_->Input(std::string("key BackSpace\ntype ") + password + "\nkey Return"));
    EXPECT_EQ(Ended(), 0) << "the password typed did not end the saver\n" << Log();
}

}  // namespace
