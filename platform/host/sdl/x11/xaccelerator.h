// The X server composing the saver's square from pictures it keeps
// (host::Accelerator), on SDL's own connection to the window SDL shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "accelerator.h"
#include "x11.h"

struct _XGC;               // Xlib's GC
struct xcb_connection_t;   // the connection beneath Xlib's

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
                   const uint32_t* previous, const uint8_t* same) override;
    bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) override;
    bool Show(const Showing& showing, const Showing* previous) override;

    bool Broken() const { return broken_; }

private:
    XAccelerator(::_XDisplay* x11, unsigned long window);
    // A step's requests (Show) and a new sprite's, made on the connection
    // beneath Xlib's: its flush only writes, where Xlib's also reads the
    // connection for events (system calls that find nothing), and going
    // from one to the other costs a flush.  The clip origins and masks of
    // face_, key_ and uncover_ and the tile origin of tile_ are changed here
    // only, so that Xlib's cache of those values is never asked.
    //
    // A step's copies and clip origins are queued here (Queue) and written
    // onto the socket by Send, which takes it from xcb for as long as no one
    // else needs it (GiveBack, called by xcb, writes what is queued first):
    // a step is the one write.  Whatever goes through xcb or Xlib meanwhile
    // keeps its place after what was queued before it.
    void Copy(unsigned long from, ::_XGC* gc, int sx, int sy, int w, int h, int dx, int dy);
    void ClipOrigin(::_XGC* gc, int x, int y);
    template <typename Request>
    void Queue(const Request& request, const uint32_t* values, int count);
    void Send();
    static void GiveBack(void* closure);
    void ClipMask(::_XGC* gc, unsigned long mask);
    void Fill(::_XGC* gc, int tileX, int tileY, const std::vector<int16_t>& rects);
    // `rects` (Uncovered) made the clip of uncover_, sent once for as long as
    // they stay; false when one request cannot hold them.
    bool UncoverClip(const std::vector<int16_t>& rects);
    // Pixels of ours as an image of the window's depth, sent into `drawable`:
    // all of them, or only the rectangle (x, y, w, h) of them; straight
    // beneath Xlib when the server takes our pixels as they are.
    void Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch);
    void Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch, int x, int y, int w,
             int h);
    // Rows [top, bottom) of the masks in maskBits_ sent to their pixmaps.
    bool PutMasks(int top, int bottom);
    // The masks' bits of row y of `pixels` into maskBits_; true when they changed.
    bool MaskRow(const uint32_t* row, int y, uint32_t key);
    // A pixmap of this size and depth in `pixmap` (made anew when the size
    // changed: then true).
    bool Ready(unsigned long& pixmap, int& width, int& height, int w, int h, unsigned depth);
    bool Fail();
    // Where the background must be drawn when the sprite moves by (dx, dy)
    // over what it showed: its key pixels (and the pixels around it) where
    // it had its own pixels before.  Rectangles in the sprite's coordinates.
    const std::vector<int16_t>& Uncovered(int dx, int dy);
    // Of row y (sprite coordinates, -|dy| to the height + |dy|) the runs of
    // pixels to draw the background on, x and width each.
    void RowRuns(int y, int dx, int dy, std::vector<int16_t>& runs);

    ::_XDisplay* x11_;
    xcb_connection_t* xcb_;
    unsigned long window_;
    void* visual_ = nullptr;
    ::_XGC* plain_ = nullptr;  // copies as they are
    ::_XGC* face_ = nullptr;   // clipped to the sprite's own pixels
    ::_XGC* key_ = nullptr;    // clipped to the sprite's key pixels
    ::_XGC* uncover_ = nullptr;  // clipped to what a step uncovers (UncoverClip)
    ::_XGC* bits_ = nullptr;   // writes the masks
    ::_XGC* tile_ = nullptr;   // fills with the background
    unsigned long back_ = 0, sprite_ = 0, mask_ = 0, inverse_ = 0;
    int backW_ = 0, backH_ = 0, spriteW_ = 0, spriteH_ = 0, maskW_ = 0, maskH_ = 0, inverseW_ = 0, inverseH_ = 0;
    std::vector<uint8_t> maskBits_;  // the sprite's masks, a bit a pixel: its own pixels, then its key's
    int maskBytes_ = 0;              // a row of a mask
    uint32_t spriteKey_ = 0;         // the sprite's key
    std::vector<uint8_t> freshBits_;  // scratch: the masks of a sprite given
    std::vector<int16_t> uncovered_;  // Uncovered(): x, y, width, height, for the step below
    std::vector<int16_t> fills_;      // scratch: a step's rectangles of background, as uncovered_
    std::vector<uint32_t> rows_;      // scratch: the rows of a put, side by side
    size_t requestBytes_ = 0;         // the longest request the server takes
    size_t putBytes_ = 0;             // the pixels a put request may hold; 0: puts go through Xlib
    size_t bitmapPad_ = 0;            // the bytes a bitmap's row is padded to; 0: masks go through Xlib
    std::vector<uint8_t> padded_;     // scratch: mask rows as the server reads them
    std::vector<uint8_t> step_;      // the step's requests, queued (Queue)
    uint64_t stepRequests_ = 0;       // how many
    uint64_t sinceReply_ = 0;         // requests written since one the server answers
    bool ownsSocket_ = false;         // taken from xcb (Send) and not given back
    bool uncoveredKnown_ = false;
    bool uncoverSet_ = false;  // uncover_'s clip is uncovered_
    std::vector<std::vector<int16_t>> rowRuns_;  // RowRuns of each row, for runsDx_, runsDy_
    int runsDx_ = 0, runsDy_ = 0;
    bool runsKnown_ = false;
    std::vector<int> outlineRows_;       // mask rows changed since rowRuns_ was made
    std::vector<uint64_t> before_, now_;  // scratch of RowRuns
    Rect last_{};
    bool shown_ = false;
    bool lastWithSprite_ = false;  // the last showing was of this sprite
    bool broken_ = false;
};

}  // namespace host::sdl::x11
