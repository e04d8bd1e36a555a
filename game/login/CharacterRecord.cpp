/*
 * Carries a character between a live Player and the database. A record is filled from a player by
 * Of, SavedOf or SavedWithoutSlotsOf, or from the tables by Read; SaveStatements turns it into SQL
 * and ApplyTo puts it on a player. Items, skills, buffs and quests are stored by name and found
 * again through the hash of that name. Running times are stored as seconds left, so they can be
 * attached to whatever clock value applies at loading. Column lists and value lists are matched by
 * position and have to be changed together.
 */
#include "game/login/CharacterRecord.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/UtcTime.h"
#include "game/actors/Player.h"
#include "game/content/ContentAsset.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableQuest.h"
#include "game/content/ScriptableSkill.h"
#include "game/login/Database.h"

namespace {

template <class Dictionary>
bool Known(const Dictionary* dictionary, int32_t hash) {
    // A dictionary that is not there counts as knowing nothing, so callers skip the entry instead
    // of failing.
    return dictionary && dictionary->contains(hash);
}

// The definition of a hash, none when the dictionary lacks it.
template <class Dictionary>
auto Find(const Dictionary* dictionary, int32_t hash) -> typename Dictionary::mapped_type {
    if (!dictionary) return nullptr;
    const auto found = dictionary->find(hash);
    return found == dictionary->end() ? nullptr : found->second;
}

// Turns an end time into seconds left: an end of 130 at time 100 gives 30, and an end of 90 gives
// 0.
double Left(double end, double now) { return std::max(0.0, end - now); }

// What is stored of a slot: not the save flag, nor the network id of a creature out now.
void Unflag(CharacterRecord::StoredSlot& stored) {
    // Both values belong to the running session only. Clearing them also keeps records of the same
    // items equal, whether they were taken from a player or read from the tables.
    stored.value.changed = false;
    stored.value.item.summoned = 0;
}

// The filled slots of known items. A save of every player runs this for each
// of their lists in one frame, so the dictionary is looked up once per list.
std::vector<CharacterRecord::StoredSlot> Slots(const SyncListItemSlot& list) {
    std::vector<CharacterRecord::StoredSlot> out;
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    out.reserve(list.Count());
    for (size_t i = 0; i < list.Count(); ++i) {
        const ItemSlot& slot = list[i];
        // Empty slots get no entry. The index is kept with each item, so gaps in the list survive:
        // items in slots 0 and 5 give two entries that still say 0 and 5.
        if (slot.amount <= 0) continue;
        if (const ScriptableItem* data = Find(items, slot.item.hash))
            Unflag(out.emplace_back(static_cast<int32_t>(i), data->name, slot));
    }
    return out;
}

// One insert of many rows: "@p<row>_<column>" names every value.
QueryData MultiInsert(const std::string& table, const std::vector<std::string>& columns,
                      const std::vector<std::vector<DbValue>>& rows) {
    // For columns a and b and two rows the text ends in VALUES (@p0_0, @p0_1), (@p1_0, @p1_1).
    // There must be at least one row, or nothing follows VALUES, and each row needs a value for
    // every column because it is indexed without a check. Values are bound as parameters, while
    // table and column names go into the text as they are and must come from the code.
    QueryData q;
    q.SQL = "INSERT INTO `" + table + "` (";
    for (size_t c = 0; c < columns.size(); ++c) q.SQL += (c ? ", `" : "`") + columns[c] + "`";
    q.SQL += ") VALUES ";
    for (size_t r = 0; r < rows.size(); ++r) {
        q.SQL += r ? ", (" : "(";
        for (size_t c = 0; c < columns.size(); ++c) {
            const std::string name = "p" + std::to_string(r) + "_" + std::to_string(c);
            q.SQL += (c ? ", @" : "@") + name;
            q.parameters.push_back({name, rows[r][c]});
        }
        q.SQL += ")";
    }
    return q;
}

// The order must match the values that SlotRow returns; a column added here needs its value at the
// same position there.
const std::vector<std::string> kSlotColumns{
    "CharNo",      "slot",      "name",       "amount",         "enchantStat",   "enchantEnd",        "optionBonus",
    "optionValue", "skillName", "skillValue", "summonedHealth", "summonedLevel", "summonedExperience"};

// A slot without a skill is stored with an empty skill name, which SlotOf turns back into no
// value.
std::vector<DbValue> SlotRow(int64_t charNo, const CharacterRecord::StoredSlot& s) {
    const ItemSlot& v = s.value;
    return {charNo,
            s.slot,
            s.name,
            v.amount,
            v.enchantStat,
            v.enchantEnd,
            v.optionBonus,
            v.optionValue,
            v.skillName.value_or(""),
            v.skillValue,
            v.item.summonedHealth,
            v.item.summonedLevel,
            v.item.summonedExperience};
}

// Replaces everything a character has in one table. The delete must run before the insert, and
// with no rows it stands alone, which is how a list that became empty is stored. Since the delete
// covers the whole character, all rows for a table have to come in one call.
void ReplaceRows(std::vector<QueryData>& out, const std::string& table, int64_t charNo,
                 const std::vector<std::string>& columns, const std::vector<std::vector<DbValue>>& rows) {
    out.push_back({"DELETE FROM `" + table + "` WHERE `CharNo` = @CharNo", {{"CharNo", charNo}}});
    if (!rows.empty()) out.push_back(MultiInsert(table, columns, rows));
}

CharacterRecord::StoredSlot SlotOf(const DbRow& row) {
    CharacterRecord::StoredSlot s;
    s.slot = row.Int32("slot");
    s.name = row.String("name");
    const std::string& skill = row.String("skillName");
    s.value.amount = row.Int32("amount");
    s.value.enchantStat = row.Int32("enchantStat");
    s.value.enchantEnd = row.Bool("enchantEnd");
    s.value.optionBonus = row.Int32("optionBonus");
    s.value.optionValue = row.Float("optionValue");
    s.value.skillName = skill.empty() ? std::nullopt : std::optional(skill);
    s.value.skillValue = row.Int32("skillValue");
    // The hash is not stored but worked out again from the name, so the name is what ties a row to
    // its definition.
    s.value.item.hash = Extensions::GetStableHashCode(s.name);
    s.value.item.summonedHealth = row.Int32("summonedHealth");
    s.value.item.summonedLevel = row.Int32("summonedLevel");
    s.value.item.summonedExperience = row.Int64("summonedExperience");
    return s;
}

// Puts the stored items of known definitions into their slots, after making
// the list as long as the player's size for it.
void PlaceSlots(SyncListItemSlot& list, size_t size, const std::vector<CharacterRecord::StoredSlot>& stored,
                const std::string& owner) {
    while (list.Count() < size) list.Add(ItemSlot{});
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    for (const auto& s : stored) {
        // Items without a definition are left out, so no slot ends up with a hash that nothing can
        // resolve.
        if (!Known(items, s.value.item.hash)) continue;
        // The negative test comes first because the cast would turn -1 into a huge index. With 30
        // slots, 0 to 29 are accepted.
        if (s.slot < 0 || static_cast<size_t>(s.slot) >= list.Count()) {
            engine::Log::Warning("Character " + owner + " holds an item in slot " + std::to_string(s.slot) +
                                 " beyond its slots; it stays stored");
            continue;
        }
        // The flags are cleared on a copy, since the record is const and can be applied again.
        ItemSlot value = s.value;
        value.item.summoned = 0;
        value.changed = false;
        list.Set(static_cast<size_t>(s.slot), value);
    }
}

}  // namespace

// The fullest of the three snapshots, built on SavedOf. What it adds, the guild's notice and
// members, the access value and the warehouse rows, is used by ApplyTo but written by none of the
// statements in SaveStatements.
CharacterRecord CharacterRecord::Of(const Player& p, double now) {
    CharacterRecord r = SavedOf(p, now);
    if (p.guild.name) {
        r.guildNotice = p.guild.notice.value_or("");
        if (p.guild.members) r.guildMembers = *p.guild.members;
    }
    r.access = p._access;
    r.warehouseRows = Slots(p.VOK_playerWarehouse);
    return r;
}

CharacterRecord CharacterRecord::SavedOf(const Player& p, double now) {
    CharacterRecord r = SavedWithoutSlotsOf(p, now);
    // The trash is kept only when it holds something with a known definition. It gets slot -1, an
    // index no list slot can have, so it can share the inventory table.
    if (const ScriptableItem* data = p.trash.amount > 0 ? p.trash.item.data() : nullptr)
        Unflag(r.trash.emplace(-1, data->name, p.trash));
    r.inventory = Slots(p.inventory);
    r.equipment = Slots(p.equipment);
    return r;
}

// Takes everything except trash, inventory and equipment, for callers that handle the slots on
// their own. The time passed in must come from the same clock as the cast, cooldown and buff end
// times, because it is subtracted from them.
CharacterRecord CharacterRecord::SavedWithoutSlotsOf(const Player& p, double now) {
    CharacterRecord r;
    r.CharNo = p.CharNo;
    r.UserNo = p.UserNo;
    r.name = p.GetGameObject().Name();
    r.className = p.className;
    const engine::Vector3 at = p.GetTransform().Position();
    r.x = at.x;
    r.y = at.y;
    r.level = p.level();
    r.experience = p._experience;
    r.skillExperience = p._skillExperience;
    r.health = p.health();
    r.mana = p.mana();
    r.gold = p.gold();
    r.coins = p.coins;
    r.strength = p.strength;
    r.dexterity = p.dexterity;
    r.intelligence = p.intelligence;
    r.AdvanceJob = p.AdvanceJob;
    r.Reincarnation = p.Reincarnation;
    r.AbilityTanker = p.AbilityTanker;
    r.AbilityDPS = p.AbilityDPS;
    r.AbilityHealer = p.AbilityHealer;
    r.SkillTanker = p.SkillTanker;
    r.SkillDPS = p.SkillDPS;
    r.SkillHealer = p.SkillHealer;
    r.PvpPoint = p.PvpPoint;
    r.guild = p.guild.name;
    // The rank is not kept on the player but found in the guild's member list by name. If the list
    // has no such entry, the record's initial rank stands.
    if (p.guild.name && p.guild.members)
        for (const auto& m : *p.guild.members)
            if (m.name == r.name) r.rank = static_cast<int32_t>(m.rank);
    const ScriptableSkill::Dictionary* skills = ScriptableSkill::dict();
    r.skills.reserve(p.skills.Count());
    for (const Skill& s : p.skills) {
        const ScriptableSkill* data = Find(skills, s.hash);
        if (!data) continue;
        // The nine points go tanker, DPS, healer, each as strength, dexterity, wisdom. The column
        // list in AppendPartStatements, the names in Read and the indexes in ApplyTo rely on the
        // same order.
        r.skills.push_back({data->name,
                            s.level,
                            {s.Tanker_Str, s.Tanker_Dex, s.Tanker_Wis, s.DPS_Str, s.DPS_Dex, s.DPS_Wis, s.Healer_Str,
                             s.Healer_Dex, s.Healer_Wis},
                            Left(s.castTimeEnd, now),
                            Left(s.cooldownEnd, now)});
    }
    for (const Buff& b : p.buffs) {
        // Only buffs still running are looked up, so the time left stored below is above zero.
        const ScriptableSkill* data = b.buffTimeEnd > now ? Find(skills, b.hash) : nullptr;
        if (!data) continue;
        r.buffs.push_back(
            {data->name, b.level, b.buffTimeEnd - now, b.skillApplyTick, b.healer_str, b.healer_dex, b.healer_wis});
    }
    // Quests keep their order, as their position in this list becomes the stored slot.
    const ScriptableQuest::Dictionary* quests = ScriptableQuest::dict();
    r.quests.reserve(p.quests.Count());
    for (const Quest& q : p.quests)
        if (const ScriptableQuest* data = Find(quests, q.hash))
            r.quests.push_back({data->name, q.progress, q.completed, q.deleted});
    r.travelroutes.reserve(p.VOK_travelroutes.Count());
    for (const auto& route : p.VOK_travelroutes) r.travelroutes.push_back(route.name);
    r.dailyRewards = std::pair{p.dailyRewardCounter, p.dailyRewardReset};
    // A side without a realm is recorded as an empty name. The pair itself is set even then, so a
    // save also replaces a choice that was taken back.
    r.pvpZone = std::pair{p.Realm ? p.Realm->name : std::string(), p.Ally ? p.Ally->name : std::string()};
    r.warehouse = {p._playerWarehouseGold, p._playerWarehouseLevel};
    return r;
}

// Creates the row of a new character. CharNo is not among the columns, so the number has to come
// from the database. A missing guild becomes NULL rather than an empty name, and Read relies on
// that to tell the two apart.
QueryData CharacterRecord::InsertStatement() const {
    QueryData q = MultiInsert(
        "characters", {"name",        "UserNo",        "className",       "x",          "y",
                       "level",       "experience",    "skillExperience", "health",     "mana",
                       "gold",        "coins",         "strength",        "dexterity",  "intelligence",
                       "AdvanceJob",  "Reincarnation", "AbilityTanker",   "AbilityDPS", "AbilityHealer",
                       "SkillTanker", "SkillDPS",      "SkillHealer",     "PvpPoint",   "guild",
                       "rank"},
        {{name,        UserNo,        className,       x,          y,
          level,       experience,    skillExperience, health,     mana,
          gold,        coins,         strength,        dexterity,  intelligence,
          AdvanceJob,  Reincarnation, AbilityTanker,   AbilityDPS, AbilityHealer,
          SkillTanker, SkillDPS,      SkillHealer,     PvpPoint,   guild ? DbValue(*guild) : DbValue::Null(),
          rank}});
    return q;
}

// Lists the whole save in the order it has to run: the character row, then each table of its
// parts. Nothing is executed here. Table deletes are followed by their inserts, so running only
// some of the statements could lose rows.
std::vector<QueryData> CharacterRecord::SaveStatements(int64_t utcNow) const {
    std::vector<QueryData> out;
    out.push_back(RowStatement());
    std::vector<std::vector<DbValue>> inventoryRows;
    // The trash joins the inventory rows instead of getting a call of its own, because a second
    // replacement of the same table would delete what the first one wrote.
    if (trash) inventoryRows.push_back(SlotRow(CharNo, *trash));
    for (const auto& s : inventory) inventoryRows.push_back(SlotRow(CharNo, s));
    AppendSlotStatements(out, "character_inventory", CharNo, inventoryRows);
    std::vector<std::vector<DbValue>> equipmentRows;
    for (const auto& s : equipment) equipmentRows.push_back(SlotRow(CharNo, s));
    AppendSlotStatements(out, "character_equipment", CharNo, equipmentRows);
    AppendPartStatements(out, utcNow);
    return out;
}

// Finds the row by CharNo and leaves the name and UserNo alone, so a save can neither rename a
// character nor move it to another account.
QueryData CharacterRecord::RowStatement() const {
    return {
        "UPDATE `characters` SET `className` = @className, `x` = @x, `y` = @y, `level` = @level, "
        "`experience` = @experience, `skillExperience` = @skillExperience, `health` = @health, `mana` = @mana, "
        "`gold` = @gold, `coins` = @coins, `strength` = @strength, `dexterity` = @dexterity, "
        "`intelligence` = @intelligence, `AdvanceJob` = @AdvanceJob, `Reincarnation` = @Reincarnation, "
        "`AbilityTanker` = @AbilityTanker, `AbilityDPS` = @AbilityDPS, `AbilityHealer` = @AbilityHealer, "
        "`SkillTanker` = @SkillTanker, `SkillDPS` = @SkillDPS, `SkillHealer` = @SkillHealer, `PvpPoint` = @PvpPoint, "
        "`guild` = @guild, `rank` = @rank WHERE `CharNo` = @CharNo",
        {{"className", className},
         {"x", x},
         {"y", y},
         {"level", level},
         {"experience", experience},
         {"skillExperience", skillExperience},
         {"health", health},
         {"mana", mana},
         {"gold", gold},
         {"coins", coins},
         {"strength", strength},
         {"dexterity", dexterity},
         {"intelligence", intelligence},
         {"AdvanceJob", AdvanceJob},
         {"Reincarnation", Reincarnation},
         {"AbilityTanker", AbilityTanker},
         {"AbilityDPS", AbilityDPS},
         {"AbilityHealer", AbilityHealer},
         {"SkillTanker", SkillTanker},
         {"SkillDPS", SkillDPS},
         {"SkillHealer", SkillHealer},
         {"PvpPoint", PvpPoint},
         {"guild", guild ? DbValue(*guild) : DbValue::Null()},
         {"rank", rank},
         {"CharNo", CharNo}}};
}

// Gives callers outside this code the slot columns without exposing the list. The rows must be
// laid out as SlotRow does it, and an empty vector clears the character's rows in that table.
void CharacterRecord::AppendSlotStatements(std::vector<QueryData>& out, const std::string& table, int64_t charNo,
                                           const std::vector<std::vector<DbValue>>& rows) {
    ReplaceRows(out, table, charNo, kSlotColumns, rows);
}

// Covers what is stored apart from the row and the slots. Skills, buffs and quests are replaced as
// a whole, routes are only added, and daily rewards and realms are written only when the record
// has them. The UTC time is needed by the daily rewards alone.
void CharacterRecord::AppendPartStatements(std::vector<QueryData>& out, int64_t utcNow) const {
    std::vector<std::vector<DbValue>> skillRows;
    for (const auto& s : skills) {
        // Three leading values, nine points and two times make up the fourteen columns named
        // below.
        std::vector<DbValue> row{CharNo, s.name, s.level};
        for (int32_t p : s.points) row.emplace_back(p);
        row.emplace_back(s.castTimeLeft);
        row.emplace_back(s.cooldownLeft);
        skillRows.push_back(std::move(row));
    }
    ReplaceRows(out, "character_skills", CharNo,
                {"CharNo", "name", "level", "Tanker_Str", "Tanker_Dex", "Tanker_Wis", "DPS_Str", "DPS_Dex", "DPS_Wis",
                 "Healer_Str", "Healer_Dex", "Healer_Wis", "castTimeLeft", "cooldownLeft"},
                skillRows);

    std::vector<std::vector<DbValue>> buffRows;
    for (const auto& b : buffs)
        buffRows.push_back(
            {CharNo, b.name, b.level, b.timeLeft, b.skillApplyTick, b.healer_str, b.healer_dex, b.healer_wis});
    ReplaceRows(out, "character_buffs", CharNo,
                {"CharNo", "name", "level", "timeLeft", "skillApplyTick", "healer_str", "healer_dex", "healer_wis"},
                buffRows);

    std::vector<std::vector<DbValue>> questRows;
    // The position is written as the slot, so the quests can be read back in the same order.
    for (size_t i = 0; i < quests.size(); ++i)
        questRows.push_back({CharNo, static_cast<int32_t>(i), quests[i].name, quests[i].progress, quests[i].completed,
                             quests[i].deleted});
    ReplaceRows(out, "character_quests", CharNo, {"CharNo", "slot", "name", "progress", "completed", "deleted"},
                questRows);

    // Routes are not deleted first, so ones already stored stay. The check for an empty list is
    // needed because an insert without rows would not be valid SQL.
    if (!travelroutes.empty()) {
        std::vector<std::vector<DbValue>> routeRows;
        for (const auto& route : travelroutes) routeRows.push_back({CharNo, route});
        QueryData routes = MultiInsert("character_travelroutes", {"CharNo", "travelroute"}, routeRows);
        // Assigning the column to itself makes a route that is already stored a no-op instead of a
        // duplicate key error.
        routes.SQL += " ON DUPLICATE KEY UPDATE `travelroute` = `travelroute`";
        out.push_back(std::move(routes));
    }
    if (dailyRewards)
        for (auto& q : Database::DailyRewardsStatements(CharNo, dailyRewards->first, dailyRewards->second, utcNow))
            out.push_back(std::move(q));
    // This table is keyed by the character's name, not by CharNo, so the old row is removed by
    // name before the new one goes in.
    if (pvpZone) {
        out.push_back({"DELETE FROM `character_pvpzones` WHERE `character` = @name", {{"name", name}}});
        out.push_back(
            {"INSERT INTO `character_pvpzones` (`character`, `realm`, `alliedrealm`) VALUES (@name, @realm, @ally)",
             {{"name", name}, {"realm", pvpZone->first}, {"ally", pvpZone->second}}});
    }
}

// Builds a full record from the tables, or nothing when no character has that name. The owner is
// looked up first because WaitForAccount needs the UserNo; the row itself is read only after that
// call, and a character gone by then also gives nothing.
std::optional<CharacterRecord> CharacterRecord::Read(const std::string& characterName) {
    auto owner = Database::ExecuteScalarMySql("SELECT `UserNo` FROM `characters` WHERE `name` = @name",
                                              {{"name", characterName}});
    if (!owner) return std::nullopt;
    Database::WaitForAccount(owner->AsInt64("UserNo"));
    auto row =
        Database::ExecuteDataRowMySql("SELECT * FROM `characters` WHERE `name` = @name", {{"name", characterName}});
    if (!row) return std::nullopt;
    CharacterRecord r;
    r.CharNo = row->Int64("CharNo");
    r.UserNo = row->Int64("UserNo");
    r.name = row->String("name");
    r.className = row->String("className");
    r.x = row->Float("x");
    r.y = row->Float("y");
    r.level = row->Int32("level");
    r.experience = row->Int64("experience");
    r.skillExperience = row->Int64("skillExperience");
    r.health = row->Int32("health");
    r.mana = row->Int32("mana");
    r.gold = row->Int64("gold");
    r.coins = row->Int64("coins");
    r.strength = row->Int32("strength");
    r.dexterity = row->Int32("dexterity");
    r.intelligence = row->Int32("intelligence");
    r.AdvanceJob = row->Int32("AdvanceJob");
    r.Reincarnation = row->Int32("Reincarnation");
    r.AbilityTanker = row->Int32("AbilityTanker");
    r.AbilityDPS = row->Int32("AbilityDPS");
    r.AbilityHealer = row->Int32("AbilityHealer");
    r.SkillTanker = row->Int32("SkillTanker");
    r.SkillDPS = row->Int32("SkillDPS");
    r.SkillHealer = row->Int32("SkillHealer");
    r.PvpPoint = row->Int32("PvpPoint");
    // NULL leaves the guild unset, and the guild queries further down are then skipped.
    if (!(*row)["guild"].IsNull()) r.guild = row->String("guild");
    r.rank = row->Int32("rank");
    const DbParameters byNo{{"CharNo", r.CharNo}};

    DbReader items =
        Database::GetReader("SELECT * FROM `character_inventory` WHERE `CharNo` = @CharNo ORDER BY `slot`", byNo);
    while (auto item = items.Read()) {
        StoredSlot s = SlotOf(*item);
        // Slot -1 is the trash and must not reach the inventory, where it would count as an item
        // outside the list.
        if (s.slot == -1)
            r.trash = s;
        else
            r.inventory.push_back(std::move(s));
    }
    DbReader worn =
        Database::GetReader("SELECT * FROM `character_equipment` WHERE `CharNo` = @CharNo ORDER BY `slot`", byNo);
    while (auto item = worn.Read()) r.equipment.push_back(SlotOf(*item));
    DbReader skills =
        Database::GetReader("SELECT * FROM `character_skills` WHERE `CharNo` = @CharNo ORDER BY `name`", byNo);
    while (auto s = skills.Read()) {
        StoredSkill k{s->String("name"), s->Int32("level"), {}, s->Double("castTimeLeft"), s->Double("cooldownLeft")};
        // Listed in the order of the points array, so the index picks both the column and its
        // place.
        const char* points[] = {"Tanker_Str", "Tanker_Dex", "Tanker_Wis", "DPS_Str",   "DPS_Dex",
                                "DPS_Wis",    "Healer_Str", "Healer_Dex", "Healer_Wis"};
        for (size_t i = 0; i < k.points.size(); ++i) k.points[i] = s->Int32(points[i]);
        r.skills.push_back(std::move(k));
    }
    DbReader buffs =
        Database::GetReader("SELECT * FROM `character_buffs` WHERE `CharNo` = @CharNo ORDER BY `name`", byNo);
    while (auto b = buffs.Read())
        r.buffs.push_back({b->String("name"), b->Int32("level"), b->Double("timeLeft"), b->Float("skillApplyTick"),
                           b->Int32("healer_str"), b->Int32("healer_dex"), b->Int32("healer_wis")});
    DbReader quests =
        Database::GetReader("SELECT * FROM `character_quests` WHERE `CharNo` = @CharNo ORDER BY `slot`", byNo);
    while (auto q = quests.Read())
        r.quests.push_back({q->String("name"), q->Int32("progress"), q->Bool("completed"), q->Bool("deleted")});
    r.travelroutes = Database::TravelroutesLoad(r.CharNo, r.UserNo);
    if (auto daily = Database::DailyRewardsLoad(r.CharNo, r.UserNo))
        r.dailyRewards = std::pair{daily->counter, daily->resetHours};
    if (auto zone = Database::PvpZoneLoad(r.name, r.UserNo)) r.pvpZone = std::pair{zone->realm, zone->alliedrealm};
    if (r.guild) {
        // A guild without a row in guild_info gets an empty notice.
        auto notice =
            Database::ExecuteScalarMySql("SELECT `notice` FROM `guild_info` WHERE `name` = @g", {{"g", *r.guild}});
        r.guildNotice = notice ? notice->AsString("notice") : "";
        // The member list is put together from the characters that name this guild, this one
        // included. Everyone starts as offline, since the tables do not say who is connected. The
        // rank is forced into 0 to 2 before the cast, so a stored 7 becomes 2 and a stored -1
        // becomes 0.
        for (const auto& m : Database::ExecuteReaderMySql(
                 "SELECT `name`, `level`, `rank` FROM `characters` WHERE `guild` = @g ORDER BY `CharNo`",
                 {{"g", *r.guild}}))
            r.guildMembers.push_back({m[0].AsString("name"), m[1].AsInt32("level"), false,
                                      static_cast<GuildRank>(std::clamp(m[2].AsInt32("rank"), 0, 2))});
    }
    // Access and warehouse are looked up by UserNo, so all characters of an account share them.
    r.access = static_cast<int32_t>(Database::Access(r.UserNo));
    r.warehouse = Database::WarehouseStateLoad(r.UserNo);
    r.warehouseRows = Database::WarehouseRowsLoad(r.UserNo);
    return r;
}

// Puts the record on a player, in an order that matters: identity and attributes, then items,
// skills, buffs and quests, and the current health and mana at the end. The time passed in is the
// start from which all remaining times are counted again.
void CharacterRecord::ApplyTo(Player& p, double now) const {
    p.GetGameObject().SetName(name);
    p.CharNo = CharNo;
    p.UserNo = UserNo;
    p.SetClassName(className);
    p.GetTransform().SetPosition({x, y, 0.0f});
    // Maxima of health and mana depend on these: they come first.
    p.SetLevel(level);
    p.SetStrength(strength);
    p.SetDexterity(dexterity);
    p.SetIntelligence(intelligence);
    p.SetAdvanceJob(AdvanceJob);
    p.SetReincarnation(Reincarnation);
    p.SetAbilityTanker(AbilityTanker);
    p.SetAbilityDPS(AbilityDPS);
    p.SetAbilityHealer(AbilityHealer);
    p.SetSkillTanker(SkillTanker);
    p.SetSkillDPS(SkillDPS);
    p.SetSkillHealer(SkillHealer);
    p.SetPvpPoint(PvpPoint);
    // Stored as it was: no level-up runs on a load.
    p._experience = experience;
    p.SetSkillExperience(skillExperience);
    p.SetGold(gold);
    p.SetCoins(coins);
    p.SetAccess(access);
    PlaceSlots(p.equipment, p.equipmentInfo.size(), equipment, name);
    // A negative inventory size is raised to 0 first, because as an unsigned value it would make
    // PlaceSlots add slots almost without end.
    PlaceSlots(p.inventory, static_cast<size_t>(std::max(0, p.inventorySize)), inventory, name);
    // Trash whose definition no longer exists is not put on the player.
    if (trash && Known(ScriptableItem::dict(), trash->value.item.hash)) {
        ItemSlot value = trash->value;
        value.changed = false;
        p.SetTrash(value);
    }

    // Every skill of the class, then what was stored of each by name.
    if (p.skills.Count() == 0)
        for (const ScriptableSkill* t : p.skillTemplates)
            if (t) p.skills.Add(Skill(*t));
    for (const auto& stored : skills) {
        const int32_t hash = Extensions::GetStableHashCode(stored.name);
        for (size_t i = 0; i < p.skills.Count(); ++i) {
            // A stored skill the player does not have matches nothing and is ignored, so only
            // levels and points of existing skills are restored.
            if (p.skills[i].hash != hash) continue;
            Skill s = p.skills[i];
            s.level = stored.level;
            s.Tanker_Str = stored.points[0];
            s.Tanker_Dex = stored.points[1];
            s.Tanker_Wis = stored.points[2];
            s.DPS_Str = stored.points[3];
            s.DPS_Dex = stored.points[4];
            s.DPS_Wis = stored.points[5];
            s.Healer_Str = stored.points[6];
            s.Healer_Dex = stored.points[7];
            s.Healer_Wis = stored.points[8];
            // The remaining seconds count from now: a cooldown saved with 12 seconds left ends at
            // now + 12, however long the character was offline.
            s.castTimeEnd = now + stored.castTimeLeft;
            s.cooldownEnd = now + stored.cooldownLeft;
            p.skills.Set(i, s);
        }
    }
    const ScriptableSkill::Dictionary* definitions = ScriptableSkill::dict();
    for (const auto& stored : buffs) {
        Buff b;
        b.hash = Extensions::GetStableHashCode(stored.name);
        // A buff without a definition is dropped, as no effect could be looked up for it.
        if (!Known(definitions, b.hash)) continue;
        b.level = stored.level;
        b.buffTimeEnd = now + stored.timeLeft;
        b.skillApplyTick = stored.skillApplyTick;
        b.healer_str = stored.healer_str;
        b.healer_dex = stored.healer_dex;
        b.healer_wis = stored.healer_wis;
        p.buffs.Add(b);
    }
    const ScriptableQuest::Dictionary* questDefinitions = ScriptableQuest::dict();
    for (const auto& stored : quests) {
        const int32_t hash = Extensions::GetStableHashCode(stored.name);
        if (!Known(questDefinitions, hash)) continue;
        // The constructor takes deleted before completed, the reverse of the order used in the
        // record and the table. Both are flags, so swapping them would compile without complaint.
        p.quests.Add(Quest(hash, stored.progress, stored.deleted, stored.completed, false));
    }
    for (const auto& route : travelroutes) p.VOK_travelroutes.Add(VOK_TravelrouteClass(route));
    // Without a stored value the player keeps the counter and reset time it already has.
    if (dailyRewards) {
        p.dailyRewardCounter = dailyRewards->first;
        p.dailyRewardReset = dailyRewards->second;
    }
    // A name no realm has leaves that side as it is.
    if (pvpZone)
        p.VOK_setRealm(Extensions::GetStableHashCode(pvpZone->first), Extensions::GetStableHashCode(pvpZone->second));
    // The guild is rebuilt from the record's own copy of name, notice and members; a character
    // without one keeps the guild the player already has.
    if (guild) {
        Guild g;
        g.name = guild;
        g.notice = guildNotice;
        g.members = guildMembers;
        p.SetGuild(g);
    }
    // The warehouse first takes its level, then the slots (a filled list is kept as it is).
    p.SetPlayerWarehouseGold(warehouse.gold);
    p.SetPlayerWarehouseLevel(warehouse.level);
    Database::WarehousePlace(UserNo, p.VOK_playerWarehouse, Database::kWarehouseSlots, warehouseRows);
    // Current health and mana are set only now, when the level, attributes and items that their
    // maxima can depend on are in place.
    p.SetHealth(health);
    p.SetMana(mana);
}
