/*
 * Translates key codes, key names and JSON values into SDL keys, and keys back into names, all
 * from one list of entries. The list is built on first use and is read-only from then on, so the
 * lookups share no changing state. Each lookup scans it from the front and stops at the first
 * match. A miss gives SDLK_UNKNOWN, or an empty string when a name was asked for.
 */
#include "engine/input/KeyTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine::input {
namespace {

struct Entry {
    int code;  // authored numeric code, -1 when the key has none
    Key key;
    std::string name;  // SDL's key name
};

// Letters get two entries, one per case of the code, with the same key and the same name, so it
// makes no difference which one a search by key or name meets first.
std::vector<Entry> BuildTable() {
    std::vector<Entry> t = {
        {8, SDLK_BACKSPACE, "Backspace"},
        {9, SDLK_TAB, "Tab"},
        {12, SDLK_CLEAR, "Clear"},
        {13, SDLK_RETURN, "Return"},
        {19, SDLK_PAUSE, "Pause"},
        {27, SDLK_ESCAPE, "Escape"},
        {32, SDLK_SPACE, "Space"},
        {127, SDLK_DELETE, "Delete"},
        {266, SDLK_KP_PERIOD, "Keypad ."},
        {267, SDLK_KP_DIVIDE, "Keypad /"},
        {268, SDLK_KP_MULTIPLY, "Keypad *"},
        {269, SDLK_KP_MINUS, "Keypad -"},
        {270, SDLK_KP_PLUS, "Keypad +"},
        {271, SDLK_KP_ENTER, "Keypad Enter"},
        {272, SDLK_KP_EQUALS, "Keypad ="},
        {273, SDLK_UP, "Up"},
        {274, SDLK_DOWN, "Down"},
        {275, SDLK_RIGHT, "Right"},
        {276, SDLK_LEFT, "Left"},
        {277, SDLK_INSERT, "Insert"},
        {278, SDLK_HOME, "Home"},
        {279, SDLK_END, "End"},
        {280, SDLK_PAGEUP, "PageUp"},
        {281, SDLK_PAGEDOWN, "PageDown"},
        {300, SDLK_NUMLOCKCLEAR, "Numlock"},
        {301, SDLK_CAPSLOCK, "CapsLock"},
        {302, SDLK_SCROLLLOCK, "ScrollLock"},
        {303, SDLK_RSHIFT, "Right Shift"},
        {304, SDLK_LSHIFT, "Left Shift"},
        {305, SDLK_RCTRL, "Right Ctrl"},
        {306, SDLK_LCTRL, "Left Ctrl"},
        {307, SDLK_RALT, "Right Alt"},
        {308, SDLK_LALT, "Left Alt"},
        {309, SDLK_RGUI, "Right GUI"},
        {310, SDLK_LGUI, "Left GUI"},
        {313, SDLK_MODE, "ModeSwitch"},
        {315, SDLK_HELP, "Help"},
        {316, SDLK_PRINTSCREEN, "PrintScreen"},
        {317, SDLK_SYSREQ, "SysReq"},
        {319, SDLK_MENU, "Menu"},
    };
    // SDL's keypad digits and function keys are not contiguous.
    const Key keypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                          SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    // Fills codes 256 to 265, just below the keypad period at 266; i = 3 gives code 259, "Keypad
    // 3".
    for (int i = 0; i <= 9; ++i) t.push_back({256 + i, keypad[i], "Keypad " + std::to_string(i)});
    const Key function[] = {SDLK_F1, SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7, SDLK_F8,
                            SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
    // Fills codes 282 to 296; the name counts from one, so i = 14 gives code 296, "F15".
    for (int i = 0; i < 15; ++i) t.push_back({282 + i, function[i], "F" + std::to_string(i + 1)});
    // Printable ASCII: the code is the character, SDL's key is the unshifted
    // character and its name the upper-case character. Upper-case letters are
    // accepted as codes for the same keys.
    for (int c = 33; c <= 126; ++c) {
        // SDL has no separate key for a capital letter, so casting 'A' to 'Z' straight to a key
        // would give one that matches nothing; the next loop maps them.
        if (c >= 'A' && c <= 'Z') continue;
        std::string name(1, static_cast<char>(std::toupper(c)));
        t.push_back({c, static_cast<Key>(c), name});
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        // For 'M', 77 - 65 + 97 = 109, which is SDLK_m.
        t.push_back({c, static_cast<Key>(c - 'A' + 'a'), std::string(1, static_cast<char>(c))});
    }
    return t;
}

const std::vector<Entry>& Table() {
    // Initialised once, on the first call, even when several threads make it together.
    static const std::vector<Entry> table = BuildTable();
    return table;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep a negative char, such as a UTF-8 byte, out of std::tolower, where
               // it would be undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

Key KeyTable::FromCode(int code) {
    for (const Entry& e : Table()) {
        if (e.code == code) return e.key;
    }
    return SDLK_UNKNOWN;
}

Key KeyTable::FromName(std::string_view name) {
    for (const Entry& e : Table()) {
        if (SameName(e.name, name)) return e.key;
    }
    return SDLK_UNKNOWN;
}

Key KeyTable::FromJson(const nlohmann::json& value) {
    // Only integers count as codes: 13 finds Return, while 13.0, a boolean or null falls through
    // to SDLK_UNKNOWN.
    if (value.is_number_integer()) return FromCode(value.get<int>());
    if (value.is_string()) return FromName(value.get_ref<const std::string&>());
    return SDLK_UNKNOWN;
}

std::string KeyTable::Name(Key key) {
    for (const Entry& e : Table()) {
        if (e.key == key) return e.name;
    }
    return "";
}

}  // namespace engine::input
