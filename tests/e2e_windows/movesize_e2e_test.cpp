// Moving and sizing windows by hand: a press on the caption or the system
// menu's "Verschieben" brings up an outline that follows the mouse or the
// arrow keys; releasing the button or Enter puts the window there, Escape
// leaves it.  The help window's frame and "Größe ändern" size it, its
// "Vollbild" and "Wiederherstellen" maximise and restore it.
#include <gtest/gtest.h>

#include "configure_run.h"

namespace {

using namespace dialogs;

const char kConfig[] = "Quorbel: Uhr";

using windows::RunConfigure;

// The configuration dialog at 640 x 480 is centred at (176, 129); its
// caption runs along y = 133 to 151 right of the system-menu box.
constexpr int kLeft = 176, kTop = 129;

TEST(MovingByHand, TheOutlineFollowsThePointerAndTheReleasePlacesTheDialog) {
    e2e::Result r = RunConfigure(std::nullopt,
                                 "wait 100\nsnapshot before.png\n"
                                 "move 250 139\npress left\nmove 300 200\nwait 50\ntree\nsnapshot drag.png\n"
                                 "move 310 209\nrelease left\nwait 100\ntree\nsnapshot after.png\n");
    ASSERT_EQ(r.trees.size(), 2u) << r.err;
    const e2e::TreeRecord* during = ByText(r.trees[0], kConfig);
    const e2e::TreeRecord* placed = ByText(r.trees[1], kConfig);
    ASSERT_TRUE(during && placed);
    EXPECT_EQ(during->rect[0], kLeft) << "the window stays put while the outline moves";
    EXPECT_EQ(placed->rect[0], kLeft + 60);
    EXPECT_EQ(placed->rect[1], kTop + 70);
    EXPECT_EQ(Width(*placed), Width(*during));
    EXPECT_TRUE(placed->active);

    // The outline: a band of inverted pixels, every other one, where the
    // window would go (moved by 50, 61 at that moment).
    e2e::Image before = r.Image("before.png"), drag = r.Image("drag.png"), after = r.Image("after.png");
    ASSERT_TRUE(before.Valid() && drag.Valid() && after.Valid());
    int outlineTop = kTop + 61, outlineLeft = kLeft + 50, outlineRight = outlineLeft + Width(*during);
    for (int y = outlineTop; y < outlineTop + 4; ++y) {
        int inverted = 0, other = 0;
        for (int x = outlineLeft; x < outlineRight; ++x) {
            uint32_t was = before.At(x, y), now = drag.At(x, y);
            if (now == (was ^ 0xFFFFFFu)) ++inverted;
            else if (now != was) ++other;
        }
        EXPECT_EQ(other, 0) << "row " << y;
        EXPECT_NEAR(inverted, (outlineRight - outlineLeft) / 2, 1) << "row " << y;
    }

    // Placed: the same pixels at the new place, and the old place shows the
    // desktop again, without a trace of the outline.  (By an even distance:
    // the focus rectangle's dots keep to the screen's grid.)
    const int dx = 60, dy = 70;
    int width = Width(*during), height = Height(*during);
    uint32_t desktop = before.At(5, 5);
    int wrong = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            bool inNew = x >= kLeft + dx && x < kLeft + dx + width && y >= kTop + dy && y < kTop + dy + height;
            bool inOld = x >= kLeft && x < kLeft + width && y >= kTop && y < kTop + height;
            uint32_t want = inNew ? before.At(x - dx, y - dy) : inOld ? desktop : before.At(x, y);
            wrong += after.At(x, y) != want ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(MovingByHand, MouseAndKeysPlaceOrPutBack) {
    const struct {
        const char* name;
        const char* steps;
        int dx, dy;
    } cases[] = {
        {"Verschieben, arrows, Enter", "key alt+space\nkey v\nkey left\nkey left\nkey up\nkey enter\n", -16, -8},
        {"Verschieben, arrows, Escape", "key alt+space\nkey v\nkey right\nkey down\nkey escape\n", 0, 0},
        {"Verschieben from the menu by the mouse, then a click",
         // the pointer goes to the caption's middle (320, 142) first
         "move 188 141\nclick left\nwait 50\nkey v\nkey down\nmove 325 152\nclick left\n", 5, 10},
        {"a drag with arrow keys", "move 250 139\npress left\nmove 260 149\nkey right\nrelease left\n", 18, 10},
        {"a drag put back by Escape", "move 250 139\npress left\nmove 300 200\nkey escape\nrelease left\n", 0, 0},
        {"a press on the caption alone", "move 250 139\nclick left\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Result r = RunConfigure(std::nullopt, std::string("wait 100\n") + c.steps + "wait 100\ntree\n");
        ASSERT_EQ(r.trees.size(), 1u) << r.err;
        const e2e::TreeRecord* dialog = ByText(r.trees[0], kConfig);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->rect[0], kLeft + c.dx);
        EXPECT_EQ(dialog->rect[1], kTop + c.dy);
        EXPECT_EQ(Dialogs(r.trees[0]).size(), 1u) << "the move left a window or closed one";
    }
}

// A message box over the change-password dialog moves like any dialog, and
// the dialog under it comes back whole.
TEST(MovingByHand, AMessageBoxMovesToo) {
    e2e::Result r = RunConfigure(ProtectedWithPassword("abc"),
                                 "wait 100\nclick-id 119\nwait 100\nkey enter\nwait 100\ntree\n"
                                 "key alt+space\nkey v\nkey left\nkey up\nkey enter\nwait 100\ntree\n");
    ASSERT_EQ(r.trees.size(), 2u) << r.err;
    ASSERT_EQ(Dialogs(r.trees[0]).size(), 3u);
    const e2e::TreeRecord& box = *Dialogs(r.trees[0])[0];
    const e2e::TreeRecord* moved = nullptr;
    for (const e2e::TreeRecord& t : r.trees[1])
        if (t.hwnd == box.hwnd) moved = &t;
    ASSERT_TRUE(moved) << "the message box went";
    EXPECT_EQ(moved->rect[0], box.rect[0] - 8);
    EXPECT_EQ(moved->rect[1], box.rect[1] - 8);
}

// The unlock prompt moves over the running clock: the clock goes on under
// the outline, and once it is put back nothing of the outline is left.
TEST(MovingByHand, ThePromptOverTheRunningClockLeavesNoTrace) {
    auto run = [](const std::string& steps) {
        e2e::Options o;
        o.args = {"/s"};
        o.controlIni = std::string(kProtectedIni);
        o.script = "wait 1000\nkey a\nwait 100\n" + steps + "wait 100\nsnapshot end.png\n";
        return dialogs::Run(o);
    };
    e2e::Result moved = run("key alt+space\nkey v\nkey right\nkey down\nwait 500\nkey escape\n");
    e2e::Result still = run("wait 500\n");
    e2e::Image a = moved.Image("end.png"), b = still.Image("end.png");
    ASSERT_TRUE(a.Valid() && b.Valid()) << moved.err << still.err;
    int differ = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i] ? 1 : 0;
    EXPECT_EQ(differ, 0);
}

// The help window: "Vollbild" fills the screen, its frame just beyond the
// edges; then "Verschieben" and "Vollbild" are grey (their letters choose
// nothing) and "Wiederherstellen" brings it back.  A double click on the
// caption does both as well.
TEST(HelpWindowSize, VollbildAndWiederherstellen) {
    e2e::Result r = RunConfigure(std::string(kProtectedIni),
                                 "wait 100\nclick-id 119\nwait 100\nclick-id 109\nwait 100\ntree\n"
                                 "move 150 14\nclick left\nwait 100\n"
                                 "key alt+space\nkey l\nwait 100\ntree\nsnapshot full.png\n"
                                 "key alt+space\nkey v\nkey l\nkey escape\nwait 100\ntree\n"
                                 "key alt+space\nkey w\nwait 100\ntree\n"
                                 "wait 600\nmove 150 14\nclick left\nclick left\nwait 100\ntree\n"
                                 "move 300 4\nclick left\nclick left\nwait 100\ntree\n");
    ASSERT_EQ(r.trees.size(), 6u) << r.err;
    auto help = [](const Tree& t) { return ByClass(t, "MS_WINHELP"); };
    ASSERT_TRUE(help(r.trees[0]));
    const e2e::TreeRecord normal = *help(r.trees[0]);
    EXPECT_EQ(normal.style & 0x01000000u, 0u);
    const int full[4] = {-4, -4, 644, 484};
    for (size_t i : {size_t(1), size_t(2), size_t(4)}) {
        SCOPED_TRACE(i);
        const e2e::TreeRecord* h = help(r.trees[i]);
        ASSERT_TRUE(h);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(h->rect[k], full[k]);
        EXPECT_NE(h->style & 0x01000000u, 0u) << "WS_MAXIMIZE";
        EXPECT_TRUE(h->active);
    }
    for (size_t i : {size_t(3), size_t(5)}) {
        SCOPED_TRACE(i);
        const e2e::TreeRecord* h = help(r.trees[i]);
        ASSERT_TRUE(h);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(h->rect[k], normal.rect[k]);
        EXPECT_EQ(h->style & 0x01000000u, 0u);
    }
    // Maximised, its caption is the screen's top row of text.
    e2e::Image image = r.Image("full.png");
    ASSERT_TRUE(image.Valid());
    EXPECT_EQ(image.At(320, 2), 0x000080u) << "the active caption along the top";
}

// The help window, opened from the change-password dialog and activated by
// a click on its caption; where it is comes from a first run.
const char kOpenHelp[] = "wait 100\nclick-id 119\nwait 100\nclick-id 109\nwait 100\n";

e2e::TreeRecord HelpWindowPlace() {
    e2e::Result r = RunConfigure(std::string(kProtectedIni), std::string(kOpenHelp) + "tree\n");
    const e2e::TreeRecord* help = r.trees.empty() ? nullptr : ByClass(r.trees[0], "MS_WINHELP");
    return help ? *help : e2e::TreeRecord{};
}

TEST(HelpWindowSize, ItsFrameAndGroesseAendernSizeIt) {
    const e2e::TreeRecord help = HelpWindowPlace();
    ASSERT_GT(Width(help), 0) << "no help window";
    const int l = help.rect[0], t = help.rect[1], r = help.rect[2], b = help.rect[3];
    const int midX = (l + r) / 2, midY = (t + b) / 2;
    auto at = [](int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; };
    const struct {
        std::string name, steps;
        int left, top, right, bottom;   // how far each edge went
    } cases[] = {
        {"the bottom-right corner", at(r - 2, b - 2) + "press left\n" + at(r + 38, b + 28) + "release left\n", 0, 0,
         40, 30},
        {"the left edge", at(l + 1, midY) + "press left\n" + at(l + 21, midY + 5) + "release left\n", 20, 0, 0, 0},
        {"the top edge, down to the smallest height",
         at(midX, t + 1) + "press left\n" + at(midX, b + 100) + "release left\n", 0, (b - t) - 27, 0, 0},
        {"an edge put back by Escape", at(r - 1, midY) + "press left\n" + at(r + 50, midY) + "key escape\nrelease left\n",
         0, 0, 0, 0},
        {"Groesse aendern, right, right, down, down, Enter",
         "key alt+space\nkey g\nkey right\nkey right\nkey down\nkey down\nkey enter\n", 0, 0, 8, 8},
        {"Groesse aendern, left, left, Escape", "key alt+space\nkey g\nkey left\nkey left\nkey escape\n", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Result run = RunConfigure(std::string(kProtectedIni), std::string(kOpenHelp) + at(midX, t + 10) +
                                                                       "click left\nwait 100\n" + c.steps +
                                                                       "wait 100\ntree\n");
        ASSERT_EQ(run.trees.size(), 1u) << run.err;
        const e2e::TreeRecord* sized = ByClass(run.trees[0], "MS_WINHELP");
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->rect[0], l + c.left);
        EXPECT_EQ(sized->rect[1], t + c.top);
        EXPECT_EQ(sized->rect[2], r + c.right);
        EXPECT_EQ(sized->rect[3], b + c.bottom);
    }
}

}  // namespace
