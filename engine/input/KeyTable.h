#pragma once

#include <SDL_keycode.h>

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace engine::input {

using Key = SDL_Keycode;

// The one table from authored key codes to SDL keys. Content names keys by
// SDL key name ("Return", "Keypad Enter", "Left Shift", "M"); older content
// carries numeric codes (ASCII for printable keys, Return 13, keypad Enter 271,
// shifts 303/304, ...). Both resolve here; anything unknown is SDLK_UNKNOWN (0).
class KeyTable {
public:
    static Key FromCode(int code);
    static Key FromName(std::string_view name);
    // An authored key value: a number is a code, a string a name.
    static Key FromJson(const nlohmann::json& value);
    // The SDL name of a key in the table, "" for keys outside it.
    static std::string Name(Key key);
};

}  // namespace engine::input
