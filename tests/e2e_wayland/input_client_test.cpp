// The input client the Wayland tests drive the program with: what it types
// and points reaches a plain Wayland window as a person's keyboard (with a
// German layout) and mouse would.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "session.h"

namespace {

TEST(WaylandInputClient, TypesGermanLettersAndMovesAndClicksThePointer) {
    if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
    wayland::Session s;
    if (!s.Ok()) GTEST_SKIP() << s.Error();
    std::string log = s.Wl().Dir() + "/probe.log";
    pid_t probe = s.Wl().Spawn({s.Probe()}, {}, log);
    ASSERT_EQ(wayland::AwaitLine(log, "focus"), "focus") << e2e::Slurp(log);

    // A letter of the layout's own, one on the Shift level, one on AltGr's,
    // a word of capitals (Shift down and up for each), and a key that types
    // nothing.
    ASSERT_TRUE(s.Input("type \xC3\xA4\ntype \xC3\x9C\ntype @\ntype XYZ\nkey Escape"));
    for (const char* want : {"key \xC3\xA4", "key \xC3\x9C", "key @", "key X", "key Y", "key Z", "key Escape"})
        EXPECT_EQ(wayland::AwaitLine(log, want), want) << e2e::Slurp(log);

    // Absolute motion lands where it is told (the window fills the output,
    // so a place of the layout is one of the window, less its offset), and
    // relative motion moves from there.
    std::vector<const e2e::Json*> views;
    e2e::Json tree = s.Wl().Tree();
    sway::Compositor::Views(tree, views);
    ASSERT_EQ(views.size(), 1u);
    sway::Rect at = sway::Compositor::ContentRect(*views[0]);
    ASSERT_TRUE(s.Input("moveto 400 300"));
    char want[64];
    std::snprintf(want, sizeof want, " %d %d", 400 - at.x, 300 - at.y);
    EXPECT_EQ(wayland::AwaitLine(log, std::string("motion") + want), std::string("motion") + want) << e2e::Slurp(log);
    ASSERT_TRUE(s.Input("move 3 -2"));
    std::snprintf(want, sizeof want, "motion %d %d", 403 - at.x, 298 - at.y);
    EXPECT_EQ(wayland::AwaitLine(log, want), want) << e2e::Slurp(log);

    ASSERT_TRUE(s.Input("click left"));
    EXPECT_EQ(wayland::AwaitLine(log, "button 272 pressed"), "button 272 pressed") << e2e::Slurp(log);
    EXPECT_EQ(wayland::AwaitLine(log, "button 272 released"), "button 272 released") << e2e::Slurp(log);
    kill(probe, SIGTERM);
    sway::Compositor::Wait(probe, 10000);
}

}  // namespace
