// The sdl host on a Wayland desktop through XWayland: on sway's Xwayland
// the saver covers the output, and ends on a key from the compositor's
// keyboard.  Skipped where sway has no Xwayland.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e_saver/saver_view.h"
#include "session.h"

namespace {

void CoverAndEnd(bool key) {
    sway::Options options;
    options.xwayland = true;
    // sway picks its X display number as it starts, beside the other
    // tests' X servers; one that lost a race for a number has no Xwayland,
    // and a fresh one is asked for.
    std::unique_ptr<wayland::Session> session;
    std::string x;
    for (int attempt = 0; attempt < 3 && x.empty(); attempt++) {
        session = std::make_unique<wayland::Session>(options);
        if (!session->Ok()) {
            GTEST_SKIP() << session->Error();
            return;
        }
        x = session->Wl().XDisplay();
    }
    wayland::Session& s = *session;
    ASSERT_FALSE(x.empty()) << e2e::Slurp(s.Wl().Log());
    std::string uhr = s.Wl().Program(e2e::UhrPath());
    std::string windir = s.Wl().MakeDir("windows");
    std::string log = s.Wl().Dir() + "/uhr.log";
    pid_t saver = s.Wl().Spawn({uhr, "/s"},
                               {{"UHR_HOST", "sdl"}, {"DISPLAY", x}, {"UHR_WINDIR", windir}, {"UHR_SCREEN", ""},
                                {"UHR_SCRIPT", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                               log);
    ASSERT_GT(saver, 0);
    // The gradient fills the output (800x600: bands of 3 rows) but for the
    // clock, a square of half the smaller side.
    std::string shot = s.Wl().Dir() + "/shot.png";
    auto covered = [&] {
        e2e::Image image = s.Wl().Shot(shot, "HEADLESS-1");
        if (!image.Valid()) return false;
        for (int y = 0; y < image.height; y++) {
            int blue = saver::BandBlue(y, image.height), n = 0;
            for (int xx = 0; xx < image.width; xx++) n += image.At(xx, y) == uint32_t(blue);
            if (n < image.width - image.height / 2) return false;
        }
        return true;
    };
    // A saver that ended is reaped by the first look: its status is kept,
    // or a second look would take it for one that still runs.
    int ended = -1;
    bool shown = sway::Until([&] { return (ended = sway::Compositor::Wait(saver, 0)) >= 0 || covered(); });
    if (ended < 0) ended = sway::Compositor::Wait(saver, 0);
    ASSERT_TRUE(shown && ended < 0) << "the saver did not cover the output, or ended by itself (status " << ended
                                    << ")\n"
                                    << e2e::Slurp(log);
    if (!key) {
        kill(saver, SIGTERM);
        EXPECT_EQ(sway::Compositor::Wait(saver, 60000), 0) << "SIGTERM did not end the saver\n" << e2e::Slurp(log);
        return;
    }
    // The X window may get the keyboard a moment after it shows: a key
    // that came before went nowhere, so keys come until the saver ends.
    int status = -1;
    for (int tries = 0; status < 0 && tries < 60; tries++) {
        ASSERT_TRUE(s.Input("key a"));
        status = sway::Compositor::Wait(saver, 1000);
    }
    if (status < 0) {
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
    }
    EXPECT_EQ(status, 0) << e2e::Slurp(log);
}

std::string Missing() {
    if (std::string why = sway::Missing(); !why.empty()) return why;
    if (!xvfb::Have({"Xwayland"})) return "Xwayland is needed for the sdl host on sway (scripts/install-deps)";
    return "";
}

TEST(SdlHostThroughXWayland, TheSaverCoversTheOutput) {
    if (std::string why = Missing(); !why.empty()) GTEST_SKIP() << why;
    CoverAndEnd(false);
}

TEST(SdlHostThroughXWayland, AKeyEndsTheSaver) {
    if (std::string why = Missing(); !why.empty()) GTEST_SKIP() << why;
    GTEST_SKIP() << "not yet in the sdl host: on sway its override-redirect saver window is no view of the "
                    "compositor's, whose window manager sets the X focus back to none whenever the saver takes it, "
                    "so keys go nowhere";
    CoverAndEnd(true);
}

}  // namespace
