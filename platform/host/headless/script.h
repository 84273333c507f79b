// The headless host's input script: parsed and checked whole before the
// program starts.
#pragma once

#include <string>
#include <vector>

#include "events.h"
#include "keys.h"

namespace host {

struct ScriptCommand {
    enum class Op { Wait, Move, Press, Release, Click, ClickId, Key, KeyDown, KeyUp, Type, Snapshot, Tree, Stats, End };
    Op op = Op::End;
    int line = 0;
    long long number = 0;               // wait: milliseconds; click-id: the id
    int x = 0, y = 0;                   // move
    Button button = Button::Left;       // press, release, click
    std::vector<const KeyInfo*> keys;   // key, keydown, keyup: modifiers first, the key last
    std::string text;                   // type (UTF-8 as written), snapshot (the file)
};

// Parses a whole script.  On the first bad line returns false with
// "script line N: ..." in `error`.
[[nodiscard]] bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);

// The events a person's action of an input command makes, in order.
std::vector<Event> ExpandInput(const ScriptCommand& command);

}  // namespace host
