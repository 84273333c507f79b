// The wayland host's pieces that need no compositor: what of a window shows
// when others cover it, a free place for a window, the damage a buffer
// keeps, the outputs' union, and the compositor's keymap onto the platform's
// keys (a real German keymap).
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <vector>

#include "platform/host/wayland/wayland_driver.h"

namespace {

using host::Rect;
namespace wl = host::wayland;

bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every pixel of the grid: covered once by the pieces exactly where it lies
// in the rectangle and in no hole.
TEST(WaylandLayout, SubtractLeavesEachUncoveredPixelOnceAndNoCoveredOne) {
    struct Case {
        Rect r;
        std::vector<Rect> holes;
    } cases[] = {
        {{0, 0, 10, 10}, {}},
        {{0, 0, 10, 10}, {{0, 0, 10, 10}}},              // all covered
        {{0, 0, 10, 10}, {{-5, -5, 20, 20}}},            // a hole beyond every edge
        {{0, 0, 10, 10}, {{3, 3, 6, 6}}},                // a hole inside: four pieces
        {{0, 0, 10, 10}, {{3, 3, 6, 6}, {5, 5, 12, 8}}},  // overlapping holes
        {{2, 2, 12, 9}, {{0, 4, 20, 5}, {7, 0, 8, 20}}},  // a cross through it
        {{0, 0, 10, 10}, {{10, 0, 15, 10}, {0, 0, 0, 0}}},  // touching only, and empty
        {{5, 5, 5, 9}, {{0, 0, 3, 3}}},                  // an empty rectangle
    };
    for (const Case& c : cases) {
        std::vector<Rect> pieces = wl::Subtract(c.r, c.holes);
        for (int y = -6; y < 22; ++y)
            for (int x = -6; x < 22; ++x) {
                bool wanted = Inside(c.r, x, y);
                for (const Rect& h : c.holes) wanted = wanted && !Inside(h, x, y);
                int count = 0;
                for (const Rect& p : pieces) count += Inside(p, x, y);
                ASSERT_EQ(count, wanted ? 1 : 0) << "pixel " << x << "," << y << " of case " << (&c - cases);
            }
    }
}

TEST(WaylandLayout, TheScreenIsTheUnionOfTheOutputsWhereverTheyLie) {
    // Side by side of different heights, one left of and above the origin,
    // and an empty one (an output not described yet) left out.
    Rect u = wl::Union({{0, 0, 800, 600}, {800, 0, 1440, 480}, {-1024, -100, 0, 668}, {0, 0, 0, 0}});
    EXPECT_EQ(u.left, -1024);
    EXPECT_EQ(u.top, -100);
    EXPECT_EQ(u.right, 1440);
    EXPECT_EQ(u.bottom, 668);
    Rect none = wl::Union({});
    EXPECT_TRUE(wl::Empty(none));
}

TEST(WaylandLayout, DamageKeepsEveryChangeAndGrowsNoLongerThanItsLimit) {
    std::vector<Rect> damage;
    wl::AddDamage(damage, {10, 10, 20, 20});
    wl::AddDamage(damage, {12, 12, 18, 18});  // inside the first: nothing new
    wl::AddDamage(damage, {0, 0, 0, 5});      // empty
    ASSERT_EQ(damage.size(), 1u);
    // Many small bands, as a long run of steps owes a buffer.
    std::vector<Rect> added;
    for (int i = 0; i < 40; ++i) {
        Rect r{i * 7, i * 3, i * 7 + 5, i * 3 + 2};
        added.push_back(r);
        wl::AddDamage(damage, r);
    }
    EXPECT_LE(damage.size(), 17u);
    for (const Rect& r : added)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                bool covered = false;
                for (const Rect& d : damage) covered = covered || Inside(d, x, y);
                ASSERT_TRUE(covered) << x << "," << y;
            }
}

// A window put over another is given a place where it covers none, when
// the screen has one.
TEST(WaylandLayout, AFreePlaceCoversNothingTakenAndLiesOnTheScreen) {
    const Rect screen{0, 0, 800, 600};
    const Rect dialog{256, 188, 544, 411};
    struct Case {
        Rect window;
        std::vector<Rect> taken;
        bool found;
    } cases[] = {
        {{100, 100, 369, 255}, {}, true},                          // nothing taken: the corner
        {{265, 222, 534, 377}, {dialog}, true},                    // a dialog over its owner
        {{114, 219, 686, 380}, {dialog, {0, 0, 269, 155}}, true},  // a wide box beside both
        {{0, 0, 700, 500}, {dialog}, false},                       // no room left
        {{0, 0, 900, 100}, {}, false},                             // wider than the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        std::optional<Rect> place = wl::FreePlace(c.window, c.taken, screen);
        ASSERT_EQ(place.has_value(), c.found);
        if (!place) continue;
        EXPECT_EQ(place->right - place->left, c.window.right - c.window.left);
        EXPECT_EQ(place->bottom - place->top, c.window.bottom - c.window.top);
        EXPECT_TRUE(place->left >= 0 && place->top >= 0 && place->right <= 800 && place->bottom <= 600);
        for (const Rect& t : c.taken) EXPECT_TRUE(wl::Empty(wl::Intersect(*place, t)));
    }
}

class GermanKeymap : public testing::Test {
protected:
    void SetUp() override {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_rule_names names{"evdev", "pc105", "de", "", ""};
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap_, nullptr) << "no German keymap (xkb-data)";
        state_ = xkb_state_new(keymap_);
    }
    void TearDown() override {
        if (state_) xkb_state_unref(state_);
        if (keymap_) xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    uint32_t BaseSym(uint32_t evdev) const {
        const xkb_keysym_t* syms = nullptr;
        return xkb_keymap_key_get_syms_by_level(keymap_, evdev + 8, 0, 0, &syms) > 0 ? syms[0] : 0;
    }
    // What the key types with these modifiers held (evdev codes, pressed in turn).
    char32_t Typed(uint32_t evdev, std::vector<uint32_t> held = {}) {
        for (uint32_t h : held) xkb_state_update_key(state_, h + 8, XKB_KEY_DOWN);
        bool ctrl = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
        bool alt = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
        char32_t c = wl::TypedCharacter(xkb_state_key_get_utf32(state_, evdev + 8), ctrl, alt);
        for (uint32_t h : held) xkb_state_update_key(state_, h + 8, XKB_KEY_UP);
        return c;
    }
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

// Letters are the keymap's (the German Z and Y swap places), every other
// key is the key at its place, with the PC scan code of that place.
TEST_F(GermanKeymap, KeysAreTheLettersTheKeymapGivesAndTheScanCodesOfTheirPlace) {
    struct Case {
        uint32_t evdev;
        int vk;
        int scan;
        bool extended;
        bool known;
    } cases[] = {
        {KEY_Y, 'Z', 0x15, false, true},
        {KEY_Z, 'Y', 0x2C, false, true},
        {KEY_A, 'A', 0x1E, false, true},
        {KEY_1, '1', 0x02, false, true},
        {KEY_SEMICOLON, 0xBA, 0x27, false, true},  // the German Ö, at the US semicolon
        {KEY_ENTER, 0x0D, 0x1C, false, true},
        {KEY_KPENTER, 0x0D, 0x1C, true, true},
        {KEY_LEFT, 0x25, 0x4B, true, true},
        {KEY_DELETE, 0x2E, 0x53, true, true},
        {KEY_RIGHTALT, 0x12, 0x38, true, true},  // AltGr
        {KEY_F11, 0x7A, 0x57, false, true},
        {KEY_ESC, 0x1B, 0x01, false, true},
        {KEY_102ND, 0, 0x56, false, false},  // the German < key: no key of the table
    };
    for (const Case& c : cases) {
        wl::KeyMapping m = wl::MapKey(c.evdev, BaseSym(c.evdev));
        SCOPED_TRACE(c.evdev);
        EXPECT_EQ(m.vk, c.vk);
        EXPECT_EQ(m.scan, c.scan);
        EXPECT_EQ(m.extended, c.extended);
        EXPECT_EQ(m.known, c.known);
    }
}

TEST_F(GermanKeymap, WhatAKeyTypesComesFromTheKeymapWithItsModifiers) {
    EXPECT_EQ(Typed(KEY_Y), U'z');
    EXPECT_EQ(Typed(KEY_Y, {KEY_LEFTSHIFT}), U'Z');
    EXPECT_EQ(Typed(KEY_LEFTBRACE), U'\u00FC');                 // ü
    EXPECT_EQ(Typed(KEY_MINUS), U'\u00DF');                     // ß
    EXPECT_EQ(Typed(KEY_Q, {KEY_RIGHTALT}), U'@');              // AltGr+Q
    EXPECT_EQ(Typed(KEY_E, {KEY_RIGHTALT}), U'\u20AC');         // AltGr+E: the euro sign
    EXPECT_EQ(Typed(KEY_102ND, {KEY_LEFTSHIFT}), U'>');
    // Keys held with Ctrl or Alt are keys, and control characters none.
    EXPECT_EQ(Typed(KEY_A, {KEY_LEFTCTRL}), 0u);
    EXPECT_EQ(Typed(KEY_K, {KEY_LEFTALT}), 0u);
    EXPECT_EQ(Typed(KEY_ENTER), 0u);
    EXPECT_EQ(Typed(KEY_BACKSPACE), 0u);
    EXPECT_EQ(Typed(KEY_ESC), 0u);
}

}  // namespace
