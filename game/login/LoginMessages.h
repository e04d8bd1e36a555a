#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "game/content/CharacterPreview.h"
#include "game/content/HookRegistry.h"

class Player;

// The login and lobby messages. Their kinds are the low 16 bits of the name
// hash of the type names, checked at compile time by the networking layer.
// Readers refuse what does not fit in the bytes left, so a broken message is
// never handled.

// Client -> server: the hashed platform identity and the client's version.
struct LoginMsg {
    static constexpr std::string_view TypeName = "LoginMsg";
    std::string account;
    std::string version;
    void Serialize(engine::net::NetworkWriter& w) const;
    void Deserialize(engine::net::NetworkReader& r);
};

// Server -> client: the account's characters, in the order the lobby's
// indices use.
struct CharactersAvailableMsg {
    static constexpr std::string_view TypeName = "CharactersAvailableMsg";
    std::optional<std::vector<CharacterPreview>> characters;
    void Serialize(engine::net::NetworkWriter& w) const;
    void Deserialize(engine::net::NetworkReader& r);
    // One preview per player, in order, then the "Load_" hooks with the list.
    void Load(const std::vector<Player*>& players);
    static void RegisterHooks(HookRegistrar<CharactersAvailableMsg>& hooks);
};

// Client -> server: a new character of a class of the class list.
struct CharacterCreateMsg {
    static constexpr std::string_view TypeName = "CharacterCreateMsg";
    std::string name;
    int32_t classIndex = 0;
    void Serialize(engine::net::NetworkWriter& w) const;
    void Deserialize(engine::net::NetworkReader& r);
};

// Client -> server: the index of the character to delete in the last list.
struct CharacterDeleteMsg {
    static constexpr std::string_view TypeName = "CharacterDeleteMsg";
    int32_t value = 0;
    void Serialize(engine::net::NetworkWriter& w) const;
    void Deserialize(engine::net::NetworkReader& r);
};

// Server -> client: a text to show, and whether the client leaves after it.
struct ErrorMsg {
    static constexpr std::string_view TypeName = "ErrorMsg";
    std::string text;
    bool causesDisconnect = false;
    void Serialize(engine::net::NetworkWriter& w) const;
    void Deserialize(engine::net::NetworkReader& r);
};

// The add-player request's extra bytes: the selected index as a
// little-endian signed 32-bit integer, exactly 4 bytes.
struct AddPlayerIndex {
    static std::vector<uint8_t> Bytes(int32_t index);
    // None unless the array is present and exactly 4 bytes long.
    static std::optional<int32_t> From(const std::optional<std::vector<uint8_t>>& extra);
};
