// Message-filter hooks.  SetWindowsHook answers the previous filter as a
// cookie (an address does not fit into the 32 bits of HHOOK here); the new
// filter passes messages on with DefHookProc and that cookie.  The modal loops
// call the newest WH_MSGFILTER filter through CallMsgFilter.  Only message
// filters are ever called; hooks of other kinds are kept but never run.
#include <algorithm>

#include "core.h"

namespace user {
namespace {

struct Hook {
    int type = 0;
    HOOKPROC proc = nullptr;
    HHOOK cookie = 0;
};

struct Hooks {
    std::vector<Hook> chain;  // oldest first
    HHOOK nextCookie = 1;
};

Hooks& State() {
    static auto* hooks = new Hooks;
    return *hooks;
}

const Hook* Newest(int type) {
    auto& chain = State().chain;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (it->type == type) return &*it;
    return nullptr;
}

}  // namespace

int LiveHookCount() { return int(State().chain.size()); }

void ResetHooks() { State().chain.clear(); }

}  // namespace user

HHOOK SetWindowsHook(int hookType, HOOKPROC proc) {
    if (!proc) return 0;
    auto& s = user::State();
    const user::Hook* previous = user::Newest(hookType);
    HHOOK answer = previous ? previous->cookie : 0;
    s.chain.push_back(user::Hook{hookType, proc, s.nextCookie++});
    return answer;
}

BOOL UnhookWindowsHook(int hookType, HOOKPROC proc) {
    auto& chain = user::State().chain;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (it->type == hookType && it->proc == proc) {
            chain.erase(std::next(it).base());
            return TRUE;
        }
    return FALSE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* previous) {
    if (!previous || !*previous) return 0;
    for (const user::Hook& h : user::State().chain)
        if (h.cookie == *previous) {
            HOOKPROC proc = h.proc;
            return proc(code, wParam, lParam);
        }
    return 0;  // the previous filter is gone
}

BOOL CallMsgFilter(LPMSG message, int code) {
    const user::Hook* h = user::Newest(WH_MSGFILTER);
    if (!h || !message) return FALSE;
    HOOKPROC proc = h->proc;
    return proc(code, 0, LPARAM(message)) ? TRUE : FALSE;
}
