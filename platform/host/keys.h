// One table of key names, virtual keys and scan codes (keys.cpp); each
// driver maps its own key codes onto it.
#pragma once

#include <string>

namespace host {

struct KeyInfo {
    const char* name;   // the script's name: "a", "F1", "enter"...
    int vk;
    int scan;
    bool extended;
};
const KeyInfo* FindKeyByName(const std::string& name);  // without regard to case

// A character as the keys that type it on the US layout: the key and whether
// Shift is held.  False for a character no key types (it is then typed by
// its code alone).
bool KeyForChar(char32_t ch, const KeyInfo** key, bool* shift);

}  // namespace host
