// The sdl host on a Wayland desktop through XWayland: on sway's Xwayland
// the saver covers the output, runs until input, and ends on a key from the
// compositor's keyboard or on a movement of 4 pixels from where the pointer
// rested, while 3 keep it.  Skipped where sway has no Xwayland.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

    // Whether the saver covers the output: the gradient fills it (800x600:
    // bands of 3 rows) but for the clock, a square of half the smaller side.
    bool Covered() const {
        e2e::Image image = Shot();
        if (!image.Valid()) return false;
        for (int y = 0; y < image.height; y++) {
            int blue = saver::BandBlue(y, image.height), n = 0;
            for (int x = 0; x < image.width; x++) n += image.At(x, y) == uint32_t(blue);
            if (n < image.width - image.height / 2) return false;
        }
        return true;
    }
    // Starts `uhr /s` and waits until it covers the output; false when it
    // ended before, by itself.
    bool StartCovered() {
        saver_ = Wl().Spawn({uhr_, "/s"},
                            {{"UHR_HOST", "sdl"}, {"DISPLAY", x_}, {"UHR_WINDIR", windir_}, {"UHR_SCREEN", ""},
                             {"UHR_SCRIPT", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                            log_);
        if (saver_ <= 0) return false;
        return sway::Until([&] { return !Running() || Covered(); }) && Running();
    }

    e2e::Image Shot() const { return Wl().Shot(Wl().Dir() + "/shot.png", "HEADLESS-1"); }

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
        for (int frame = 0; frame < 2; frame++) {
            e2e::Image before = Shot();
            if (!sway::Until([&] { return !Running() || Shot().pixels != before.pixels; })) return false;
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

}  // namespace
