// A window that opens over a dialog and goes away leaves nothing behind:
// every pixel it covered, inside group boxes and between controls too, is
// what a fresh drawing of the same state shows.
#include <gtest/gtest.h>

#include "configure_run.h"

namespace {

using namespace dialogs;

using windows::RunConfigure;

// How many pixels differ, and the first of them, for the failure message.
std::string Differences(const e2e::Image& a, const e2e::Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int count = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y) && count++ == 0) firstX = x, firstY = y;
    if (!count) return "";
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(firstX) + "," +
           std::to_string(firstY);
}

// The configuration dialog at 640 x 480 sits at (176, 129): its system-menu
// box at (180, 133).
TEST(WindowRemains, TheSystemMenuOpenedAndClosedLeavesTheScreenAsItWas) {
    const struct {
        const char* name;
        const char* open;
        const char* close;
    } ways[] = {
        {"keyboard", "key alt+space\n", "key escape\n"},
        {"mouse", "move 188 141\nclick left\n", "move 600 450\nclick left\n"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::Result r = RunConfigure(std::nullopt, std::string("wait 100\nsnapshot before.png\n") + w.open +
                                                       "wait 100\nsnapshot open.png\n" + w.close +
                                                       "wait 100\nsnapshot after.png\n");
        EXPECT_EQ(r.status, 3) << r.err;
        e2e::Image before = r.Image("before.png"), after = r.Image("after.png");
        ASSERT_TRUE(before.Valid() && after.Valid());
        EXPECT_NE(Differences(before, r.Image("open.png")), "") << "the menu never showed";
        EXPECT_EQ(Differences(before, after), "");
    }
}

// The change-password dialog, and the help window it opened (active, so the
// first Escape closes it), closed over the configuration dialog; and a
// message box over the change-password dialog.
TEST(WindowRemains, ADialogClosedOverAnotherLeavesItAsIfDrawnAfresh) {
    const std::string protectedWithPassword = ProtectedWithPassword("abc");
    const struct {
        const char* name;
        std::optional<std::string> ini;
        const char* script;   // snapshot "after.png" once the window has gone
        std::optional<std::string> freshIni;
        const char* fresh;    // the same state, drawn afresh: "fresh.png"
    } cases[] = {
        {"change-password dialog", std::nullopt,
         "wait 100\nclick-id 118\nwait 100\nclick-id 119\nwait 100\nkey escape\nwait 100\nsnapshot after.png\n",
         std::string(kProtectedIni), "wait 100\nsnapshot fresh.png\n"},
        {"help window and change-password dialog", std::string(kProtectedIni),
         "wait 100\nclick-id 119\nwait 100\nkey F1\nwait 100\nkey escape\nwait 100\nkey escape\nwait 100\n"
         "snapshot after.png\n",
         std::string(kProtectedIni), "wait 100\nsnapshot fresh.png\n"},
        {"message box", protectedWithPassword,
         "wait 100\nclick-id 119\nwait 100\nkey enter\nwait 100\nkey enter\nwait 100\nsnapshot after.png\n",
         protectedWithPassword, "wait 100\nclick-id 119\nwait 100\nsnapshot fresh.png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Result r = RunConfigure(c.ini, c.script);
        e2e::Result fresh = RunConfigure(c.freshIni, c.fresh);
        e2e::Image after = r.Image("after.png"), drawn = fresh.Image("fresh.png");
        ASSERT_TRUE(after.Valid() && drawn.Valid()) << r.err << fresh.err;
        EXPECT_EQ(Differences(drawn, after), "");
    }
}

}  // namespace
