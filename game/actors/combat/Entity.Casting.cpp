// The one cast flow of every actor (start, finish with its moves, costs and
// rolls), the buff list, and the client receivers of the cast calls.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Entity.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/actors/skills/NonTargetAreaDamage.h"
#include "game/content/BonusSkill.h"
#include "game/content/BuffSkill.h"
#include "game/content/EquipmentItem.h"
#include "game/content/NetworkClock.h"
#include "game/content/TextFormat.h"

using engine::Vector2;
using engine::net::NetworkGuard;
using engine::net::NetworkIdentity;

namespace {

// The nine extra values handed to Apply by skills that equipped items trigger, all zero.
// CleanupBuffs passes the same nine slots but fills the last three with the healer's stats kept in
// the buff.
constexpr std::array<int32_t, 9> NoAdvances{};

Vector2 PositionOf(const Entity& entity) { return entity.GetTransform().Position().XY(); }

// The plane's unit vector of d, through its angle as the cast flow measures it.
Vector2 UnitOf(Vector2 d) {
    // atan2(0, 0) is 0, so a zero vector yields (1, 0) where dividing by the length would yield
    // NaN. Two entities on the same spot are therefore pushed apart along the x axis.
    float a = std::atan2(d.y, d.x);
    return {std::cos(a), std::sin(a)};
}

// A percent chance of the cast rolls: n in [0, 100) succeeds below it.
bool Rolled(int32_t percent) { return engine::Random::Range(0, 100) < std::min(100, percent); }

}  // namespace

int32_t Entity::GetSkillIndexByName(const std::string& skillName) const {
    // The first match wins, and -1 stands for no match, so check the result before casting it to
    // size_t.
    for (size_t i = 0; i < skills.Count(); ++i)
        if (skills[i].name() == skillName) return static_cast<int32_t>(i);
    return -1;
}

int32_t Entity::GetBuffIndexByName(const std::string& buffName) const {
    for (size_t i = 0; i < buffs.Count(); ++i)
        if (buffs[i].name() == buffName) return static_cast<int32_t>(i);
    return -1;
}

bool Entity::CastCheckSelf(const Skill& skill, bool checkSkillReady) { return skill.CheckSelf(*this, checkSkillReady); }
bool Entity::CastCheckTarget(const Skill& skill) { return skill.CheckTarget(*this); }
bool Entity::CastCheckDistance(const Skill& skill, Vector2& destination) {
    return skill.CheckDistance(*this, destination);
}

void Entity::WarpBySkill(Entity& moved, Vector2 point) {
    // The agent is moved here on the caller's side, then the call lets OnRpcSkillWarp repeat the
    // move on the receivers' copies. The call goes out even for an entity without an agent.
    if (moved.agent) moved.agent->Warp(point);
    RpcSkillWarp(&moved.Identity(), point);
}

void Entity::StartCastSkill(const Skill& skill) {
    if (!NetworkGuard::ServerOnly("System.Void Entity::StartCastSkill(Skill)")) return;
    // The parameter is const, so the timings go into a copy and take effect once skills.Set stores
    // it. _currentSkill must already be a valid index: -1 would turn into a huge size_t.
    Skill cast = skill;
    // castSpeed multiplies the duration, so a smaller value casts faster: a cast time of 2 at 0.5
    // ends at now + 1.
    double now = NetworkClock::Time();
    // The product in single precision, the sum in double.
    cast.castTimeEnd = now + static_cast<double>(cast.castTime() * castSpeed());
    cast.dbChange = true;
    // The attack time runs on from the end of the cast and is not scaled by castSpeed. With
    // castTimeEnd at 11 and an attack time of 0.5 it ends at 11.5.
    cast.attackTimeEnd = cast.castTimeEnd + static_cast<double>(cast.attackTime());
    skills.Set(static_cast<size_t>(_currentSkill), cast);

    // Zeroed first, so a skill without an area does not send the position left by an earlier cast.
    NonTargetSkillPosition = {0.0f, 0.0f};
    if (const auto* area = dynamic_cast<const NonTargetAreaDamage*>(&cast.data())) {
        Entity* aimed = target();
        // The area is fixed where the aim stands when the cast starts. Without a target, or with
        // castTargetSelft set, that is the caster's own position.
        NonTargetSkillPosition = area->castTargetSelft || !aimed ? PositionOf(*this) : PositionOf(*aimed);
    }
    RpcSkillCastStarted(_currentSkill);
    RpcCastingSkillAnimation(&Identity(), cast.name(), cast.level, NonTargetSkillPosition);
    // A cancel flag left from before is cleared so that it does not carry over into the cast just
    // started.
    if (_cancelSkill) SetCancelSkill(false);
}

void Entity::FinishCastSkill(const Skill& skill) {
    if (!NetworkGuard::ServerOnly("System.Void Entity::FinishCastSkill(Skill)")) return;
    Skill cast = skill;
    // Things may have changed during the cast, so caster and target are checked again, this time
    // without the readiness check. A failure here charges no cost and sets no cooldown.
    if (!cast.CheckSelf(*this, false) || !cast.CheckTarget(*this)) {
        if (_currentSkill != -1) SetCurrentSkill(-1);
        RemoveCastSkillArea();
        return;
    }
    const ScriptableSkill& data = cast.data();

    Entity* aimed = target();
    if (data.isDash && aimed && aimed->health() > 0) {
        // The dash stops one unit short of the target on the line between them: from (0, 0) to a
        // target at (5, 0) it lands at (4, 0).
        Vector2 d = PositionOf(*aimed) - PositionOf(*this);
        // A caster closer than one unit stays where it is.
        if (d.Magnitude() >= 1.0f) WarpBySkill(*this, PositionOf(*aimed) - UnitOf(d) * 1.0f);
    }
    if (data.backStepRange != 0.0f && aimed && aimed->health() > 0) {
        // Positions are read again, after a possible dash. A caster at (4, 0) facing a target at
        // (5, 0) with a backStepRange of 2 ends at (2, 0).
        Vector2 away = UnitOf(PositionOf(*this) - PositionOf(*aimed));
        WarpBySkill(*this, PositionOf(*this) + away * data.backStepRange);
    }

    // The effect comes before the costs, so the shares below are taken from the health and mana
    // that Apply leaves behind. The copy sent next does not carry the new cooldownEnd yet.
    cast.Apply(*this);
    RpcSkillCastFinished(cast);

    if (cast.DPS_Str != 0) {
        // DPS_Str counts in fiftieths of the current health: 10 at 200 health costs 40, and 50
        // costs all of it, which leaves 1.
        int32_t cost = TextFormat::Truncate(static_cast<float>(cast.DPS_Str) / 50.0f * static_cast<float>(health()));
        // The cost never kills.
        SetHealth(health() > cost ? health() - cost : 1);
    }
    if (cast.DPS_Wis != 0) {
        float share = static_cast<float>(cast.DPS_Wis) / 50.0f * static_cast<float>(mana());
        // The larger of the share and the flat cost is charged. With 300 mana and DPS_Wis 10 the
        // share is 60, so a flat cost of 80 wins and 220 remains.
        int32_t cost = TextFormat::Truncate(std::max(share, static_cast<float>(cast.manaCosts())));
        SetMana(mana() > cost ? mana() - cost : 0);
    } else {
        SetMana(mana() - cast.manaCosts());
    }

    // The jump goes beyond the target even when it died during the cast.
    if (data.jumpRange != 0.0f)
        if (Entity* over = target()) {
            // The vector points from the target to the caster, and subtracting it lands on the far
            // side: from (0, 0) over a target at (3, 0) with a jumpRange of 2 the caster ends at
            // (5, 0).
            Vector2 away = UnitOf(PositionOf(*this) - PositionOf(*over));
            WarpBySkill(*this, PositionOf(*over) - away * data.jumpRange);
        }

    bool reset = Rolled(TextFormat::Truncate(coolDownReset() * 100.0f));
    double now = NetworkClock::Time();
    // The bonus is a percentage, and the result is held at 1 or more: 10 with a bonus of 30 gives
    // 7, while a bonus of 95 gives 0.5 and is raised to 1.
    float normal = std::max(1.0f, cast.cooldown() * (1.0f - static_cast<float>(coolDownBonus()) / 100.0f));
    // A skill that itself grants cooldown reset is never reset.
    const auto* bonus = dynamic_cast<const BonusSkill*>(&data);
    // The reset value is read at level 1, whatever the level of the skill being cast.
    bool grantsReset = bonus && bonus->bonusCoolDownReset.Get(1) > 0.0f;
    // A reset still leaves a cooldown of 1, the same as the floor above.
    cast.cooldownEnd = now + (reset && !grantsReset ? 1.0 : static_cast<double>(normal));

    // The second application is free and sends nothing.
    if (Rolled(TextFormat::Truncate(doubleCasting() * 100.0f))) cast.Apply(*this);

    if (dynamic_cast<Player*>(this)) {
        for (size_t i = 0; i < equipment.Count(); ++i) {
            const ItemSlot slot = equipment[i];
            if (slot.amount < 1) continue;
            const auto* item = dynamic_cast<const EquipmentItem*>(slot.item.data());
            if (!item) continue;
            // The probability is a fraction, so 0.25 becomes 25 percent. The number is drawn
            // before attackSkill is tested, so an item without a skill uses up a draw too.
            if (Rolled(TextFormat::Truncate(item->attackSkillProb * 100.0f)) && item->attackSkill)
                item->attackSkill->Apply(*this, 1, NoAdvances);
            // skillValue is already a percentage. HasSkill must come first because skillName is
            // dereferenced, and a name with no definition triggers nothing.
            if (slot.HasSkill() && Rolled(slot.skillValue))
                if (const ScriptableSkill* proc = FindSkillByName(*slot.skillName)) proc->Apply(*this, 1, NoAdvances);
        }
    }

    // The copy with its new cooldownEnd replaces the list entry, so _currentSkill has to stay
    // valid up to here. Unlike the failed path, this one does not reset it to -1.
    skills.Set(static_cast<size_t>(_currentSkill), cast);
    RemoveCastSkillArea();
}

// ---- Buffs

bool Entity::AddOrRefreshBuff(const Buff& buff) {
    // Buffs are matched by name. A refresh removes the old entry and appends the new one, so the
    // buff moves to the end of the list; the result is true just for a buff that was not there
    // before.
    int32_t index = GetBuffIndexByName(buff.name());
    if (index != -1) buffs.RemoveAt(static_cast<size_t>(index));
    buffs.Add(buff);
    return index == -1;
}

void Entity::CleanupBuffs() {
    // The index advances only when nothing was removed, because RemoveAt moves the next buff into
    // the same place.
    for (size_t i = 0; i < buffs.Count();) {
        Buff buff = buffs[i];
        const BuffSkill& data = buff.data();
        if (data.spawnBuff) {
            // Each call adds 0.1 until the threshold is reached. With spawnSkillTick 0.25 the
            // counter goes 0.1, 0.2, 0.3, and the fourth call is due and starts again from 0.
            bool due = buff.skillApplyTick >= data.spawnSkillTick;
            buff.skillApplyTick = due ? 0.0f : buff.skillApplyTick + 0.1f;
            // Written back before the skill runs: a skill that changes this
            // list would otherwise have its change overwritten at this index.
            buffs.Set(i, buff);
            // In another state the due skill is skipped, not postponed, since the counter has
            // already been reset.
            if (due && data.spawnSkill && (_state == "IDLE" || _state == "MOVING" || _state == "CASTING"))
                data.spawnSkill->Apply(*this, 1, {0, 0, 0, 0, 0, 0, buff.healer_str, buff.healer_dex, buff.healer_wis});
        }
        // The size is tested again and the buff read again because the skill just applied may have
        // shortened the list.
        if (i < buffs.Count() && buffs[i].BuffTimeRemaining() == 0.0f) {
            buffs.RemoveAt(i);
            continue;
        }
        ++i;
    }
}

void Entity::VOK_CleanupStatusAll() {
    while (buffs.Count() > 0) buffs.RemoveAt(0);
}

bool Entity::VOK_checkHasBuff(const BuffSkill* buff) const {
    if (!buff) return false;
    // Definitions are compared by address, so another definition of the same name does not count.
    for (size_t i = 0; i < buffs.Count(); ++i)
        if (&buffs[i].data() == buff) return true;
    return false;
}

// ---- Client receivers

void Entity::OnRpcSkillCastStarted(int32_t index) {
    playAttackAniamtion = true;
    // The index from the call is adopted at once, so OnCastStarted runs with a matching
    // _currentSkill. The bounds check covers a skill list that does not hold this index.
    if (index != _currentSkill) _currentSkill = index;
    if (health() > 0 && index >= 0 && static_cast<size_t>(index) < skills.Count())
        skills[static_cast<size_t>(index)].data().OnCastStarted(*this);
}

void Entity::OnRpcSkillCastFinished(Skill skill) {
    if (health() > 0) skill.data().OnCastFinished(*this);
    // The message goes out for a dead caster too; just the skill's own finish step needs health.
    GetGameObject().SendMessage<const Skill&>("OnSkillCastFinished", skill);
}

void Entity::OnRpcSkillWarp(NetworkIdentity* nid, Vector2 targetVector) {
    Entity* moved = nid ? nid->GetGameObject().GetComponent<Entity>() : nullptr;
    if (moved && moved->agent) moved->agent->Warp(targetVector);
}

int32_t Entity::NextReadySkillAfter(int32_t last) {
    const auto count = static_cast<int32_t>(skills.Count());
    // Searches in a ring that starts after last and ends with last itself: with three skills and
    // last at 1 it tries 2, 0, 1. An empty list skips the loop, so the modulo never divides by
    // zero.
    for (int32_t i = 1; i <= count; ++i) {
        int32_t index = (last + i) % count;
        // The remainder keeps the sign of a negative left side, which happens here for last below
        // -1: with -3 and three skills the first try gives -2, corrected to 1.
        if (index < 0) index += count;
        if (CastCheckSelf(skills[static_cast<size_t>(index)], true)) return index;
    }
    return -1;
}

float Entity::CurrentSkillCastRange() const {
    const int32_t index = currentSkill();
    return index >= 0 && static_cast<size_t>(index) < skills.Count() ? skills[static_cast<size_t>(index)].castRange()
                                                                     : 0.0f;
}
