// Saver mode's accelerator (host::Accelerator): the compositor composes the
// clock's square from a subsurface of ours, as an X server composes it from
// pixmaps.
//
// What each saver surface's buffers hold is the platform's memory, but in
// the last square shown: there the background (the picture given, at the
// offset of the square), with the sprite in a subsurface above whose buffer
// is the sprite with alpha 0 at its key colour and 255 elsewhere, so that the
// compositor's blend gives each pixel exactly.  A step moves the subsurface
// (its position is the surface's state, so the move and the surface's new
// pixels land in one commit) and draws into the surface's free buffer only
// what its buffer lacks: the crescent of background where the square went
// on to, and the strips it left, which the platform's memory then holds (the
// background there is written into it here too: the memory owes it, and
// writing the very pixels it owes changes nothing).  The sprite's buffer is
// replaced only when the face changes, once a second.
//
// Where that is not exact the sprite is drawn into a surface's own buffers
// (each step the square, as the present path draws it): on an output of
// another scale than 1, and everywhere while the square is cut by a window
// over it (the sprite would show beyond the square).  Once the driver
// presents across the last square the platform's memory holds it (it writes
// what it owes first) and may hold something else there by now (the
// password's prompt, the notice): the subsurfaces go, and the surfaces show
// the memory there again, so that the clock never shows over what came
// over it.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "wayland_driver.h"

namespace host::wayland {
namespace {

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Meets(const Rect& a, const Rect& b) { return !Empty(Intersect(a, b)); }

}  // namespace

// The compositor composes the clock where that costs less than the present
// path: where it composes with a GPU (it offers linux-dmabuf buffers, which
// a compositor that composes in software does not), the blend is the GPU's
// and the step's pixels need neither be copied here nor taken up there.  A
// compositor composing in software (sway's pixman renderer) blends the
// sprite over the square every step, which costs it more than the present
// path's copy costs us: there it is left to UHR_ACCELERATE=1.
Accelerator* WaylandDriver::ScreenAccelerator() {
    if (!saver_ || !opened_ || !subcompositor_) return nullptr;
    if (!composerTried_) {
        composerTried_ = true;
        const char* a = std::getenv("UHR_ACCELERATE");
        const bool on = a && std::strcmp(a, "1") == 0;
        const bool off = a && std::strcmp(a, "0") == 0;
        if (on || (!off && gpuComposes_)) composer_ = std::make_unique<Composer>(*this);
    }
    return composer_ && !composer_->Broken() ? composer_.get() : nullptr;
}

Composer::~Composer() {
    for (auto& b : spriteBuffers_) FreeSpriteBuffer(*b);
}

void Composer::FreeSpriteBuffer(SpriteBuffer& b) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.pixels) munmap(b.pixels, b.bytes);
    b.buffer = nullptr;
    b.pixels = nullptr;
}

void Composer::Released(void* data, wl_buffer*) { static_cast<SpriteBuffer*>(data)->busy = false; }

bool Composer::Fail() {
    // The surfaces show the memory from now on; what the platform writes
    // there it presents.
    std::vector<Rect> changed;
    Stop(changed);
    for (auto& v : d_.views_)
        for (const Rect& r : changed) AddDamage(v->owed, Intersect(r, v->rect));
    broken_ = true;
    return false;
}

bool Composer::SetBackground(const uint32_t* pixels, int width, int height, int pitch) {
    if (broken_ || width <= 0 || height <= 0 || pitch < width) return Fail();
    if (showing_ && !backReplaced_) {
        // The last square's strips are of the last background.
        oldBack_.swap(back_);
        oldBackW_ = backW_;
        backReplaced_ = true;
    }
    back_.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(back_.data() + size_t(y) * size_t(width), pixels + size_t(y) * size_t(pitch), size_t(width) * 4);
    backW_ = width;
    backH_ = height;
    return true;
}

bool Composer::SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key, const uint32_t*,
                         const uint8_t*) {
    if (broken_ || width <= 0 || height <= 0 || pitch < width) return Fail();
    key &= 0xFFFFFF;
    // A buffer the compositor does not hold, of this size: one of the last
    // two, or a new one.
    SpriteBuffer* into = nullptr;
    for (auto& b : spriteBuffers_)
        if (!b->busy && b.get() != spriteBuffer_ && b->width == width && b->height == height) into = b.get();
    if (!into) {
        // Those of another size go once the compositor gave them back.
        for (auto it = spriteBuffers_.begin(); it != spriteBuffers_.end();) {
            if (!(*it)->busy && it->get() != spriteBuffer_) {
                FreeSpriteBuffer(**it);
                it = spriteBuffers_.erase(it);
            } else {
                ++it;
            }
        }
        if (spriteBuffers_.size() >= 4) return Fail();
        auto b = std::make_unique<SpriteBuffer>();
        b->owner = this;
        b->width = width;
        b->height = height;
        b->bytes = size_t(width) * size_t(height) * 4;
        const int fd = SharedFile(b->bytes);
        if (fd < 0) return Fail();
        void* data = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            close(fd);
            return Fail();
        }
        b->pixels = static_cast<uint32_t*>(data);
        wl_shm_pool* pool = wl_shm_create_pool(d_.shm_, fd, int32_t(b->bytes));
        b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        static const wl_buffer_listener kListener = {Released};
        wl_buffer_add_listener(b->buffer, &kListener, b.get());
        into = b.get();
        spriteBuffers_.push_back(std::move(b));
    }
    sprite_.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = pixels + size_t(y) * size_t(pitch);
        uint32_t* mine = sprite_.data() + size_t(y) * size_t(width);
        uint32_t* out = into->pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x] & 0xFFFFFF;
            mine[x] = p;
            // Premultiplied: the key's pixels are nothing at all.
            out[x] = p == key ? 0u : 0xFF000000u | p;
        }
    }
    runs_.clear();
    rowRuns_.assign(1, 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = sprite_.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width;) {
            while (x < width && row[x] == key) ++x;
            const int first = x;
            while (x < width && row[x] != key) ++x;
            if (first < x) runs_.emplace_back(first, x);
        }
        rowRuns_.push_back(uint32_t(runs_.size()));
    }
    spriteW_ = width;
    spriteH_ = height;
    key_ = key;
    spriteBuffer_ = into;
    return true;
}

bool Composer::ReadySubsurface(View& v) {
    if (v.spriteSub) return true;
    v.spriteSurface = wl_compositor_create_surface(d_.compositor_);
    if (!v.spriteSurface) return false;
    // Input goes to the surface beneath, wherever the clock is.
    wl_region* none = wl_compositor_create_region(d_.compositor_);
    wl_surface_set_input_region(v.spriteSurface, none);
    wl_region_destroy(none);
    v.spriteSub = wl_subcompositor_get_subsurface(d_.subcompositor_, v.spriteSurface, v.surface);
    // Synchronised (as made): its buffer and place come with the surface's commit.
    v.spriteShown = nullptr;
    return v.spriteSub != nullptr;
}

void Composer::HideSprite(View& v) {
    if (!v.spriteShown) return;
    wl_surface_attach(v.spriteSurface, nullptr, 0, 0);
    wl_surface_commit(v.spriteSurface);
    v.spriteShown = nullptr;
    AddDamage(v.moved, Intersect(Rect{v.spriteX, v.spriteY, v.spriteX + shownW_, v.spriteY + shownH_}, v.rect));
}

void Composer::Stop(std::vector<Rect>& changed) {
    for (auto& v : d_.views_) {
        HideSprite(*v);
        v->composed = false;
    }
    if (showing_) changed.push_back(shown_.at);
    showing_ = false;
    backReplaced_ = false;
    oldBack_.clear();
}

void Composer::Presenting(std::vector<Rect>& changed) {
    if (!showing_) return;
    for (size_t i = 0, n = changed.size(); i < n; ++i)
        if (Meets(changed[i], shown_.at)) {
            Stop(changed);
            return;
        }
}

bool Composer::Row(const View& v, int y, int x0, int x1, uint32_t* out) const {
    const Rect& at = shown_.at;
    if (!showing_ || y < at.top || y >= at.bottom || x1 <= at.left || x0 >= at.right) return false;
    const uint32_t* memory = d_.pixels_.data() + size_t(y) * size_t(d_.width_);
    const uint32_t* back = back_.data() + size_t(y + shown_.by) * size_t(backW_) + shown_.bx;
    auto copy = [&](const uint32_t* from, int a, int b) {
        if (a < b) std::memcpy(out + (a - x0), from + a, size_t(b - a) * 4);
    };
    const int a = std::max(x0, at.left), b = std::min(x1, at.right);
    copy(memory, x0, a);
    copy(memory, b, x1);
    const int sy = y - shown_.oy;
    if (v.composed || sy < 0 || sy >= spriteH_) {
        copy(back, a, b);
        return true;
    }
    // The sprite's own pixels, the background between them.
    const uint32_t* sprite = sprite_.data() + size_t(sy) * size_t(spriteW_) - shown_.ox;
    int x = a;
    for (uint32_t i = rowRuns_[size_t(sy)]; i < rowRuns_[size_t(sy) + 1] && x < b; ++i) {
        const int first = std::max(x, runs_[i].first + shown_.ox), last = std::min(b, runs_[i].second + shown_.ox);
        if (first >= last) continue;
        copy(back, x, first);
        copy(sprite, first, last);
        x = last;
    }
    copy(back, x, b);
    return true;
}

bool Composer::Show(const Showing& s, const Showing*) {
    if (broken_ || back_.empty() || !spriteBuffer_) return Fail();
    const Rect screen{0, 0, d_.width_, d_.height_};
    const Rect at = Intersect(s.at, screen);
    if (!Empty(at) && (at.left + s.bx < 0 || at.top + s.by < 0 || at.right + s.bx > backW_ || at.bottom + s.by > backH_))
        return Fail();
    const Rect sprite{s.ox, s.oy, s.ox + spriteW_, s.oy + spriteH_};
    // What every surface draws anew: the last square's strips outside this
    // one.  The memory owes the background there but where the last sprite
    // lay (the platform wrote those pixels itself): it is written here.
    std::vector<Rect> strips;
    const bool had = showing_;
    // The buffers' background in the last square is this one's.
    const bool sameBack = had && !backReplaced_ && shown_.bx == s.bx && shown_.by == s.by;
    if (had) {
        const Showing& was = shown_;
        const std::vector<uint32_t>& back = backReplaced_ ? oldBack_ : back_;
        const int width = backReplaced_ ? oldBackW_ : backW_;
        const Rect lastSprite{was.ox, was.oy, was.ox + shownW_, was.oy + shownH_};
        strips = Subtract(was.at, {at});
        for (const Rect& strip : strips)
            for (const Rect& r : Subtract(strip, {lastSprite}))
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(d_.pixels_.data() + size_t(y) * size_t(d_.width_) + r.left,
                                back.data() + size_t(y + was.by) * size_t(width) + r.left + was.bx,
                                size_t(r.right - r.left) * 4);
        oldBack_.clear();
        backReplaced_ = false;
    }
    // The subsurface shows the sprite exactly when the square holds it whole.
    const bool whole = Contains(at, sprite);
    const Rect lastAt = shown_.at;
    shown_ = s;
    shown_.at = at;
    showing_ = !Empty(at);
    for (auto& view : d_.views_) {
        View& v = *view;
        if (!v.output || !v.configured || v.closed) continue;
        std::vector<Rect> owed = strips;
        const bool composed = showing_ && whole && v.scale == 1 && ReadySubsurface(v);
        if (composed) {
            // The background where the square is now, of which the buffers
            // hold all but the crescent it moved on to.
            if (sameBack && v.composed)
                for (const Rect& r : Subtract(at, {lastAt})) owed.push_back(r);
            else
                owed.push_back(at);
            const Rect on = Intersect(sprite, v.rect);
            if (!Empty(on) || v.spriteShown) {
                const int x = s.ox - v.rect.left, y = s.oy - v.rect.top;
                if (v.spriteShown) {
                    AddDamage(v.moved, Intersect(Rect{v.spriteX, v.spriteY, v.spriteX + shownW_,
                                                      v.spriteY + shownH_}, v.rect));
                }
                if (!v.spriteShown || x != v.spriteX - v.rect.left || y != v.spriteY - v.rect.top)
                    wl_subsurface_set_position(v.spriteSub, x, y);
                if (v.spriteShown != spriteBuffer_->buffer) {
                    wl_surface_attach(v.spriteSurface, spriteBuffer_->buffer, 0, 0);
                    wl_surface_damage_buffer(v.spriteSurface, 0, 0, spriteW_, spriteH_);
                    wl_surface_commit(v.spriteSurface);
                    v.spriteShown = spriteBuffer_->buffer;
                    spriteBuffer_->busy = true;
                }
                v.spriteX = s.ox;
                v.spriteY = s.oy;
                AddDamage(v.moved, on);
            }
        } else {
            // Drawn into the buffers, the sprite and all.
            HideSprite(v);
            if (v.composed) owed.push_back(lastAt);
            owed.push_back(at);
        }
        v.composed = composed;
        d_.PresentView(v, owed);
    }
    shownW_ = spriteW_;
    shownH_ = spriteH_;
    wl_display_flush(d_.display_);
    return true;
}

}  // namespace host::wayland
