/*
 * Turns a live player into a compact save unit on the main thread, and later turns that unit into
 * an ordered list of database statements. Of copies slot values and puts their names into the
 * shared Names table, and Statements resolves the indices again through SlotRow. The table has no
 * lock and its strings can move as it grows, so every Of call that shares it must finish before
 * another thread runs Statements.
 */
#include "game/login/CharacterSaveSnapshot.h"

#include <stdexcept>

#include "game/actors/Player.h"
#include "game/content/ScriptableItem.h"
#include "game/login/Database.h"

namespace {

// At returns a reference, so its answer for a negative index needs a string that outlives the
// call.
const std::string kNoName;

// Stores a filled slot of a known item, as the record keeps it.
void Add(std::vector<CharacterSaveSnapshot::Slot>& out, const ItemSlot& s, int32_t index,
         CharacterSaveSnapshot::Names& names) {
    if (s.amount <= 0) return;
    const int32_t name = names.OfItem(s.item.hash);
    if (name < 0) return;
    // These values are positional and follow the member order of Slot, which differs from the
    // order in SlotRow.
    out.push_back({s.item.summonedExperience, index, name, names.OfSkill(s.skillName), s.amount, s.enchantStat,
                   s.optionBonus, s.optionValue, s.skillValue, s.item.summonedHealth, s.item.summonedLevel,
                   s.enchantEnd});
}

void AddSlots(std::vector<CharacterSaveSnapshot::Slot>& out, const SyncListItemSlot& list,
              CharacterSaveSnapshot::Names& names) {
    // Empty slots are skipped but positions are kept: with slots 0 and 2 filled, two entries carry
    // 0 and 2.
    for (size_t i = 0; i < list.Count(); ++i) Add(out, list[i], static_cast<int32_t>(i), names);
}

}  // namespace

int32_t CharacterSaveSnapshot::Names::OfItem(int32_t hash) {
    // Inserting -1 first also remembers a miss. With three names stored, a new known hash gets 3,
    // and later slots with that hash reuse it.
    const auto [at, added] = byHash_.try_emplace(hash, -1);
    if (!added) return at->second;
    // Looked up once per save and kind: an item unknown now stays unknown for the save.
    if (const ScriptableItem::Dictionary* items = ScriptableItem::dict()) {
        const auto found = items->find(hash);
        if (found != items->end() && found->second) {
            at->second = static_cast<int32_t>(names_.size());
            names_.push_back(found->second->name);
        }
    }
    return at->second;
}

int32_t CharacterSaveSnapshot::Names::OfSkill(const std::optional<std::string>& skillName) {
    if (!skillName || skillName->empty()) return -1;
    // Skill names are not shared as item names are: two slots with the same skill add two strings.
    names_.push_back(*skillName);
    return static_cast<int32_t>(names_.size() - 1);
}

const std::string& CharacterSaveSnapshot::Names::At(int32_t index) const {
    if (index < 0) return kNoName;
    if (static_cast<size_t>(index) >= names_.size()) throw std::out_of_range("a save's slot names no stored name");
    return names_[static_cast<size_t>(index)];
}

CharacterSaveSnapshot CharacterSaveSnapshot::Of(Player& player, double networkNow, int64_t utcNow,
                                                const std::shared_ptr<Names>& names) {
    CharacterSaveSnapshot s;
    s.record = CharacterRecord::SavedWithoutSlotsOf(player, networkNow);
    s.slots.reserve(1 + player.inventory.Count() + player.equipment.Count());
    Add(s.slots, player.trash, -1, *names);
    AddSlots(s.slots, player.inventory, *names);
    // Marks where the inventory ends: a filled trash and four stored items give 5, so equipment
    // starts at index 5.
    s.equipmentBegin = static_cast<uint32_t>(s.slots.size());
    AddSlots(s.slots, player.equipment, *names);
    // The warehouse's flags are cleared now, on the main thread.
    s.changedWarehouse = Database::WarehouseTakeChanged(player.VOK_playerWarehouse);
    s.utcNow = utcNow;
    s.names = names;
    return s;
}

// Both slot tables get their values in this order; a slot without a skill has index -1 and yields
// an empty name.
std::vector<DbValue> CharacterSaveSnapshot::SlotRow(const Slot& s) const {
    return {record.CharNo,       s.slot,        names->At(s.name),      s.amount,     s.enchantStat,    s.enchantEnd,
            s.optionBonus,       s.optionValue, names->At(s.skillName), s.skillValue, s.summonedHealth, s.summonedLevel,
            s.summonedExperience};
}

std::vector<QueryData> CharacterSaveSnapshot::Statements() const {
    std::vector<QueryData> out;
    out.push_back(record.RowStatement());
    // The range is half open, so equal bounds give no rows.
    const auto rows = [&](size_t begin, size_t end) {
        std::vector<std::vector<DbValue>> r;
        r.reserve(end - begin);
        for (size_t i = begin; i < end; ++i) r.push_back(SlotRow(slots[i]));
        return r;
    };
    // The trash is stored with the inventory, in slot -1.
    CharacterRecord::AppendSlotStatements(out, "character_inventory", record.CharNo, rows(0, equipmentBegin));
    CharacterRecord::AppendSlotStatements(out, "character_equipment", record.CharNo,
                                          rows(equipmentBegin, slots.size()));
    record.AppendPartStatements(out, utcNow);
    // The warehouse belongs to the account, hence UserNo here instead of CharNo.
    for (auto& q : Database::WarehouseStatements(record.UserNo, changedWarehouse, record.warehouse))
        out.push_back(std::move(q));
    return out;
}
