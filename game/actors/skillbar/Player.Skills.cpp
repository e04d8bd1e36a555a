/*
 * Keeps the skillbar in the local preferences and answers which skills and attribute points a
 * player may still spend on. LoadSkillbar and SaveSkillbar meet through SkillbarKey, one
 * preference per slot. The CanUpgradeSkill and CanAdvanceSkill checks change nothing themselves;
 * the server commands call them before spending.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/net/NetworkGuard.h"
#include "game/actors/Player.h"
#include "game/client/services/UIPlayerMacroAttack.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"

namespace {

// 32-bit arithmetic that wraps instead of overflowing.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Adds the nine advance points in 64 bits and wraps once at the end.
int32_t AdvanceSum(const Skill& skill) {
    int64_t sum = int64_t{skill.Tanker_Str} + skill.Tanker_Dex + skill.Tanker_Wis + skill.DPS_Str + skill.DPS_Dex +
                  skill.DPS_Wis + skill.Healer_Str + skill.Healer_Dex + skill.Healer_Wis;
    return Wrap(sum);
}

}  // namespace

// Loading and saving must build the same key; changing its form would orphan saved bars. Slot 0 of
// Hero with CharNo 7 is 7_Hero_skillbar_0.
std::string Player::SkillbarKey(int32_t i) const {
    return std::to_string(CharNo) + "_" + Name() + "_skillbar_" + std::to_string(i);
}

void Player::LoadSkillbar() {
    if (!engine::net::NetworkGuard::ClientOnly("System.Void Player::LoadSkillbar()")) return;
    engine::Log::Info("loading skillbar for " + Name());
    // Learned skills in list order, used as defaults for slots that were never saved.
    std::vector<std::string> learned;
    for (const Skill& skill : skills)
        if (skill.level > 0) learned.push_back(skill.name());
    engine::Preferences& prefs = engine::Preferences::Shared();
    for (int32_t i = 0; i < static_cast<int32_t>(skillbar.size()); ++i) {
        SkillbarEntry& entry = skillbar[static_cast<size_t>(i)];
        const std::string key = SkillbarKey(i);
        if (prefs.HasKey(key)) {
            std::string entryName = prefs.GetString(key);
            // A saved name is taken only while it is still learned, carried or worn. Otherwise the
            // slot keeps its present reference and gets no default, because its key exists.
            if (HasLearnedSkill(entryName) || GetInventoryIndexByName(entryName) != -1 ||
                GetEquipmentIndexByName(entryName) != -1)
                entry.reference = entryName;
        } else if (static_cast<size_t>(i) < learned.size()) {
            // Slot 2 gets the third learned skill; slots past the end of the list stay as they
            // are.
            entry.reference = learned[static_cast<size_t>(i)];
        }
    }
}

void Player::SaveSkillbar() {
    engine::Preferences& prefs = engine::Preferences::Shared();
    for (int32_t i = 0; i < static_cast<int32_t>(skillbar.size()); ++i)
        prefs.SetString(SkillbarKey(i), skillbar[static_cast<size_t>(i)].reference);
    prefs.Save();
}

bool Player::HasLearnedSkill(const std::string& skillName) const {
    return std::any_of(skills.begin(), skills.end(),
                       [&](const Skill& skill) { return skill.name() == skillName && skill.level > 0; });
}

// A skillLevel of 0 also accepts a listed skill that is not learned yet.
bool Player::HasLearnedSkillWithLevel(const std::string& skillName, int32_t skillLevel) const {
    return std::any_of(skills.begin(), skills.end(),
                       [&](const Skill& skill) { return skill.name() == skillName && skill.level >= skillLevel; });
}

bool Player::CanUpgradeSkill(const Skill& skill) const {
    if (skill.level >= skill.maxLevel()) return false;
    if (level() < skill.upgradeRequiredLevel()) return false;
    // Having exactly the cost is enough.
    if (skillExperience() < skill.upgradeRequiredSkillExperience()) return false;
    const ScriptableSkill* predecessor = skill.predecessor();
    // Without a predecessor nothing more is required.
    return !predecessor || HasLearnedSkillWithLevel(predecessor->name, skill.predecessorLevel());
}

bool Player::CanAdvanceSkill(const Skill& skill, AdvanceType advanceType) const {
    // One skill holds at most 100 points over all kinds together: at 99 one more fits, at 100
    // none.
    if (AdvanceJob == 0 || AdvanceSum(skill) >= 100) return false;
    switch (advanceType) {
        case AdvanceType::Tanker: return SkillTanker > 0;
        case AdvanceType::DPS: return SkillDPS > 0;
        case AdvanceType::Healer: return SkillHealer > 0;
    }
    return false;
}

// Points of the player's own job count three times, so 5 become 15.
int32_t Player::AdvancePoint(AdvanceType type, int32_t point) const {
    return static_cast<int32_t>(type) == AdvanceJob ? Wrap(int64_t{point} * 3) : point;
}

// Ten reincarnations reach the limit of 50 points, and level 1 adds none. The result is negative
// when more is spent than was earned.
int32_t Player::AttributesSpendable() const {
    int32_t reincarnationShare = std::min(Wrap(int64_t{Reincarnation} * 5), 50);
    int64_t total =
        int64_t{reincarnationShare} + Wrap(int64_t{AttributesSpendablePerLevel} * Wrap(int64_t{level()} - 1));
    return Wrap(total - strength - dexterity - intelligence);
}

void Player::OnTargetMacroAttack() {
    if (UIPlayerMacroAttack* panel = UIPlayerMacroAttack::Instance(GetScene())) panel->StartMacroAttack();
}
