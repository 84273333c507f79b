// The program's four dialogs through the headless host, as a person opens
// them: every control where its template puts it, every text drawn, the
// colours, icons and marks of the Windows 3.1 look.  (Each tree is followed
// by stats, so that two trees in a row are read apart.)
#include <gtest/gtest.h>

#include <functional>

#include "support/e2e.h"

namespace {

struct Expected {
    int id;
    int x, y, cx, cy;   // dialog units, as in the template
    bool text;          // draws a text that must show
};

// Template positions (MS Sans Serif / Helv 8: 6 by 13 pixels a base unit).
const Expected k2003[] = {
    {1, 111, 28, 60, 11, true},    {2, 111, 43, 60, 11, true},     {119, 90, 99, 79, 12, true},
    {118, 9, 100, 78, 10, true},   {140, 100, 65, 72, 13, true},   {2006, 10, 21, 91, 8, true},
    {2007, 10, 35, 91, 8, true},   {2008, 5, 4, 97, 50, true},     {161, 5, 65, 85, 11, true},
};
const Expected k2000[] = {
    {100, 4, 3, 80, 14, true},  {104, 84, 3, 80, 14, false}, {101, 4, 21, 80, 14, true},
    {105, 84, 21, 80, 14, false}, {102, 4, 39, 80, 14, true}, {106, 84, 39, 80, 14, false},
    {1, 4, 59, 40, 14, true},    {109, 64, 59, 40, 14, true}, {2, 121, 59, 43, 14, true},
};
const Expected k2001[] = {
    {103, 31, 45, 40, 14, true}, {107, 71, 45, 80, 14, false}, {1, 31, 66, 40, 14, true},
    {2, 105, 66, 46, 14, true},
};
[[maybe_unused]] const Expected k2002[] = {{1, 70, 50, 40, 14, true}};

constexpr int kFrame = 4, kCaption = 19;   // the modal frame and the caption bar

const e2e::TreeRecord* DialogNamed(const std::vector<e2e::TreeRecord>& tree, const std::string& caption) {
    for (const auto& r : tree)
        if (r.cls == "#32770" && r.text == caption) return &r;
    return nullptr;
}

const e2e::TreeRecord* Child(const std::vector<e2e::TreeRecord>& tree, int parent, int id) {
    for (const auto& r : tree)
        if (r.parent == parent && r.id == id) return &r;
    return nullptr;
}

int CountPixels(const e2e::Image& image, int left, int top, int right, int bottom,
                const std::function<bool(uint32_t)>& is) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(image.width, right); ++x) n += is(image.At(x, y));
    return n;
}

bool Ink(uint32_t p) { return p == 0x000000 || p == 0x808080; }

// Each control at its template rectangle inside the dialog's client area,
// and its text drawn there.
void CheckDialog(const std::vector<e2e::TreeRecord>& tree, const e2e::Image& image, const std::string& caption,
                 int cx, int cy, const Expected* controls, size_t count, uint32_t background) {
    SCOPED_TRACE(caption);
    const e2e::TreeRecord* d = DialogNamed(tree, caption);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->visible);
    int left = d->rect[0] + kFrame, top = d->rect[1] + kFrame + kCaption;
    EXPECT_EQ(d->rect[2] - d->rect[0], cx * 6 / 4 + 2 * kFrame);
    EXPECT_EQ(d->rect[3] - d->rect[1], cy * 13 / 8 + 2 * kFrame + kCaption);
    for (size_t i = 0; i < count; ++i) {
        const Expected& e = controls[i];
        SCOPED_TRACE("control " + std::to_string(e.id));
        const e2e::TreeRecord* c = Child(tree, d->hwnd, e.id);
        ASSERT_NE(c, nullptr);
        int x = left + e.x * 6 / 4, y = top + e.y * 13 / 8;
        EXPECT_EQ(c->rect[0], x);
        EXPECT_EQ(c->rect[1], y);
        EXPECT_EQ(c->rect[2], x + e.cx * 6 / 4);
        EXPECT_EQ(c->rect[3], y + e.cy * 13 / 8);
        if (e.text) {
            // Letters inside the control, clear of a button's frame.
            int inset = c->cls == "Button" ? 4 : 0;
            EXPECT_GT(CountPixels(image, c->rect[0] + inset, c->rect[1] + 2, c->rect[2] - inset, c->rect[3] - 2, Ink), 25)
                << c->text;
        }
    }
    // The background the dialog's WM_CTLCOLOR answer gives.
    EXPECT_EQ(image.At(left + 1, top + cy * 13 / 8 - 2), background);
}

TEST(DialogsEndToEnd, ConfigurationAndChangePassword) {
    e2e::Options o;
    o.args = {"/c"};
    o.script =
        "wait 200\nsnapshot config.png\ntree\nstats\n"
        "key alt+w\nwait 100\nsnapshot marked.png\ntree\nstats\n"
        "key alt+k\nwait 300\ntype abc\nwait 100\nsnapshot change.png\ntree\nstats\n"
        "key escape\nwait 100\nkey escape\n";
    e2e::Result r = e2e::Run(o);
    ASSERT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.trees.size(), 3u);

    e2e::Image config = r.Image("config.png");
    ASSERT_TRUE(config.Valid());
    CheckDialog(r.trees[0], config, "Quorbel: Uhr", 187, 121, k2003, std::size(k2003), 0xC0C0C0);
    const e2e::TreeRecord* ok = r.Find(1, "Button", 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->focus);
    EXPECT_TRUE(ok->isDefault);
    // The default button's heavy border: two black lines along its top.
    EXPECT_EQ(config.At((ok->rect[0] + ok->rect[2]) / 2, ok->rect[1]), 0x000000u);
    EXPECT_EQ(config.At((ok->rect[0] + ok->rect[2]) / 2, ok->rect[1] + 1), 0x000000u);
    EXPECT_FALSE(r.Find(119, "Button", 0)->enabled);

    // Alt+W marks the protection box: the cross is drawn and 119 comes on.
    e2e::Image marked = r.Image("marked.png");
    const e2e::TreeRecord* box = r.Find(118, "Button", 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->checked, 1);
    EXPECT_TRUE(r.Find(119, "Button", 1)->enabled);
    int boxTop = box->rect[1] + ((box->rect[3] - box->rect[1]) - 12) / 2;
    EXPECT_EQ(marked.At(box->rect[0] + 6, boxTop + 6), 0x000000u) << "the cross of the mark";
    EXPECT_EQ(config.At(box->rect[0] + 6, boxTop + 6), 0xFFFFFFu) << "empty before";

    // The change-password dialog over it, in first-password mode; the new
    // password shows as three stars and never in the tree.
    e2e::Image change = r.Image("change.png");
    CheckDialog(r.trees[2], change, "\xC3\x84nderung des Kennwortes", 174, 79, k2000, std::size(k2000), 0xFFFFFF);
    const auto& tree = r.trees[2];
    const e2e::TreeRecord* d = DialogNamed(tree, "\xC3\x84nderung des Kennwortes");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->active);
    EXPECT_FALSE(DialogNamed(tree, "Quorbel: Uhr")->enabled) << "the owner is disabled";
    const e2e::TreeRecord* edit = Child(tree, d->hwnd, 105);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textLength, 3);
    EXPECT_EQ(edit->line.find("abc"), std::string::npos);
    EXPECT_TRUE(edit->focus);
    EXPECT_GT(CountPixels(change, edit->rect[0] + 2, edit->rect[1] + 2, edit->rect[2] - 2, edit->rect[3] - 2, Ink), 20);
    EXPECT_TRUE(Child(tree, d->hwnd, 1)->isDefault) << "OK is the default once a new password is typed";
}

TEST(DialogsEndToEnd, PasswordPromptAndWrongPasswordNotice) {
    e2e::Options o;
    o.args = {"/s"};
    o.controlIni = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=\r\n";
    o.script =
        "wait 300\nmove 100 100\nwait 50\nmove 120 120\nwait 300\nsnapshot prompt.png\ntree\nstats\n"
        "type falsch\nkey enter\nwait 300\nsnapshot notice.png\ntree\nstats\n"
        // The notice dismissed, the saver goes on; the next key asks again,
        // and the empty password that is stored lets it end.
        "key enter\nwait 200\nkey escape\nwait 300\nkey enter\nwait 300\n";
    e2e::Result r = e2e::Run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.trees.size(), 2u);

    e2e::Image prompt = r.Image("prompt.png");
    ASSERT_TRUE(prompt.Valid());
    CheckDialog(r.trees[0], prompt, "Uhr", 170, 96, k2001, std::size(k2001), 0xFFFFFF);
    const e2e::TreeRecord* d = DialogNamed(r.trees[0], "Uhr");
    ASSERT_NE(d, nullptr);
    // The long text on the right of the exclamation icon.
    const e2e::TreeRecord* icon = Child(r.trees[0], d->hwnd, 108);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rect[2] - icon->rect[0], 32);
    EXPECT_GT(CountPixels(prompt, icon->rect[0], icon->rect[1], icon->rect[2], icon->rect[3],
                          [](uint32_t p) { return p == 0xFFFF00; }),
              200);
    const e2e::TreeRecord* text = Child(r.trees[0], d->hwnd, -1);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(CountPixels(prompt, text->rect[0], text->rect[1], text->rect[2], text->rect[3], Ink), 400);
    EXPECT_TRUE(Child(r.trees[0], d->hwnd, 107)->focus);

    e2e::Image notice = r.Image("notice.png");
    const auto& tree = r.trees[1];
    const e2e::TreeRecord* n = nullptr;
    for (const auto& w : tree)
        if (w.cls == "#32770" && w.enabled && w.text == "Uhr") n = &w;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->rect[2] - n->rect[0], 174 * 6 / 4 + 2 * kFrame);
    const e2e::TreeRecord* ok = Child(tree, n->hwnd, 1);
    ASSERT_NE(ok, nullptr);
    int left = n->rect[0] + kFrame, top = n->rect[1] + kFrame + kCaption;
    EXPECT_EQ(ok->rect[0], left + 70 * 6 / 4);
    EXPECT_EQ(ok->rect[1], top + 50 * 13 / 8);
    EXPECT_TRUE(ok->focus);
    const e2e::TreeRecord* stop = Child(tree, n->hwnd, 108);
    ASSERT_NE(stop, nullptr);
    EXPECT_GT(CountPixels(notice, stop->rect[0], stop->rect[1], stop->rect[2], stop->rect[3],
                          [](uint32_t p) { return p == 0xFF0000; }),
              200);
    const e2e::TreeRecord* message = Child(tree, n->hwnd, -1);
    ASSERT_NE(message, nullptr);
    EXPECT_GT(CountPixels(notice, message->rect[0], message->rect[1], message->rect[2], message->rect[3], Ink), 300);
}

}  // namespace
