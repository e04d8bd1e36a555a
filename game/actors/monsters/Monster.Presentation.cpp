/*
 * Drives what a client shows of a monster: animation, facing, target marker, name and health bar.
 * LateTickClient turns the state and the running skill into flags for the animation controller,
 * then updates the marker and the bar, and lets the controller advance last. The bar appears when
 * the local player selects the monster or hits it, and goes once the monster is not selected and
 * the last hit is old enough. DisplayMonsterInfoUI is the one place that switches it, and it
 * refuses to show a dead monster.
 */
#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkGuard.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/client/services/HealthPointProgressBar.h"
#include "game/content/PassiveSkill.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"

namespace {

// Positions in the controller's States list; animationName values are compared with the same
// numbers.
constexpr int IDLE = 0, ATTACK = 1, MOVING = 2, MAGIC = 3, DEAD = 4;

// The time of a hit and its age are both taken from this clock; mixing in another one would break
// the display time.
double LocalNow(engine::Scene& scene) { return scene.GetTime().GetClock().LocalSeconds(); }

}  // namespace

void Monster::LateTickClient() {
    if (BaseAnimationController* controller = animationController) {
        std::vector<bool>& flags = controller->States;
        if (flags.size() < 5) flags.resize(5);
        // Clears the first five flags only; further entries of the list are left alone.
        std::fill(flags.begin(), flags.begin() + 5, false);
        // A monster in the MOVING state whose agent stands still gets no walking animation.
        flags[MOVING] = _state == "MOVING" && agent && agent->velocity() != engine::Vector2{0.0f, 0.0f};
        flags[IDLE] = _state == "IDLE" || _state == "STUNNED";
        flags[DEAD] = _state == "DEAD";
        for (const Skill& skill : skills) {
            // Passive and finished skills are passed over. The break below ends the loop at the
            // first running one, so a single skill decides the animation.
            if (dynamic_cast<const PassiveSkill*>(&skill.data()) || skill.TotalTimeRemaining() == 0.0f) continue;
            const ScriptableSkill& data = skill.data();
            int animation = static_cast<int>(data.animationName);
            if (animation == ATTACK) {
                // While the cast is still running an attack skill shows the MAGIC pose; the ATTACK
                // flag follows after it.
                if (skill.CastTimeRemaining() > 0.0f) {
                    flags[MAGIC] = true;
                } else {
                    if (playAttackAniamtion) flags[ATTACK] = true;
                    // The play time is kept at 0.01 or more, so an attackTime of 0 becomes 0.01.
                    controller->ChangeAnimationPlayTime(ATTACK, data.attackTime > 0.01f ? data.attackTime : 0.01f);
                }
            } else {
                // A number outside 0 to 4 falls back to IDLE, which keeps the index within the
                // five flags.
                flags[animation >= 0 && animation <= 4 ? animation : IDLE] = true;
            }
            break;
        }
        // Exactly (-1, 0) counts as left and stays unturned; every other direction turns the
        // figure by 180 degrees.
        bool left = lookDirection == engine::Vector2{-1.0f, 0.0f};
        controller->ChangeDirection(left ? engine::Vector3{0.0f, 0.0f, 0.0f} : engine::Vector3{0.0f, 180.0f, 0.0f});
        controller->ChangeAnimation(cancelSkill() || playAttackAniamtion);
        // Cleared only after ChangeAnimation has read it, so one request plays one attack.
        if (flags[ATTACK]) playAttackAniamtion = false;
    }
    SetSelectMonsterTarget();
    SetDisplayHPBar();
    MinionOptionRun();
    if (animationController) animationController->OnUpdate();
}

void Monster::SetSelectMonsterTarget() {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    if (!local) return;
    bool selected = local->target() == this;
    // Acts only when the selection changes, so the marker is not switched on every tick.
    if (selected == _isLocalClientSelectTarget) return;
    _isLocalClientSelectTarget = selected;
    if (engine::GameObject* marker = LocalClientSelectTargetSprite.Get()) marker->SetActive(selected);
    SetHealthPoint();
    // Shown on deselection too. SetDisplayHPBar runs next in the tick and hides the bar if the
    // last hit is too long ago.
    DisplayMonsterInfoUI(true);
}

void Monster::SetDisplayHPBar() {
    if (!_isDisplayMonsterInfo) return;
    SetHealthPoint();
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    // The selected monster keeps its bar however long ago the last hit was.
    if (local && local->target() != this && LocalNow(GetScene()) - _lastAttackTime > _hpBarDisplayTime) {
        SetHealthPoint();
        DisplayMonsterInfoUI(false);
    }
}

void Monster::SetHealthPoint() {
    if (HealthPointProgressBar* bar = MonsterHPBar.Get()) bar->SetHealthPoint(health(), healthMax());
    if (health() <= 0) DisplayMonsterInfoUI(false);
}

// For a dead monster a request to show ends early, while a request to hide goes through. The first
// call after the death also plays the death effect, whichever way it asks.
void Monster::DisplayMonsterInfoUI(bool isDisplay) {
    if (health() <= 0) {
        if (isPlayDeadAniamtion()) {
            CreateEffect("MonsterDeadEffect", {0.0f, 0.0f, 0.0f}, false, false);
            // A local flag of this life; the server sets it again at the respawn.
            _isPlayDeadAniamtion = false;
        }
        if (isDisplay) return;
    }
    if (engine::render::TextLabel* name = nameOverlay.Get()) name->GetGameObject().SetActive(isDisplay);
    if (HealthPointProgressBar* bar = MonsterHPBar.Get()) bar->GetGameObject().SetActive(isDisplay);
    _isDisplayMonsterInfo = isDisplay;
}

void Monster::SetMonsterInfoUI(bool isDisplay) {
    SetHealthPoint();
    DisplayMonsterInfoUI(isDisplay);
}

void Monster::OnDamageReceiveHPBar(Entity* attackerEntity) {
    if (!IsClient()) {
        engine::net::NetworkGuard::ClientOnly("System.Void Monster::OnDamageReceiveHPBar(Entity)");
        return;
    }
    HealthPointProgressBar* bar = MonsterHPBar.Get();
    if (!bar) return;
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    // Hits by other players do not bring up the bar, nor does a hit while the local player has no
    // target.
    if (local && attackerEntity == local && local->target()) {
        bar->SetHealthPoint(health(), healthMax());
        // Restarts the display time that SetDisplayHPBar measures.
        _lastAttackTime = LocalNow(GetScene());
        SetHealthPoint();
        DisplayMonsterInfoUI(true);
    }
    if (health() <= 0) DisplayMonsterInfoUI(false);
}

void Monster::OnDisable() {
    Entity::OnDisable();
    // Nothing is made under an object on its way out.
    if (GetGameObject().IsDestroyPending()) return;
    CreateEffect("MonsterAppearEffect", {0.0f, 0.0f, 0.0f}, true, true);
}
