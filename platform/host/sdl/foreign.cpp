// Display-program mode: the screen is a window of another program (the
// screen-saver daemon's, its settings tool's preview, or the root window),
// which SDL draws into through its window surface (windows.h).
#include <cstdio>

#include "windows.h"
#include "x11/x11.h"

namespace host::sdl {

ForeignWindow::ForeignWindow(SdlDriver& driver) : ScreenWindows(driver) {}

ForeignWindow::~ForeignWindow() = default;

bool ForeignWindow::Open(const Settings& settings, std::string& error) {
    watch_ = std::make_unique<x11::ForeignWatch>();
    // A message about the window names what chose it, as the person wrote
    // it: the switch, or the daemon's variable behind -root.
    std::string chosenBy = settings.displaySwitch.empty() ? std::string("-root") : settings.displaySwitch;
    if (settings.displayWindow && chosenBy.find("window-id") == std::string::npos) chosenBy = "XSCREENSAVER_WINDOW";
    if (!watch_->Open(settings.displayWindow, chosenBy.c_str(), error)) return false;
    // A display program never holds the daemon's own blanking off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    std::string sdlError;
    if (!SdlDriver::StartVideo(sdlError)) {
        error = SdlDriver::VideoError(settings, sdlError);
        return false;
    }
    window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(uintptr_t(watch_->Window())));
    // SDL set its own handler while it made the window; ours stays.
    x11::SurviveProtocolErrors(true);
    if (!window_) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", watch_->Window());
        error = std::string("cannot draw into the window ") + id + ": " + SDL_GetError();
        return false;
    }
    driver_.SetScreen(watch_->Width(), watch_->Height(), 1);
    driver_.Views().push_back(SdlDriver::View{window_, 0, Rect{0, 0, driver_.Width(), driver_.Height()}});
    return driver_.OpenFramebuffer(error);
}

int ForeignWindow::WatchFd() const { return watch_ ? watch_->Fd() : -1; }

void ForeignWindow::Watch(bool) {
    // Read only when the wait saw the watch's connection readable, or Xlib
    // holds what it read there with a reply.
    if (!watch_ || (!driver_.WatchReady() && !watch_->Holding())) return;
    x11::ForeignWatch::Seen seen = watch_->Look();
    if (seen.resized && !restart_) {
        // The screen is this window: a new size is a new screen, so the
        // program ends and the start-up runs it again.
        restart_ = true;
        Event end;
        end.kind = EventKind::EndRequest;
        driver_.Push(end);
    }
    if (seen.destroyed) {
        Event end;
        end.kind = EventKind::EndRequest;
        driver_.Push(end);
    }
    if (seen.exposed && !restart_) driver_.Present({Rect{0, 0, driver_.Width(), driver_.Height()}});
}

void ForeignWindow::InitialPointer(int& x, int& y) {
    x = driver_.Width() / 2;
    y = driver_.Height() / 2;
}

}  // namespace host::sdl
