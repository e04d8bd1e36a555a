/*
 * Drives what players see of a player: overlay texts and colours, animation flags, damage popups,
 * equipment sprites and the lines that point to distant party members. LateTick feeds the
 * animation controller each frame and, for the local player, runs the target selection and the
 * party lines. Those lines make a round trip: the client asks for a member by name, the server
 * checks the party and answers with a position, and the client creates the line. Much of the work
 * depends on the role, since a dedicated server, a host and a plain client take different
 * branches.
 */
#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/client/services/AutoSelectTarget.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/client/services/DamageEffectController.h"
#include "game/client/services/PVPLandDamageEffect.h"
#include "game/client/services/PartyMemberPositionLine.h"
#include "game/client/services/SubAnimation.h"
#include "game/content/EquipmentItem.h"
#include "game/content/PassiveSkill.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/content/TextFormat.h"

namespace {

// Indices into the controller's States, which LateTick keeps at eight entries or more. A skill's
// animationName uses the same numbering, so it can be an index too.
constexpr int IDLE = 0, ATTACK = 1, MOVE = 2, ATTACK_CASTING = 5, MAGIC_CASTING = 6, DEAD = 7;
constexpr float PartyLineMinDistance = 14.0f;
// Distance between two late ticks above which a move counts as a jump and shows the appear effect.
constexpr float JumpEffectDistance = 2.0f;

}  // namespace

// Reached through RegisterCalls, whose static guard keeps these registrations from running twice.
void Player::RegisterPresentationCalls() {
    using engine::net::RemoteCallKind;
    using engine::net::RemoteCallRegistry;
    RemoteCallRegistry::Register<&Player::OnCmdPartyPosition>(RemoteCallKind::Command, "Player", "CmdPartyPosition");
    RemoteCallRegistry::Register<&Player::OnTargetPartyPosition>(RemoteCallKind::TargetRpc, "Player",
                                                                 "TargetPartyPosition");
    RemoteCallRegistry::Register<&Player::OnTargetPVPLandEffect>(RemoteCallKind::TargetRpc, "Player",
                                                                 "TargetPVPLandEffect");
}

void Player::CmdPartyPosition(const std::string& member) { Command<&Player::OnCmdPartyPosition>(member); }

void Player::TargetPartyPosition(engine::Vector2 position) { Target<&Player::OnTargetPartyPosition>(position); }

void Player::TargetPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range, float tickSec) {
    Target<&Player::OnTargetPVPLandEffect>(center, pvpZoneSize, range, tickSec);
}

void Player::OnTargetPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range, float tickSec) {
    if (PVPLandDamageEffect* border = PVPLandDamageEffect::singleton(GetScene()))
        border->StartPVPLandEffect(center, pvpZoneSize, range, tickSec);
}

// Runs on the server. The name comes from the client, so it must be in this player's own party
// list before a position is given out. A member who is not online gets no answer, and the client
// then draws no line.
void Player::OnCmdPartyPosition(std::string member) {
    if (!InParty() || !party.members) return;
    const std::vector<std::string>& members = *party.members;
    if (std::find(members.begin(), members.end(), member) == members.end()) return;
    const auto& online = ActorWorld::Of(GetScene()).onlinePlayers;
    auto found = online.find(member);
    if (found == online.end() || !found->second) return;
    // Called on the asking player, not on the member found, so the answer goes back to the client
    // that asked.
    TargetPartyPosition(found->second->GetTransform().Position().XY());
}

void Player::OnTargetPartyPosition(engine::Vector2 position) {
    engine::Vector2 own = GetTransform().Position().XY();
    // A member close by needs no pointer: at 10 units nothing is drawn, at exactly 14 or more a
    // line is.
    if ((position - own).Magnitude() < PartyLineMinDistance) return;
    engine::Transform* line = CreateEffect("PartyMemberPositionLine", {0.0f, 0.0f, 0.0f}, false, true);
    if (!line) return;
    // The near end gets this player's transform, but the far end is a fixed position from the
    // moment of the answer; the next refresh brings a newer one.
    if (auto* indicator = line->GetGameObject().GetComponent<PartyMemberPositionLine>())
        indicator->SetPartyMemberPositionLineInfo(&GetTransform(), position);
    // Kept as handles, so a line that is destroyed elsewhere reads as none during the later
    // cleanup.
    if (!IsServer()) partyMemberPositionLines.emplace_back(&line->GetGameObject());
}

// The number appears only after a reincarnation. With level 80, Reincarnation 3, ability points 7
// in total and attacks adding up to 1500 it is 80 + 150 + 7 + 15 = 252. Reincarnations beyond ten
// add no more than 500.
std::string Player::AdvanceText() const {
    std::string text;
    if (Reincarnation != 0)
        text = std::to_string(level() + std::min(Reincarnation, 10) * 50 + AbilityDPS + AbilityHealer + AbilityTanker +
                              (physicalAtk() + magicalAtk()) / 100);
    // The phrases mean pursuing strength, exploring knowledge and communing with all things.
    // Another job value adds nothing.
    switch (static_cast<AdvanceType>(AdvanceJob)) {
        case AdvanceType::Tanker: text += " 힘을 추구하다"; break;
        case AdvanceType::DPS: text += " 지식을 탐구하다"; break;
        case AdvanceType::Healer: text += " 만물과 소통하다"; break;
    }
    return text;
}

void Player::UpdateOverlays() {
    Entity::UpdateOverlays();
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    // The name's colour depends on who is looking, so it is left alone where there is no local
    // player.
    if (engine::render::TextLabel* name = nameOverlay.Get(); name && local) {
        const std::vector<std::string>* members = local->party.members ? &*local->party.members : nullptr;
        bool partyMember =
            local->InParty() && members && std::find(members->begin(), members->end(), Name()) != members->end();
        // The murderer colour wins over the party colour, even for a member of the viewer's party.
        if (IsMurderer())
            name->style.color = nameOverlayMurdererColor;
        else
            name->style.color = partyMember ? nameOverlayPartyColor : nameOverlayDefaultColor;
    }
    engine::render::TextLabel* advance = advanceOverlay.Get();
    if (advance) advance->text = AdvanceText();
    if (engine::render::TextLabel* guildLabel = guildOverlay.Get()) {
        // The guild label moves up from 0.8 to 1.2 to make room when the advance label has text to
        // show.
        bool raised = advance && (Reincarnation != 0 || AdvanceJob != 0);
        engine::Transform& t = guildLabel->GetTransform();
        engine::Vector3 at = t.LocalPosition();
        t.SetLocalPosition({at.x, raised ? 1.2f : 0.8f, at.z});
        const std::string guildName = guild.name.value_or("");
        guildLabel->text = TextFormat::IsNullOrWhiteSpace(guildName) ? std::string() : guildName;
    }
}

void Player::LateTick() {
    bool local = ActorWorld::Of(GetScene()).localPlayer == this;
    // Looks for the component until it has one, then never again, so Initialize runs once. A host
    // passes the test because it is also a client.
    if (!autoSelectTarget && (!IsServer() || IsClient())) {
        autoSelectTarget = GetGameObject().GetComponent<AutoSelectTarget>();
        if (!autoSelectTarget) {
            // The client registers the component; a dedicated server has none.
            if (const auto* type = engine::ComponentRegistry::Global().Find("AutoSelectTarget"))
                autoSelectTarget = dynamic_cast<AutoSelectTarget*>(&GetGameObject().AddComponent(type->create()));
        }
        if (autoSelectTarget) autoSelectTarget->Initialize();
    }

    if (BaseAnimationController* controller = animationController) {
        // A reference, so the writes below change the controller's own flags. They are cleared
        // each tick, or the last animation would stay set.
        std::vector<bool>& flags = controller->States;
        if (flags.size() < 8) flags.resize(8);
        std::fill(flags.begin(), flags.end(), false);
        flags[MOVE] = IsMoving();
        flags[IDLE] = _state == "IDLE" || _state == "STUNNED" || _state == "TRADING";
        flags[DEAD] = _state == "DEAD";
        // The first learned, non-passive skill with time remaining decides the animation; the
        // break ignores later ones, so list order matters.
        for (const Skill& skill : skills) {
            if (skill.level <= 0 || dynamic_cast<const PassiveSkill*>(&skill.data()) ||
                skill.TotalTimeRemaining() == 0.0f)
                continue;
            const ScriptableSkill& data = skill.data();
            int animation = static_cast<int>(data.animationName);
            if (skill.CastTimeRemaining() > 0.0f) {
                // While casting, a magic cast animation goes first, and a plain attack (1) uses
                // its casting flag (5). Other animations use their own number.
                int flag = data.magicCastAnimation ? MAGIC_CASTING : animation == ATTACK ? ATTACK_CASTING : animation;
                if (flag >= 0 && flag < 8) flags[flag] = true;
            } else if (animation != ATTACK) {
                if (animation >= 0 && animation < 8) flags[animation] = true;
            } else {
                // The attack flag is raised for one tick per request: playAttackAniamtion is
                // cleared below after ChangeAnimation has seen it. Clearing it earlier would lose
                // the swing.
                if (playAttackAniamtion) flags[ATTACK] = true;
                // The floor keeps the play time above zero: an attackTime of 0 becomes 0.01, and
                // 0.5 stays 0.5.
                controller->ChangeAnimationPlayTime(ATTACK, data.attackTime > 0.01f ? data.attackTime : 0.01f);
            }
            break;
        }
        // Only an exact left counts; up, down and right all get the half turn.
        bool left = lookDirection == engine::Vector2{-1.0f, 0.0f};
        controller->ChangeDirection(left ? engine::Vector3{0.0f, 0.0f, 0.0f} : engine::Vector3{0.0f, 180.0f, 0.0f});
        controller->ChangeAnimation(cancelSkill());
        if (flags[ATTACK]) playAttackAniamtion = false;
        if (local && autoSelectTarget) autoSelectTarget->OnLateUpdate();
        controller->OnUpdate();
    } else if (local && autoSelectTarget) {
        // Without a controller the local player's target selection still has to run.
        autoSelectTarget->OnLateUpdate();
    }

    engine::Vector2 position = GetTransform().Position().XY();
    // The first tick only records the position, otherwise a player spawned far from the origin
    // would seem to have jumped.
    if (!_prevPositionKnown) {
        _prevPositionKnown = true;
    } else if ((position - _prevPosition).Magnitude() > JumpEffectDistance) {
        CreateEffect("NPCAppearEffect", {0.0f, 0.0f, 0.0f}, false, false);
    }
    _prevPosition = position;

    if (local) UpdatePartyMemberPositionLines();
}

void Player::UpdatePartyMemberPositionLines() {
    engine::Scene& scene = GetScene();
    const auto& online = ActorWorld::Of(scene).onlinePlayers;
    // After leaving the party a client removes its lines at once, without waiting for the timer.
    if (!InParty()) {
        if (IsServer()) return;
        for (auto& line : partyMemberPositionLines)
            if (engine::GameObject* object = line.Get()) scene.Destroy(*object);
        partyMemberPositionLines.clear();
        return;
    }
    partyMemberPositionLineDeltaTime += GetTime().DeltaTime();
    // Limits how often the server is asked; the time adds up over frames and restarts at zero with
    // each refresh.
    if (partyMemberPositionLineDeltaTime <= partyMemberPositionLineMaxTime) return;
    partyMemberPositionLineDeltaTime = 0.0f;
    // A host sees every member itself.
    if (IsServer()) return;
    for (auto& line : partyMemberPositionLines)
        if (engine::GameObject* object = line.Get()) scene.Destroy(*object);
    partyMemberPositionLines.clear();
    // Only members absent from this client's onlinePlayers are asked for. The old lines are
    // already gone, so a member who has come into view simply gets no new one.
    if (party.members)
        for (const std::string& member : *party.members)
            if (!online.contains(member)) CmdPartyPosition(member);
    for (size_t i = partyMemberPositionLines.size(); i-- > 0;) {
        engine::GameObject* object = partyMemberPositionLines[i].Get();
        if (object && !online.contains(object->Name())) continue;
        if (object) scene.Destroy(*object);
        partyMemberPositionLines.erase(partyMemberPositionLines.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Player::OnRpcShowPlayer(std::string attribute, bool damageHeal, int32_t amount) {
    if (!damageEffectController) return;
    engine::Vector3 centre = GetTransform().Position();
    float top = centre.y;
    // Popups start at the top of the collider; without one they start at the object's position.
    if (collider) {
        engine::physics::Bounds bounds = collider->GetBounds();
        centre = bounds.center;
        top = bounds.Max().y;
    }
    // The offsets keep popups apart: with the top at 2.0, hp appears at 2.0, mana at 1.5 and half
    // a unit to the right, gold at 1.0. Another attribute shows nothing.
    if (attribute == "hp")
        damageEffectController->ShowTHDDamagePopup({centre.x, top, centre.z}, damageHeal, amount, defaultColor, healHp);
    else if (attribute == "mana")
        damageEffectController->ShowTHDDamagePopup({centre.x + 0.5f, top - 0.5f, centre.z}, damageHeal, amount,
                                                   damageMana, healMana);
    else if (attribute == "gold")
        damageEffectController->ShowTHDDamagePopup({centre.x, top - 1.0f, centre.z}, damageHeal, amount, takeGold,
                                                   giveGold);
}

// ---- Equipment sprites

namespace {

// The object at a path of names below `root` ("Body/Weapon"), or none.
engine::GameObject* FindBelow(engine::GameObject& root, const std::string& path) {
    engine::GameObject* at = &root;
    size_t start = 0;
    while (at && start <= path.size()) {
        // For "Body/Weapon" the first part ends at 4 and the second at 11, the clamped end of the
        // text. Start then becomes 12 and the loop stops; a missing child stops it sooner.
        const size_t end = std::min(path.find('/', start), path.size());
        at = at->FindChild(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return at;
}

}  // namespace

void Player::RefreshLocation(int32_t index) {
    // The negative test must come first, as the cast would turn -1 into a huge index. Both lists
    // are checked because the same index reads from each.
    if (index < 0 || static_cast<size_t>(index) >= equipment.Count() ||
        static_cast<size_t>(index) >= equipmentInfo.size())
        return;
    const EquipmentInfo& info = equipmentInfo[static_cast<size_t>(index)];
    if (info.requiredCategory.empty() || info.location.empty()) return;
    engine::GameObject* layer = FindBelow(GetGameObject(), info.location);
    auto* sprites = layer ? layer->GetComponent<SubAnimation>() : nullptr;
    if (!sprites) return;
    const ItemSlot& slot = equipment[static_cast<size_t>(index)];
    // An empty slot, or an item that is not equipment, counts as nothing worn.
    const auto* worn = slot.amount > 0 ? dynamic_cast<const EquipmentItem*>(slot.item.data()) : nullptr;
    // The null matters on removal: without it the layer would keep showing the former item.
    sprites->spritesToAnimate = worn ? worn->scriptableSprites : nullptr;
}
