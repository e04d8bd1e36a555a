// The local player's client control: input into movement, targets and
// skill requests; everything but its own walk goes to the server.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/actors/movement/NavMesh2D.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/admin/services/UIManipulationTools.h"
#include "game/client/services/AutoSelectTarget.h"
#include "game/client/services/UISystemMessage.h"
#include "game/client/services/UIUtils.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/content/Utils.h"
#include "game/features/services/UILoot.h"
#include "game/features/services/UINpcDialogue.h"
#include "game/features/services/UIOption.h"

using engine::Vector2;
using engine::net::NetworkGuard;

namespace {

// The scene's input, or none on a scene without an interface.
const engine::input::InputState* InputOf(engine::Scene& scene) {
    // The scene's UiSystem owns the input state, so a scene without one yields nullptr. Callers
    // test for that before reading a key or button.
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Of(scene);
    return ui ? &ui->Input() : nullptr;
}

bool OverInterface(engine::Scene& scene, const engine::input::InputState& input) {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Of(scene);
    return ui && Utils::IsCursorOverUserInterface(ui->Events(), input);
}

Vector2 PositionOf(const Entity& entity) {
    engine::Vector3 p = entity.GetTransform().Position();
    return {p.x, p.y};
}

// The first collider under the pointer, through the main camera.
engine::physics::RaycastHit2D PointerHit(Player& player, const engine::input::InputState& input) {
    engine::render::Camera* camera = engine::render::Camera::Main(player.GetScene());
    if (!camera) return {};
    engine::render::Ray ray = camera->ScreenPointToRay(input.MousePosition());
    // With localPlayerClickThrough set, the player's own object is left out of the cast, so a
    // click on the player's body reaches whatever lies behind it. Otherwise the player can be hit
    // and selected like any other entity.
    if (player.localPlayerClickThrough)
        return Utils::Raycast2DWithout(player.GetScene(), ray.origin, ray.direction, player.GetGameObject());
    return engine::physics::PhysicsWorld::Of(player.GetScene())
        .GetRayIntersection(ray.origin, ray.direction, engine::physics::LayerTable::kDefaultRaycastLayers, nullptr);
}

// Where the agent should walk for a point: the end of a path to it, else to
// the mesh point nearest it within twice the agent's speed, else where it is.
Vector2 NearestValidDestination(engine::Scene& scene, const NavMeshAgent2D& agent, Vector2 destination) {
    NavMeshPath2D path;
    // An empty corner list counts as a failed path even when CalculatePath succeeds, because
    // back() on an empty vector is undefined.
    if (agent.CalculatePath(destination, path) && !path.corners.empty()) return path.corners.back();
    NavMeshHit2D hit;
    // The search radius grows with the agent: a speed of 5 looks up to 10 units around the point.
    // If no mesh point there can be reached, the agent's own position is returned, so the
    // resulting walk leads nowhere.
    if (NavMesh2D::SamplePosition(scene, destination, hit, agent.speed() * 2.0f) &&
        agent.CalculatePath(hit.position, path) && !path.corners.empty())
        return path.corners.back();
    return agent.truePosition();
}

// Sets the stopping distance on every walk, because the agent would otherwise keep the one from an
// earlier walk. A ground click after a skill approach must stop at 0, not at skill range.
void WalkTo(NavMeshAgent2D* agent, Vector2 destination, float stoppingDistance) {
    if (!agent) return;
    agent->SetStoppingDistance(stoppingDistance);
    agent->SetDestination(destination);
}

// Clears both sources of motion: the path laid by WalkTo and the velocity set by WASDHandling.
// Dropping just one of them would let the other carry the agent on.
void StopAgent(NavMeshAgent2D* agent) {
    if (!agent) return;
    agent->ResetPath();
    agent->SetVelocity({0.0f, 0.0f});
}

void Popup(engine::Scene& scene, const std::string& message) {
    if (UISystemMessage* messages = UISystemMessage::Instance(scene))
        messages->CreateMessagePopup(message, engine::render::Color::White());
}

}  // namespace

// Runs the handlers that the current state permits and returns early for players that are not
// local. IDLE and MOVING accept everything, CASTING turns movement into pending requests, and
// STUNNED leaves only selection and cancelling. TRADING and DEAD do nothing here, and a state name
// outside this set ends in InvalidState.
void Player::UpdateClient() {
    if (!NetworkGuard::ClientOnly("System.Void Player::UpdateClient()")) return;
    const std::string& current = state();
    const engine::input::InputState* input = InputOf(GetScene());
    const bool cancel = input && input->GetKeyDown(cancelActionKey);
    if (current == "IDLE" || current == "MOVING") {
        if (!IsLocalPlayer()) return;
        SelectionHandling();
        WASDHandling();
        TargetNearest();
        if (cancel) {
            if (agent) agent->ResetPath();
            CmdCancelAction();
        }
        // A skill that was out of range waits here as an index, with -1 meaning none. Each update
        // either sends it, walks closer or drops it. This block follows the input handlers, so a
        // click or movement key in the same update has already cancelled the chase.
        if (useSkillWhenCloser != -1) {
            Entity* aim = target();
            // The index is checked again on each update because it was stored earlier and the
            // skill list may have become shorter since.
            const bool known = static_cast<size_t>(useSkillWhenCloser) < skills.Count();
            if (known && CanAttack(aim)) {
                const Skill& skill = skills[static_cast<size_t>(useSkillWhenCloser)];
                // For example, a castRange of 10, an addCastRange of 1 and an
                // attackToMoveRangeRatio of 0.8 give 8, so the skill is sent at a distance of 8 or
                // less.
                const float range = skill.castRange() * addCastRange() * attackToMoveRangeRatio;
                if (SkillTargeting::Distance(*this, *aim) <= range) {
                    CmdUseSkill(useSkillWhenCloser, lookDirection);
                    useSkillWhenCloser = -1;
                } else {
                    // The closest point is recomputed on every update, so the walk follows a
                    // target that moves.
                    WalkTo(agent, SkillTargeting::ClosestPoint(*this, *aim), range);
                }
            } else {
                // A target that is gone or can no longer be attacked ends the chase. Otherwise the
                // skill would fire later at the next attackable target.
                useSkillWhenCloser = -1;
            }
        }
    } else if (current == "CASTING") {
        if (!IsLocalPlayer()) return;
        SelectionHandling();
        WASDHandling();
        TargetNearest();
        // Comes after the handlers because a click on an NPC or a corpse may just have started a
        // walk. Stopping last keeps the player in place while the pending fields hold the wish to
        // move.
        StopAgent(agent);
        if (cancel) CmdCancelAction();
    } else if (current == "STUNNED") {
        if (!IsLocalPlayer()) return;
        SelectionHandling();
        StopAgent(agent);
        if (cancel) CmdCancelAction();
    } else if (current != "TRADING" && current != "DEAD") {
        InvalidState();
    }
}

// Handles one mouse press. The first left click on an entity only requests it as target; a click
// on the entity already targeted acts on it by attacking, talking, looting or walking up to it. A
// left click that hits no entity is a walk order, and a right click goes to RayHit.
void Player::SelectionHandling() {
    if (!NetworkGuard::ClientOnly("System.Void Player::SelectionHandling()")) return;
    const engine::input::InputState* input = InputOf(GetScene());
    if (!input) return;
    // Two or more touches do not count as a click, so a two-finger gesture neither selects nor
    // walks.
    if (input->GetMouseButtonDown(0) && !OverInterface(GetScene(), *input) && input->TouchCount() < 2) {
        if (IsFrozen()) return;
        engine::physics::RaycastHit2D hit = PointerHit(*this, *input);
        // A new click replaces the earlier intention. This must happen before TryUseSkill below,
        // which may store a new index in the same field.
        useSkillWhenCloser = -1;
        Entity* entity = hit ? hit.collider->GetGameObject().GetComponent<Entity>() : nullptr;
        if (entity) {
            Pet* pet = activePet();
            // The player itself and its active pet always take this branch, even when already
            // targeted, so clicking them never leads to the actions below.
            if (entity != target() || entity == this || (pet && entity == pet)) {
                CmdSetTarget(&entity->Identity());
                return;
            }
            if (CanAttack(entity)) {
                // Skill 0 serves as the default attack. Since ignoreState is false, a click during
                // a cast is kept in pendingSkill and not sent now. A player without skills merely
                // walks up to the target.
                if (skills.Count() > 0)
                    TryUseSkill(0, false, true);
                else
                    WalkTo(agent, SkillTargeting::ClosestPoint(*this, *entity), 0.0f);
            } else if (VOK_SelectionHandling_Npc(entity)) {
                if (SkillTargeting::Distance(*this, *entity) <= interactionRange) {
                    if (UINpcDialogue* dialogue = UINpcDialogue::Instance(GetScene())) dialogue->Show();
                } else {
                    // The walk does not remember why it started, so the dialogue needs another
                    // click once the player is within interactionRange. The corpse branch below
                    // works the same way.
                    WalkTo(agent, SkillTargeting::ClosestPoint(*this, *entity), interactionRange);
                }
            } else if (VOK_SelectionHandling_DeadMonster(entity)) {
                // The static_cast relies on the dynamic_cast inside
                // VOK_SelectionHandling_DeadMonster, which has just proved the type.
                auto* monster = static_cast<Monster*>(entity);
                if (monster->HasLoot() && SkillTargeting::Distance(*this, *entity) <= interactionRange) {
                    if (UILoot* loot = UILoot::Instance(GetScene())) loot->Show();
                } else {
                    WalkTo(agent, SkillTargeting::ClosestPoint(*this, *entity), interactionRange);
                }
            }
            // Reached just for an entity that was already the target, because a first selection
            // returned above.
            Utils::InvokeMany<Player>(this, "OnSelect_", entity);
            return;
        }
        if (!agent) return;
        engine::render::Camera* camera = engine::render::Camera::Main(GetScene());
        if (!camera) return;
        const Vector2 mouse = input->MousePosition();
        engine::Vector3 pointer{mouse.x, mouse.y, 0.0f};
        engine::Vector3 world = camera->ScreenToWorldPoint(pointer);
        Vector2 destination = NearestValidDestination(GetScene(), *agent, {world.x, world.y});
        // A walk would be stopped by the CASTING branch of UpdateClient, so the destination is
        // stored and OnSkillCastFinished starts the walk.
        if (state() == "CASTING") {
            pendingDestination = destination;
            pendingDestinationValid = true;
        } else if (UIOption::MoveOption == 0 || UIOption::MoveOption == 1) {
            WalkTo(agent, destination, 0.0f);
        }
    } else if (input->GetMouseButtonDown(1) && !OverInterface(GetScene(), *input) && input->TouchCount() <= 1) {
        RayHit();
    }
}

// Turns joystick and keyboard axes into a velocity. Both go through moveStep, and the keyboard
// comes second, so its velocity stands when both are in use. Text entry blocks both, which keeps
// typed letters from moving the player.
void Player::WASDHandling() {
    if (!NetworkGuard::ClientOnly("System.Void Player::WASDHandling()")) return;
    auto moveStep = [this](Vector2 direction) {
        // An existing path has to go first, or the agent would keep following it against the new
        // velocity.
        StopAgent(agent);
        const Vector2 velocity = direction * speed();
        if (state() == "CASTING") {
            pendingVelocity = {velocity.x, velocity.y, 0.0f};
            pendingVelocityValid = true;
        } else if (agent) {
            agent->SetVelocity(velocity);
        }
        useSkillWhenCloser = -1;
    };
    const bool typing = UIUtils::AnyInputActive(GetScene());
    if (!typing && (JoyStickMoveDirection.x != 0.0f || JoyStickMoveDirection.y != 0.0f))
        moveStep(JoyStickMoveDirection);
    const engine::input::InputState* input = InputOf(GetScene());
    if (!input || typing || IsFrozen()) return;
    Vector2 direction{input->GetAxis("Horizontal"), input->GetAxis("Vertical")};
    // Returning on zero input leaves the agent untouched, so a walk started by a click continues
    // while no key is held.
    if (direction.x == 0.0f && direction.y == 0.0f) return;
    // Keeps diagonals from being faster: (1, 1) has length 1.41 and becomes about (0.71, 0.71).
    // Shorter vectors such as (0.5, 0) stay as they are, so a half-pushed axis gives half speed.
    if (direction.Magnitude() > 1.0f) direction = direction.Normalized();
    moveStep(direction);
}

// Requests the nearest living monster as target on the key press. With none alive the current
// target stays, and of two at equal distance the one found first wins because the sort is stable.
void Player::TargetNearest() {
    if (!NetworkGuard::ClientOnly("System.Void Player::TargetNearest()")) return;
    const engine::input::InputState* input = InputOf(GetScene());
    if (!input || !input->GetKeyDown(targetNearestKey)) return;
    std::vector<Monster*> living;
    for (engine::GameObject* object : GetScene().FindObjectsWithTag("Monster"))
        if (Monster* monster = object->GetComponent<Monster>(); monster && monster->health() > 0)
            living.push_back(monster);
    if (living.empty()) return;
    const Vector2 here = PositionOf(*this);
    std::stable_sort(living.begin(), living.end(), [&](const Monster* a, const Monster* b) {
        return Vector2::Distance(here, PositionOf(*a)) < Vector2::Distance(here, PositionOf(*b));
    });
    CmdSetTarget(&living.front()->Identity());
}

// Checks a skill locally, then sends it, starts an approach or explains the failure. During a
// cast, unless ignoreState is set, it sends nothing; the index is remembered only if showFailPopup
// is true, and a later request overwrites an earlier one.
void Player::TryUseSkill(int32_t skillIndex, bool ignoreState, bool showFailPopup) {
    if (!NetworkGuard::ClientOnly("System.Void Player::TryUseSkill(System.Int32,System.Boolean,System.Boolean)"))
        return;
    if (state() == "CASTING" && !ignoreState) {
        if (showFailPopup) pendingSkill = skillIndex;
        return;
    }
    if (skillIndex < 0 || static_cast<size_t>(skillIndex) >= skills.Count()) return;
    const Skill skill = skills[static_cast<size_t>(skillIndex)];
    if (CastCheckSelf(skill, true) && CastCheckTarget(skill)) {
        Vector2 destination;
        // CastCheckDistance also supplies the point to walk to. When it fails, the index is stored
        // and UpdateClient sends the skill once the player is near enough.
        if (CastCheckDistance(skill, destination)) {
            CmdUseSkill(skillIndex, lookDirection);
        } else {
            WalkTo(agent, destination, skill.castRange() * attackToMoveRangeRatio);
            useSkillWhenCloser = skillIndex;
        }
        return;
    }
    if (!showFailPopup) return;
    // The causes are tried in order and the first matching branch decides, so a player without
    // health sees that message even if the skill is also not ready. If no branch finds a cause,
    // message stays null and no popup appears.
    const char* message = nullptr;
    if (health() <= 0) {
        message = "기절한 상태에서는 스킬을 사용할 수 없습니다.";
    } else if (!skill.IsReady()) {
        message = "스킬을 준비 중입니다.";
    } else if (skill.DPS_Str != 0) {
        // The cost is a share of current health in fiftieths: DPS_Str 10 at 500 health costs 100.
        // Health must exceed the cost, not just equal it.
        const float hp = static_cast<float>(health());
        if (!(health() > static_cast<int32_t>(static_cast<float>(skill.DPS_Str) / 50.0f * hp)))
            message = "체력이 부족합니다.";
    } else if (skill.DPS_Wis != 0) {
        const float mp = static_cast<float>(mana());
        // The larger of the mana share and the fixed cost applies. With DPS_Wis 10, 200 mana and
        // manaCosts 60, the share is 40, so the cost is 60.
        const float cost =
            std::max(static_cast<float>(skill.DPS_Wis) / 50.0f * mp, static_cast<float>(skill.manaCosts()));
        if (!(mana() > static_cast<int32_t>(cost))) message = "마나가 부족합니다.";
    } else if (mana() < skill.manaCosts()) {
        message = "마나가 부족합니다.";
    } else if (!GetEquippedWeaponCategory().starts_with(skill.requiredWeaponCategory())) {
        message = "현재 장착 중인 무기로는 사용할 수 없는 스킬입니다.";
    } else if (!CastCheckTarget(skill)) {
        message = "타겟이 존재하지 않습니다.";
    }
    if (message) Popup(GetScene(), message);
}

// Carries out what was asked for during the cast. Just one wish is honoured, in the order
// destination, velocity, skill, then the default attack if the skill calls for it. The rest are
// discarded, so nothing stale runs after a later cast.
void Player::OnSkillCastFinished(const Skill& skill) {
    if (!NetworkGuard::ClientOnly("System.Void Player::OnSkillCastFinished(Skill)")) return;
    if (!IsLocalPlayer()) return;
    if (pendingDestinationValid) {
        WalkTo(agent, pendingDestination, 0.0f);
    } else if (pendingVelocityValid) {
        if (agent) agent->SetVelocity({pendingVelocity.x, pendingVelocity.y});
    } else if (pendingSkill != -1) {
        // ignoreState must be true here. If the state still read CASTING, the call would only
        // store the index in pendingSkill again, and the reset below would lose it.
        TryUseSkill(pendingSkill, true, true);
    } else if (skill.followupDefaultAttack()) {
        TryUseSkill(0, true, true);
    }
    pendingDestinationValid = false;
    pendingSkill = -1;
    pendingVelocityValid = false;
}

// Walks to the goal at once, or during a cast stores it in the same field as a ground click, so
// the later of the two wins.
void Player::OnTargetFollowRequest(Vector2 goalPosition) {
    if (state() != "CASTING") {
        WalkTo(agent, goalPosition, 0.0f);
    } else {
        pendingDestination = goalPosition;
        pendingDestinationValid = true;
    }
}

// A null entity is fine: dynamic_cast then yields null and the result is false.
bool Player::VOK_SelectionHandling_Npc(Entity* entity) const {
    return dynamic_cast<Npc*>(entity) && entity->health() > 0;
}

// True for a dead monster whose loot check accepts this player. Other corpses fall through
// SelectionHandling without any walk or window.
bool Player::VOK_SelectionHandling_DeadMonster(Entity* entity) {
    auto* monster = dynamic_cast<Monster*>(entity);
    return monster && monster->health() <= 0 && monster->VOK_ValidateTaggedLooting(*this);
}

// Passes the monster on only while it is still the current target, so news of another monster's
// death does not disturb auto-selection.
void Player::SetDeadAutoTargetMonster(Entity* targetEntity) {
    if (!NetworkGuard::ClientOnly("System.Void Player::SetDeadAutoTargetMonster(Entity)")) return;
    if (dynamic_cast<Monster*>(targetEntity) && targetEntity == target() && autoSelectTarget)
        autoSelectTarget->SetDeadAutoTargetMonster(targetEntity);
}

void Player::SetAutoTargetMonster() {}

// Opens the manipulation tools for the monster or NPC under the pointer. The tag and the component
// must both match, and an object whose unique id is absent or empty is ignored.
void Player::RayHit() {
    if (!NetworkGuard::ClientOnly("System.Void Player::RayHit()")) return;
    const engine::input::InputState* input = InputOf(GetScene());
    if (!input) return;
    engine::physics::RaycastHit2D hit = PointerHit(*this, *input);
    if (!hit) return;
    engine::GameObject& object = hit.collider->GetGameObject();
    const std::optional<std::string>* uniqueId = nullptr;
    if (object.CompareTag("Monster")) {
        if (Monster* monster = object.GetComponent<Monster>()) uniqueId = &monster->UniqueId();
    } else if (object.CompareTag("Npc")) {
        if (Npc* npc = object.GetComponent<Npc>()) uniqueId = &npc->UniqueId();
    }
    if (!uniqueId || !uniqueId->has_value() || (*uniqueId)->empty()) return;
    if (UIManipulationTools* tools = UIManipulationTools::Instance(GetScene())) tools->Show(object);
}
