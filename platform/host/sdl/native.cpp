// Configure mode on a display: each of the platform's visible top-level
// windows (the configuration dialog, the change-password dialog, a message
// box, the help window) is a borderless window of the person's desktop at its
// place on the screen, and nothing else of the screen shows.  The platform
// still draws every pixel of them, frame and caption included, and owns
// their stacking, activation and focus; this keeps the desktop's windows in
// step: their place and size, which exist, and their order.
#include <algorithm>

#include "sdl_driver.h"

namespace host::sdl {

void SdlDriver::ArrangeTopLevels(const std::vector<TopLevel>& topFirst) {
    if (!native_) return;
    // Windows that went away.  The focus of the desktop went with them:
    // it comes back to the top one below.
    bool gone = false;
    for (auto it = views_.begin(); it != views_.end();) {
        bool kept = std::any_of(topFirst.begin(), topFirst.end(), [&](const TopLevel& t) { return t.id == it->id; });
        if (kept) {
            ++it;
            continue;
        }
        SDL_DestroyWindow(it->window);
        it = views_.erase(it);
        gone = true;
    }
    std::vector<View> arranged;
    bool reorder = gone;
    for (const TopLevel& t : topFirst) {
        int w = std::max(1, t.rect.right - t.rect.left) * scale_;
        int h = std::max(1, t.rect.bottom - t.rect.top) * scale_;
        auto found = std::find_if(views_.begin(), views_.end(), [&](const View& v) { return v.id == t.id; });
        View view;
        if (found == views_.end()) {
            view.window = SDL_CreateWindow(title_.c_str(), t.rect.left * scale_, t.rect.top * scale_, w, h,
                                           SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
            if (!view.window) continue;
            view.id = t.id;
            reorder = true;
        } else {
            view = *found;
            if (view.rect.left != t.rect.left || view.rect.top != t.rect.top)
                SDL_SetWindowPosition(view.window, t.rect.left * scale_, t.rect.top * scale_);
            if (view.rect.right - view.rect.left != t.rect.right - t.rect.left ||
                view.rect.bottom - view.rect.top != t.rect.bottom - t.rect.top)
                SDL_SetWindowSize(view.window, w, h);
        }
        view.rect = t.rect;
        arranged.push_back(view);
    }
    // The order the platform has, top first; the desktop learns it by
    // raising each from the bottom up, and the top one takes the keyboard.
    if (!reorder) {
        std::vector<uint32_t> before, after;
        for (const View& v : views_) before.push_back(v.id);
        for (const View& v : arranged) after.push_back(v.id);
        reorder = before != after;
    }
    views_ = arranged;
    if (reorder) {
        for (auto it = views_.rbegin(); it != views_.rend(); ++it) SDL_RaiseWindow(it->window);
        // Without a window manager raising gives no focus: ask for it.
        if (!views_.empty()) SDL_SetWindowInputFocus(views_.front().window);
    }
    // What each window shows now: the platform drew it already.
    for (View& view : views_) PresentView(view, {view.rect});
}

}  // namespace host::sdl
