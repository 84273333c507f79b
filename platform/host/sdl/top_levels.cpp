// Configure mode on a display: each of the platform's visible top-level
// windows (the configuration dialog, the change-password dialog, a message
// box, the help window) is a borderless window of the person's desktop at its
// place on the screen, and nothing else of the screen shows.  The platform
// still draws every pixel of them, frame and caption included, and owns
// their stacking, activation and focus; this keeps the desktop's windows in
// step: their place and size, which exist, and their order.
#include <algorithm>

#include "windows.h"
#include "x11/x11.h"

namespace host::sdl {

using TopLevel = Driver::TopLevel;
using View = SdlDriver::View;

bool TopLevelWindows::Open(const Settings& settings, std::string& error) {
    // Before SDL's video starts: SDL keeps the handler it finds and puts it
    // back when its video ends, when late errors of its own still arrive.
    x11::SurviveProtocolErrors();
    SDL_DisplayMode mode;
    if (!driver_.OpenVideo(settings, mode, error)) return false;
    // The desktop's monitors, for the dialogs to lie on one of them.
    if (settings.displayVariable == "DISPLAY") monitors_ = x11::ScreenMonitors();
    // The windows come as the platform shows its top-level ones (Arrange).
    if (!driver_.OpenFramebuffer(error)) return false;
    SDL_StartTextInput();
    return true;
}

void TopLevelWindows::Arrange(const std::vector<TopLevel>& topFirst) {
    // Windows that went away.  The focus of the desktop may have gone with
    // them: it comes back to the platform's active window.
    const bool refocus = Forget(topFirst);
    std::vector<View>& views = driver_.Views();
    std::vector<View> arranged;
    // A window made now is mapped above all others: where it is the
    // platform's top one too (a dialog, a menu opening), nothing else
    // needs raising, and raising them all would have a window manager
    // move the focus among them (SDL then presses again the keys still
    // held: the Alt of Alt+H, which closes the menu it opened).
    bool reorder = false;
    bool madeBelow = false;
    for (const TopLevel& t : topFirst) {
        auto found = std::find_if(views.begin(), views.end(), [&](const View& v) { return v.id == t.id; });
        View view;
        if (found == views.end()) {
            if (!Make(t, view)) continue;
            view.made = true;
            madeBelow = madeBelow || arranged.size() > size_t(std::count_if(arranged.begin(), arranged.end(),
                                                                            [](const View& v) { return v.made; }));
        } else {
            view = *found;
            Place(t, view);
        }
        // A window of the topmost band stays above other programs' windows
        // too: the window manager is asked to keep it there, and to stop.
        if (!t.menu && view.above != t.topmost) {
            SDL_SetWindowAlwaysOnTop(view.window, t.topmost ? SDL_TRUE : SDL_FALSE);
            view.above = t.topmost;
        }
        view.rect = t.rect;
        arranged.push_back(view);
    }
    // The order the platform has, top first, among the windows that were
    // there already.
    std::vector<uint32_t> before, after;
    for (const View& v : views) before.push_back(v.id);
    for (const View& v : arranged)
        if (!v.made) after.push_back(v.id);
    reorder = madeBelow || before != after;
    for (View& v : arranged) v.made = false;
    views = arranged;
    Restack(topFirst, reorder, refocus);
    // What each window shows now: the platform drew it already.
    for (View& view : views) driver_.PresentView(view, {view.rect});
}

bool TopLevelWindows::Forget(const std::vector<TopLevel>& topFirst) {
    std::vector<View>& views = driver_.Views();
    bool gone = false;
    for (auto it = views.begin(); it != views.end();) {
        bool kept = std::any_of(topFirst.begin(), topFirst.end(), [&](const TopLevel& t) { return t.id == it->id; });
        if (kept) {
            ++it;
            continue;
        }
        SDL_DestroyWindow(it->window);
        it = views.erase(it);
        gone = true;
    }
    return gone;
}

bool TopLevelWindows::Make(const TopLevel& t, View& view) {
    const int scale = driver_.Scale();
    int w = std::max(1, t.rect.right - t.rect.left) * scale;
    int h = std::max(1, t.rect.bottom - t.rect.top) * scale;
    // A menu must not take the focus when it shows: the focus coming to a
    // window makes SDL press again every key still held (the Alt of
    // Alt+Space), and a lone Alt closes the menu.  So it is mapped through
    // the window system itself, which moves no focus; SDL's showing gives
    // the new window the focus.
    Uint32 kind = t.menu ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    view.window = SDL_CreateWindow(driver_.Title().c_str(), t.rect.left * scale, t.rect.top * scale, w, h,
                                   SDL_WINDOW_BORDERLESS | kind);
    if (!view.window) return false;
    if (t.menu && !x11::MapRaised(x11::WindowOf(view.window))) SDL_ShowWindow(view.window);
    view.id = t.id;
    return true;
}

void TopLevelWindows::Place(const TopLevel& t, View& view) {
    const int scale = driver_.Scale();
    if (view.rect.left != t.rect.left || view.rect.top != t.rect.top)
        SDL_SetWindowPosition(view.window, t.rect.left * scale, t.rect.top * scale);
    if (view.rect.right - view.rect.left != t.rect.right - t.rect.left ||
        view.rect.bottom - view.rect.top != t.rect.bottom - t.rect.top)
        SDL_SetWindowSize(view.window, std::max(1, t.rect.right - t.rect.left) * scale,
                          std::max(1, t.rect.bottom - t.rect.top) * scale);
}

void TopLevelWindows::Restack(const std::vector<TopLevel>& topFirst, bool reorder, bool refocus) {
    std::vector<View>& views = driver_.Views();
    // The desktop learns the order by raising each from the bottom up, and
    // the top one takes the keyboard.  Raised through the window system
    // itself: SDL's raise also moves the focus, and the focus leaving a
    // window makes SDL release every key held in it (the Alt of Alt+Space
    // would close the system menu it just opened).
    if (reorder)
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (!x11::Raise(x11::WindowOf(it->window))) SDL_RaiseWindow(it->window);
    // The keyboard goes to the platform's active window (raising gives no
    // focus without a window manager, and a window manager gives it to the
    // last one raised, which may be a menu).
    uint32_t active = 0;
    for (const TopLevel& t : topFirst)
        if (t.active) active = t.id;
    if (active && (reorder || refocus || active != focused_)) {
        for (View& view : views)
            if (view.id == active) SDL_SetWindowInputFocus(view.window);
    }
    focused_ = active;
}

void TopLevelWindows::Warp(int x, int y) { SDL_WarpMouseGlobal(x * driver_.Scale(), y * driver_.Scale()); }

void TopLevelWindows::InitialPointer(int& x, int& y) {
    SDL_GetGlobalMouseState(&x, &y);
    x /= driver_.Scale();
    y /= driver_.Scale();
}

void TopLevelWindows::PointerElsewhere(int& x, int& y) const { SDL_GetGlobalMouseState(&x, &y); }

}  // namespace host::sdl
