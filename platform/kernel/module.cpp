// Modules and procedure instances.
//
// The program is the one module: its instance handle is also its module
// handle.  No module exports procedures by name here, and there is no pen
// extension, so GetProcAddress finds nothing (and a module of 0, as the
// program passes when SM_PENWINDOWS says there is no pen module, is no
// module at all).
#include <map>

#include "codepage.h"
#include "embedded.h"
#include "faults.h"
#include "kernel_internal.h"
#include "resources.h"

namespace kernel {

namespace {

// A fixed, non-zero handle; the instance and the module are the same.
constexpr HINSTANCE ProgramHandle = 0x2E06;

// Each procedure instance is the procedure itself, which needs no thunk on
// this platform; the count is kept so that a test can see every one freed.
std::map<FARPROC, int>& ProcInstances() {
    static std::map<FARPROC, int> live;
    return live;
}

}  // namespace

HINSTANCE ProgramInstance() { return ProgramHandle; }

const char* ModuleDescription() { return embedded::ModuleDescription; }

const char* ModuleName() { return embedded::ModuleName; }

int LiveProcInstances() {
    int n = 0;
    for (const auto& [proc, count] : ProcInstances()) n += count;
    return n;
}

}  // namespace kernel

HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (!moduleName) return kernel::ProgramInstance();
    if (kernel::EqualsIgnoreCase(moduleName, kernel::ModuleName())) return kernel::ProgramInstance();
    return 0;
}

FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }

// The one place a procedure instance is made.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    if (!proc || kernel::faults::ShouldFail(kernel::faults::Kind::MakeProcInstance)) return nullptr;
    ++kernel::ProcInstances()[proc];
    return proc;
}

void FreeProcInstance(FARPROC proc) {
    auto& live = kernel::ProcInstances();
    auto it = live.find(proc);
    if (it == live.end()) return;  // not made here, or freed already
    if (--it->second == 0) live.erase(it);
}
