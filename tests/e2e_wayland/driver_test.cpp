// The wayland host on a headless sway with two outputs (800x600 at 0,0 and
// 640x480 to its right), driven by the input client as a person would and
// checked with grim's screenshots, swaymsg's tree and workspaces, swayidle,
// control.ini and the exit status.  One table of cases; each gets a
// compositor of its own (sway starts in a tenth of a second).  The windows of
// configure mode are compared, pixel for pixel, with the same steps run
// headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e_password/dialogs.h"
#include "e2e_saver/saver_view.h"
#include "session.h"

namespace {

constexpr uint32_t kWindow = 0xFFFFFF;  // the prompt's background (the clock has next to none)

const char kPassword[] = "GEHEIM";
const char kShared[] = "[Desktop]\r\nPattern=(None)\r\n; kept as it is\r\n\r\n[ScreenSaver.Demonstration]\r\nFoo=bar\r\n";

// Whether the build's program has the wayland host at all; its message when not.
std::string DriverMissing() {
    static const std::string why = [] {
        e2e::Options o;
        o.args = {"/s"};
        o.useScript = false;
        o.screen = "";
        o.env = {{"UHR_HOST", "wayland"}, {"WAYLAND_DISPLAY", "uhr-test-no-such-display"}, {"DISPLAY", ""}};
        o.timeoutSeconds = 60;
        e2e::Result r = e2e::Run(o);
        if (r.err.find("unknown host") != std::string::npos)
            return std::string("the wayland host is not in this build yet: ") + r.err;
        return std::string();
    }();
    return why;
}

class WaylandHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = sway::Missing(); !why.empty()) GTEST_SKIP() << why;
        if (std::string why = DriverMissing(); !why.empty()) GTEST_SKIP() << why;
        session_ = std::make_unique<wayland::Session>();
        if (!session_->Ok()) GTEST_SKIP() << session_->Error();
        ASSERT_EQ(Wl().CreateOutput(), "HEADLESS-2");
        outputs_ = Wl().Outputs();
        ASSERT_EQ(outputs_.size(), 2u);
        for (const sway::Output& o : outputs_) {
            layout_.width = std::max(layout_.width, o.rect.x + o.rect.width);
            layout_.height = std::max(layout_.height, o.rect.y + o.rect.height);
        }
        uhr_ = Wl().Program(e2e::UhrPath());
        windir_ = Wl().MakeDir("windows");
        ASSERT_FALSE(uhr_.empty());
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        session_.reset();
    }

    sway::Compositor& Wl() { return session_->Wl(); }
    bool Input(const std::string& commands) { return session_->Input(commands); }

    // The program started on the compositor (the host chosen by
    // WAYLAND_DISPLAY alone) with this control.ini, or with none.
    void Start(const std::string& mode, const std::optional<std::string>& ini,
               const std::vector<std::pair<std::string, std::string>>& files = {}) {
        if (ini) Wl().Write(windir_ + "/control.ini", *ini);
        for (const auto& [name, text] : files) Wl().Write(windir_ + "/" + name, text);
        if (mode == "/c") {
            ASSERT_TRUE(ParkPointer());
        }
        log_ = Wl().Dir() + "/uhr.log";
        pid_ = Wl().Spawn({uhr_, mode},
                          {{"UHR_HOST", ""}, {"UHR_WINDIR", windir_}, {"UHR_CLOCK", "10:10:15"},
                           {"UHR_SCREEN", ""}, {"UHR_SCRIPT", ""}, {"UHR_SCALE", ""},
                           {"UHR_ACCELERATE", accelerate_}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                          log_);
        ASSERT_GT(pid_, 0);
    }
    // The program's exit status once it ended within `ms`, -1 if it still runs.
    int Ended(int ms = 60000) {
        int status = sway::Compositor::Wait(pid_, ms);
        if (status >= 0) pid_ = -1;
        return status;
    }
    bool Running() { return pid_ > 0 && sway::Compositor::Wait(pid_, 0) < 0; }
    std::string Log() { return e2e::Slurp(log_); }

    e2e::Image Shot(const std::string& output = "") {
        return Wl().Shot(Wl().Dir() + "/shot" + output + ".png", output);
    }

    // Whether the screenshot of `o` is the saver's: every row the gradient's
    // blue of its row of the program's screen (the layout's bounding box),
    // but for the clock.
    bool ShowsTheSaver(const sway::Output& o, const e2e::Image& image) const {
        if (!image.Valid() || image.width != o.rect.width || image.height != o.rect.height) return false;
        int clock = std::min(layout_.width, layout_.height) / 2;
        for (int y = 0; y < image.height; y++) {
            int blue = saver::BandBlue(o.rect.y + y, layout_.height);
            if (blue < 0) continue;
            int n = 0;
            for (int x = 0; x < image.width; x++) n += image.At(x, y) == uint32_t(blue);
            if (n < image.width - clock) return false;
        }
        return true;
    }

    // Waits until every output shows the saver.
    bool Covered() {
        return sway::Until([&] {
            if (!Running()) return true;
            for (const sway::Output& o : outputs_)
                if (!ShowsTheSaver(o, Shot(o.name))) return false;
            return true;
        }) && Running();
    }

    // Waits until the saver has shown two new frames (its clock glides, so
    // every frame differs): whatever input came before has been handled.
    bool StillRunsAfterInput() {
        for (int frame = 0; frame < 2; frame++) {
            e2e::Image before = Shot(outputs_[0].name);
            if (!sway::Until([&] { return !Running() || Shot(outputs_[0].name).pixels != before.pixels; }))
                return false;
        }
        return Running();
    }

    // Pixels of a colour on the outputs.
    int Count(uint32_t colour) {
        int n = 0;
        for (const sway::Output& o : outputs_) {
            e2e::Image image = Shot(o.name);
            n += int(std::count(image.pixels.begin(), image.pixels.end(), colour));
        }
        return n;
    }

    std::string FocusedWorkspace() {
        e2e::Json j;
        std::string text = Wl().Msg("-t get_workspaces");
        const char* p = text.c_str();
        if (!e2e::ParseJson(p, j)) return "";
        for (const e2e::Json& w : j.items)
            if (w.Get("focused") && w.Get("focused")->b && w.Get("name")) return w.Get("name")->s;
        return "";
    }

    // ---- Configure mode ------------------------------------------------

    struct View {
        int id = 0;     // sway's container id
        std::string title;
        sway::Rect at;  // the surface in the layout
        bool inhibitsIdle = false;
    };

    std::vector<View> Views() {
        std::vector<View> views;
        e2e::Json tree = Wl().Tree();
        std::vector<const e2e::Json*> found;
        sway::Compositor::Views(tree, found);
        for (const e2e::Json* v : found) {
            View view;
            if (const e2e::Json* name = v->Get("name"); name && name->kind == e2e::Json::String) view.title = name->s;
            view.at = sway::Compositor::ContentRect(*v);
            if (const e2e::Json* id = v->Get("id")) view.id = int(id->n);
            if (const e2e::Json* i = v->Get("inhibit_idle")) view.inhibitsIdle = i->b;
            views.push_back(view);
        }
        return views;
    }

    // The same configure-mode steps run headless on a screen of the
    // layout's size: the tree and a snapshot at their end.
    struct Reference {
        dialogs::Tree tree;
        e2e::Image image;
    };
    Reference Headless(const std::optional<std::string>& ini, const std::string& steps,
                       const std::vector<std::pair<std::string, std::string>>& files = {},
                       const std::string& windir = "") {
        e2e::Options o;
        o.args = {"/c"};
        o.screen = std::to_string(layout_.width) + "x" + std::to_string(layout_.height);
        o.controlIni = ini;
        o.files = files;
        o.windir = windir;
        o.script = "wait 200\n" + steps + "wait 200\ntree\nsnapshot ref.png\n";
        e2e::Result r = e2e::Run(o);
        Reference ref;
        EXPECT_EQ(r.trees.size(), 1u) << r.err;
        if (!r.trees.empty()) ref.tree = r.trees.back();
        ref.image = r.Image("ref.png");
        return ref;
    }

    // The view showing the platform's top-level window `w`: the one of its
    // size (the windows of a case differ in size; their titles are the
    // program's).
    static const View* ViewOf(const std::vector<View>& views, const e2e::TreeRecord& w) {
        for (const View& v : views)
            if (v.at.width == w.rect[2] - w.rect[0] && v.at.height == w.rect[3] - w.rect[1]) return &v;
        return nullptr;
    }

    bool OnAnOutput(int x, int y) const {
        for (const sway::Output& o : outputs_)
            if (x >= o.rect.x && y >= o.rect.y && x < o.rect.x + o.rect.width && y < o.rect.y + o.rect.height)
                return true;
        return false;
    }

    // How the views differ from the reference's windows, "" when every
    // visible top-level window is a view of its own size showing its own
    // pixels: wherever no window lay above it in the reference, the view
    // shows the reference's pixel (what it shows where one did is unknown
    // here; a case that needs it moves the window above aside on both
    // sides).  The one exception is the focus rectangle: its dots follow
    // the window's place on the platform's screen, which on Wayland is the
    // platform's own (dialogs centre on the first output) and not the
    // headless one's, so inside the focused control a pixel may be the
    // inverse of the reference's (the dots invert what they cover).  Only what the screen shows counts: parts of a view under
    // another view, or off the outputs, are left out.
    std::string Differences(const Reference& ref) {
        std::vector<const e2e::TreeRecord*> windows = dialogs::TopLevel(ref.tree);
        if (windows.empty()) return "the reference has no window";
        std::vector<View> views = Views();
        e2e::Image shot = Shot();
        if (!shot.Valid()) return "no screenshot";
        std::string problems;
        for (size_t i = 0; i < windows.size(); i++) {
            const e2e::TreeRecord& w = *windows[i];
            const View* v = ViewOf(views, w);
            if (!v) {
                problems += "no view \"" + w.text + "\" of " + std::to_string(w.rect[2] - w.rect[0]) + "x" +
                            std::to_string(w.rect[3] - w.rect[1]) + " among";
                for (const View& other : views)
                    problems += " " + std::to_string(other.at.width) + "x" + std::to_string(other.at.height) + "+" +
                                std::to_string(other.at.x) + "+" + std::to_string(other.at.y);
                problems += "; ";
                continue;
            }
            const int* focus = nullptr;
            for (const e2e::TreeRecord& c : ref.tree)
                if (c.focus && c.parent != 0 && c.rect[0] >= w.rect[0] && c.rect[2] <= w.rect[2] &&
                    c.rect[1] >= w.rect[1] && c.rect[3] <= w.rect[3])
                    focus = c.rect;
            int wrong = 0, compared = 0;
            std::string where;  // the first few, in the window
            for (int y = w.rect[1]; y < w.rect[3]; y++)
                for (int x = w.rect[0]; x < w.rect[2]; x++) {
                    int sx = v->at.x + x - w.rect[0], sy = v->at.y + y - w.rect[1];
                    if (!OnAnOutput(sx, sy) || x < 0 || y < 0 || x >= ref.image.width || y >= ref.image.height)
                        continue;
                    bool hidden = false;
                    for (const View& other : views)
                        hidden = hidden || (&other != v && sx >= other.at.x && sy >= other.at.y &&
                                            sx < other.at.x + other.at.width && sy < other.at.y + other.at.height);
                    for (size_t j = 0; j < i && !hidden; j++) {
                        const int* r = windows[j]->rect;
                        hidden = x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
                    }
                    if (hidden) continue;
                    compared++;
                    uint32_t seen = shot.At(sx, sy), own = ref.image.At(x, y);
                    if (seen == own) continue;
                    bool dots = focus && x >= focus[0] && x < focus[2] && y >= focus[1] && y < focus[3] &&
                                seen == (own ^ 0xFFFFFFu);
                    if (!dots && ++wrong <= 4)
                        where += " " + std::to_string(x - w.rect[0]) + "," + std::to_string(y - w.rect[1]);
                }
            if (wrong)
                problems += "\"" + w.text + "\": " + std::to_string(wrong) + " of " + std::to_string(compared) +
                            " pixels not its own (at" + where + "); ";
        }
        return problems;
    }

    // Waits until the views show the reference's windows.
    bool ShowsTheWindowsOf(const Reference& ref, std::string* problems) {
        return sway::Until([&] { return (*problems = Differences(ref)).empty() || !Running(); }) && Running();
    }

    // The headless steps that drag the reference's window `text` by its
    // caption until its top left corner is at 0, 0.
    static std::string DragToTheCorner(const Reference& ref, const std::string& text) {
        const e2e::TreeRecord* w = dialogs::ByText(ref.tree, text);
        if (!w) return "";
        int x = (w->rect[0] + w->rect[2]) / 2, y = w->rect[1] + 10;
        auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
        return "move " + at(x, y) + "\npress left\nmove " + at(x - w->rect[0] / 2, y - w->rect[1] / 2) + "\nmove " +
               at(x - w->rect[0], y - w->rect[1]) + "\nrelease left\n";
    }

    // The view of the top window moved (by the compositor, as a person's
    // drag would) onto the second output, away from the windows below it:
    // what they show where it was is then in sight.
    void MoveAside(const Reference& ref, const std::string& text) {
        const e2e::TreeRecord* w = dialogs::ByText(ref.tree, text);
        std::vector<View> views = Views();
        const View* v = w ? ViewOf(views, *w) : nullptr;
        ASSERT_TRUE(v) << "no view for \"" << text << "\"";
        std::string out;
        int status = Wl().Run("swaymsg '[con_id=" + std::to_string(v->id) + "]' move position 810 10", &out);
        EXPECT_EQ(status, 0) << "the window \"" << text << "\" cannot be moved: " << out;
    }

    // A left click at the centre of control `id` of the reference's window
    // `dialog`, wherever the compositor put that window.
    bool ClickControl(const Reference& ref, const std::string& dialog, int id) {
        const e2e::TreeRecord* w = dialogs::ByText(ref.tree, dialog);
        const e2e::TreeRecord* c = dialogs::Control(ref.tree, w, id);
        if (!w || !c) return false;
        std::vector<View> views = Views();
        const View* v = ViewOf(views, *w);
        if (!v) return false;
        int x = v->at.x + (c->rect[0] + c->rect[2]) / 2 - w->rect[0];
        int y = v->at.y + (c->rect[1] + c->rect[3]) / 2 - w->rect[1];
        return Input("moveto " + std::to_string(x) + " " + std::to_string(y) + "\nclick left") && ParkPointer();
    }

    // The compositor draws the pointer into its outputs' pictures: it rests
    // in the first output's bottom left corner, away from the windows,
    // between clicks.
    bool ParkPointer() { return Input("moveto 0 " + std::to_string(outputs_[0].rect.height - 1)); }

    std::unique_ptr<wayland::Session> session_;
    std::vector<sway::Output> outputs_;
    sway::Rect layout_;
    std::string uhr_, windir_, log_;
    std::string accelerate_;  // UHR_ACCELERATE for the next Start
    pid_t pid_ = -1;
};

// ---- Saver mode ------------------------------------------------------------

TEST_F(WaylandHost, TheSaverCoversBothOutputsAndAKeyEndsIt) {
    Start("/s", std::nullopt);
    ASSERT_TRUE(Covered()) << Log();
    ASSERT_TRUE(Input("key a"));
    EXPECT_EQ(Ended(), 0) << Log();
}

TEST_F(WaylandHost, AClickEndsTheSaver) {
    Start("/s", std::nullopt);
    ASSERT_TRUE(Covered()) << Log();
    ASSERT_TRUE(Input("click left"));
    EXPECT_EQ(Ended(), 0) << Log();
}

// The origin of the movement test is where the pointer rests when the saver
// comes: 3 pixels from there keep it, 4 end it, on either output and in a
// corner.
TEST_F(WaylandHost, ThreePixelsKeepTheSaverAndFourEndItWhereverThePointerRests) {
    const struct {
        int x, y;            // where the pointer rests
        const char* three;   // a movement of 3 pixels (across plus down)
        const char* fourth;  // one more
    } cases[] = {
        {400, 300, "move 2 1", "move 1 0"},
        {1100, 200, "move -1 -2", "move 0 -1"},
        {1, 1, "move 0 3", "move 1 0"},
        {1437, 477, "move -3 0", "move 0 -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ASSERT_TRUE(Input("moveto " + std::to_string(c.x) + " " + std::to_string(c.y)));
        Start("/s", std::nullopt);
        ASSERT_TRUE(Covered()) << "the saver ended before any movement\n" << Log();
        ASSERT_TRUE(Input(c.three));
        EXPECT_TRUE(StillRunsAfterInput()) << "3 pixels ended the saver\n" << Log();
        ASSERT_TRUE(Input(c.fourth));
        EXPECT_EQ(Ended(), 0) << "4 pixels did not end the saver\n" << Log();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
}

// Outputs that come while the saver runs are covered, outputs that go are
// dropped, and the saver goes on and still ends on a key.
TEST_F(WaylandHost, OutputsThatComeAndGoWhileTheSaverRunsAreCoveredOrDropped) {
    e2e::Image desktop = Shot(outputs_[1].name);
    ASSERT_TRUE(desktop.Valid());
    uint32_t background = desktop.At(desktop.width / 2, desktop.height / 2);
    Start("/s", std::nullopt);
    ASSERT_TRUE(Covered()) << Log();
    std::string third = Wl().CreateOutput();
    ASSERT_EQ(third, "HEADLESS-3");
    // Its place and size are sway's (no line of the configuration names
    // it); covered means none of the desktop shows.  A new output is black
    // until sway first draws it: it is looked at once the saver has shown
    // two more frames, by when sway has drawn every output anew.
    auto showsTheDesktop = [&] {
        e2e::Image image = Shot(third);
        return !image.Valid() || std::count(image.pixels.begin(), image.pixels.end(), background) > 0;
    };
    EXPECT_TRUE(sway::Until([&] { return !showsTheDesktop(); })) << "the new output shows the desktop\n" << Log();
    EXPECT_TRUE(StillRunsAfterInput()) << Log();
    EXPECT_FALSE(showsTheDesktop()) << "the new output shows the desktop\n" << Log();
    ASSERT_FALSE(Wl().Msg("output " + outputs_[1].name + " disable").empty());
    EXPECT_TRUE(StillRunsAfterInput()) << Log();
    ASSERT_TRUE(Input("key a"));
    EXPECT_EQ(Ended(), 0) << Log();
}

// The saver holds no idle inhibitor: the compositor's later idle stages (a
// lock, the screen going off) still come while it shows.
TEST_F(WaylandHost, TheSaverHoldsNoIdleInhibitor) {
    Start("/s", std::nullopt);
    ASSERT_TRUE(Covered()) << Log();
    for (const View& v : Views()) EXPECT_FALSE(v.inhibitsIdle) << "the view \"" << v.title << "\" inhibits idling";
    std::string marker = Wl().Dir() + "/idle";
    pid_t idle = Wl().Spawn({"swayidle", "timeout", "1", "touch " + marker}, {}, Wl().Dir() + "/swayidle.log");
    bool came = sway::Until([&] { return access(marker.c_str(), F_OK) == 0; });
    kill(idle, SIGTERM);
    sway::Compositor::Wait(idle, 10000);
    EXPECT_TRUE(came) << "swayidle's timeout never came while the saver showed: "
                      << e2e::Slurp(Wl().Dir() + "/swayidle.log");
    EXPECT_TRUE(Running()) << Log();
    ASSERT_TRUE(Input("key a"));
    EXPECT_EQ(Ended(), 0) << Log();
}

// With protection on, the prompt is the only thing that takes keys: the
// compositor's own binding (Super+2, another workspace) does nothing, and
// the password typed after it unlocks.  The clock glides on beneath the
// prompt, drawn by the program or composed by the compositor, and never
// shows over it.
TEST_F(WaylandHost, UnderProtectionSuperTwoChangesNothingAndThePasswordUnlocks) {
    for (const char* accelerate : {"", "1"}) {
        SCOPED_TRACE(std::string("UHR_ACCELERATE=") + accelerate);
        accelerate_ = accelerate;
        Start("/s", dialogs::ProtectedWithPassword(kPassword));
        ASSERT_TRUE(Covered()) << Log();
        std::string workspace = FocusedWorkspace();
        ASSERT_TRUE(Input("key a"));
        ASSERT_TRUE(sway::Until([&] { return Count(kWindow) > 20000; })) << "no prompt\n" << Log();
        // The clock glides on beneath the prompt, and never shows over it (the
        // caret's blinking changes a few of its pixels).
        const int prompt = Count(kWindow);
        for (int frame = 0; frame < 30; frame++) {
            ASSERT_TRUE(StillRunsAfterInput()) << Log();
            ASSERT_GT(Count(kWindow), prompt - 100) << "frame " << frame << ": the clock over the prompt";
        }
        ASSERT_TRUE(Input("key super+2"));
        EXPECT_TRUE(StillRunsAfterInput()) << Log();
        EXPECT_EQ(FocusedWorkspace(), workspace) << "the compositor's binding ran";
        EXPECT_GT(Count(kWindow), 20000) << "the prompt went";
        for (const sway::Output& o : outputs_) {
            e2e::Image image = Shot(o.name);
            int gradient = 0;
            for (int y = 0; y < image.height; y++)
                gradient += image.At(image.width - 1, y) == uint32_t(saver::BandBlue(o.rect.y + y, layout_.height));
            EXPECT_GT(gradient, image.height / 2) << o.name << " no longer shows the saver";
        }
        // Whether the key's character reached the prompt is the platform's
        // affair (Windows types it); one Backspace takes it out either way.
        ASSERT_TRUE(Input(std::string("key BackSpace\ntype ") + kPassword + "\nkey Return"));
        EXPECT_EQ(Ended(), 0) << "the password typed did not unlock\n" << Log();
    }
}

// The clock as a screenshot of the whole layout shows it: the box of the
// pixels on an output that are not the gradient's, and those pixels.
struct Clock {
    saver::Box box;
    e2e::Image image;
};

// ---- The compositor composing the clock -------------------------------------

class WaylandComposed : public WaylandHost {
protected:
    Clock ClockOf(const e2e::Image& shot) const {
        Clock c;
        if (!shot.Valid()) return c;
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++)
                if (OnAnOutput(x, y) && shot.At(x, y) != uint32_t(saver::BandBlue(y, layout_.height))) {
                    c.box.left = std::min(c.box.left, x);
                    c.box.right = std::max(c.box.right, x + 1);
                    c.box.top = std::min(c.box.top, y);
                    c.box.bottom = std::max(c.box.bottom, y + 1);
                }
        if (c.box.Empty()) return c;
        c.image.width = c.box.Width();
        c.image.height = c.box.Height();
        for (int y = c.box.top; y < c.box.bottom; y++)
            for (int x = c.box.left; x < c.box.right; x++) c.image.pixels.push_back(shot.At(x, y));
        return c;
    }

    // Whether two clocks are the same face: each pixel the same, but for
    // the key's, which show the gradient of their own rows.
    bool SameFace(const Clock& a, const Clock& b) const {
        if (a.box.Empty() || a.box.Width() != b.box.Width() || a.box.Height() != b.box.Height()) return false;
        for (int y = 0; y < a.box.Height(); y++) {
            const uint32_t ga = uint32_t(saver::BandBlue(a.box.top + y, layout_.height));
            const uint32_t gb = uint32_t(saver::BandBlue(b.box.top + y, layout_.height));
            for (int x = 0; x < a.box.Width(); x++) {
                const uint32_t pa = a.image.At(x, y), pb = b.image.At(x, y);
                if (pa != pb && !(pa == ga && pb == gb)) return false;
            }
        }
        return true;
    }
};

// The picture the compositor composes from the sprite's subsurface over the
// background (UHR_ACCELERATE=1: sway composes in software, where it is not
// the default) is, pixel for pixel, the one the present path shows
// (headless, the program's own screen, as its snapshots show it), and so is
// the picture with the composition off (UHR_ACCELERATE=0: the program writes
// every pixel and the driver copies them): the face of each second on the
// gradient, on both outputs as the clock glides, and nothing left behind
// where the clock was (everything outside its box is the gradient, in every
// frame looked at).
TEST_F(WaylandComposed, TheClockIsThePictureThePresentPathShows) {
    // The faces of the first 40 seconds, as the present path shows them.
    const int seconds = 40;
    e2e::Options o;
    o.args = {"/s"};
    o.screen = std::to_string(layout_.width) + "x" + std::to_string(layout_.height);
    o.clock = "10:10:15";
    o.controlIni = saver::kBothOptions;
    for (int i = 0; i < seconds; i++) o.script += "wait 1000\nsnapshot face" + std::to_string(i) + ".png\n";
    e2e::Result r = e2e::Run(o);
    std::vector<Clock> faces;
    int widest = 0, tallest = 0;
    for (int i = 0; i < seconds; i++) {
        e2e::Image shot = r.Image("face" + std::to_string(i) + ".png");
        ASSERT_TRUE(shot.Valid()) << r.err;
        Clock c;
        c.box = saver::ForegroundBox(shot);
        ASSERT_FALSE(c.box.Empty());
        c.image.width = c.box.Width();
        c.image.height = c.box.Height();
        for (int y = c.box.top; y < c.box.bottom; y++)
            for (int x = c.box.left; x < c.box.right; x++) c.image.pixels.push_back(shot.At(x, y));
        widest = std::max(widest, c.box.Width());
        tallest = std::max(tallest, c.box.Height());
        faces.push_back(std::move(c));
    }
    for (const char* accelerate : {"1", "0"}) {
        SCOPED_TRACE(std::string("UHR_ACCELERATE=") + accelerate);
        accelerate_ = accelerate;
        Start("/s", saver::kBothOptions);
        ASSERT_TRUE(Covered()) << Log();
        int frames = 0;
        std::vector<bool> seen(faces.size(), false);
        std::string trail;
        sway::Until([&] {
            Clock c = ClockOf(Shot());
            frames++;
            // A face's edge pixel may be the gradient's colour in one place
            // and not in another: one pixel more is the face's, two a trail's.
            if (c.box.Empty() || c.box.Width() > widest + 1 || c.box.Height() > tallest + 1) {
                trail = "frame " + std::to_string(frames) + ": the clock's box is " + std::to_string(c.box.Width()) +
                        "x" + std::to_string(c.box.Height()) + ", the present path's at most " +
                        std::to_string(widest) + "x" + std::to_string(tallest);
                return true;
            }
            for (size_t i = 0; i < faces.size(); i++) seen[i] = seen[i] || SameFace(c, faces[i]);
            return std::count(seen.begin(), seen.end(), true) >= 3 && frames >= 10;
        });
        EXPECT_EQ(trail, "") << Log();
        // Each second's face is shown anew: three of them, each exactly.
        EXPECT_GE(std::count(seen.begin(), seen.end(), true), 3)
            << "of " << frames << " frames too few showed a face as the present path shows it\n" << Log();
        ASSERT_TRUE(Input("key a"));
        EXPECT_EQ(Ended(), 0) << Log();
    }
}

// ---- Configure mode ----------------------------------------------------------

TEST_F(WaylandHost, TheConfigureDialogIsAWindowOfItsOwnSizeAndOkWritesControlIni) {
    Reference ref = Headless(kShared, "");
    ASSERT_TRUE(dialogs::ByText(ref.tree, "Quorbel: Uhr"));
    Start("/c", kShared);
    std::string problems;
    ASSERT_TRUE(ShowsTheWindowsOf(ref, &problems)) << problems << "\n" << Log();
    // Clicks reach the controls wherever the compositor placed the window.
    ASSERT_TRUE(ClickControl(ref, "Quorbel: Uhr", 140));
    ASSERT_TRUE(ClickControl(ref, "Quorbel: Uhr", 1));
    EXPECT_EQ(Ended(), 1) << Log();
    std::string ini = e2e::Slurp(windir_ + "/control.ini");
    EXPECT_NE(ini.find("Sekundenzeiger=1"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("[Desktop]\r\nPattern=(None)\r\n; kept as it is\r\n"), 0u) << "a byte of another program's was lost";
    EXPECT_NE(ini.find("Foo=bar\r\n"), std::string::npos) << ini;
}

// A control.ini that cannot be written (a directory in its place) makes OK
// report the failure in a message box owned by the dialog, wider than the
// dialog and over its middle on the platform's screen.
class WaylandMessageBox : public WaylandHost {
protected:
    void SetUp() override {
        WaylandHost::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mkdir((refWindir_.path + "/control.ini").c_str(), 0755);
        first_ = Headless(std::nullopt, "", {}, refWindir_.path);
        over_ = Headless(std::nullopt, kSteps, {}, refWindir_.path);
        ASSERT_TRUE(dialogs::ByText(over_.tree, "Uhr")) << "no message box in the reference";
        std::string dir = windir_ + "/control.ini";
        mkdir(dir.c_str(), 0755);
        Wl().Own(dir);
    }
    // Configure mode until the box shows over the dialog.
    void OpenTheBox() {
        Start("/c", std::nullopt);
        std::string problems;
        ASSERT_TRUE(ShowsTheWindowsOf(first_, &problems)) << problems << "\n" << Log();
        ASSERT_TRUE(ClickControl(first_, "Quorbel: Uhr", 118));
        ASSERT_TRUE(ClickControl(first_, "Quorbel: Uhr", 1));
        ASSERT_TRUE(ShowsTheWindowsOf(over_, &problems)) << problems << "\n" << Log();
    }

    static constexpr const char* kSteps = "click-id 118\nclick-id 1\nwait 200\n";
    e2e::TempDir refWindir_;
    Reference first_, over_;
};

// Both windows whole, each showing its own pixels wherever the platform's
// screen shows them; moved by the compositor, the box takes all of itself.
TEST_F(WaylandMessageBox, TheBoxOverItsDialogIsWholeAndMovesWhole) {
    OpenTheBox();
    ASSERT_FALSE(HasFatalFailure());
    MoveAside(over_, "Uhr");
    EXPECT_TRUE(sway::Until([&] { return Differences(over_).find("\"Uhr\"") == std::string::npos; }))
        << "the box moved aside: " << Differences(over_);
    ASSERT_TRUE(Input("key Return"));
    ASSERT_TRUE(sway::Until([&] { return Views().size() == 1; })) << "the box did not close\n" << Log();
    // The box went on the other output, and sway gives the keyboard to that
    // output's workspace when it closes, not to the dialog (we ask the
    // compositor for no activation): a click on the dialog's caption takes
    // it back, as a person's would.
    std::vector<View> views = Views();
    ASSERT_EQ(views.size(), 1u);
    const sway::Rect& at = views[0].at;
    ASSERT_TRUE(Input("moveto " + std::to_string(at.x + at.width - 30) + " " + std::to_string(at.y + 8) + "\nclick left"));
    int status = -1;
    for (int i = 0; i < 12 && status < 0; i++) {
        ASSERT_TRUE(Input("key Escape"));
        status = Ended(5000);
    }
    EXPECT_EQ(status, 1) << Log();
}

TEST_F(WaylandMessageBox, MovedAsideTheBoxLeavesTheDialogItsOwnPixels) {
    // With the box dragged away, the dialog shows what lay beneath it.
    Reference aside = Headless(std::nullopt, std::string(kSteps) + DragToTheCorner(over_, "Uhr"), {}, refWindir_.path);
    ASSERT_EQ(dialogs::ByText(aside.tree, "Uhr")->rect[0], 0) << "the reference's box did not move";
    OpenTheBox();
    ASSERT_FALSE(HasFatalFailure());
    MoveAside(over_, "Uhr");
    std::string problems;
    EXPECT_TRUE(ShowsTheWindowsOf(aside, &problems)) << "the box moved aside: " << problems << "\n" << Log();
}

TEST_F(WaylandHost, TheHelpWindowOverTheChangePasswordDialogIsWholeAndFreeOfGhosts) {
    const std::vector<std::pair<std::string, std::string>> files = {{"graph.hlp", dialogs::HelpFile()}};
    Reference change = Headless(dialogs::kProtectedIni, "key alt+k\n", files);
    Reference help = Headless(dialogs::kProtectedIni, "key alt+k\nwait 200\nclick-id 109\n", files);
    ASSERT_TRUE(dialogs::ByClass(help.tree, "MS_WINHELP")) << "no help window in the reference";
    Start("/c", dialogs::kProtectedIni, files);
    std::string problems;
    ASSERT_TRUE(sway::Until([&] { return !Views().empty(); })) << Log();
    ASSERT_TRUE(Input("key alt+k"));
    ASSERT_TRUE(ShowsTheWindowsOf(change, &problems)) << problems << "\n" << Log();
    ASSERT_TRUE(ClickControl(change, "\xC3\x84nderung des Kennwortes", 109));
    EXPECT_TRUE(ShowsTheWindowsOf(help, &problems)) << problems << "\n" << Log();
}

// ---- Bad input -------------------------------------------------------------

TEST(WaylandHostBadInput, ADisplayThatCannotBeOpenedIsOneLineAndStatusTwo) {
    if (std::string why = DriverMissing(); !why.empty()) GTEST_SKIP() << why;
    e2e::TempDir runtime;
    const struct {
        const char* name;
        std::string runtimeDir;  // XDG_RUNTIME_DIR ("" unset)
    } cases[] = {
        {"no runtime directory", ""},
        {"a runtime directory without the display", runtime.path},
    };
    for (const auto& c : cases)
        for (const char* mode : {"/s", "/c"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + mode);
            e2e::Options o;
            o.args = {mode};
            o.useScript = false;
            o.screen = "";
            o.env = {{"UHR_HOST", ""}, {"WAYLAND_DISPLAY", "uhr-test-no-such-display"}, {"DISPLAY", ""},
                     {"XDG_RUNTIME_DIR", c.runtimeDir}};
            o.timeoutSeconds = 60;
            e2e::Result r = e2e::Run(o);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find("WAYLAND_DISPLAY"), std::string::npos) << r.err;
        }
}

// The sdl host on a Wayland display alone either shows the saver or says in
// one line why it cannot, and ends with status 2; it never runs unseen.
TEST_F(WaylandHost, TheSdlHostOnWaylandAloneShowsTheSaverOrSaysWhyNot) {
    log_ = Wl().Dir() + "/uhr.log";
    pid_ = Wl().Spawn({uhr_, "/s"},
                      {{"UHR_HOST", "sdl"}, {"UHR_WINDIR", windir_}, {"UHR_SCREEN", ""}, {"UHR_SCRIPT", ""},
                       {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                      log_);
    bool shown = false;
    int status = -1;
    sway::Until([&] {
        if ((status = Ended(0)) >= 0) return true;
        e2e::Image image = Shot(outputs_[0].name);
        return shown = ShowsTheSaver(outputs_[0], image);
    });
    if (shown) {
        ASSERT_TRUE(Input("key a"));
        EXPECT_EQ(Ended(), 0) << Log();
    } else {
        std::string err = Log();
        EXPECT_EQ(status, 2) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
