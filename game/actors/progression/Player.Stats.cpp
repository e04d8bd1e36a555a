/*
 * Works out a player's combat and movement stats on demand from worn equipment, item options,
 * attribute points, advancement points and the Entity base values. ForWorn picks the slots that
 * count, and the summing helpers fold one item field or option kind over them. The Total
 * attributes build on those sums and in turn feed health, mana, attack, cooldown and critical
 * chance. Most integer sums run in 64 bits and are narrowed once at the end, while fractions are
 * cut at fixed points, so moving a truncation changes results.
 */
#include <algorithm>
#include <cstdint>

#include "game/actors/Player.h"
#include "game/content/EquipmentItem.h"
#include "game/content/ItemOptionBonus.h"
#include "game/content/ScriptableItem.h"
#include "game/content/TextFormat.h"
#include "game/content/WeaponItem.h"

// Nothing is cached: every read walks the worn slots again, so a change of
// equipment, points, level or advancement shows on the next read.

namespace {

using Opt = ItemOptionBonusType;

// Pins a 64-bit sum to the int32 range, so INT32_MAX + 1 stays INT32_MAX instead of turning
// negative.
int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Calls f(slot, definition) for every worn slot with an amount, in list order.
template <class F>
void ForWorn(const SyncListItemSlot& equipment, F&& f) {
    for (const ItemSlot& slot : equipment) {
        if (slot.amount <= 0) continue;
        // The cast gives null for a missing definition as well as for an item that is not
        // equipment, so both are passed over.
        if (const auto* item = dynamic_cast<const EquipmentItem*>(slot.item.data())) f(slot, *item);
    }
}

// The sum starts value-initialised, so wearing nothing yields zero for a numeric field.
template <class T>
T Sum(const SyncListItemSlot& equipment, T EquipmentItem::*field) {
    T sum{};
    ForWorn(equipment, [&](const ItemSlot&, const EquipmentItem& item) { sum = sum + item.*field; });
    return sum;
}

// Adds in 64 bits. Callers put this term first, which keeps the additions after it in 64 bits
// until Saturate narrows the result.
int64_t SumInt(const SyncListItemSlot& equipment, int32_t EquipmentItem::*field) {
    int64_t sum = 0;
    ForWorn(equipment, [&](const ItemSlot&, const EquipmentItem& item) { sum += item.*field; });
    return sum;
}

// The options of the kind, summed in single precision.
float Option(const SyncListItemSlot& equipment, Opt kind) {
    // Fractions are kept here and cut by the integer stats only after summing: two options of 1.5
    // give 3, not 2.
    float sum = 0.0f;
    ForWorn(equipment, [&](const ItemSlot& slot, const EquipmentItem&) {
        if (ScriptableItem::OptionTypeValidate(kind, slot.optionBonus)) sum += slot.optionValue;
    });
    return sum;
}

// Each enchant step adds a fifth of the item's own bonus, and the fraction is dropped per item: a
// bonus of 33 at enchant 1 gives 39.6, so 39, and two such items give 78 rather than 79.
int64_t EnchantedSum(const SyncListItemSlot& equipment, int32_t EquipmentItem::*bonus) {
    int64_t sum = 0;
    ForWorn(equipment, [&](const ItemSlot& slot, const EquipmentItem& item) {
        sum += TextFormat::Truncate((1.0f + 0.2f * static_cast<float>(slot.enchantStat)) *
                                    static_cast<float>(item.*bonus));
    });
    return sum;
}

// The worn attack, each item scaled by how far the attribute is from one and
// a half times its required level.
int64_t AttackSum(const SyncListItemSlot& equipment, int32_t EquipmentItem::*bonus, int32_t attribute) {
    int64_t sum = 0;
    ForWorn(equipment, [&](const ItemSlot& slot, const EquipmentItem& item) {
        int32_t a = TextFormat::Truncate((static_cast<float>(slot.enchantStat) * 0.2f + 1.0f) *
                                         static_cast<float>(item.*bonus));
        if (a == 0) return;
        // An attribute of exactly 0 keeps this half, even on an item without a required level.
        float factor = 0.5f;
        // With a required level of 40 the divisor is 60, so an attribute of 30 gives 0.5, 60 gives
        // 1.0 and 90 or more gives 1.5. A required level of 0 is handled apart because it would
        // divide by zero.
        if (attribute != 0)
            factor = item.minLevel == 0
                         ? 1.5f
                         : std::max(std::min(static_cast<float>(attribute) / (static_cast<float>(item.minLevel) * 1.5f),
                                             1.5f),
                                    0.5f);
        sum += TextFormat::Truncate(factor * static_cast<float>(a));
    });
    return sum;
}

}  // namespace

// Per-level bonuses are added across items before multiplying by the level: two items of 0.25 at
// level 10 give 5, while cutting each one alone would give 4.
int32_t Player::TotalStrength() const {
    return Saturate(
        SumInt(equipment, &EquipmentItem::StrBonus) + TextFormat::Truncate(Option(equipment, Opt::IncreaseSTR)) +
        TextFormat::Truncate(Sum(equipment, &EquipmentItem::strAddLevel) * static_cast<float>(_level)) + strength);
}

// The player's own points for this total are held in intelligence.
int32_t Player::TotalWisdom() const {
    return Saturate(
        SumInt(equipment, &EquipmentItem::WisBonus) + TextFormat::Truncate(Option(equipment, Opt::IncreaseWIS)) +
        TextFormat::Truncate(Sum(equipment, &EquipmentItem::wisAddLevel) * static_cast<float>(_level)) + intelligence);
}

int32_t Player::TotalDexterity() const {
    return Saturate(
        SumInt(equipment, &EquipmentItem::DexBonus) + TextFormat::Truncate(Option(equipment, Opt::IncreaseDEX)) +
        TextFormat::Truncate(Sum(equipment, &EquipmentItem::dexAddLevel) * static_cast<float>(_level)) + dexterity);
}

namespace {

// AdvanceJob is compared with these values; 0 means no advancement, and the four helpers below
// then ignore the points.
constexpr int32_t Tanker = 1;
constexpr int32_t DPS = 2;
constexpr int32_t Healer = 3;

// Ten points give 1.1 to a Tanker and about 1.033 to the other jobs.
float TankFactor(int32_t job, int32_t points) {
    if (job == 0) return 1.0f;
    return 1.0f + static_cast<float>(points) / (job == Tanker ? 100.0f : 300.0f);
}

float CastReduction(int32_t job, int32_t points) {
    if (job == 0) return 0.0f;
    return static_cast<float>(points) / (job == DPS ? 300.0f : 900.0f);
}

// A point is worth a whole 1.0 here, not a percentage. Five points give a factor of 6 to DPS, but
// 2 to the others, since 5 / 3 is integer division.
float ElementalFactor(int32_t job, int32_t points) {
    if (job == 0) return 1.0f;
    return 1.0f + static_cast<float>(job == DPS ? points : points / 3);
}

// Other jobs get whole thirds only, so 2 points give them nothing.
int32_t HealerBonus(int32_t job, int32_t points) {
    if (job == 0) return 0;
    return job == Healer ? points : points / 3;
}

}  // namespace

// The tank factor scales only the Entity base; equipment and attribute shares are added unscaled.
// The ll factors keep the products of saturated totals from overflowing.
int32_t Player::healthMax() const {
    return Saturate(
        SumInt(equipment, &EquipmentItem::healthBonus) +
        TextFormat::Truncate(TankFactor(AdvanceJob, AbilityTanker) * static_cast<float>(Entity::healthMax())) +
        4ll * TotalStrength() + 2ll * TotalDexterity());
}

int32_t Player::manaMax() const {
    return Saturate(
        SumInt(equipment, &EquipmentItem::manaBonus) +
        TextFormat::Truncate(TankFactor(AdvanceJob, AbilityTanker) * static_cast<float>(Entity::manaMax())) +
        4ll * TotalWisdom() + 2ll * TotalDexterity());
}

// Unlike in healthMax, the tank factor multiplies the equipment share too.
int32_t Player::physicalAtk() const {
    int64_t sum = AttackSum(equipment, &EquipmentItem::PhysicalAtkBonus, TotalStrength()) + Entity::physicalAtk();
    return TextFormat::Truncate(TankFactor(AdvanceJob, AbilityTanker) * static_cast<float>(sum));
}

int32_t Player::magicalAtk() const {
    int64_t sum = AttackSum(equipment, &EquipmentItem::MagicalAtkBonus, TotalWisdom()) + Entity::magicalAtk();
    return TextFormat::Truncate(TankFactor(AdvanceJob, AbilityTanker) * static_cast<float>(sum));
}

// Option defense is added after the enchant scaling, so enchanting does not raise it.
int32_t Player::physicalDefense() const {
    return Saturate(EnchantedSum(equipment, &EquipmentItem::PhysicalDefenseBonus) +
                    TextFormat::Truncate(Option(equipment, Opt::PhysicalDef)) + Entity::physicalDefense());
}

int32_t Player::magicalDefense() const {
    return Saturate(EnchantedSum(equipment, &EquipmentItem::MagicalDefenseBonus) +
                    TextFormat::Truncate(Option(equipment, Opt::MagicalDef)) + Entity::magicalDefense());
}

int32_t Player::healthRecoveryRate() const {
    return Saturate(int64_t{Entity::healthRecoveryRate()} + HealerBonus(AdvanceJob, AbilityHealer));
}

int32_t Player::manaRecoveryRate() const {
    return Saturate(int64_t{Entity::manaRecoveryRate()} + HealerBonus(AdvanceJob, AbilityHealer));
}

float Player::elementalAtk() const { return ElementalFactor(AdvanceJob, AbilityDPS) * Entity::elementalAtk(); }

float Player::castSpeed() const { return Entity::castSpeed() - std::min(CastReduction(AdvanceJob, AbilityDPS), 0.9f); }

float Player::addSkillTime() const {
    return Option(equipment, Opt::SkillTimeAdd) +
           (Sum(equipment, &EquipmentItem::skillTimeBonus) + Entity::addSkillTime());
}

int32_t Player::addSkillLevel() const {
    return Saturate(SumInt(equipment, &EquipmentItem::addSkillLevel) + Entity::addSkillLevel());
}

float Player::manaDrainBonus() const {
    return Option(equipment, Opt::MPDrain) +
           (Sum(equipment, &EquipmentItem::ManaDrainBonus) + Entity::manaDrainBonus());
}

float Player::healthDrainBonus() const {
    return Option(equipment, Opt::HPDrain) +
           (Sum(equipment, &EquipmentItem::HealthDrainBonus) + Entity::healthDrainBonus());
}

float Player::addPhysicalDamage() const {
    return Option(equipment, Opt::ADDPhysicalPercent) +
           (Sum(equipment, &EquipmentItem::addPhysicalPercent) + Entity::addPhysicalDamage());
}

float Player::addMagicalDamage() const {
    return Option(equipment, Opt::ADDMagicalPercent) +
           (Sum(equipment, &EquipmentItem::addMagicalPercent) + Entity::addMagicalDamage());
}

int32_t Player::addFixedDamage() const {
    return Saturate(SumInt(equipment, &EquipmentItem::addFixedDamage) +
                    TextFormat::Truncate(Option(equipment, Opt::FixedAdd)) + Entity::addFixedDamage());
}

// Only weapons widen the range, and never below half a unit; the entity's value is not used.
float Player::addCastRange() const {
    float sum = 0.0f;
    ForWorn(equipment, [&](const ItemSlot&, const EquipmentItem& item) {
        if (dynamic_cast<const WeaponItem*>(&item)) sum += item.castAddRange;
    });
    return std::max(0.5f, sum);
}

// The cap covers only the dexterity share and is reached at 125 dexterity; the Entity value comes
// on top and may carry the total past 50.
int32_t Player::coolDownBonus() const {
    return Saturate(int64_t{Entity::coolDownBonus()} +
                    std::min(TextFormat::Truncate(0.4f * static_cast<float>(TotalDexterity())), 50));
}

float Player::coolDownReset() const { return Sum(equipment, &EquipmentItem::coolDownReset) + Entity::coolDownReset(); }

float Player::doubleCasting() const { return Sum(equipment, &EquipmentItem::doubleCasting) + Entity::doubleCasting(); }

float Player::blockChance() const { return Sum(equipment, &EquipmentItem::blockChanceBonus) + Entity::blockChance(); }

// The added 1 gives 0.003 even at zero dexterity. It is added in 64 bits because the total may
// already be INT32_MAX.
float Player::criticalChance() const {
    return Sum(equipment, &EquipmentItem::criticalChanceBonus) + Entity::criticalChance() +
           0.003f * static_cast<float>(int64_t{TotalDexterity()} + 1);
}

// The worn dexterity bonus does not count toward the speed.
float Player::speed() const {
    // This repeats the sum in TotalDexterity without DexBonus, so a change to the option or
    // per-level terms there has to be made here as well.
    int64_t dex = int64_t{dexterity} + TextFormat::Truncate(Option(equipment, Opt::IncreaseDEX)) +
                  TextFormat::Truncate(Sum(equipment, &EquipmentItem::dexAddLevel) * static_cast<float>(_level));
    // One hundred dexterity is worth one unit of speed, and the limit of 5 applies to the whole
    // sum.
    return std::min(5.0f,
                    Sum(equipment, &EquipmentItem::moveSpeed) + Entity::speed() + static_cast<float>(dex) / 100.0f);
}

// Equipment is the only source here; no Entity value is added.
float Player::equipCastTimeBonus() const { return Sum(equipment, &EquipmentItem::CastSecBonus); }
