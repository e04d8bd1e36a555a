/*
 * Shows skills on a client: the area indicator and animation while casting, the effects on a hit,
 * and the visuals of buffs. The receivers look the skill up by name, pick the effect template by
 * the skill's concrete class, instantiate it in the scene and set what it follows or where it
 * stands. Unknown skills and skills without an effect end quietly, and exceptions during spawning
 * are logged, so a failed visual does not reach the caller. CreateCastSkillArea relies on
 * NonTargetSkillPosition, which the casting receiver stores first.
 */
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Entity.h"
#include "game/actors/Monster.h"
#include "game/actors/Player.h"
#include "game/actors/effects/ProjectileSkillEffect.h"
#include "game/actors/skills/AreaHealSkill.h"
#include "game/actors/skills/DotRangeSkill.h"
#include "game/actors/skills/NonTargetAreaDamage.h"
#include "game/actors/skills/RangeDamageSkill.h"
#include "game/actors/skills/SlashDamageSkill.h"
#include "game/actors/skills/TargetProjectileSkill.h"
#include "game/client/services/BaseSkillAnimation.h"
#include "game/client/services/BuffSkillEffect.h"
#include "game/client/services/OneTimeTargetSkillEffect.h"
#include "game/client/services/SkillCastArea.h"
#include "game/client/services/SkillEffectAnimation.h"
#include "game/client/services/SpeechBubbleController.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"

using engine::Vector2;
using engine::net::NetworkIdentity;

namespace {

// Null comes back both for a null identity and for an object without an Entity, so callers need a
// single check.
Entity* EntityOf(NetworkIdentity* identity) {
    return identity ? identity->GetGameObject().GetComponent<Entity>() : nullptr;
}

// One instance of a skill's effect template, its animation placed at the
// spawn pivot of `on`'s facing and turned with it; none when the template
// has no hit effect.
OneTimeTargetSkillEffect* SpawnSkillEffect(Entity& on, const engine::Template& effect) {
    engine::Scene& scene = on.GetScene();
    // The hit component can only be looked for on a live object, so the template is instantiated
    // first and the object destroyed again if it does not fit.
    engine::GameObject& made = scene.Instantiate(effect);
    OneTimeTargetSkillEffect* hit = made.GetComponent<OneTimeTargetSkillEffect>();
    if (!hit) {
        scene.Destroy(made);
        return nullptr;
    }
    // Without a SkillEffectAnimation the pivot and rotation stay as the template made them.
    if (const auto* animation = made.GetComponent<SkillEffectAnimation>()) {
        hit->SetPivot(Skill::GetSpawnPivotPosition(animation->effectAnimationPivot, on.lookDirection));
        if (!animation->fixedDirection) {
            // Only exactly (1, 0) counts as right. Every other facing, up and down included, gets
            // the half turn about the y axis.
            bool right = on.lookDirection == Vector2{1.0f, 0.0f};
            made.GetTransform().SetLocalEulerAngles(right ? engine::Vector3{0.0f, 0.0f, 0.0f}
                                                          : engine::Vector3{0.0f, 180.0f, 0.0f});
        }
    }
    return hit;
}

// A cast or cast-effect animation lasts `seconds`; its frames fit that time.
void EndAfter(engine::Scene& scene, engine::GameObject& made, float seconds) {
    // A skill animation is handed the duration itself, so it can spread its frames over it; any
    // other object simply gets a delayed destroy from the scene.
    if (auto* animation = made.GetComponent<BaseSkillAnimation>())
        animation->SetDestroyTime(seconds);
    else
        scene.Destroy(made, seconds);
}

// The target is the player this client controls, not the entity that received the call. With no
// local player the target is cleared.
void FollowLocalPlayer(engine::Scene& scene, OneTimeTargetSkillEffect& effect) {
    Player* local = ActorWorld::Of(scene).localPlayer;
    effect.target = local ? &local->GetGameObject() : nullptr;
}

}  // namespace

// Chooses the indicator's shape and anchors from the skill's class; a class outside the chain
// below shows none. The previous area is removed only once the skill is known to show areas, so
// other skills leave it standing.
void Entity::CreateCastSkillArea(const ScriptableSkill& skill, int32_t skillLevel) {
    if (!skill.isShowSkillArea) return;
    RemoveCastSkillArea();
    const float castRange = skill.castRange.Get(skillLevel);
    // May be null. The rectangle from the caster is then still made with a null target transform,
    // while an area around the target is skipped.
    Entity* current = target();
    engine::Transform* targetTransform = current ? &current->GetTransform() : nullptr;

    // Returns null when the template is missing or carries no SkillCastArea. _skillCastArea is set
    // only after that check, so it never points at an object destroyed here.
    const auto make = [this](const char* resource) -> SkillCastArea* {
        const engine::Template* area = ContentLoader::LoadPath<engine::Template>(resource);
        if (!area) return nullptr;
        engine::GameObject& made = GetScene().Instantiate(*area, GetTransform().Position(), {}, &GetGameObject(), true);
        SkillCastArea* indicator = made.GetComponent<SkillCastArea>();
        if (!indicator) {
            GetScene().Destroy(made);
            return nullptr;
        }
        _skillCastArea = indicator;
        return indicator;
    };
    // A rectangle starting at the caster. The two ranges are separate because a skill's effect can
    // reach a different distance than its cast range.
    const auto movement = [&](float skillRange, float moveRange) {
        if (SkillCastArea* area = make("LeftRectSkillArea"))
            area->OnInitialized({0.0f, 0.0f}, &GetTransform(), targetTransform, skillRange, moveRange, true,
                                skill.skillSpawnPivot, this);
    };
    // With `follow` the caster serves as both anchors and as owner, and `nonTarget` is ignored.
    // Otherwise the current target takes those roles.
    const auto areaOf = [&](bool follow, bool isDamage, Vector2 nonTarget) {
        if (follow) {
            if (SkillCastArea* area = make("CenterRectSkillArea"))
                area->OnInitialized({0.0f, 0.0f}, &GetTransform(), &GetTransform(), castRange, 0.0f, isDamage,
                                    skill.skillSpawnPivot, this);
            return;
        }
        if (!current) return;
        if (SkillCastArea* area = make("CenterRectSkillArea"))
            area->OnInitialized(nonTarget, targetTransform, targetTransform, castRange, 0.0f, isDamage,
                                skill.skillSpawnPivot, current);
    };

    // The first matching cast wins, so if one of these classes derives from another, the derived
    // one has to be tested earlier.
    if (const auto* dot = dynamic_cast<const DotRangeSkill*>(&skill)) {
        movement(dot->DotRange, castRange);
    } else if (dynamic_cast<const TargetProjectileSkill*>(&skill)) {
        movement(ProjectileSkillEffect::PROJECTILE_SKILL_EFFECT_RANGE, castRange);
    } else if (const auto* heal = dynamic_cast<const AreaHealSkill*>(&skill)) {
        areaOf(heal->IsFollow, false, {0.0f, 0.0f});
    } else if (const auto* range = dynamic_cast<const RangeDamageSkill*>(&skill)) {
        areaOf(range->IsFollow, true, {0.0f, 0.0f});
    } else if (dynamic_cast<const SlashDamageSkill*>(&skill)) {
        // Only monsters announce a slash; for other entities the branch matches but draws nothing.
        if (dynamic_cast<Monster*>(this)) movement(castRange, castRange);
    } else if (const auto* ground = dynamic_cast<const NonTargetAreaDamage*>(&skill)) {
        // The zero vector stands for no chosen ground point.
        if (NonTargetSkillPosition != Vector2{0.0f, 0.0f}) areaOf(ground->IsFollow, true, NonTargetSkillPosition);
    }
}

void Entity::OnRpcCastingSkillAnimation(NetworkIdentity* nid, std::string skillName, int32_t skillLevel,
                                        Vector2 nonTargetPos) {
    try {
        Entity* caster = EntityOf(nid);
        if (!caster) return;
        // Must come before CreateCastSkillArea, which reads it for ground skills; otherwise the
        // area would use the position of the previous cast.
        caster->NonTargetSkillPosition = nonTargetPos;
        const ScriptableSkill* skill = FindSkillByName(skillName);
        if (!skill) return;
        caster->CreateCastSkillArea(*skill, skillLevel);
        if (const engine::Template* animation = skill->castSkillAnimation()) {
            // An entity without an effect mount shows the animation at its own transform.
            engine::Transform* mount = caster->effectMount();
            engine::Transform& at = mount ? *mount : caster->GetTransform();
            engine::GameObject& made = GetScene().Instantiate(*animation, at.Position(), at.EulerAngles());
            // The animation covers the cast and the attack after it: a cast time of 1.5 at this
            // level and an attack time of 0.5 give 2 seconds.
            EndAfter(GetScene(), made, skill->castTime.Get(skillLevel) + skill->attackTime);
        }
        if (skill->showSpeechBubble && speechBubbleController)
            speechBubbleController->ShowSpeechBubble(
                skill->speechBubbleText.empty() ? skillName : skill->speechBubbleText, this);
    } catch (const std::exception&) {
        engine::Log::Error("ERROR Casting");
    }
}

// Handles slash, range and heal skills in turn. A slash spawns its effect in the first block; the
// rest of the method serves the other two and returns when neither supplies an effect.
void Entity::OnTargetSpawnEffect(std::string skillName, bool followSkill, NetworkIdentity* spawnTargetID, Vector2 Pos) {
    const ScriptableSkill* skill = FindSkillByName(skillName);
    if (!skill) return;
    try {
        engine::Scene& scene = GetScene();
        if (const auto* slash = dynamic_cast<const SlashDamageSkill*>(skill)) {
            if (const engine::Template* effect = slash->effect()) {
                // Only an animated slash stands at the hit point.
                OneTimeTargetSkillEffect* hit = SpawnSkillEffect(*this, *effect);
                if (hit && hit->GetGameObject().GetComponent<SkillEffectAnimation>()) {
                    // The flag and the position go together: the flag marks the effect as standing
                    // at a point instead of on a target.
                    hit->NontTargetInitSkill = true;
                    hit->NonTargetPos = Pos;
                }
            }
        }
        const engine::Template* effect = nullptr;
        if (const auto* range = dynamic_cast<const RangeDamageSkill*>(skill)) effect = range->effect();
        if (const auto* heal = dynamic_cast<const AreaHealSkill*>(skill)) effect = heal->effect();
        if (!effect) return;
        OneTimeTargetSkillEffect* hit = SpawnSkillEffect(*this, *effect);
        if (!hit) return;
        // Following takes precedence over the named target. If neither yields an object, the
        // effect keeps the target it was spawned with.
        if (followSkill) {
            FollowLocalPlayer(scene, *hit);
        } else if (Entity* spawnTarget = EntityOf(spawnTargetID)) {
            hit->target = &spawnTarget->GetGameObject();
        }
    } catch (const std::exception&) {
        engine::Log::Error("ERROR : " + skillName);
    }
}

void Entity::OnRpcSpawnEffect(std::string skillName, bool followSkill, NetworkIdentity* spawnTargetID, Vector2 Pos) {
    // A direct local call that sends nothing further. The name was received by value, so it can be
    // moved on.
    OnTargetSpawnEffect(std::move(skillName), followSkill, spawnTargetID, Pos);
}

void Entity::OnRpcSpawnNonTargetEffect(std::string skillName, bool followSkill, Vector2 Pos) {
    // A zero position means no ground point was chosen, so nothing is spawned.
    if (Pos == Vector2{0.0f, 0.0f}) return;
    // dynamic_cast of a null pointer gives null, so one check covers both an unknown name and a
    // skill of another kind.
    const auto* ground = dynamic_cast<const NonTargetAreaDamage*>(FindSkillByName(skillName));
    if (!ground) return;
    try {
        const engine::Template* effect = ground->effect();
        if (!effect) return;
        OneTimeTargetSkillEffect* hit = SpawnSkillEffect(*this, *effect);
        if (!hit) return;
        if (followSkill) {
            FollowLocalPlayer(GetScene(), *hit);
        } else {
            // Only an effect that does not follow uses the sent position.
            hit->NontTargetInitSkill = true;
            hit->NonTargetPos = Pos;
        }
    } catch (const std::exception&) {
        engine::Log::Error("ERROR : " + skillName);
    }
}

void Entity::OnTargetSpawnClientBuff(std::string buffName, NetworkIdentity* spawnTargetID) {
    const auto* buff = dynamic_cast<const BuffSkill*>(FindSkillByName(buffName));
    if (!buff) return;
    try {
        // The entity's own identity is recognised by address and needs no lookup. A null or
        // entity-less identity gives null, and no visual is made.
        Entity* buffed = spawnTargetID == &Identity() ? this : EntityOf(spawnTargetID);
        const engine::Template* effect = buff->effect();
        if (!effect || !buffed) return;
        engine::GameObject& made = GetScene().Instantiate(*effect, buffed->GetTransform().Position(), {});
        // The visual gets the entity and buff name it belongs to, plus two settings from the
        // buff's content.
        if (auto* visual = made.GetComponent<BuffSkillEffect>()) {
            visual->target = buffed;
            visual->buffName = buffName;
            visual->spawnBuff = buff->spawnBuff;
            visual->spawnMove = buff->spawnMove;
        }
    } catch (const std::exception&) {
        engine::Log::Error("ERROR : " + buffName);
    }
}

// The target position only decides whether anything is shown; the effect itself is set up from
// this entity's facing, and the last parameter is unused.
void Entity::OnTargetRangeSpawnEffect(std::string skillName, bool followSkill, Vector2 TargetPos, Vector2) {
    if (TargetPos == Vector2{0.0f, 0.0f}) return;
    const auto* range = dynamic_cast<const RangeDamageSkill*>(FindSkillByName(skillName));
    if (!range) return;
    try {
        const engine::Template* effect = range->effect();
        if (!effect) return;
        OneTimeTargetSkillEffect* hit = SpawnSkillEffect(*this, *effect);
        // Without following, the effect keeps the target it was spawned with.
        if (hit && followSkill) FollowLocalPlayer(GetScene(), *hit);
    } catch (const std::exception&) {
        engine::Log::Error("ERROR : " + skillName);
    }
}

void Entity::OnRpcSpawnBuffEffect(std::string skillName, Vector2 spawnPos) {
    const auto* buff = dynamic_cast<const BuffSkill*>(FindSkillByName(skillName));
    // The cast effect is optional content: an empty path means the buff has none, so the loader is
    // not asked.
    if (!buff || buff->spawnCastEffect.empty()) return;
    try {
        const engine::Template* effect = ContentLoader::LoadPath<engine::Template>(buff->spawnCastEffect);
        if (!effect) return;
        engine::GameObject& made = GetScene().Instantiate(*effect);
        // The sent position is two-dimensional, so depth is fixed at 0.
        made.GetTransform().SetLocalPosition({spawnPos.x, spawnPos.y, 0.0f});
        // Uses the buff's own casting-effect time, not the skill's cast time as the casting
        // animation does.
        EndAfter(GetScene(), made, buff->spawnCastingTime);
    } catch (const std::exception&) {
        engine::Log::Error("ERROR : " + skillName);
    }
}
