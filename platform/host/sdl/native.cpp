// Configure mode on a display: each of the platform's visible top-level
// windows (the configuration dialog, the change-password dialog, a message
// box, the help window) is a borderless window of the person's desktop at its
// place on the screen, and nothing else of the screen shows.  The platform
// still draws every pixel of them, frame and caption included, and owns
// their stacking, activation and focus; this keeps the desktop's windows in
// step: their place and size, which exist, and their order.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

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
            // A menu must not take the focus when it shows: the focus coming
            // to a window makes SDL press again every key still held (the
            // Alt of Alt+Space), and a lone Alt closes the menu.
            // So it is mapped through X itself, which moves no focus; SDL's
            // showing gives the new window the focus.
            Uint32 kind = t.menu ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
            view.window = SDL_CreateWindow(title_.c_str(), t.rect.left * scale_, t.rect.top * scale_, w, h,
                                           SDL_WINDOW_BORDERLESS | kind);
            if (!view.window) continue;
            if (t.menu) {
                SDL_SysWMinfo info;
                SDL_VERSION(&info.version);
                if (SDL_GetWindowWMInfo(view.window, &info) && info.subsystem == SDL_SYSWM_X11) {
                    XMapRaised(info.info.x11.display, info.info.x11.window);
                    XSync(info.info.x11.display, False);
                } else {
                    SDL_ShowWindow(view.window);
                }
            }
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
    // Raised through X itself: SDL's raise also moves the focus, and the
    // focus leaving a window makes SDL release every key held in it (the
    // Alt of Alt+Space would close the system menu it just opened).
    if (reorder)
        for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(it->window, &info) && info.subsystem == SDL_SYSWM_X11)
                XRaiseWindow(info.info.x11.display, info.info.x11.window);
            else
                SDL_RaiseWindow(it->window);
        }
    // The keyboard goes to the platform's active window (raising gives no
    // focus without a window manager, and a window manager gives it to the
    // last one raised, which may be a menu).
    uint32_t active = 0;
    for (const TopLevel& t : topFirst)
        if (t.active) active = t.id;
    if (active && (reorder || active != focused_)) {
        for (View& view : views_)
            if (view.id == active) SDL_SetWindowInputFocus(view.window);
    }
    focused_ = active;
    // What each window shows now: the platform drew it already.
    for (View& view : views_) PresentView(view, {view.rect});
}

}  // namespace host::sdl
