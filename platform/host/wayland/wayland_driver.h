// The wayland driver: the screen on a Wayland compositor, natively, with no
// GL: GDI draws into a framebuffer of ours, and presenting copies the changed
// bands into shared-memory buffers (two a surface) and damages only those.
//
//   display.cpp   the connection, the compositor's globals, opening, the bootstrap
//   events.cpp    waiting for the compositor's events and our own queue of the host's events
//   output.cpp    the outputs and their place in the compositor's layout
//   layout.cpp    rectangles: the layout's union, a window's visible parts, bands
//   buffer.cpp    the shared-memory buffers and presenting into them
//   saver.cpp     saver mode: a surface on every output (layer shell, else full screen)
//   toplevel.cpp  configure mode: each top-level window of the platform an xdg_toplevel
//   input.cpp     the seat: the pointer and the keyboard
//   keymap.cpp    the compositor's keymap (xkbcommon) onto the host's key table
//   protect.cpp   a protected saver: compositor shortcuts and other clients kept away
//   accelerator.cpp  saver mode: the compositor composing the clock from a subsurface of ours
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clock.h"
#include "driver.h"
#include "drivers.h"
#include "keys.h"
#include "signals.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wl_surface;
struct wl_subsurface;
struct wl_buffer;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;
struct zwlr_input_inhibit_manager_v1;
struct zwlr_input_inhibitor_v1;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace host::wayland {

// --- Rectangles (layout.cpp) ---

// The smallest rectangle holding all of them (empty ones left out).
Rect Union(const std::vector<Rect>& rects);
Rect Intersect(const Rect& a, const Rect& b);
bool Empty(const Rect& r);
// What of `r` no rectangle of `holes` covers, as disjoint rectangles.
std::vector<Rect> Subtract(const Rect& r, const std::vector<Rect>& holes);
// Where a window of that size lies on the screen without covering any of
// `taken` (first fit, from the top left); none when there is no such place.
std::optional<Rect> FreePlace(const Rect& window, const std::vector<Rect>& taken, const Rect& screen);
// Damage kept for a buffer: rectangles added until there are too many for
// the list to be worth keeping, then their bounds.
void AddDamage(std::vector<Rect>& damage, const Rect& r);

// --- The compositor's keymap (keymap.cpp) ---

// A key as the platform sees it: the virtual key from what the key means in
// the keymap (a letter is its letter, wherever the layout puts it), the scan
// code from where the key is.  `evdev` is the key's code as the compositor
// sends it, `baseSym` the keysym of its first level.
struct KeyMapping {
    int vk = 0;
    int scan = 0;
    bool extended = false;
    bool known = false;  // a key of the host's table
};
KeyMapping MapKey(uint32_t evdev, uint32_t baseSym);
// The character a key types, given what xkbcommon says it types: none for
// control characters and for keys held with Ctrl or Alt (those are keys).
char32_t TypedCharacter(uint32_t utf32, bool ctrl, bool alt);

// --- The driver ---

class WaylandDriver;

// One output of the compositor.
struct Output {
    WaylandDriver* driver = nullptr;
    uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    // Its place in the layout, in logical pixels: from xdg_output, else from
    // wl_output's position and mode.
    int x = 0, y = 0, width = 0, height = 0;
    bool logicalKnown = false;
    int modeWidth = 0, modeHeight = 0;
    int scale = 1;
    bool done = false;  // its first description is complete
    Rect Logical() const { return Rect{x, y, x + width, y + height}; }
};

// A buffer in shared memory, and what it still lacks of what was shown.
struct View;
class Composer;
struct Buffer {
    View* owner = nullptr;
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;  // in buffer pixels
    bool busy = false;          // the compositor holds it
    std::vector<Rect> stale;    // in the surface's platform pixels: not yet drawn here
};

// A surface of ours and the part of the platform's screen it shows.
struct View {
    WaylandDriver* driver = nullptr;
    wl_surface* surface = nullptr;
    // saver mode: the output it is for, and the one the compositor shows it
    // on (a full-screen window may show on another for a moment first)
    Output* output = nullptr;
    Output* shownOn = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    // full screen, or configure mode
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    // configure mode: the platform's window; a menu is a subsurface of its owner's
    uint32_t id = 0;
    wl_subsurface* subsurface = nullptr;
    View* parent = nullptr;
    bool menu = false;
    Rect rect;                  // the part of the screen shown, in platform pixels
    std::vector<Rect> visible;  // of it, what no window above covers (configure mode)
    int configuredW = 0, configuredH = 0;  // the compositor's size, logical pixels
    bool configured = false;
    bool closed = false;
    int scale = 1;        // buffer pixels a platform pixel
    int bufferScale = 1;  // buffer pixels a logical pixel (the surface's buffer scale)
    Buffer buffers[2];
    std::vector<Rect> owed;  // changed while both buffers were busy
    zwp_keyboard_shortcuts_inhibitor_v1* inhibitor = nullptr;
    // saver mode, while the compositor composes the clock (accelerator.cpp):
    // the sprite's subsurface above this surface, the buffer it shows (null:
    // none, it is hidden) and where; `composed`: the last square is the
    // subsurface's sprite over the background in this surface's buffers,
    // else the sprite is drawn into them.
    wl_surface* spriteSurface = nullptr;
    wl_subsurface* spriteSub = nullptr;
    wl_buffer* spriteShown = nullptr;
    int spriteX = 0, spriteY = 0;
    bool composed = false;
    std::vector<Rect> moved;  // damage of the sprite's move, for the next commit
};

// Memory the compositor maps too (buffer.cpp): a file of its own, never on
// disk; -1 when there is none.
int SharedFile(size_t bytes);

// Saver mode's accelerator (accelerator.cpp): the compositor composes the
// clock.  The background is in each surface's own buffers, as GDI painted
// it; the sprite is a subsurface above it whose buffer is the face with
// alpha 0 where the key colour is, moved each step with the surface's
// commit.  A step sends a few requests and a thin crescent of background,
// where the square moved on to.  On a surface where that cannot be exact (an
// output of another scale, a square cut by a window over it) the sprite is
// drawn into the surface's buffers instead, from the pictures kept here.
class Composer final : public Accelerator {
public:
    explicit Composer(WaylandDriver& driver) : d_(driver) {}
    ~Composer() override;
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    bool SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                   const uint32_t* previous, const uint8_t* same) override;
    bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) override;
    bool Show(const Showing& showing, const Showing* previous) override;

    bool Broken() const { return broken_; }
    // Before the driver presents `changed`: where it crosses the last square
    // the platform's memory holds what the screen shows there (it writes what
    // it owes before it presents), and the surfaces show that from now on;
    // the rectangles they must draw anew for it are added to `changed`.
    void Presenting(std::vector<Rect>& changed);
    // Columns [x0, x1) of screen row y as the buffers of `view` are to hold
    // them, written to `out`: the platform's memory, but in the last square.
    // False (nothing written) when they are the memory's.
    bool Row(const View& view, int y, int x0, int x1, uint32_t* out) const;

private:
    struct SpriteBuffer {
        Composer* owner = nullptr;
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        size_t bytes = 0;
        int width = 0, height = 0;
        bool busy = false;
    };
    static void Released(void* data, wl_buffer* buffer);
    bool Fail();
    // The sprite no more on the surfaces, which show the memory in the last
    // square from now on (added to `changed`).
    void Stop(std::vector<Rect>& changed);
    bool ReadySubsurface(View& view);
    void HideSprite(View& view);
    void FreeSpriteBuffer(SpriteBuffer& b);

    WaylandDriver& d_;
    std::vector<uint32_t> back_, oldBack_;  // the background, and the last one while the last square is of it
    int backW_ = 0, backH_ = 0, oldBackW_ = 0;
    bool backReplaced_ = false;
    std::vector<uint32_t> sprite_;  // the sprite, 0x00RRGGBB
    // Its runs of own pixels (not the key), [first, second) of each row:
    // those of row y from runs_[rowRuns_[y]] to runs_[rowRuns_[y + 1]].
    std::vector<std::pair<int, int>> runs_;
    std::vector<uint32_t> rowRuns_;
    int spriteW_ = 0, spriteH_ = 0;
    uint32_t key_ = 0;
    std::vector<std::unique_ptr<SpriteBuffer>> spriteBuffers_;
    SpriteBuffer* spriteBuffer_ = nullptr;  // the buffer holding sprite_ with its alpha
    Showing shown_{};  // the last square
    int shownW_ = 0, shownH_ = 0;  // the size of its sprite
    bool showing_ = false;
    bool broken_ = false;
};

class WaylandDriver final : public Driver {
public:
    WaylandDriver();
    ~WaylandDriver() override;
    WaylandDriver(const WaylandDriver&) = delete;
    WaylandDriver& operator=(const WaylandDriver&) = delete;

    const char* Name() const override { return "wayland"; }

    // display.cpp
    bool Open(const Settings& settings, std::string& error) override;
    void Close() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    uint32_t* Pixels() override { return pixels_.data(); }
    int Pitch() const override { return width_; }
    std::vector<Rect> Monitors() override;

    // buffer.cpp
    void Present(const std::vector<Rect>& changed) override;

    // events.cpp
    bool WaitEvent(std::optional<uint32_t> deadline, Event& event) override;
    bool PollEvent(Event& event) override;

    // input.cpp
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool visible) override;
    void InitialPointer(int& x, int& y) override;
    bool PointerKnown() override { return pointerKnown_; }

    // toplevel.cpp
    void ArrangeTopLevels(const std::vector<TopLevel>& topFirst) override;
    bool MoveTopLevel(uint32_t window) override;

    // accelerator.cpp
    Accelerator* ScreenAccelerator() override;

    // What the listeners call (they are plain functions of each file).
    void AddGlobal(uint32_t name, const char* interface, uint32_t version);
    void RemoveGlobal(uint32_t name);
    void OutputChanged(Output& output);
    void ViewConfigured(View& view);
    void ViewClosed(View& view);
    void BufferReleased(View& view);
    void PointerEnter(wl_surface* surface, double x, double y, uint32_t serial);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(double x, double y);
    void PointerButton(uint32_t serial, uint32_t button, bool down);
    void KeyboardKeymap(int fd, uint32_t size);
    void KeyboardEnter(wl_surface* surface);
    void KeyboardLeave();
    void KeyboardKey(uint32_t serial, uint32_t key, bool down);
    void KeyboardModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void KeyboardRepeat(int32_t rate, int32_t delay);
    void SeatCapabilities(uint32_t caps);
    void Pinged(xdg_wm_base* base, uint32_t serial);
    void ToplevelClose(View& view);
    void SurfaceEntered(View& view, wl_output* output);
    void SurfaceLeft(View& view, wl_output* output);

private:
    // display.cpp
    bool Fail(std::string& error, const std::string& why) const;
    bool Roundtrip();
    // events.cpp: reads and dispatches what the compositor sent, waiting up
    // to `timeout` ms (-1: no limit, 0: not at all).  A lost connection ends
    // the run (status 2).
    void Dispatch(int timeout);
    [[noreturn]] void ConnectionLost();
    bool TakePending(Event& event);
    void Push(const Event& e) { pending_.push_back(e); }
    // output.cpp
    void BindOutput(uint32_t name, uint32_t version);
    void DescribeOutput(Output& output);
    // The outputs' union, and the screen's place in it.
    Rect LayoutBounds() const;
    // saver.cpp
    void CoverOutputs();
    void CoverOutput(Output& output);
    void PlaceSaverView(View& view);
    // buffer.cpp
    bool ReadyBuffers(View& view, int width, int height);
    void FreeBuffers(View& view);
    // Copies what changed (platform pixels) into a free buffer of the view
    // and commits it; without one, keeps it owed for the next release.
    void PresentView(View& view, const std::vector<Rect>& changed);
    void DrawInto(View& view, Buffer& buffer, const Rect& r);
    void DestroyView(View& view);
    friend class Composer;
    // Views the compositor closed, destroyed once its events are handled.
    void Sweep();
    // input.cpp
    void BindSeat();
    void HidePointerOn(uint32_t serial);
    // The pointer's image over our surfaces: the cursor theme's arrow, or none.
    void SetPointerImage(uint32_t serial);
    void FreeCursor();
    View* ViewOf(wl_surface* surface);
    void MoveTo(int x, int y);
    // A point of a surface (its logical pixels) on the screen.
    void ScreenPoint(const View& view, double x, double y, int& sx, int& sy) const;
    void RepeatDue();
    void StartRepeat(uint32_t key);
    void FocusSettled();
    // What a key pressed types once the locale's compose sequences (dead
    // keys: ^ then e is ê) have seen it; 0 and `silent` while a sequence
    // goes on or when it came to nothing.
    char32_t Composed(uint32_t code, char32_t typed, bool& silent);
    // protect.cpp
    void Protect();
    void ProtectView(View& view);
    void Unprotect();
    // toplevel.cpp
    View* MakeToplevel(const TopLevel& t);
    View* MakeMenu(const TopLevel& t, View* owner);
    void ChooseScale(View& view) const;
    void SizeToplevel(View& view);
    void PlaceMenu(View& view);
    void ToplevelConfigured(View& view, bool first);
    void VisibleParts();
    void SpreadOut(const std::vector<TopLevel>& topFirst);

    Settings settings_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    uint32_t compositorVersion_ = 0;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    zxdg_output_manager_v1* outputManager_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* shortcuts_ = nullptr;
    zwlr_input_inhibit_manager_v1* inputInhibit_ = nullptr;
    zwlr_input_inhibitor_v1* inputInhibitor_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::unique_ptr<View>> views_;
    std::unordered_set<uint32_t> spread_;  // configure mode: windows kept from overlapping once
    std::unordered_map<uint32_t, size_t> order_;  // configure mode: the platform's window, its place from the top
    bool saver_ = false;  // one surface an output; else each top-level window one
    bool opened_ = false;
    bool sweep_ = false;
    int originX_ = 0, originY_ = 0;  // the layout's top left corner: the screen's (0, 0)
    int width_ = 0, height_ = 0;
    int fixedScale_ = 0;  // UHR_SCALE; 0: each output's own
    std::vector<uint32_t> pixels_;
    std::unique_ptr<Composer> composer_;  // saver mode: made when the platform first asks
    bool composerTried_ = false;
    bool gpuComposes_ = false;  // the compositor offers linux-dmabuf: it composes with a GPU
    std::vector<uint32_t> row_;  // scratch: a row of a buffer as the screen shows it
    std::deque<Event> pending_;
    // The pointer.
    View* pointerView_ = nullptr;
    uint32_t pointerSerial_ = 0;   // of the last enter, for the cursor
    uint32_t buttonSerial_ = 0;    // of the last press or release, for a move
    int buttonsDown_ = 0;
    bool pointerKnown_ = false;
    int lastX_ = 0, lastY_ = 0;
    bool pointerHidden_ = false;
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    // The keyboard.
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* xkbState_ = nullptr;
    xkb_compose_table* composeTable_ = nullptr;  // the locale's dead keys and compose sequences
    xkb_compose_state* compose_ = nullptr;
    View* keyboardView_ = nullptr;
    bool appActive_ = false;
    bool focusCheck_ = false;
    int32_t repeatRate_ = 25, repeatDelay_ = 600;
    uint32_t repeatKey_ = 0;  // held and repeating; 0: none
    bool repeating_ = false;  // the key now delivered is a repeat
    uint32_t repeatAt_ = 0;   // the tick of its next repeat
};

}  // namespace host::wayland
