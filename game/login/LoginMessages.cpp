/*
 * Writes and reads the login and lobby messages field by field. The format carries no field names,
 * so each Deserialize must read the same fields in the same order as its Serialize, and a change
 * to one needs the same change to the other. Character lists go through RecordCodec, and
 * CharactersAvailableMsg::Load builds such a list from live players. The selected index of an
 * add-player request travels apart from these, as four raw bytes.
 */
#include "game/login/LoginMessages.h"

#include "game/actors/Player.h"
#include "game/content/RecordCodec.h"

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

void LoginMsg::Serialize(NetworkWriter& w) const {
    w.WriteString(account);
    w.WriteString(version);
}

void LoginMsg::Deserialize(NetworkReader& r) {
    account = r.ReadString();
    version = r.ReadString();
}

void CharactersAvailableMsg::Serialize(NetworkWriter& w) const { RecordCodec::Write(w, characters); }

void CharactersAvailableMsg::Deserialize(NetworkReader& r) { characters = RecordCodec::ReadCharacterPreviewArray(r); }

// Reads through each pointer, so none may be null. No players gives an empty list, not an absent
// one.
void CharactersAvailableMsg::Load(const std::vector<Player*>& players) {
    std::vector<CharacterPreview> previews;
    previews.reserve(players.size());
    for (const Player* player : players) {
        CharacterPreview preview;
        preview.name = player->GetGameObject().Name();
        preview.className = player->className;
        preview.level = player->level();
        // Empty slots stay, so that slot positions are kept.
        std::vector<ItemSlot> equipment;
        for (size_t i = 0; i < player->equipment.Count(); ++i) equipment.push_back(player->equipment[i]);
        preview.equipment = std::move(equipment);
        previews.push_back(std::move(preview));
    }
    characters = std::move(previews);
    // Runs after the list is stored, so hooks can read or change the finished previews through the
    // message.
    HookRegistry<CharactersAvailableMsg>::Invoke(this, "Load_", HookArgs{players});
}

void CharactersAvailableMsg::RegisterHooks(HookRegistrar<CharactersAvailableMsg>&) {}

void CharacterCreateMsg::Serialize(NetworkWriter& w) const {
    w.WriteString(name);
    w.WritePackedInt32(classIndex);
}

void CharacterCreateMsg::Deserialize(NetworkReader& r) {
    name = r.ReadString();
    classIndex = r.ReadPackedInt32();
}

void CharacterDeleteMsg::Serialize(NetworkWriter& w) const { w.WritePackedInt32(value); }

void CharacterDeleteMsg::Deserialize(NetworkReader& r) { value = r.ReadPackedInt32(); }

void ErrorMsg::Serialize(NetworkWriter& w) const {
    w.WriteString(text);
    w.WriteBool(causesDisconnect);
}

void ErrorMsg::Deserialize(NetworkReader& r) {
    text = r.ReadString();
    causesDisconnect = r.ReadBool();
}

// The cast to unsigned keeps the bit pattern, so negative values work too: 258 gives 02 01 00 00
// and -1 gives FF FF FF FF.
std::vector<uint8_t> AddPlayerIndex::Bytes(int32_t index) {
    const auto u = static_cast<uint32_t>(index);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

std::optional<int32_t> AddPlayerIndex::From(const std::optional<std::vector<uint8_t>>& extra) {
    if (!extra || extra->size() != 4) return std::nullopt;
    const std::vector<uint8_t>& b = *extra;
    // Each byte is widened to 32 unsigned bits before its shift. Otherwise it would be promoted to
    // a signed int, and a high byte of 0x80 or more shifted by 24 would reach the sign bit.
    const uint32_t u = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    return static_cast<int32_t>(u);
}
