/*
 * Turns reported hits into floating numbers and a hit animation. AddDamageEffectInfo resolves the
 * skill's timing and animation and queues one entry, or two when there is fixed damage; OnUpdate
 * takes one entry from the front, lays out its numbers and plays the animation once. Every number
 * is made by SpawnNumber, including those of ShowTHDDamagePopup, which bypasses the queue.
 * Initialize supplies the actor whose mount carries the animation.
 */
#include "game/client/ClientDamageEffectController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Entity.h"
#include "game/actors/Player.h"
#include "game/client/DamagePopup.h"
#include "game/client/services/SkillEffectAnimation.h"
#include "game/content/ScriptableSkill.h"

using engine::render::Color;

// The flag separates physical from magical shades; AddDamage and Poison have one colour for both.
// White is the fallback for a value outside the listed types.
Color ClientDamageEffectController::ColorOf(DamageType type, bool isPysicalDamage) {
    switch (type) {
        case DamageType::Normal:
        case DamageType::Block:
            return isPysicalDamage ? Color{1.0f, 1.0f, 1.0f, 1.0f} : Color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
        case DamageType::Crit:
            return isPysicalDamage ? Color{0.733f, 0.466f, 0.674f, 1.0f} : Color{0.196f, 0.537f, 0.721f, 1.0f};
        case DamageType::CritX2:
        case DamageType::CritX4:
            return isPysicalDamage ? Color{0.796f, 0.227f, 0.67f, 1.0f} : Color{0.086f, 0.388f, 0.694f, 1.0f};
        case DamageType::Heal: return isPysicalDamage ? Color{0.0f, 1.0f, 0.0f, 1.0f} : Color{0.0f, 1.0f, 1.0f, 1.0f};
        case DamageType::AddDamage: return Color{0.7f, 1.0f, 0.7f, 1.0f};
        case DamageType::Poison: return Color{0.298f, 0.243f, 0.454f, 1.0f};
    }
    return Color::White();
}

// Drops hits still waiting from before. The owner is kept as a plain pointer, so it must outlive
// its use here; until it is set, numbers appear but the hit animation does not.
void ClientDamageEffectController::Initialize(Entity& owner) {
    _damageEffectInfos.clear();
    _casterEntity = &owner;
    _checkDelayTime = 0.0f;
}

void ClientDamageEffectController::AddDamageEffectInfo(uint32_t netId, int32_t hitDiv, const std::string& skillName,
                                                       int32_t pysicalDmg, int32_t magicalDmg,
                                                       DamageType pysicalDamageType, DamageType magicalDamageType,
                                                       engine::Vector2 HitDir, int32_t addFixedDamage) {
    // The amounts are totals, shared out by integer division: 100 over 3 hits queues 33 a hit. A
    // share that comes out as 0 shows no number. A count below 2, including 0 or a negative one,
    // is treated as a single hit.
    if (hitDiv >= 2) {
        pysicalDmg /= hitDiv;
        magicalDmg /= hitDiv;
    } else {
        hitDiv = 1;
    }
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    DamageEffectInfo info;
    info.HitDiv = hitDiv;
    info.SkillName = skillName;
    info.HitDirection = HitDir;
    info.PysicalDmg = pysicalDmg;
    info.MagicalDmg = magicalDmg;
    info.PysicalDamageType = pysicalDamageType;
    info.MagicalDamageType = magicalDamageType;
    info.isLocalPlayer = local && local->NetId() == netId;
    // An unknown skill keeps the defaults: no delays and no hit animation, but the numbers still
    // show.
    if (const ScriptableSkill* skill = Entity::FindSkillByName(skillName)) {
        info.HitDivBeforeDelay = skill->hitDivBeforeDelay;
        info.HitDivDelay = skill->hitDivDelay;
        info.ShowHitDivEffect = skill->ShowHitDivEffect;
        info.HitSkillAnimation = skill->hitSkillAnimation();
        info.HitSkillAnimatPlayTime = skill->hitSkillAnimatPlayTime;
    }
    _damageEffectInfos.push_back(info);
    // Fixed damage gets its own entry, taken from the queue after the main one. It is never
    // divided, and the AddDamage type gives it a separate colour and place.
    if (addFixedDamage != 0) {
        DamageEffectInfo fixed = info;
        fixed.HitDiv = 1;
        fixed.PysicalDmg = addFixedDamage;
        fixed.MagicalDmg = 0;
        fixed.PysicalDamageType = fixed.MagicalDamageType = DamageType::AddDamage;
        _damageEffectInfos.push_back(fixed);
    }
}

void ClientDamageEffectController::OnUpdate() {
    if (_damageEffectInfos.empty()) return;
    _checkDelayTime -= GetTime().DeltaTime();
    // The timer starts at 0 and only falls, so with a delay constant of 0 this never holds an
    // entry back and each call shows one.
    if (_checkDelayTime > DAMAGE_EFFECT_DELAY_TIME) return;
    DamageEffectInfo r = _damageEffectInfos.front();
    if (r.HitDiv >= 2) {
        // Counts the numbers shown, not the hits, so the physical and magical parts of one hit
        // take successive slots. Two hits of both kinds with a first delay of 0.1 and a step of
        // 0.2 appear at 0.1, 0.3, 0.5 and 0.7 s, alternating between x 0.06 and -0.06.
        int k = 0;
        const auto x = [&k] { return k % 2 == 0 ? HIT_DIY_ADD_POSITION_X : -HIT_DIY_ADD_POSITION_X; };
        for (int32_t hit = 0; hit < r.HitDiv; ++hit) {
            if (r.PysicalDmg != 0) {
                ShowDamagePopup(r.PysicalDmg, r.PysicalDamageType, true, {x(), HIT_DIV_ADD_POSITION_Y},
                                r.HitDivBeforeDelay + r.HitDivDelay * k);
                ++k;
            }
            if (r.MagicalDmg != 0) {
                ShowDamagePopup(r.MagicalDmg, r.MagicalDamageType, false, {x(), HIT_DIV_ADD_POSITION_Y},
                                r.HitDivBeforeDelay + r.HitDivDelay * k);
                ++k;
            }
        }
    } else {
        bool physicalShown = false;
        if (r.PysicalDmg != 0) {
            // Added damage sits higher and further right, at (0.12, 0.4), which keeps it apart
            // from the numbers of the main entry.
            engine::Vector2 at = r.PysicalDamageType == DamageType::AddDamage
                                     ? engine::Vector2{ADD_DAMAGE_POSITION_X, ADD_DAMAGE_POSITION_Y}
                                     : engine::Vector2{HIT_DIY_ADD_POSITION_X, 0.0f};
            ShowDamagePopup(r.PysicalDmg, r.PysicalDamageType, true, at, 0.0f);
            physicalShown = true;
        }
        if (r.MagicalDmg != 0) {
            // Beside a physical number the magical one moves to the other side and up, to (-0.06,
            // 0.3); alone it takes the physical number's usual place at (0.06, 0).
            engine::Vector2 at = physicalShown ? engine::Vector2{-HIT_DIY_ADD_POSITION_X, HIT_DIV_ADD_POSITION_Y}
                                               : engine::Vector2{HIT_DIY_ADD_POSITION_X, 0.0f};
            ShowDamagePopup(r.MagicalDmg, r.MagicalDamageType, false, at, 0.0f);
        }
    }
    // Runs once per entry however many hits it is split into, and even when both amounts are 0.
    ShowHitEffect(_casterEntity, r.HitDirection, r.HitSkillAnimation, r.HitSkillAnimatPlayTime);
    _damageEffectInfos.pop_front();
    if (_damageEffectInfos.empty())
        _checkDelayTime = 0.0f;
    else
        _checkDelayTime += DAMAGE_EFFECT_DELAY_TIME;
}

void ClientDamageEffectController::ShowDamagePopup(int32_t amount, DamageType damageType, bool isPysicalDamage,
                                                   engine::Vector2 addPosition, float delay) {
    engine::Vector3 own = GetTransform().Position();
    SpawnNumber({own.x + addPosition.x, own.y + addPosition.y, own.z}, amount, ColorOf(damageType, isPysicalDamage),
                delay);
}

void ClientDamageEffectController::ShowTHDDamagePopup(engine::Vector3 position, bool damageHeal, int32_t amount,
                                                      Color damageHealColor, Color noDamageHealColor) {
    if (amount == 0) return;
    SpawnNumber(position, amount, damageHeal ? damageHealColor : noDamageHealColor, 0.0f);
}

void ClientDamageEffectController::SpawnNumber(engine::Vector3 position, int32_t amount, Color color, float delay) {
    // The number is created without a parent, so it is not carried along when the actor moves.
    engine::GameObject& number = GetScene().CreateObject("DamagePopup");
    number.GetTransform().SetPosition(position);
    auto& label = number.AddComponent<engine::render::TextLabel>();
    label.text = std::to_string(amount);
    label.style.fontSize = FontSize;
    label.style.color = color;
    label.style.alignment = engine::render::TextAnchor::MiddleCenter;
    label.style.richText = false;
    label.SetSortingLayerName("WorldUI");
    // A delayed number is drawn only once its delay has run.
    label.SetEnabled(delay <= 0.0f);
    // DamagePopup receives the same delay that decided whether the label starts hidden; the two
    // must agree.
    number.AddComponent<DamagePopup>().DelayTime = delay;
}

void ClientDamageEffectController::ShowHitEffect(Entity* casterEntity, engine::Vector2 HitDirection,
                                                 const engine::Template* animation, float playTime) {
    // Entries of skills without an animation or play time end here.
    if (playTime <= 0.0f || !animation || !casterEntity) return;
    engine::Transform* mount = casterEntity->effectMount();
    if (!mount) return;
    // The method is static, so the scene comes from the actor.
    engine::Scene& scene = casterEntity->GetScene();
    engine::GameObject& made = scene.Instantiate(*animation, mount->Position(), mount->EulerAngles(), nullptr, true);
    auto* frames = made.GetComponent<SkillEffectAnimation>();
    engine::Transform& placed = made.GetTransform();
    // The pivot shift depends on where the actor looks, while the rotation below depends on the
    // direction of the hit.
    if (frames)
        placed.SetPosition(placed.Position() +
                           Skill::GetSpawnPivotPosition(frames->effectAnimationPivot, casterEntity->lookDirection));
    if (!frames || !frames->fixedDirection) {
        // Only an exact (-1, 0) counts as left and stays unrotated; every other direction, up and
        // down included, is turned by 180 degrees. Animations marked fixedDirection keep the
        // rotation they were created with.
        bool left = HitDirection == engine::Vector2{-1.0f, 0.0f};
        placed.SetLocalEulerAngles(left ? engine::Vector3{0.0f, 0.0f, 0.0f} : engine::Vector3{0.0f, 180.0f, 0.0f});
    }
    // An object with SkillEffectAnimation is given its play time; one without is destroyed by the
    // scene after the same time.
    if (frames)
        frames->SetDestroyTime(playTime);
    else
        scene.Destroy(made, playTime);
}
