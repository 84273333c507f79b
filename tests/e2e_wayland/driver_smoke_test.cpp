// The wayland host at a glance: with only WAYLAND_DISPLAY set the saver
// starts natively on the compositor, covers both outputs with its own
// pixels, and a key ends it with the saver's status.
#include <gtest/gtest.h>

#include <string>

#include "session.h"

namespace {

// The saver's background is a gradient from black at the top to blue at the
// bottom; the compositor's empty desktop is grey.
bool ShowsTheSaver(const e2e::Image& shot) {
    if (!shot.Valid()) return false;
    uint32_t top = shot.At(shot.width / 2, 2), bottom = shot.At(4, shot.height - 3);
    return top == 0 && (bottom >> 16) == 0 && ((bottom >> 8) & 0xFF) == 0 && (bottom & 0xFF) >= 0x60;
}

TEST(WaylandDriver, TheSaverCoversEveryOutputAndAKeyEndsIt) {
    if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
    wayland::Session s;
    if (!s.Ok()) GTEST_SKIP() << s.Error();
    std::string second = s.Wl().CreateOutput();
    ASSERT_FALSE(second.empty());
    std::string uhr = s.Wl().Program(e2e::UhrPath());
    std::string windir = s.Wl().MakeDir("windows");
    std::string log = s.Wl().Dir() + "/uhr.log";
    ASSERT_TRUE(s.Input("moveto 400 300"));
    pid_t saver = s.Wl().Spawn({uhr, "/s"}, {{"UHR_HOST", ""}, {"UHR_WINDIR", windir}}, log);
    ASSERT_GT(saver, 0);

    for (const std::string& output : {std::string("HEADLESS-1"), second}) {
        std::string path = s.Wl().Dir() + "/" + output + ".png";
        EXPECT_TRUE(sway::Until([&] { return ShowsTheSaver(s.Wl().Shot(path, output)); }))
            << output << " is not covered; " << e2e::Slurp(log);
    }
    ASSERT_EQ(sway::Compositor::Wait(saver, 0), -1) << "the saver ended by itself: " << e2e::Slurp(log);
    ASSERT_TRUE(s.Input("key a"));
    EXPECT_EQ(sway::Compositor::Wait(saver, 60000), 0) << e2e::Slurp(log);
    EXPECT_EQ(e2e::Slurp(log), "");
}

}  // namespace
