/*
 * Makes a summoned fighter grow, choose targets and report to its owner. A hit goes from
 * DealDamageAt to the owner's damage callbacks, and the owner's reward code comes back through
 * SetExperience, which turns experience into levels. Level-ups, death and removal while alive call
 * SyncToOwnerItem, which finds the owner's item and stores the slot that SyncStateToItemSlot
 * fills. Experience and the two behaviour switches are synchronised after the fields of the base
 * classes, so writer and reader must keep the same order.
 */
#include "game/actors/Pet.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "engine/render/TextLabel.h"
#include "game/actors/Monster.h"
#include "game/actors/Player.h"
#include "game/actors/pets/PartyMembers.h"
#include "game/content/ItemSlot.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"

void Pet::DeclareFields(engine::FieldTable& fields) {
    Entity::DeclareFields(fields);
    fields.Field("ownerNameOverlay", &Pet::ownerNameOverlay);
    fields.Field("maxLevel", &Pet::maxLevel);
    fields.Field("_experienceMax", &Pet::_experienceMax);
    fields.Field("returnDistance", &Pet::returnDistance);
    fields.Field("followDistance", &Pet::followDistance);
    fields.Field("teleportDistance", &Pet::teleportDistance);
    fields.Field("attackToMoveRangeRatio", &Pet::attackToMoveRangeRatio);
    fields.Field("deathTime", &Pet::deathTime);
    fields.Field("_defendOwner", &Pet::_defendOwner);
    fields.Field("_autoAttack", &Pet::_autoAttack);
}

// Null both when no owner resolves and when the owner is not a Player, so callers test the result
// before using it.
Player* Pet::OwnerPlayer() const { return dynamic_cast<Player*>(owner()); }

// ---- Experience and levels

void Pet::SetExperience(int64_t value) {
    // A loss or an unchanged value ends here: it is floored at 0 and never takes a level away.
    if (value <= _experience) {
        SetSyncVar(_experience, std::max<int64_t>(value, 0), ExperienceBit);
        return;
    }
    SetSyncVar(_experience, value, ExperienceBit);
    const Player* player = OwnerPlayer();
    // Without an owner the limit is 0, so a pet of level 1 or more gains no level.
    const int32_t ownerLevel = player ? player->level() : 0;
    // experienceMax() depends on the level, so it is read anew on each pass. With 20 needed at
    // level 2, a value of 25 gives level 3 with 5 left, and the loop ends if level 3 needs more
    // than 5.
    while (_experience >= experienceMax() && level() < maxLevel && level() < ownerLevel) {
        // The subtraction must come before SetLevel, which would otherwise make experienceMax()
        // return the cost of the new level.
        SetSyncVar(_experience, _experience - experienceMax(), ExperienceBit);
        SetLevel(level() + 1);
        // Written after both the remainder and the level are set, so the item never pairs a new
        // level with the old experience.
        SyncToOwnerItem();
    }
    // Reached with a surplus when the pet's or the owner's limit stopped the loop. The bar stays
    // full, and a later gain can level the pet once the limit has risen.
    if (_experience > experienceMax()) SetSyncVar(_experience, experienceMax(), ExperienceBit);
}

int64_t Pet::experienceMax() const { return _experienceMax.Get(level()); }

float Pet::ExperiencePercent() const {
    const int64_t maximum = experienceMax();
    // Both zero checks give 0, and the one on the maximum also avoids a division by zero.
    return _experience != 0 && maximum != 0 ? static_cast<float>(_experience) / static_cast<float>(maximum) : 0.0f;
}

void Pet::SetDefendOwner(bool value) { SetSyncVar(_defendOwner, value, DefendOwnerBit); }
void Pet::SetAutoAttack(bool value) { SetSyncVar(_autoAttack, value, AutoAttackBit); }

// ---- Entity overrides

float Pet::speed() const {
    const Player* player = OwnerPlayer();
    return player ? player->speed() : Entity::speed();
}

bool Pet::IsWorthUpdating() { return true; }

void Pet::DealDamageAt(Entity& entity, const std::string& skillName, int32_t physicalAtk, int32_t magicalAtk,
                       int32_t addDamage, int32_t hitDiv, float stunChance, float stunTime) {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Pet::DealDamageAt(Entity,System.String,System.Int32,"
                                               "System.Int32,System.Int32,System.Int32,System.Single,System.Single)"))
        return;
    // Must be read before the base call, which can bring the health to 0. A victim with 5 health
    // hit for 50 counts as alive here, and the callback then sees it dead.
    const bool wasAlive = entity.health() > 0;
    Entity::DealDamageAt(entity, skillName, physicalAtk, magicalAtk, addDamage, hitDiv, stunChance, stunTime);
    // Only a hit on a living victim counts, so the kill's rewards, points and
    // marks come once, with the hit that took it to 0.
    Player* player = OwnerPlayer();
    if (!wasAlive || !player) return;
    // Non-lethal hits are reported too; the owner's monster callback checks the health itself
    // before it rewards anything.
    if (auto* monster = dynamic_cast<Monster*>(&entity))
        player->OnDamageDealtToMonster(*monster);
    else if (auto* victim = dynamic_cast<Player*>(&entity))
        player->OnDamageDealtToPlayer(*victim);
    else if (auto* pet = dynamic_cast<Pet*>(&entity))
        player->OnDamageDealtToPet(*pet);
}

// Offers a possible target. The first valid one is taken at once; a later one has to be clearly
// nearer than the current target.
void Pet::OnAggro(Entity* entity) {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Pet::OnAggro(Entity)")) return;
    if (!entity || !CanAttack(entity)) return;
    Entity* current = target();
    if (!current) {
        SetTarget(entity);
        return;
    }
    const engine::Vector3 here = GetTransform().Position();
    const auto distance = [&here](const Entity& other) {
        const engine::Vector3 there = other.GetTransform().Position();
        const double dx = double(there.x) - here.x, dy = double(there.y) - here.y, dz = double(there.z) - here.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // The margin of a fifth stops the pet from switching between two targets at similar distances.
    // With the current one 10 away, a newcomer at 7 takes over and one at 9 does not.
    if (0.8 * distance(*current) > distance(*entity)) SetTarget(entity);
}

// After the base check only monsters and players other than the owner pass; other pets and NPCs
// fail both casts.
bool Pet::CanAttack(Entity* entity) {
    if (!Entity::CanAttack(entity)) return false;
    if (dynamic_cast<Monster*>(entity)) return true;
    auto* player = dynamic_cast<Player*>(entity);
    return player && player != OwnerPlayer();
}

void Pet::OnDeath() {
    Entity::OnDeath();
    // Sets the moment until which the dead pet remains, counted on the network clock.
    deathTimeEnd = NetworkClock::Time() + deathTime;
    // Runs while the health is 0, so the item records the death and can lose a unit in
    // Summonable::SyncStateToItemSlot.
    SyncToOwnerItem();
}

// Extends the base step with the experience. It works on a copy of the slot, and SyncToOwnerItem
// puts the result back into the inventory.
ItemSlot Pet::SyncStateToItemSlot(ItemSlot slot) {
    slot = Summonable::SyncStateToItemSlot(slot);
    slot.item.summonedExperience = _experience;
    return slot;
}

// Starts the search after the skill used last, so the skills take turns instead of the first ready
// one winning each time.
int32_t Pet::NextSkill() { return NextReadySkillAfter(lastSkill); }

float Pet::CurrentCastRange() const { return CurrentSkillCastRange(); }

// ---- Life cycle

void Pet::OnStartServer() {
    Entity::OnStartServer();
    for (const ScriptableSkill* skill : skillTemplates)
        if (skill) skills.Add(Skill(*skill));
}

void Pet::OnStopServer() {
    Summonable::OnStopServer();
    // A dead pet wrote its item when it died; writing again would take a
    // second unit of an item that its death uses up.
    if (state() != "DEAD") SyncToOwnerItem();
}

void Pet::UpdateClient() { engine::net::NetworkGuard::ClientOnly("System.Void Pet::UpdateClient()"); }

void Pet::UpdateOverlays() {
    Entity::UpdateOverlays();
    engine::render::TextLabel* label = ownerNameOverlay.Get();
    if (!label) return;
    const Player* player = OwnerPlayer();
    label->text = player ? player->Name() : "?";
    const auto* local = dynamic_cast<const Player*>(Player::localPlayer);
    // The name is already set by now; without an owner or a local player the colour keeps its
    // previous value.
    if (!player || !local) return;
    if (player->IsMurderer())
        label->style.color = player->nameOverlayMurdererColor;
    else if (player->IsOffender())
        label->style.color = player->nameOverlayOffenderColor;
    else if (local->InParty() && PartyListsMember(local->party, player->Name()))
        label->style.color = player->nameOverlayPartyColor;
    else
        label->style.color = player->nameOverlayDefaultColor;
}

// ---- Synchronised state: in a delta the shared mask again, so a change of
// either field of a shared bit writes both.

bool Pet::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    // The base parts come first, and OnDeserialize reads them in the same order. The first state
    // carries all three fields without a mask.
    bool wrote = Summonable::OnSerialize(writer, initialState);
    if (initialState) {
        writer.WritePackedInt64(_experience);
        writer.WriteBool(_defendOwner);
        writer.WriteBool(_autoAttack);
        return true;
    }
    WriteDirtyBits(writer);
    const uint64_t mask = DirtyBits();
    if (mask & ExperienceBit) writer.WritePackedInt64(_experience);
    if (mask & DefendOwnerBit) writer.WriteBool(_defendOwner);
    if (mask & AutoAttackBit) writer.WriteBool(_autoAttack);
    // The mask is written even when none of these three bits is set, so the return value has to be
    // worked out separately from the bytes.
    return wrote || (mask & (ExperienceBit | DefendOwnerBit | AutoAttackBit)) != 0;
}

void Pet::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    Summonable::OnDeserialize(reader, initialState);
    if (initialState) {
        _experience = reader.ReadPackedInt64();
        _defendOwner = reader.ReadBool();
        _autoAttack = reader.ReadBool();
        return;
    }
    // Has to be read even if no field follows, or the reader would stop one mask short.
    const uint64_t mask = ReadDirtyBits(reader);
    if (mask & ExperienceBit) _experience = reader.ReadPackedInt64();
    if (mask & DefendOwnerBit) _defendOwner = reader.ReadBool();
    if (mask & AutoAttackBit) _autoAttack = reader.ReadBool();
}
