// Registered window messages: one id from 0xC000 up for each name, matched
// without regard to case, for as long as the program runs.
#include <string>
#include <vector>

#include "core.h"
#include "kernel/faults.h"
#include "kernel/codepage.h"

namespace {

std::vector<std::string>& Names() {
    static auto* names = new std::vector<std::string>;
    return *names;
}

constexpr UINT kFirstRegistered = 0xC000;
constexpr size_t kMaxRegistered = 0x10000 - kFirstRegistered;

}  // namespace

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name) || !*name) return 0;
    if (kernel::faults::ShouldFail(kernel::faults::Kind::RegisterWindowMessage)) return 0;
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (kernel::EqualsIgnoreCase(names[i], name)) return UINT(kFirstRegistered + i);
    if (names.size() >= kMaxRegistered) return 0;
    names.push_back(name);
    return UINT(kFirstRegistered + names.size() - 1);
}
