// The one message queue and the one loop.
//
// A message is taken in the platform's order: posted messages first, then
// the quit message, then input (turned into its message only now, so that it
// goes to the window that is under the mouse or has the focus at this
// moment), then WM_PAINT for a window that needs painting, then WM_TIMER for
// a timer that has fallen due.  With nothing of these left the screen's
// changed rectangles go to the host, which then waits for an event or the
// next timer.
#include <deque>
#include <optional>
#include <vector>

#include "core.h"
#include "host/clock.h"
#include "gdi/display.h"
#include "kernel/faults.h"

namespace user {
namespace {

// Windows 3.1's queue held 8 messages unless the program asked for more; ours
// is roomier, but still bounded, so a runaway poster cannot eat memory.
constexpr size_t kMaxPosted = 4096;

struct Queue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    std::optional<MSG> readyInput;  // input already routed, waiting for a filter that takes it
    MSG last{};                     // the message taken last (GetMessagePos, GetMessageTime)
    std::vector<host::Driver::TopLevel> arranged;  // the top-level windows the host was told of
    // Scratch lists of the idle path, kept so that it allocates nothing.
    std::vector<host::Driver::TopLevel> nowArranged;
    gdi::RectList dirty;
    std::vector<host::Rect> presented;
};

// Made out of line, so that every use is a load and a test.
Queue* theQueue = nullptr;

[[gnu::noinline, gnu::cold]] Queue& MakeQueue() {
    theQueue = new Queue;
    return *theQueue;
}

inline Queue& State() { return theQueue ? *theQueue : MakeQueue(); }

bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool ForWindow(HWND message, HWND filter) {
    return !filter || message == filter || IsDescendant(filter, message);
}

bool RangeTakesInput(UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return (first <= WM_KEYLAST && last >= WM_KEYFIRST) || (first <= WM_MOUSELAST && last >= WM_NCMOUSEMOVE);
}

// The visible top-level windows, top first, as the host shows them; told
// only when they change.
void ArrangeTopLevels(host::Driver& d) {
    std::vector<host::Driver::TopLevel>& last = State().arranged;
    std::vector<host::Driver::TopLevel>& now = State().nowArranged;
    now.clear();
    if (Window* desktop = Desktop())
        for (HWND t : desktop->children)
            if (Window* w = Find(t); w && (w->style & WS_VISIBLE))
                now.push_back({uint32_t(t),
                               host::Rect{w->window.left, w->window.top, w->window.right, w->window.bottom},
                               t == ActiveWindow(), w->cls && w->cls->name == "#32768", uint32_t(w->owner),
                               (w->exStyle & WS_EX_TOPMOST) != 0});
    if (now == last) return;
    last = now;
    d.ArrangeTopLevels(now);
}

void PresentChanges() {
    host::Driver* d = Driver();
    if (d) ArrangeTopLevels(*d);
    gdi::RectList& dirty = State().dirty;
    gdi::TakeDirtyRects(dirty);
    if (!d || dirty.empty()) return;
    gdi::ReadyToPresent(dirty);
    std::vector<host::Rect>& rects = State().presented;
    rects.clear();
    for (const RECT& r : dirty) rects.push_back(host::Rect{r.left, r.top, r.right, r.bottom});
    d->Present(rects);
}

bool Fetch(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    Queue& q = State();
    for (;;) {
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!InRange(it->message, first, last) || !ForWindow(it->hwnd, filter)) continue;
            *out = *it;
            if (remove) q.posted.erase(it);
            return true;
        }
        if (q.quit) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = WPARAM(q.quitCode);
            out->time = host::Ticks();
            out->pt = CursorPosition();
            if (remove) q.quit = false;
            return true;
        }
        if (RangeTakesInput(first, last)) {
            MSG m;
            while (!q.readyInput && NextInputMessage(m)) q.readyInput = m;
            if (q.readyInput && InRange(q.readyInput->message, first, last) &&
                ForWindow(q.readyInput->hwnd, filter)) {
                *out = *q.readyInput;
                if (remove) q.readyInput.reset();
                return true;
            }
        }
        // Input the host already has comes before painting and timers.
        if (RangeTakesInput(first, last) && !HaveInput())
            if (host::Driver* d = Driver()) {
                host::Event event;
                if (d->PollEvent(event)) {
                    TakeHostEvent(event);
                    continue;
                }
            }
        if (InRange(WM_PAINT, first, last)) {
            if (Window* w = NextToPaint(filter)) {
                if (w->update.empty()) {
                    // Only the frame: that is painted at once, it is no WM_PAINT.
                    w->ncDirty = false;
                    SendMessage(w->handle, WM_NCPAINT, 1, 0);
                    continue;
                }
                *out = MSG{};
                out->hwnd = w->handle;
                out->message = WM_PAINT;
                out->time = host::Ticks();
                out->pt = CursorPosition();
                return true;  // stays until the window is validated
            }
        }
        if (InRange(WM_TIMER, first, last) && DueTimerMessage(filter, remove, *out)) return true;

        // Idle: show what changed, then let the host have its turn.
        PresentChanges();
        host::Driver* d = Driver();
        host::Event event;
        if (!wait) {
            if (d && d->PollEvent(event)) {
                TakeHostEvent(event);
                continue;
            }
            return false;
        }
        std::optional<uint32_t> deadline;
        uint32_t due;
        if (NextTimerDue(&due)) deadline = due;
        if (!d) return false;
        if (d->WaitEvent(deadline, event)) TakeHostEvent(event);
    }
}

}  // namespace

void DropMessagesFor(HWND window) {
    Queue& q = State();
    for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (it->hwnd == window) it = q.posted.erase(it);
        else ++it;
    }
    if (q.readyInput && q.readyInput->hwnd == window) q.readyInput.reset();
}

void ResetQueue() { State() = Queue{}; }

void PostFront(const MSG& message) { State().posted.push_front(message); }

bool RunModalLoop(int filterCode, const std::function<bool(MSG&)>& preTranslate,
                  const std::function<bool()>& done) {
    MSG message;
    while (!done()) {
        if (!GetMessage(&message, 0, 0, 0)) {
            // The quit message belongs to the outer loop.
            PostQuitMessage(int(message.wParam));
            return false;
        }
        if (filterCode >= 0 && CallMsgFilter(&message, filterCode)) continue;
        if (preTranslate && preTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return true;
}

}  // namespace user

BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last) {
    MSG m{};
    if (!user::Fetch(&m, window, first, last, true, true)) {
        // No host to wait on: nothing will ever come but the end.
        m = MSG{};
        m.message = WM_QUIT;
    }
    user::State().last = m;
    if (message) *message = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
    MSG m{};
    if (!user::Fetch(&m, window, first, last, (remove & PM_REMOVE) != 0, false)) return FALSE;
    if (remove & PM_REMOVE) user::State().last = m;
    if (message) *message = m;
    return TRUE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& q = user::State();
    if (window == 0xFFFF) {
        // To every top-level window.
        user::Window* d = user::Desktop();
        if (!d) return FALSE;
        for (HWND t : d->children) PostMessage(t, message, wParam, lParam);
        return TRUE;
    }
    if (window && !user::Find(window)) return FALSE;
    if (q.posted.size() >= user::kMaxPosted) {
        kernel::faults::NoteRefused(kernel::faults::Queue::Posted);
        return FALSE;
    }
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = host::Ticks();
    m.pt = user::CursorPosition();
    q.posted.push_back(m);
    kernel::faults::NoteDepth(kernel::faults::Queue::Posted, q.posted.size());
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    auto& q = user::State();
    q.quit = true;
    q.quitCode = exitCode;
}

BOOL WaitMessage(void) {
    MSG m;
    user::Fetch(&m, 0, 0, 0, false, true);
    return TRUE;
}

DWORD GetMessagePos(void) {
    const MSG& m = user::State().last;
    return DWORD(MAKELONG(WORD(m.pt.x), WORD(m.pt.y)));
}

LONG GetMessageTime(void) { return LONG(user::State().last.time); }
