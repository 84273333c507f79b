// The X server composing the saver's square from pictures it keeps
// (host::Accelerator), on SDL's own connection to the window SDL shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "accelerator.h"
#include "x11.h"

struct _XGC;  // Xlib's GC

namespace host::sdl::x11 {

// The X server composes squares of the window from pixmaps of
// ours (the background, the sprite and its mask, each sent once), so that
// the pixels of an animation step cross neither our memory nor the
// connection.  Made only for a window of the screen's size and format.
class XAccelerator final : public Accelerator {
public:
    // Null when the window or the server does not fit (then nothing is left).
    [[nodiscard]] static std::unique_ptr<XAccelerator> Open(const XWindow& window, int width, int height);
    ~XAccelerator() override;
    XAccelerator(const XAccelerator&) = delete;
    XAccelerator& operator=(const XAccelerator&) = delete;

    bool SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                   const uint32_t* previous) override;
    bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) override;
    bool Show(const Showing& showing, const Showing* previous) override;

    bool Broken() const { return broken_; }

private:
    XAccelerator(::_XDisplay* x11, unsigned long window) : x11_(x11), window_(window) {}
    // Pixels of ours as an image of the window's depth, sent into `drawable`:
    // all of them, or only the rectangle (x, y, w, h) of them.
    void Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch);
    void Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch, int x, int y, int w,
             int h);
    // Rows [top, bottom) of the masks in maskBits_ sent to their pixmaps.
    bool PutMasks(int top, int bottom);
    // The masks' bits of row y of `pixels` into maskBits_; true when they changed.
    bool MaskRow(const uint32_t* row, int y, uint32_t key);
    // A pixmap of this size and depth in `pixmap` (made anew when the size changed).
    void Ready(unsigned long& pixmap, int& width, int& height, int w, int h, unsigned depth);
    bool Fail();
    // Where the background must be drawn when the sprite moves by (dx, dy)
    // over what it showed: its key pixels (and the pixels around it) where
    // it had its own pixels before.  Rectangles in the sprite's coordinates.
    const std::vector<int16_t>& Uncovered(int dx, int dy);

    ::_XDisplay* x11_;
    unsigned long window_;
    void* visual_ = nullptr;
    ::_XGC* plain_ = nullptr;  // copies as they are
    ::_XGC* face_ = nullptr;   // clipped to the sprite's own pixels
    ::_XGC* key_ = nullptr;    // clipped to the sprite's key pixels
    ::_XGC* bits_ = nullptr;   // writes the masks
    ::_XGC* tile_ = nullptr;   // fills with the background
    unsigned long back_ = 0, sprite_ = 0, mask_ = 0, inverse_ = 0;
    int backW_ = 0, backH_ = 0, spriteW_ = 0, spriteH_ = 0, maskW_ = 0, maskH_ = 0, inverseW_ = 0, inverseH_ = 0;
    std::vector<uint8_t> maskBits_;  // the sprite's masks, a bit a pixel: its own pixels, then its key's
    int maskBytes_ = 0;              // a row of a mask
    uint32_t spriteKey_ = 0;         // the sprite's key
    std::vector<uint8_t> freshBits_;  // scratch: the masks of a sprite given
    std::vector<int16_t> uncovered_;  // Uncovered(): x, y, width, height, for the step below
    int uncoveredDx_ = 0, uncoveredDy_ = 0;
    bool uncoveredKnown_ = false;
    Rect last_{};
    bool shown_ = false;
    bool lastWithSprite_ = false;  // the last showing was of this sprite
    bool broken_ = false;
};

}  // namespace host::sdl::x11
