// The X server composing the saver's square (host::Accelerator): the
// background and the sprite are pixmaps of ours on the server, the sprite's
// mask (its pixels that are not the key colour) and the mask's inverse are
// clip masks of two GCs, and each animation step is a few copies the server
// makes on its own: the background where the sprite has the key colour and
// around it, the sprite through its mask.  The step's pixels cross neither
// our memory nor the connection; the server writes the square once.
//
// The requests go on SDL's own connection to the window SDL shows, after
// and before SDL's own (its presents), so they keep their order; a step's
// and a sprite's go straight onto the connection beneath Xlib's, so that a
// step costs the one write.  An upload that makes pixmaps (the first, and
// one of another size) ends with a round trip that tells whether the server
// took it; errors caught then make the accelerator of no more use, and GDI
// writes the pixels itself again.  Drawing into pixmaps the server has made
// cannot fail, so the sprite of every second goes without one.
#include "xaccelerator.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// Last: Xlib defines names that other headers use.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace host::sdl::x11 {
namespace {

// The most pixel bytes copied aside for one put request.
constexpr size_t kAsideBytes = 256 * 1024;

// Requests of a step's sent at most between two that the server answers.
constexpr uint64_t kAnsweredEvery = 1 << 14;

// A round trip with errors caught: true when the server took every request
// sent so far.
bool Synced(Display* x11) {
    ErrorTrap trap;
    return trap.Synced(x11);
}

int HostByteOrder() {
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first ? LSBFirst : MSBFirst;
}

GC PlainGc(Display* x11, Drawable on) {
    XGCValues values;
    values.graphics_exposures = False;  // copies from pixmaps: no NoExpose events
    return XCreateGC(x11, on, GCGraphicsExposures, &values);
}

}  // namespace

std::unique_ptr<XAccelerator> XAccelerator::Open(const XWindow& on, int width, int height) {
    if (!on) return nullptr;
    Display* x11 = on.display;
    const unsigned long window = on.window;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x11, window, &a) || a.width != width || a.height != height || a.depth != 24 ||
        !a.visual || (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor) ||
        a.visual->red_mask != 0xFF0000 ||
        a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) {
        return nullptr;
    }
    // The pixels the window is sent are its own (SDL's presents send them
    // so), whatever its visual makes of them.
    std::unique_ptr<XAccelerator> accelerator(new XAccelerator(x11, window));
    accelerator->visual_ = a.visual;
    accelerator->plain_ = PlainGc(x11, window);
    accelerator->face_ = PlainGc(x11, window);
    accelerator->key_ = PlainGc(x11, window);
    accelerator->uncover_ = PlainGc(x11, window);
    if (!Synced(x11) || !accelerator->plain_ || !accelerator->face_ || !accelerator->key_ || !accelerator->uncover_)
        return nullptr;
    // Pixels go to the server as they are in our memory when it takes them
    // so: in our byte order, 32 bits a pixel of depth 24.
    xcb_connection_t* c = accelerator->xcb_;
    const xcb_setup_t* setup = xcb_get_setup(c);
    bool asOurs = setup->image_byte_order == (HostByteOrder() == LSBFirst ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                            : XCB_IMAGE_ORDER_MSB_FIRST);
    bool found = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth != 24) continue;
        found = true;
        asOurs = asOurs && f.data->bits_per_pixel == 32 && f.data->scanline_pad <= 32;
    }
    // A bitmap's rows: when the server reads their bits as ours (the first
    // pixel in the lowest bit of the first byte), only their padding differs.
    if (setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST &&
        (setup->bitmap_format_scanline_unit == 8 || setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) &&
        setup->bitmap_format_scanline_pad >= 8 && setup->bitmap_format_scanline_pad % 8 == 0)
        accelerator->bitmapPad_ = setup->bitmap_format_scanline_pad / 8;
    // The longest request the server takes.
    const size_t longest = size_t(xcb_get_maximum_request_length(c)) * 4;
    accelerator->requestBytes_ = longest;
    // Less its head; a few megabytes at most, so that one request never
    // holds the server up long.
    if (asOurs && found && longest > 64) accelerator->putBytes_ = std::min<size_t>(longest - 32, size_t(4) << 20);
    return accelerator;
}

XAccelerator::XAccelerator(Display* x11, unsigned long window)
    : x11_(x11), xcb_(XGetXCBConnection(x11)), window_(window) {}

template <typename Request>
void XAccelerator::Queue(const Request& request, const uint32_t* values, int count) {
    const size_t at = step_.size(), head = sizeof request, bytes = head + size_t(count) * 4;
    step_.resize(at + bytes);
    std::memcpy(step_.data() + at, &request, head);
    if (count > 0) std::memcpy(step_.data() + at + head, values, size_t(count) * 4);
    ++stepRequests_;
}

void XAccelerator::Copy(unsigned long from, GC gc, int sx, int sy, int w, int h, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    xcb_copy_area_request_t r = {};
    r.major_opcode = XCB_COPY_AREA;
    r.length = sizeof r / 4;
    r.src_drawable = xcb_drawable_t(from);
    r.dst_drawable = xcb_drawable_t(window_);
    r.gc = xcb_gcontext_t(XGContextFromGC(gc));
    r.src_x = int16_t(sx);
    r.src_y = int16_t(sy);
    r.dst_x = int16_t(dx);
    r.dst_y = int16_t(dy);
    r.width = uint16_t(w);
    r.height = uint16_t(h);
    Queue(r, nullptr, 0);
}

void XAccelerator::ClipOrigin(GC gc, int x, int y) {
    const uint32_t values[] = {uint32_t(x), uint32_t(y)};
    xcb_change_gc_request_t r = {};
    r.major_opcode = XCB_CHANGE_GC;
    r.length = sizeof r / 4 + 2;
    r.gc = xcb_gcontext_t(XGContextFromGC(gc));
    r.value_mask = XCB_GC_CLIP_ORIGIN_X | XCB_GC_CLIP_ORIGIN_Y;
    Queue(r, values, 2);
}

void XAccelerator::GiveBack(void* closure) {
    auto* self = static_cast<XAccelerator*>(closure);
    self->ownsSocket_ = false;
    // What this step has queued goes first, in its place among the requests.
    if (!self->step_.empty()) {
        iovec all = {self->step_.data(), self->step_.size()};
        xcb_writev(self->xcb_, &all, 1, self->stepRequests_);
        self->step_.clear();
        self->sinceReply_ += self->stepRequests_;
        self->stepRequests_ = 0;
    }
}

void XAccelerator::Send() {
    if (step_.empty()) {
        xcb_flush(xcb_);
        return;
    }
    // A request now and then that the server answers: xcb tells the
    // sequence numbers of what it reads apart by the last one it read, which
    // must not fall 65536 requests behind.
    if (sinceReply_ >= kAnsweredEvery) {
        xcb_discard_reply(xcb_, xcb_get_input_focus(xcb_).sequence);
        sinceReply_ = 0;
    }
    uint64_t sent = 0;
    if (!ownsSocket_ && !xcb_take_socket(xcb_, &XAccelerator::GiveBack, this, 0, &sent)) {
        // The connection is lost: Xlib says so at its next request.
        step_.clear();
        stepRequests_ = 0;
        return;
    }
    ownsSocket_ = true;
    // Straight onto the socket, which xcb keeps from blocking: one system
    // call, where xcb first polls for room to write.  What did not fit goes
    // through xcb, which waits for room and reads what comes meanwhile.
    const int fd = xcb_get_file_descriptor(xcb_);
    size_t done = 0;
    while (done < step_.size()) {
        const ssize_t n = send(fd, step_.data() + done, step_.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    iovec rest = {step_.data() + done, step_.size() - done};
    xcb_writev(xcb_, &rest, done < step_.size() ? 1 : 0, stepRequests_);
    sinceReply_ += stepRequests_;
    step_.clear();
    stepRequests_ = 0;
}

void XAccelerator::ClipMask(GC gc, unsigned long mask) {
    const uint32_t values[] = {uint32_t(mask)};
    xcb_change_gc(xcb_, xcb_gcontext_t(XGContextFromGC(gc)), XCB_GC_CLIP_MASK, values);
}

bool XAccelerator::UncoverClip(const std::vector<int16_t>& rects) {
    if (uncoverSet_) return true;
    // In one request, or not at all: the step then fills them one by one.
    const size_t n = rects.size() / 4;
    if (16 + 8 * n > requestBytes_) return false;
    xcb_set_clip_rectangles(xcb_, XCB_CLIP_ORDERING_UNSORTED, xcb_gcontext_t(XGContextFromGC(uncover_)), 0, 0,
                            uint32_t(n), reinterpret_cast<const xcb_rectangle_t*>(rects.data()));
    uncoverSet_ = true;
    return true;
}

void XAccelerator::Fill(GC gc, int tileX, int tileY, const std::vector<int16_t>& rects) {
    if (rects.empty()) return;
    const xcb_gcontext_t id = xcb_gcontext_t(XGContextFromGC(gc));
    const uint32_t origin[] = {uint32_t(tileX), uint32_t(tileY)};
    xcb_change_gc(xcb_, id, XCB_GC_TILE_STIPPLE_ORIGIN_X | XCB_GC_TILE_STIPPLE_ORIGIN_Y, origin);
    // A request holds at most this many, well inside the protocol's least
    // request length (256 KiB).
    constexpr size_t kPerRequest = 4096;
    const auto* all = reinterpret_cast<const xcb_rectangle_t*>(rects.data());
    const size_t n = rects.size() / 4;
    for (size_t i = 0; i < n; i += kPerRequest)
        xcb_poly_fill_rectangle(xcb_, xcb_drawable_t(window_), id, uint32_t(std::min(kPerRequest, n - i)), all + i);
}

XAccelerator::~XAccelerator() {
    // Any request of xcb's takes the socket back (GiveBack), and none may
    // call this one once it is gone.
    if (ownsSocket_) xcb_no_operation(xcb_);
    for (GC* gc : {&plain_, &face_, &key_, &uncover_, &bits_, &tile_})
        if (*gc) XFreeGC(x11_, *gc);
    for (Pixmap p : {back_, sprite_, mask_, inverse_})
        if (p) XFreePixmap(x11_, p);
    XFlush(x11_);
}

bool XAccelerator::Fail() {
    broken_ = true;
    return false;
}

bool XAccelerator::Ready(unsigned long& pixmap, int& width, int& height, int w, int h, unsigned depth) {
    if (pixmap && width == w && height == h) return false;
    if (pixmap) XFreePixmap(x11_, pixmap);
    pixmap = XCreatePixmap(x11_, window_, unsigned(w), unsigned(h), depth);
    width = w;
    height = h;
    return true;
}

void XAccelerator::Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch) {
    Put(drawable, pixels, width, height, pitch, 0, 0, width, height);
}

void XAccelerator::Put(unsigned long drawable, const uint32_t* pixels, int width, int height, int pitch, int x, int y,
                       int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (putBytes_ > 0) {
        // Straight beneath Xlib, whose put also reads the connection for
        // events: rows of w pixels, as many to a request as the server takes.
        // Rows that lie one after another in our memory go as they are (part
        // of them: the whole rows, which costs the server a copy of a few
        // more pixels once a second and us no copy at all); others are
        // copied aside a few at a time.
        if (pitch == width) {
            x = 0;
            w = width;
        }
        const size_t row = size_t(w) * 4;
        const size_t most = pitch == w ? putBytes_ : std::min<size_t>(putBytes_, kAsideBytes);
        const int perRequest = int(std::max<size_t>(1, most / row));
        const xcb_gcontext_t gc = xcb_gcontext_t(XGContextFromGC(plain_));
        for (int top = y; top < y + h; top += perRequest) {
            const int rows = std::min(perRequest, y + h - top);
            const uint32_t* first = pixels + size_t(top) * size_t(pitch) + size_t(x);
            const uint8_t* data = reinterpret_cast<const uint8_t*>(first);
            if (pitch != w && rows > 1) {
                rows_.resize(size_t(rows) * size_t(w));
                for (int r = 0; r < rows; ++r)
                    std::memcpy(rows_.data() + size_t(r) * size_t(w), first + size_t(r) * size_t(pitch), row);
                data = reinterpret_cast<const uint8_t*>(rows_.data());
            }
            xcb_put_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_drawable_t(drawable), gc, uint16_t(w), uint16_t(rows),
                          int16_t(x), int16_t(top), 0, 24, uint32_t(row * size_t(rows)), data);
        }
        (void)height;
        return;
    }
    // Xlib only reads the pixels (and converts them when the server's byte
    // order is another).
    XImage* image = XCreateImage(x11_, static_cast<Visual*>(visual_), 24, ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(pixels)), unsigned(width),
                                 unsigned(height), 32, pitch * 4);
    if (!image) {
        broken_ = true;
        return;
    }
    image->byte_order = HostByteOrder();
    XPutImage(x11_, drawable, plain_, image, x, y, x, y, unsigned(w), unsigned(h));
    image->data = nullptr;
    XDestroyImage(image);
}

bool XAccelerator::SetBackground(const uint32_t* pixels, int width, int height, int pitch) {
    if (broken_ || width <= 0 || height <= 0) return Fail();
    Ready(back_, backW_, backH_, width, height, 24);
    Put(back_, pixels, width, height, pitch);
    if (!tile_) {
        XGCValues values;
        values.fill_style = FillTiled;
        values.graphics_exposures = False;
        tile_ = XCreateGC(x11_, window_, GCFillStyle | GCGraphicsExposures, &values);
    }
    XSetTile(x11_, tile_, back_);
    XFlushGC(x11_, tile_);  // sent now: a step's requests go beneath Xlib (Copy)
    lastWithSprite_ = false;
    return !broken_ && Synced(x11_) ? true : Fail();
}

namespace {

// Rows a band of changes may skip and still be sent as one: a request
// costs more than a few rows of pixels.
constexpr int kBandGap = 8;

// The masks' bytes of one row of `width` pixels: a bit a pixel, the first
// pixel in the lowest bit; `own` where the pixel is not the key, `keyed`
// where it is.
void MaskBits(const uint32_t* row, int width, uint32_t key, uint8_t* own, uint8_t* keyed) {
    for (int x0 = 0, b = 0; x0 < width; x0 += 8, ++b) {
        const int n = std::min(8, width - x0);
        unsigned bits = 0;
        for (int i = 0; i < n; ++i) bits |= unsigned((row[x0 + i] & 0xFFFFFFu) != key) << i;
        own[b] = uint8_t(bits);
        keyed[b] = uint8_t(~bits & ((1u << n) - 1));
    }
}

// Rows gathered into bands [top, bottom) joined across gaps of kBandGap,
// each with the columns [left, right) its rows change; `send` takes each.
struct Bands {
    int top = -1, bottom = 0, left = 0, right = 0;
    template <typename Send>
    void Add(int y, int l, int r, Send&& send) {
        if (top >= 0 && y - bottom <= kBandGap) {
            bottom = y + 1;
            left = std::min(left, l);
            right = std::max(right, r);
            return;
        }
        Flush(send);
        top = y, bottom = y + 1, left = l, right = r;
    }
    template <typename Send>
    void Flush(Send&& send) {
        if (top >= 0) send(top, bottom, left, right);
        top = -1;
    }
};

}  // namespace

bool XAccelerator::MaskRow(const uint32_t* row, int y, uint32_t key) {
    const size_t bytes = size_t(maskBytes_);
    uint8_t* own = maskBits_.data() + size_t(y) * bytes;
    uint8_t* keyed = maskBits_.data() + size_t(maskH_ + y) * bytes;
    // The row's bits made aside (freshBits_ is not in use while a sprite is
    // sent as what changed), then compared with the kept ones.
    if (freshBits_.size() < 2 * bytes) freshBits_.resize(2 * bytes);
    uint8_t* fresh = freshBits_.data();
    MaskBits(row, maskW_, key, fresh, fresh + bytes);
    if (std::memcmp(own, fresh, bytes) == 0) return false;
    std::memcpy(own, fresh, bytes);
    std::memcpy(keyed, fresh + bytes, bytes);
    return true;
}

bool XAccelerator::PutMasks(int top, int bottom) {
    uint8_t* own = maskBits_.data();
    uint8_t* keyed = own + size_t(maskBytes_) * size_t(maskH_);
    if (bitmapPad_ > 0 && putBytes_ > 0) {
        // Straight beneath Xlib, as Put: each row padded as the server
        // reads a bitmap's rows, the first pixel in the lowest bit as ours.
        const size_t row = (size_t(maskBytes_) + bitmapPad_ - 1) / bitmapPad_ * bitmapPad_;
        const int perRequest = int(std::max<size_t>(1, putBytes_ / row));
        const xcb_gcontext_t gc = xcb_gcontext_t(XGContextFromGC(bits_));
        for (auto [drawable, data] : {std::pair{mask_, own}, std::pair{inverse_, keyed}}) {
            for (int first = top; first < bottom; first += perRequest) {
                const int rows = std::min(perRequest, bottom - first);
                padded_.assign(row * size_t(rows), 0);
                for (int r = 0; r < rows; ++r)
                    std::memcpy(padded_.data() + size_t(r) * row, data + size_t(first + r) * size_t(maskBytes_),
                                size_t(maskBytes_));
                xcb_put_image(xcb_, XCB_IMAGE_FORMAT_XY_BITMAP, xcb_drawable_t(drawable), gc, uint16_t(maskW_),
                              uint16_t(rows), 0, int16_t(first), 0, 1, uint32_t(padded_.size()), padded_.data());
            }
        }
        return true;
    }
    for (auto [drawable, data] : {std::pair{mask_, own}, std::pair{inverse_, keyed}}) {
        XImage* image = XCreateImage(x11_, static_cast<Visual*>(visual_), 1, XYBitmap, 0, reinterpret_cast<char*>(data),
                                     unsigned(maskW_), unsigned(maskH_), 8, maskBytes_);
        if (!image) return false;
        image->byte_order = LSBFirst;
        image->bitmap_bit_order = LSBFirst;
        XPutImage(x11_, drawable, bits_, image, 0, top, 0, top, unsigned(maskW_), unsigned(bottom - top));
        image->data = nullptr;
        XDestroyImage(image);
    }
    return true;
}

bool XAccelerator::SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                             const uint32_t* previous, const uint8_t* same) {
    if (broken_ || width <= 0 || height <= 0) return Fail();
    const int bytes = (width + 7) / 8;
    const bool sameSize = mask_ && maskW_ == width && maskH_ == height && maskBytes_ == bytes &&
                          maskBits_.size() == size_t(bytes) * size_t(height) * 2;
    // The server holds `previous` when the last sprite was of this size and key.
    if (!sameSize || !sprite_ || spriteW_ != width || spriteH_ != height || spriteKey_ != key) previous = nullptr;
    // Drawing into pixmaps the server has made already cannot fail: only
    // new ones are worth a round trip.
    bool made = Ready(sprite_, spriteW_, spriteH_, width, height, 24);
    made = Ready(mask_, maskW_, maskH_, width, height, 1) || made;
    made = Ready(inverse_, inverseW_, inverseH_, width, height, 1) || made;
    if (!bits_) {
        made = true;
        XGCValues values;
        values.foreground = 1;
        values.background = 0;
        values.graphics_exposures = False;
        bits_ = XCreateGC(x11_, mask_, GCForeground | GCBackground | GCGraphicsExposures, &values);
    }
    spriteKey_ = key;
    bool outline = false;  // the masks changed
    if (previous) {
        // Only the rows that differ from the last sprite, in bands, and of
        // the masks only the rows whose bits changed.
        Bands sprite, masks;
        auto putSprite = [&](int top, int bottom, int left, int right) {
            Put(sprite_, pixels, width, height, pitch, left, top, right - left, bottom - top);
        };
        bool masksPut = true;
        auto putMasks = [&](int top, int bottom, int, int) { masksPut = PutMasks(top, bottom) && masksPut; };
        for (int y = 0; y < height; ++y) {
            if (same && same[y]) continue;
            const uint32_t* row = pixels + size_t(y) * size_t(pitch);
            const uint32_t* was = previous + size_t(y) * size_t(pitch);
            if (std::memcmp(row, was, size_t(width) * 4) == 0) continue;
            int left = 0, right = width;
            while (row[left] == was[left]) ++left;
            while (row[right - 1] == was[right - 1]) --right;
            sprite.Add(y, left, right, putSprite);
            if (MaskRow(row, y, key)) {
                masks.Add(y, 0, width, putMasks);
                outline = true;
                outlineRows_.push_back(y);
            }
        }
        sprite.Flush(putSprite);
        masks.Flush(putMasks);
        if (!masksPut) return Fail();
    } else {
        Put(sprite_, pixels, width, height, pitch);
        freshBits_.assign(size_t(bytes) * size_t(height) * 2, 0);
        for (int y = 0; y < height; ++y)
            MaskBits(pixels + size_t(y) * size_t(pitch), width, key, freshBits_.data() + size_t(y) * size_t(bytes),
                     freshBits_.data() + size_t(height + y) * size_t(bytes));
        // A new face of the same outline (its hands and pattern changed, its
        // key pixels not): the masks stay.
        if (!sameSize || freshBits_ != maskBits_) {
            maskBits_.swap(freshBits_);
            maskBytes_ = bytes;
            if (!PutMasks(0, height)) return Fail();
            outline = true;
            runsKnown_ = false;
        }
    }
    if (outline) {
        // Their clip regions and what a step uncovers are made anew, and so
        // is what the screen shows of the last showing's outline.  The
        // server makes a clip mask its region when it is set: set again.
        uncoveredKnown_ = false;
        lastWithSprite_ = false;
        ClipMask(face_, mask_);
        ClipMask(key_, inverse_);
    }
    if (broken_) return Fail();
    return !made || Synced(x11_) ? true : Fail();
}

namespace {

// Bits [from, from + n) of `row` (a bit a pixel, the first pixel in the
// lowest bit of the first byte; the row's bytes end at `end`) ORed into
// `out` from bit `at` on.
void PlaceBits(const uint8_t* row, const uint8_t* end, int from, int n, uint64_t* out, int at) {
    for (int i = 0; i < n;) {
        const int src = from + i, dst = at + i;
        // Eight bytes of the source at once (fewer at its end): up to 56
        // bits from any bit of the first.
        const uint8_t* p = row + (src >> 3);
        const std::ptrdiff_t have = std::min<std::ptrdiff_t>(8, end - p);
        uint64_t bits = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (have == 8) {
            std::memcpy(&bits, p, 8);  // the first byte lowest, as the loop below makes it
        } else
#endif
        {
            for (std::ptrdiff_t k = 0; k < have; ++k) bits |= uint64_t(p[k]) << (8 * k);
        }
        const int take = std::min({n - i, 56, 64 - (dst & 63)});
        bits = (bits >> (src & 7)) & ((uint64_t(1) << take) - 1);
        out[dst >> 6] |= bits << (dst & 63);
        i += take;
    }
}

// The next bit at or after `x` that is `set` in a & b, within `bits` (which
// the words cover, with a word of zeros in a beyond); `bits` when none.
int NextBit(const uint64_t* a, const uint64_t* b, int x, int bits, bool set) {
    if (x >= bits) return bits;
    int i = x >> 6;
    uint64_t word = a[i] & b[i];
    if (!set) word = ~word;
    word &= ~uint64_t(0) << (x & 63);
    while (!word) {
        if (++i * 64 >= bits) return bits;
        word = a[i] & b[i];
        if (!set) word = ~word;
    }
    return std::min(bits, i * 64 + __builtin_ctzll(word));
}

}  // namespace

void XAccelerator::RowRuns(int y, int dx, int dy, std::vector<int16_t>& runs) {
    runs.clear();
    const int w = spriteW_, h = spriteH_, px = std::abs(dx);
    const int oy = y + dy;
    if (oy < 0 || oy >= h) return;
    const uint8_t* own = maskBits_.data();
    const uint8_t* keyed = own + size_t(maskBytes_) * size_t(h);
    // Columns -px to w + px as bits from 0: where the sprite placed now is
    // key or absent and placed before (at q + d) had its own pixel.
    const int bits = w + 2 * px, words = bits / 64 + 2;
    before_.assign(size_t(words), 0);
    now_.assign(size_t(words), 0);
    // Placed before: column x holds the old pixel x + dx.
    const int first = std::max(0, -px + dx), last = std::min(w, w + px + dx);  // old columns seen
    if (first < last) {
        const uint8_t* row = own + size_t(oy) * size_t(maskBytes_);
        PlaceBits(row, row + maskBytes_, first, last - first, before_.data(), first - dx + px);
    }
    // Placed now: key, or outside the sprite.
    if (y < 0 || y >= h) {
        std::fill(now_.begin(), now_.end(), ~uint64_t(0));
    } else {
        const uint8_t* row = keyed + size_t(y) * size_t(maskBytes_);
        PlaceBits(row, row + maskBytes_, 0, w, now_.data(), px);
        for (int x = 0; x < px; ++x) {
            now_[size_t(x >> 6)] |= uint64_t(1) << (x & 63);
            now_[size_t((x + w + px) >> 6)] |= uint64_t(1) << ((x + w + px) & 63);
        }
    }
    // The runs of both, from bit 0 to bits (the words beyond are 0).
    for (int x = NextBit(before_.data(), now_.data(), 0, bits, true); x < bits;) {
        const int end = NextBit(before_.data(), now_.data(), x + 1, bits, false);
        runs.insert(runs.end(), {int16_t(x - px), int16_t(end - x)});
        x = NextBit(before_.data(), now_.data(), end, bits, true);
    }
}

const std::vector<int16_t>& XAccelerator::Uncovered(int dx, int dy) {
    const int h = spriteH_, py = std::abs(dy);
    const size_t rows = size_t(h + 2 * py);
    const bool same = runsKnown_ && runsDx_ == dx && runsDy_ == dy && rowRuns_.size() == rows;
    if (same && uncoveredKnown_) return uncovered_;
    // Each row's runs, row by row (q = p - new origin): all of them for a
    // new way of moving or a new sprite, else only those whose mask rows
    // changed (the face's outline moves with the seconds ring in a few rows).
    if (!same) {
        rowRuns_.assign(rows, {});
        for (int y = -py; y < h + py; ++y) RowRuns(y, dx, dy, rowRuns_[size_t(y + py)]);
    } else {
        for (int r : outlineRows_)
            for (int y : {r, r - dy})  // placed now at row r, placed before at row r
                if (y >= -py && y < h + py) RowRuns(y, dx, dy, rowRuns_[size_t(y + py)]);
    }
    outlineRows_.clear();
    runsKnown_ = true;
    runsDx_ = dx;
    runsDy_ = dy;
    // A run like one of the row above makes that one's rectangle taller.
    // The row above's rectangles lie in the order of their runs, as these
    // do: passed in step.
    uncovered_.clear();
    std::vector<size_t> open, next;  // rectangles ending on the row above, this row
    for (int y = -py; y < h + py; ++y) {
        next.clear();
        const std::vector<int16_t>& runs = rowRuns_[size_t(y + py)];
        size_t above = 0;
        for (size_t i = 0; i < runs.size(); i += 2) {
            const int run = runs[i], width = runs[i + 1];
            while (above < open.size() && uncovered_[open[above]] < run) ++above;
            size_t found = uncovered_.size();
            if (above < open.size() && uncovered_[open[above]] == run && uncovered_[open[above] + 2] == width)
                found = open[above];
            if (found < uncovered_.size()) {
                ++uncovered_[found + 3];
            } else {
                found = uncovered_.size();
                uncovered_.insert(uncovered_.end(), {int16_t(run), int16_t(y), int16_t(width), 1});
            }
            next.push_back(found);
        }
        open.swap(next);
    }
    uncoveredKnown_ = true;
    uncoverSet_ = false;
    return uncovered_;
}

bool XAccelerator::Show(const Showing& s, const Showing* previous) {
    if (broken_ || !back_ || !sprite_) return Fail();
    const Rect& a = s.at;
    if (a.left >= a.right || a.top >= a.bottom) return true;
    const int dx = previous ? s.ox - previous->ox : 0, dy = previous ? s.oy - previous->oy : 0;
    // The sprite's pixels on the screen, cut to the square.
    const Rect f{std::max(a.left, s.ox), std::max(a.top, s.oy), std::min(a.right, s.ox + spriteW_),
                 std::min(a.bottom, s.oy + spriteH_)};
    auto back = [&](GC gc, int l, int t, int r, int b) {
        if (l < r && t < b) Copy(back_, gc, l + s.bx, t + s.by, r - l, b - t, l, t);
    };
    // The background on the square outside `inner` (which lies inside it).
    auto backAround = [&](const Rect& inner) {
        back(plain_, a.left, a.top, a.right, inner.top);
        back(plain_, a.left, inner.bottom, a.right, a.bottom);
        back(plain_, a.left, inner.top, inner.left, inner.bottom);
        back(plain_, inner.right, inner.top, a.right, inner.bottom);
    };
    auto face = [&] {
        ClipOrigin(face_, s.ox, s.oy);
        Copy(sprite_, face_, f.left - s.ox, f.top - s.oy, f.right - f.left, f.bottom - f.top, f.left, f.top);
    };
    if (previous && lastWithSprite_ && shown_ && previous->at.left == last_.left && previous->at.top == last_.top &&
        previous->at.right == last_.right && previous->at.bottom == last_.bottom && previous->bx == s.bx &&
        previous->by == s.by && std::abs(dx) <= 64 && std::abs(dy) <= 64) {
        // Over the last showing: the background only where the sprite was
        // and is no more, and outside the last square.
        const Rect both{std::max(a.left, last_.left), std::max(a.top, last_.top), std::min(a.right, last_.right),
                        std::min(a.bottom, last_.bottom)};
        if (both.left >= both.right || both.top >= both.bottom) {
            back(plain_, a.left, a.top, a.right, a.bottom);
        } else {
            // A new clip goes through xcb, ahead of the step's own requests.
            const std::vector<int16_t>& uncovered = Uncovered(dx, dy);
            const bool clipped = UncoverClip(uncovered);
            backAround(both);
            if (clipped) {
                // The rectangles are the clip of uncover_, placed with the
                // sprite: one copy of the squares' common part.
                ClipOrigin(uncover_, s.ox, s.oy);
                back(uncover_, both.left, both.top, both.right, both.bottom);
            } else {
                fills_.clear();
                for (size_t i = 0; i < uncovered.size(); i += 4) {
                    const int l = std::max(int(both.left), s.ox + uncovered[i]);
                    const int t = std::max(int(both.top), s.oy + uncovered[i + 1]);
                    const int r = std::min(int(both.right), s.ox + uncovered[i] + uncovered[i + 2]);
                    const int b = std::min(int(both.bottom), s.oy + uncovered[i + 1] + uncovered[i + 3]);
                    if (l < r && t < b)
                        fills_.insert(fills_.end(), {int16_t(l), int16_t(t), int16_t(r - l), int16_t(b - t)});
                }
                Fill(tile_, -s.bx, -s.by, fills_);
            }
        }
        if (f.left < f.right && f.top < f.bottom) face();
        Send();
        last_ = a;
        return true;
    }
    // Anew: the background around the sprite and under its key pixels,
    // then the sprite.
    if (f.left >= f.right || f.top >= f.bottom) {
        back(plain_, a.left, a.top, a.right, a.bottom);
    } else {
        backAround(f);
        ClipOrigin(key_, s.ox, s.oy);
        back(key_, f.left, f.top, f.right, f.bottom);
        face();
    }
    Send();
    last_ = a;
    shown_ = true;
    lastWithSprite_ = true;
    return true;
}

}  // namespace host::sdl::x11
