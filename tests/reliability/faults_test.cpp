// The fault switch: the armed attempt of a kind, and only that one, fails
// as the platform fails it, and leaves nothing behind.
#include <win16.h>

#include <functional>
#include <string>

#include "gdi/display.h"
#include "kernel/faults.h"
#include "kernel/kernel_internal.h"
#include "kernel/resources.h"
#include "sandbox.h"

namespace {

using kernel::faults::Kind;

struct FaultCase {
    Kind kind;
    const char* name;
    // One attempt; true when it succeeded.  It frees what it made.
    std::function<bool()> attempt;
};

BOOL CALLBACK NoDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
// A procedure of the generic type, as MakeProcInstance takes it.
LRESULT NoProc() { return 0; }

bool Made(HGDIOBJ object) {
    bool ok = object != 0;
    if (ok) DeleteObject(object);
    return ok;
}

const FaultCase Cases[] = {
    {Kind::Dc, "CreateCompatibleDC", [] {
         HDC dc = CreateCompatibleDC(0);
         if (dc) DeleteDC(dc);
         return dc != 0;
     }},
    {Kind::Bitmap, "CreateBitmap", [] { return Made(CreateBitmap(8, 8, 1, 1, nullptr)); }},
    {Kind::Brush, "CreateSolidBrush", [] { return Made(CreateSolidBrush(RGB(0, 255, 0))); }},
    {Kind::Pen, "CreatePen", [] { return Made(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))); }},
    {Kind::Region, "CreateEllipticRgn", [] { return Made(CreateEllipticRgn(0, 0, 10, 10)); }},
    {Kind::MakeProcInstance, "MakeProcInstance", [] {
         FARPROC p = MakeProcInstance(NoProc, kernel::ProgramInstance());
         if (p) FreeProcInstance(p);
         return p != nullptr;
     }},
    {Kind::RegisterWindowMessage, "RegisterWindowMessage",
     [] { return RegisterWindowMessage("ScreenSaver.Demonstration") != 0; }},
    {Kind::ProfileWrite, "WritePrivateProfileString", [] {
         // A new value each time: a write that changes nothing writes nothing.
         static int n = 0;
         return WritePrivateProfileString("S", "k", std::to_string(++n).c_str(), "control.ini") != FALSE;
     }},
};

class FaultSwitch : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        kernel::faults::Reset();
    }
    void TearDown() override {
        kernel::faults::Reset();
        Sandbox::TearDown();
    }
};

TEST_F(FaultSwitch, OnlyTheArmedAttemptFailsAndLeavesNothing) {
    for (const FaultCase& c : Cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.attempt()) << "fails even unarmed";
        gdi::Counts before = gdi::LiveCounts();
        int procs = kernel::LiveProcInstances();
        int attempts = kernel::faults::Attempts(c.kind);

        kernel::faults::FailNth(c.kind, 2);
        EXPECT_TRUE(c.attempt());
        EXPECT_FALSE(c.attempt()) << "the armed attempt went through";
        EXPECT_TRUE(c.attempt()) << "more than the armed attempt failed";
        EXPECT_EQ(kernel::faults::Attempts(c.kind), attempts + 3);

        gdi::Counts after = gdi::LiveCounts();
        EXPECT_EQ(after.dc, before.dc);
        EXPECT_EQ(after.bitmap, before.bitmap);
        EXPECT_EQ(after.brush, before.brush);
        EXPECT_EQ(after.pen, before.pen);
        EXPECT_EQ(after.region, before.region);
        EXPECT_EQ(kernel::LiveProcInstances(), procs);
    }
}

// The calls that need a running program to succeed: armed, each gives the
// platform's failure answer before it does anything.
TEST_F(FaultSwitch, CallsAnswerTheirFailure) {
    kernel::faults::FailNth(Kind::SetTimer, 1);
    EXPECT_EQ(SetTimer(0, 0, 50, nullptr), 0u);
    kernel::faults::FailNth(Kind::DialogBox, 1);
    EXPECT_EQ(DialogBox(kernel::ProgramInstance(), MAKEINTRESOURCE(2003), 0, NoDialog), -1);
    kernel::faults::FailNth(Kind::WinHelp, 1);
    EXPECT_FALSE(WinHelp(0, "graph.hlp", HELP_CONTEXT, 9000));
    for (Kind k : {Kind::SetTimer, Kind::DialogBox, Kind::WinHelp}) EXPECT_EQ(kernel::faults::Attempts(k), 1);
}

// A refused profile write leaves the file as it was.
TEST_F(FaultSwitch, RefusedProfileWriteKeepsTheFile) {
    WriteRaw("control.ini", "[S]\r\nk=0\r\n");
    kernel::faults::FailNth(Kind::ProfileWrite, 1);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), "[S]\r\nk=0\r\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "control.ini"));
}

}  // namespace
