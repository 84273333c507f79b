// The help window the change-password dialog opens, as a person sees and
// uses it: its caption, menu bar and button bar, the menus opened by Alt and
// a letter and by the mouse, Beenden, grey items and buttons, the topic
// scrolled by the keyboard and by its scroll bar.
#include <gtest/gtest.h>

#include "e2e_password/dialogs.h"

namespace {

using namespace dialogs;

// Configure mode at 640 x 480, the change-password dialog, its Help button.
const char kOpenHelp[] = "wait 100\nkey alt+k\nwait 100\nclick-id 109\nwait 100\n";

e2e::Result RunHelp(const std::string& steps) {
    e2e::Options o;
    o.args = {"/c"};
    o.controlIni = kProtectedIni;
    o.files = {{"graph.hlp", HelpFile()}};
    o.script = std::string(kOpenHelp) + steps;
    return dialogs::Run(o);
}

const e2e::TreeRecord* Help(const Tree& t) { return ByClass(t, "MS_WINHELP"); }
const e2e::TreeRecord* Topic(const Tree& t) { return ByClass(t, "MS_WINTOPIC"); }
const e2e::TreeRecord* Popup(const Tree& t) { return ByClass(t, "#32768"); }

const e2e::TreeRecord* Button(const Tree& t, const std::string& text) {
    const e2e::TreeRecord* help = Help(t);
    for (const e2e::TreeRecord& r : t)
        if (help && r.parent == help->hwnd && r.cls == "Button" && r.text == text) return &r;
    return nullptr;
}

int Count(const e2e::Image& image, int left, int top, int right, int bottom, uint32_t colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += image.At(x, y) == colour;
    return n;
}

bool SameArea(const e2e::Image& a, const e2e::Image& b, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kNavy = 0x000080;

// The menu bar beneath the caption: the window's top, its frame and caption.
constexpr int kBarTop = 8 + 4 + 19;

TEST(HelpWindow, OpensActiveWithItsMenuBarButtonBarAndTopic) {
    e2e::Result r = RunHelp("tree\nsnapshot help.png\n");
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_EQ(r.trees.size(), 1u);
    const Tree& t = r.trees[0];
    const e2e::TreeRecord* help = Help(t);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text, "Bildschirmschoner-Hilfe");
    EXPECT_TRUE(help->active);
    EXPECT_EQ(TopLevel(t).front(), help) << "on top";
    struct {
        const char* text;
        bool enabled;
    } buttons[] = {{"&Inhalt", true}, {"&Suchen", false}, {"&Zur\xC3\xBC" "ck", false}, {"&Bisher", false}};
    for (const auto& b : buttons) {
        const e2e::TreeRecord* button = Button(t, b.text);
        ASSERT_TRUE(button) << b.text;
        EXPECT_EQ(button->enabled, b.enabled) << b.text;
    }
    const e2e::TreeRecord* topic = Topic(t);
    ASSERT_TRUE(topic);
    EXPECT_TRUE(topic->style & 0x00200000u) << "the topic is longer than the window: a scroll bar";

    e2e::Image image = r.Image("help.png");
    ASSERT_TRUE(image.Valid());
    // The bar: white, black names, the line beneath; no name lit.
    EXPECT_GT(Count(image, 12, kBarTop, 300, kBarTop + 18, kBlack), 150);
    EXPECT_EQ(Count(image, 12, kBarTop, 300, kBarTop + 18, kNavy), 0);
    EXPECT_EQ(Count(image, 12, kBarTop + 18, 300, kBarTop + 19, kBlack), 300 - 12);
    // A grey button's name is grey, Inhalt's black.
    const e2e::TreeRecord* search = Button(t, "&Suchen");
    const e2e::TreeRecord* contents = Button(t, "&Inhalt");
    auto inner = [](const e2e::TreeRecord* b, uint32_t colour, const e2e::Image& im) {
        return Count(im, b->rect[0] + 4, b->rect[1] + 4, b->rect[2] - 4, b->rect[3] - 4, colour);
    };
    EXPECT_GT(inner(search, kGrey, image), 20);
    EXPECT_EQ(inner(search, kBlack, image), 0);
    EXPECT_GT(inner(contents, kBlack, image), 20);
    // The topic: black text on white.
    EXPECT_GT(Count(image, topic->rect[0] + 2, topic->rect[1] + 2, topic->rect[2] - 20, topic->rect[3] - 2, kWhite),
              10000);
    EXPECT_GT(Count(image, topic->rect[0] + 2, topic->rect[1] + 2, topic->rect[2] - 20, topic->rect[3] - 2, kBlack),
              1000);
}

TEST(HelpWindow, BeendenByTheKeyboardAndByTheMouse) {
    // Datei's popup drops beneath its name; Beenden is its fifth row, after a separator.
    const struct {
        const char* name;
        const char* steps;
    } ways[] = {
        {"Alt+D, B", "key alt+d\nwait 50\ntree\nkey b\nwait 100\ntree\n"},
        {"Alt+D, Down to Beenden, Enter", "key alt+d\nwait 50\ntree\nkey down\nkey down\nkey down\nkey enter\nwait 100\ntree\n"},
        {"F10, Enter, B", "key F10\nwait 50\nkey enter\ntree\nkey b\nwait 100\ntree\n"},
        {"a click on Datei, a click on Beenden",
         "move 30 40\nclick left\nwait 50\ntree\nmove 40 122\nclick left\nwait 100\ntree\n"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::Result r = RunHelp(w.steps);
        EXPECT_EQ(r.status, 3) << r.err;
        ASSERT_EQ(r.trees.size(), 2u);
        const e2e::TreeRecord* popup = Popup(r.trees[0]);
        ASSERT_TRUE(popup) << "no menu dropped";
        EXPECT_EQ(popup->rect[0], 8 + 4);
        EXPECT_EQ(popup->rect[1], kBarTop + 18);
        EXPECT_FALSE(Help(r.trees[1])) << "the help window stayed";
        EXPECT_FALSE(Popup(r.trees[1]));
        EXPECT_TRUE(ByText(r.trees[1], "\xC3\x84nderung des Kennwortes")) << "the dialog went with it";
    }
}

TEST(HelpWindow, GreyItemsAreShownGreyAndCannotBeChosen) {
    e2e::Result r = RunHelp("key alt+d\nwait 50\nsnapshot menu.png\ntree\n"
                            "key f\nkey d\nkey e\nwait 50\ntree\nkey escape\nkey escape\nwait 50\ntree\n");
    ASSERT_EQ(r.trees.size(), 3u);
    const e2e::TreeRecord* popup = Popup(r.trees[0]);
    ASSERT_TRUE(popup);
    e2e::Image image = r.Image("menu.png");
    ASSERT_TRUE(image.Valid());
    // Three grey rows (the first lit), a separator, Beenden in black.
    int left = popup->rect[0] + 2, right = popup->rect[2] - 2, top = popup->rect[1] + 1;
    EXPECT_GT(Count(image, left, top, right, top + 18, kNavy), 500) << "the first row lit";
    EXPECT_GT(Count(image, left, top + 18, right, top + 54, kGrey), 60);
    EXPECT_EQ(Count(image, left, top + 18, right, top + 54, kBlack), 0);
    EXPECT_GT(Count(image, left, top + 63, right, top + 81, kBlack), 30) << "Beenden";
    // Their letters choose nothing; Escape goes back onto the bar, and out.
    EXPECT_TRUE(Popup(r.trees[1]));
    EXPECT_TRUE(Help(r.trees[1]));
    EXPECT_FALSE(Popup(r.trees[2]));
    EXPECT_TRUE(Help(r.trees[2]));
    EXPECT_TRUE(Help(r.trees[2])->active);
}

TEST(HelpWindow, TheMenuBarGoesAlongWithTheArrowsAndTheMouse) {
    // Hilfe's popup: Immer im Vordergrund works (a check mark); the rest is grey.
    e2e::Result r = RunHelp("key alt+d\nkey left\nkey left\nwait 50\ntree\nkey i\nwait 50\n"
                            "key alt+h\nwait 50\nsnapshot check.png\ntree\nkey escape\nkey escape\n"
                            "move 100 40\npress left\nmove 250 40\nwait 50\ntree\nmove 200 200\nrelease left\nwait 50\ntree\n");
    ASSERT_EQ(r.trees.size(), 4u);
    // From Datei two to the left: past the system menu onto Hilfe.
    const e2e::TreeRecord* hilfe = Popup(r.trees[0]);
    ASSERT_TRUE(hilfe);
    EXPECT_GT(hilfe->rect[0], 150);
    const e2e::TreeRecord* again = Popup(r.trees[1]);
    ASSERT_TRUE(again);
    e2e::Image image = r.Image("check.png");
    ASSERT_TRUE(image.Valid());
    int left = again->rect[0] + 2, top = again->rect[1] + 1 + 18;   // the second row
    EXPECT_GT(Count(image, left, top, left + 14, top + 18, kBlack), 6) << "the check mark";
    // Dragged along the bar, the popups follow; let go off the menu, it folds.
    const e2e::TreeRecord* dragged = Popup(r.trees[2]);
    ASSERT_TRUE(dragged);
    EXPECT_GT(dragged->rect[0], 150);
    EXPECT_FALSE(Popup(r.trees[3]));
    EXPECT_TRUE(Help(r.trees[3]));
}

TEST(HelpWindow, TheButtonsGoToTheContentsAndBack) {
    e2e::Result r = RunHelp("key i\nwait 50\ntree\nkey z\nwait 50\ntree\nkey s\nwait 50\ntree\n");
    ASSERT_EQ(r.trees.size(), 3u);
    EXPECT_TRUE(Button(r.trees[0], "&Zur\xC3\xBC" "ck")->enabled) << "Inhalt left a topic to go back to";
    EXPECT_TRUE(Help(r.trees[0])->focus) << "the keyboard stays with the help window";
    EXPECT_FALSE(Button(r.trees[1], "&Zur\xC3\xBC" "ck")->enabled);
    EXPECT_TRUE(Help(r.trees[2])) << "a grey button's letter does nothing";
}

TEST(HelpWindow, ALongTopicScrollsByKeyAndByItsScrollBar) {
    e2e::Result probe = RunHelp("tree\n");
    ASSERT_EQ(probe.trees.size(), 1u);
    const e2e::TreeRecord* topic = Topic(probe.trees[0]);
    ASSERT_TRUE(topic);
    // The bar in the topic's right edge: its down arrow at the bottom, the
    // thumb's white line just below the up arrow.
    int barX = topic->rect[2] - 9, arrowY = topic->rect[3] - 10;
    int textLeft = topic->rect[0] + 2, textRight = topic->rect[2] - 20, top = topic->rect[1] + 2, bottom = topic->rect[3] - 2;
    std::string down = "move " + std::to_string(barX) + " " + std::to_string(arrowY) + "\nclick left\nwait 50\n";
    e2e::Result r = RunHelp("snapshot top.png\nkey pagedown\nwait 50\nsnapshot page.png\nkey home\nwait 50\nsnapshot home.png\n" +
                            down + "snapshot line.png\nkey end\nwait 50\nsnapshot end.png\n");
    EXPECT_EQ(r.status, 3) << r.err;
    e2e::Image first = r.Image("top.png"), page = r.Image("page.png"), home = r.Image("home.png"),
               line = r.Image("line.png"), end = r.Image("end.png");
    ASSERT_TRUE(first.Valid() && page.Valid() && home.Valid() && line.Valid() && end.Valid());
    EXPECT_FALSE(SameArea(first, page, textLeft, top, textRight, bottom)) << "Page Down scrolled nothing";
    EXPECT_TRUE(SameArea(first, home, textLeft, top, textRight, bottom)) << "Home goes back to the top";
    EXPECT_FALSE(SameArea(first, line, textLeft, top, textRight, bottom)) << "the down arrow scrolled nothing";
    EXPECT_FALSE(SameArea(line, end, textLeft, top, textRight, bottom));
    // The thumb goes down the bar with the topic.
    auto thumbRow = [&](const e2e::Image& im) {
        for (int y = topic->rect[1] + 17; y < topic->rect[3] - 17; ++y)
            if (im.At(barX, y) == kWhite) return y;
        return -1;
    };
    EXPECT_LT(thumbRow(first), thumbRow(line));
    EXPECT_LT(thumbRow(line), thumbRow(end));
    EXPECT_GT(thumbRow(end), topic->rect[3] - 40) << "at the end of the bar";
}

}  // namespace

namespace {

// Vollbild lays the window out again: the topic spans the screen and, now
// that it fits, has no scroll bar; Wiederherstellen gives the bar back.
TEST(HelpWindow, VollbildLaysTheTopicOutAgain) {
    e2e::Result r = RunHelp("key alt+space\nkey l\nwait 100\ntree\nkey alt+space\nkey w\nwait 100\ntree\n");
    ASSERT_EQ(r.trees.size(), 2u) << r.err;
    const e2e::TreeRecord* full = Topic(r.trees[0]);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rect[0], -1);
    EXPECT_EQ(full->rect[2], 641);
    EXPECT_FALSE(full->style & 0x00200000u);
    const e2e::TreeRecord* back = Topic(r.trees[1]);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->style & 0x00200000u);
}

}  // namespace
