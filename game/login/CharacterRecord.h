#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/content/GuildMember.h"
#include "game/content/ItemSlot.h"
#include "game/login/QueryData.h"

class Player;

// The personal warehouse's own row: its gold and level.
struct WarehouseState {
    int64_t gold = 0;
    int32_t level = 0;
    bool operator==(const WarehouseState&) const = default;
};

// Everything of a player that survives a logout, as plain values: the
// snapshot a queued save carries to the writer, and what a load reads before
// the main thread applies it. Times of the network clock are kept as time left.
struct CharacterRecord {
    struct StoredSlot {
        int32_t slot = 0;
        std::string name;
        ItemSlot value;
        bool operator==(const StoredSlot&) const = default;
    };
    struct StoredSkill {
        std::string name;
        int32_t level = 0;
        // Tanker, DPS and Healer advance points: Str, Dex, Wis each.
        std::array<int32_t, 9> points{};
        double castTimeLeft = 0;
        double cooldownLeft = 0;
        bool operator==(const StoredSkill&) const = default;
    };
    struct StoredBuff {
        std::string name;
        int32_t level = 0;
        double timeLeft = 0;
        float skillApplyTick = 0;
        int32_t healer_str = 0;
        int32_t healer_dex = 0;
        int32_t healer_wis = 0;
        bool operator==(const StoredBuff&) const = default;
    };
    struct StoredQuest {
        std::string name;
        int32_t progress = 0;
        bool completed = false;
        bool deleted = false;
        bool operator==(const StoredQuest&) const = default;
    };

    int64_t CharNo = 0;
    int64_t UserNo = 0;
    std::string name;
    std::string className;
    float x = 0, y = 0;
    int32_t level = 1;
    int64_t experience = 0;
    int64_t skillExperience = 0;
    int32_t health = 0;
    int32_t mana = 0;
    int64_t gold = 0;
    int64_t coins = 0;
    int32_t strength = 0, dexterity = 0, intelligence = 0;
    int32_t AdvanceJob = 0, Reincarnation = 0;
    int32_t AbilityTanker = 0, AbilityDPS = 0, AbilityHealer = 0;
    int32_t SkillTanker = 0, SkillDPS = 0, SkillHealer = 0;
    int32_t PvpPoint = 0;
    std::optional<std::string> guild;
    int32_t rank = 0;
    // Read with the guild (never saved with the character).
    std::string guildNotice;
    std::vector<GuildMember> guildMembers;
    int32_t access = 0;  // from the account (never saved with the character)
    std::optional<StoredSlot> trash;
    std::vector<StoredSlot> inventory;
    std::vector<StoredSlot> equipment;
    std::vector<StoredSkill> skills;
    std::vector<StoredBuff> buffs;
    std::vector<StoredQuest> quests;
    std::vector<std::string> travelroutes;
    std::optional<std::pair<int32_t, double>> dailyRewards;  // counter, series start in hours
    // The PVP-zone realm and ally by name ("" for none); a load finds them only
    // when exactly one row is stored.
    std::optional<std::pair<std::string, std::string>> pvpZone;
    // The account's warehouse, read with the character (saved from its changed slots only).
    WarehouseState warehouse;
    std::vector<StoredSlot> warehouseRows;

    bool operator==(const CharacterRecord&) const = default;

    // Main thread: the player's state now; `networkNow` turns end times into time left.
    static CharacterRecord Of(const Player& player, double networkNow);
    // The same without what a save never writes (the guild's notice and
    // members, the access, the warehouse's rows): the snapshot a save carries.
    static CharacterRecord SavedOf(const Player& player, double networkNow);
    // The same without the trash, inventory and equipment, for a snapshot that keeps those itself.
    static CharacterRecord SavedWithoutSlotsOf(const Player& player, double networkNow);
    // The stored state of a character, none when no row has that name. Any thread.
    static std::optional<CharacterRecord> Read(const std::string& characterName);

    // The statements of one save: the row, then every part deleted and written again.
    std::vector<QueryData> SaveStatements(int64_t utcNow) const;
    // Its pieces, in that order: the row's update, the slot lists, every other part.
    QueryData RowStatement() const;
    static void AppendSlotStatements(std::vector<QueryData>& out, const std::string& table, int64_t CharNo,
                                     const std::vector<std::vector<DbValue>>& rows);
    void AppendPartStatements(std::vector<QueryData>& out, int64_t utcNow) const;
    // The character's row as a new insert (its CharNo is read back on the same connection).
    QueryData InsertStatement() const;

    // Main thread: sets the stored state on a player made from its class
    // template, level and attributes and equipment before health and mana.
    void ApplyTo(Player& player, double networkNow) const;
};
