// The sdl driver's input: SDL's keyboard, mouse and window events become the
// host's events, queued in the order they came.
#include <poll.h>

#include <algorithm>

#include "clock.h"
#include "sdl_driver.h"
#include "signals.h"
#include "utf8.h"
#include "windows.h"
#include "x11/x11.h"

namespace host::sdl {
namespace {

bool ButtonOf(Uint8 sdlButton, Button* button) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: *button = Button::Left; return true;
    case SDL_BUTTON_RIGHT: *button = Button::Right; return true;
    case SDL_BUTTON_MIDDLE: *button = Button::Middle; return true;
    default: return false;
    }
}

// Modifiers never type: text behind one is a later key's.
bool IsModifier(const KeyInfo* key) {
    if (!key) return false;
    switch (key->vk) {
    case 0x10: case 0x11: case 0x12: case 0x14: return true;  // Shift, Ctrl, Alt, Caps Lock
    default: return false;
    }
}

// The text event that is next in SDL's queue, taken; empty when the next
// event is anything else.
std::u32string TakeAdjacentText() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
        return {};
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return DecodeUtf8(next.text.text);
}

}  // namespace

void SdlDriver::PushTyped(char32_t c) {
    Event down;
    down.kind = EventKind::KeyDown;
    down.ch = c;
    Event up;
    up.kind = EventKind::KeyUp;
    Push(down);
    Push(up);
}

bool SdlDriver::WaitEvent(std::optional<uint32_t> deadline, Event& event) {
    // The program waits: the time to finish opening the window.
    windows_->Ready(true);
    for (;;) {
        windows_->Watch(true);
        EndFirst();
        if (TakePending(event)) return true;
        if (windows_->FocusLeft()) {
            Event lost;
            lost.kind = EventKind::AppDeactivated;
            Push(lost);
            continue;
        }
        int timeout = -1;
        if (deadline) {
            int32_t left = int32_t(*deadline - Ticks());
            if (left <= 0) return PollEvent(event);
            timeout = left;
        }
        // What the way of showing watches besides SDL's events (a foreign
        // window's exposures and size, a lost grab) is looked at soon.
        const int most = windows_->WaitAtMost();
        if (most >= 0 && (timeout < 0 || timeout > most)) timeout = most;
        SDL_Event e;
        if (!WaitSdlEvent(e, timeout)) {
            if (deadline && int32_t(*deadline - Ticks()) <= 0) return false;
            continue;
        }
        Translate(e);
    }
}

void SdlDriver::EndFirst() {
    // An ending signal goes before all input still queued: a flood of
    // events (another client's, say) must not hold it up.
    Event end;
    if (TakeEndRequest(end)) pending_.push_front(end);
}

bool SdlDriver::PollEvent(Event& event) {
    if (!windows_->Ready(false)) {
        // No window yet, so no input; only an ending signal.
        if (TakePending(event)) return true;
        return TakeEndRequest(event);
    }
    windows_->Watch(false);
    EndFirst();
    SDL_Event e;
    while (!TakePending(event)) {
        if (!NextSdlEvent(e)) return false;
        Translate(e);
    }
    return true;
}

void SdlDriver::Pump() {
    SDL_PumpEvents();
    x11::GiveBackQueue(sdlDisplay_);
    lastPump_ = lastLook_ = Ticks();
    pumped_ = true;
}

bool SdlDriver::PumpDue(bool readable) {
    // Read with a reply (ours or SDL's) and held by Xlib or xcb, where the
    // descriptor no longer shows it.
    DisplayFd();
    if (x11::MayHoldEvents(sdlDisplay_)) return true;
    // At a pump SDL also does what it does on its own (keeps the display's
    // blanking off, hears an input method): never long without one.
    return readable || !pumped_ || int32_t(Ticks() - lastPump_) >= kPumpAtLeastEvery;
}

bool SdlDriver::WaitSdlEvent(SDL_Event& e, int timeout) {
    int fd = DisplayFd();
    if (fd < 0) {
        // SDL counts the timeout on a clock of its own, each in whole
        // milliseconds: one more, so that a single wait reaches ours.
        const bool got = (timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout + 1)) != 0;
        lastPump_ = lastLook_ = Ticks();
        pumped_ = true;
        return got;
    }
    // On X11 the connection is read only when it has something: a wait
    // with nothing to read is the one poll (SDL's own wait reads it several
    // times a wait, each a system call that finds nothing).  What SDL and
    // Xlib hold already comes first; else the connection, an ending signal
    // or the way of showing's own connection wakes the wait.
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    if (PumpDue(false)) {
        Pump();
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    }
    const bool readable = Look(timeout);
    if (PumpDue(readable)) Pump();
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

bool SdlDriver::Look(int timeout) {
    pollfd watch[3] = {{DisplayFd(), POLLIN, 0}, {EndSignalFd(), POLLIN, 0}, {windows_->WatchFd(), POLLIN, 0}};
    // Once a signal came it is taken below (the pipe stays readable).
    if (EndRequested()) watch[1].fd = -1;  // poll passes over a negative one
    poll(watch, 3, timeout);
    lastLook_ = Ticks();
    if (watch[2].revents) watchReadable_ = true;
    Event end;
    if (TakeEndRequest(end)) Push(end);
    return watch[0].revents != 0;
}

int SdlDriver::DisplayFd() {
    if (displayFd_ == kFdUnknown && !views_.empty()) {
        const x11::XWindow x = x11::WindowOf(views_.front().window);
        displayFd_ = x11::ConnectionFd(x);
        sdlDisplay_ = x.display;
    }
    return displayFd_ == kFdUnknown ? -1 : displayFd_;
}

bool SdlDriver::NextSdlEvent(SDL_Event& e) {
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    // The program asks several times a step, and every wait looked at the
    // connection last thing: it is looked at again (a poll, no read) once
    // kLookEvery ms have passed, and read when it has something.  Where
    // SDL's connection is not known, it is read at most once a millisecond.
    const uint32_t now = Ticks();
    bool readable = false;
    if (DisplayFd() < 0) {
        readable = !pumped_ || now != lastPump_;
    } else if (int32_t(now - lastLook_) >= kLookEvery) {
        readable = Look(0);
    }
    if (!PumpDue(readable)) return false;
    Pump();
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

bool SdlDriver::TakePending(Event& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

void SdlDriver::MoveTo(int x, int y) {
    if (x == lastX_ && y == lastY_) return;
    lastX_ = x;
    lastY_ = y;
    Event m;
    m.kind = EventKind::MouseMove;
    m.x = x;
    m.y = y;
    Push(m);
}

void SdlDriver::Translate(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        // Only our signal watch sends it (driver.cpp).
        Event end;
        if (TakeEndRequest(end)) Push(end);
        return;
    }
    // A display program takes no input: the daemon does.
    if (!windows_->TakesInput() && e.type != SDL_WINDOWEVENT) return;
    switch (e.type) {
    case SDL_WINDOWEVENT: TranslateWindowEvent(e); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e); break;
    case SDL_TEXTINPUT:
        // Text no key-down took (an input method, a key SDL has no code
        // for): each character is typed by its code alone.
        for (char32_t c : DecodeUtf8(e.text.text)) PushTyped(c);
        break;
    case SDL_MOUSEMOTION: {
        int x, y;
        ScreenPoint(ViewOf(e.motion.windowID), e.motion.x, e.motion.y, x, y);
        MoveTo(x, y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Event b;
        if (!ButtonOf(e.button.button, &b.button)) return;
        int x, y;
        ScreenPoint(ViewOf(e.button.windowID), e.button.x, e.button.y, x, y);
        MoveTo(x, y);
        b.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
        Push(b);
        break;
    }
    default: break;
    }
}

void SdlDriver::TranslateWindowEvent(const SDL_Event& e) {
    windows_->WindowChanged();
    Event w;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (!windows_->TakesInput() || !windows_->FocusChanged(gained)) return;
        w.kind = gained ? EventKind::AppActivated : EventKind::AppDeactivated;
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The window system lost what we showed: show it all again.
        if (View* view = ViewOf(e.window.windowID)) PresentView(*view, {view->rect});
        return;
    case SDL_WINDOWEVENT_CLOSE:
        if (!windows_->TakesInput()) return;
        w.kind = EventKind::CloseRequest;
        // The desktop's close of a window is that window's own.
        if (View* view = ViewOf(e.window.windowID)) w.window = view->id;
        break;
    default: return;
    }
    Push(w);
}

void SdlDriver::TranslateKey(const SDL_Event& e) {
    const KeyInfo* key = KeyOf(e.key.keysym.sym);
    Event k;
    k.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
    if (key) {
        k.vk = key->vk;
        k.scan = key->scan;
        k.extended = key->extended;
    } else {
        // A key of the keyboard we have no name for still is a key.
        k.scan = e.key.keysym.scancode & 0x7F;
    }
    if (e.type == SDL_KEYDOWN) {
        // What the key types is the text event SDL queued right behind its
        // key-down, if there is one; a text event further on belongs to a
        // later key (fast typing: Shift, then the letter).
        std::u32string typed;
        if (!IsModifier(key)) typed = TakeAdjacentText();
        if (!typed.empty()) k.ch = typed[0];
        if (key || k.ch) Push(k);
        for (size_t i = 1; i < typed.size(); ++i) PushTyped(typed[i]);
    } else if (key) {
        Push(k);
    }
}

}  // namespace host::sdl
