// The fault switch, for tests only: makes the Nth creation of a kind of
// object, or the Nth call of a kind, fail as the platform fails it (a null
// handle, 0, FALSE, -1), so that a test can prove the program survives
// every failure it does not check for.  Unarmed, it changes nothing.
//
// Each creation function asks ShouldFail once per attempt, before it makes
// anything, so that a refused attempt leaves nothing behind.
//
// The whole program reaches it through the test-only host setting
// UHR_FAULT (read by the start-up; see ArmFromSetting), which also turns on
// the probe: a line of figures after every `stats` and at the end.
#pragma once

#include <cstddef>
#include <string>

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

// The kind's name in the setting and the probe ("dc", "settimer"...); null
// for None and Count.
const char* KindName(Kind kind);

// ---- UHR_FAULT -------------------------------------------------------------
//
// "none", or KIND:N[,KIND:N...]: the Nth attempt of each KIND, counted from
// the program's start, fails.  KIND is a name of KindName, in any case; N is
// 1 to 1000000000.  A kind named twice keeps its last N.

// Checks the text without arming anything; false with `error` saying what is
// wrong.
bool CheckSetting(const char* text, std::string& error);
// Resets the switch and arms what the text names (checked before).  From now
// on Probing() is true.
void ArmFromSetting(const char* text);
bool Probing();

// ---- The probe -------------------------------------------------------------
//
// The message machinery tells the probe how deep its queues get and what
// it had to turn away, so a flood can be shown to stay within bounds and to
// lose nothing.

enum class Queue { Posted, Input, Count };
// One more entry taken in, which made the queue that deep.
void NoteDepth(Queue queue, size_t depth);
// One entry turned away because the queue was full.
void NoteRefused(Queue queue);

// One JSON line:
// {"probe":{"exit":false,"attempts":{"dc":N,...},"taken":{"posted":N,"input":N},
//  "highWater":{"posted":N,"input":N},"refused":{"posted":N,"input":N},"vmRssKb":N}}
std::string ProbeLine(bool atExit);

}  // namespace kernel::faults
