// The fault switch, for tests only: makes the Nth creation of a kind of
// object, or the Nth call of a kind, fail as the platform fails it (a null
// handle, 0, FALSE, -1), so that a test can prove the program survives
// every failure it does not check for.  Unarmed, it changes nothing.
//
// Each creation function asks ShouldFail once per attempt, before it makes
// anything, so that a refused attempt leaves nothing behind.
#pragma once

namespace kernel::faults {

enum class Kind {
    None,                   // never fails (objects the switch does not cover)
    Dc, Bitmap, Brush, Pen, Region,
    SetTimer, DialogBox, MakeProcInstance, RegisterWindowMessage, WinHelp, ProfileWrite,
    Count
};

// From now on, the nth attempt of that kind (1 is the next one) fails, and
// only that one; 0 disarms the kind.
void FailNth(Kind kind, int n);

// Disarms every kind and sets every count of attempts back to zero.
void Reset();

// Counts an attempt; true when it is the one that must fail.
bool ShouldFail(Kind kind);

// Attempts of that kind since the last Reset, so that a test can first
// count them in a clean run and then fail each one in turn.
int Attempts(Kind kind);

}  // namespace kernel::faults
