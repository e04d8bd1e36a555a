/*
 * Runs an NPC's wandering on the server, its pedlar stock and its synchronised fields.
 * UpdateServer dispatches on the state's name: the idle handler waits out a pause and starts a
 * walk, the moving handler notices its end, and each returns the name of the next state. Both
 * share lastMoveTime and randomSec, so a handler that changes the state renews both. Choosing a
 * waypoint also restocks a pedlar. OnSerialize and OnDeserialize must keep the same order.
 */
#include "game/actors/Npc.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorTemplateFields.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/content/LootRolls.h"
#include "game/content/ScriptableItem.h"

using engine::net::NetworkGuard;

// Registers the list as a sync object of its own; it has no bit in the mask that OnSerialize
// writes.
Npc::Npc() { RegisterSyncObject(pedlarSaleItems); }

void Npc::DeclareFields(engine::FieldTable& fields) {
    Entity::DeclareFields(fields);
    fields.Field("offersAuctionHouse", &Npc::offersAuctionHouse);
    fields.Field("offersPlayerWarehouse", &Npc::offersPlayerWarehouse);
    fields.Field("IsWalk", &Npc::IsWalk);
    fields.Field("moveDistance", &Npc::moveDistance);
    fields.Field("waypoints", &Npc::waypoints);
    fields.Field("WaypointToRandomRatio", &Npc::WaypointToRandomRatio);
    fields.Field("playerDetectionRadius", &Npc::playerDetectionRadius);
    fields.Field("defaultLeftDirection", &Npc::defaultLeftDirection);
    fields.Field("npcCategory", &Npc::npcCategory);
    fields.Field("questOverlay", &Npc::questOverlay);
    fields.Field("welcome", &Npc::welcome);
    fields.Field("offersGuildManagement", &Npc::offersGuildManagement);
    fields.Field("offersSummonableRevive", &Npc::offersSummonableRevive);
    fields.Field("speechBubbleDelay", &Npc::speechBubbleDelay);
    fields.Field("speechBubbleDialogues", &Npc::speechBubbleDialogues);
    ActorTemplateFields::DeclareNpc(fields);
}

void Npc::SetAccessingPlayers(int32_t value) { SetSyncVar(_accessingPlayers, value, AccessingPlayersBit); }
void Npc::SetUniqueId(std::optional<std::string> value) { SetSyncVar(_uniqueId, std::move(value), UniqueIdBit); }

bool Npc::CanAttack(Entity*) { return false; }

double Npc::Now() const { return GetScene().GetTime().GetClock().UtcSeconds(); }

// ---- Life cycle

void Npc::OnCreate() {
    Entity::OnCreate();
    // The first pause is measured from creation, not from time zero.
    lastMoveTime = Now();
    if (animationController) {
        // Slots 0 and 2 are the idle and walking animations that LateTick selects. The random play
        // time keeps a group of NPCs from moving in step.
        animationController->ChangeAnimationPlayTime(0, engine::Random::Range(0.4f, 0.6f));
        animationController->ChangeAnimationPlayTime(2, engine::Random::Range(0.4f, 0.6f));
    }
    _speechBubbleDelta = 0.0f;
    lookDirection = defaultLeftDirection ? engine::Vector2{-1.0f, 0.0f} : engine::Vector2{1.0f, 0.0f};
}

void Npc::OnEnable() {
    Entity::OnEnable();
    // Without this, a copy enabled again elsewhere would seem to have jumped there, and LateTick
    // would show the appear effect.
    if (NetId() != 0 && IsClient() && !IsServer()) _prevPosition = GetTransform().Position().XY();
}

// A client copy is made before its place is known; it first stands where the spawn put it.
void Npc::OnStartClient() {
    Entity::OnStartClient();
    if (!IsServer()) _prevPosition = GetTransform().Position().XY();
}

void Npc::OnStartServer() {
    Entity::OnStartServer();
    SetHealth(healthMax());
    SetMana(manaMax());
}

void Npc::UpdateClient() { NetworkGuard::ClientOnly("System.Void Npc::UpdateClient()"); }

// ---- Walking

std::string Npc::UpdateServer() {
    // An NPC that does not walk stays idle, and neither handler runs.
    if (!IsWalk) return "IDLE";
    return DispatchState(*this, {{"IDLE", &Npc::UpdateServer_IDLE}, {"MOVING", &Npc::UpdateServer_MOVING}});
}

std::string Npc::UpdateServer_IDLE() {
    if (!NetworkGuard::ServerOnly("System.String Npc::UpdateServer_IDLE()")) return "";
    if (Now() - lastMoveTime <= randomSec) return "IDLE";
    // Returns without touching the timer, so once the pause is over the NPC sets off on the first
    // update that finds no player near.
    if (GetPlayersNearby(playerDetectionRadius)) return "IDLE";
    randomSec = engine::Random::Range(5, 25);
    lastMoveTime = Now();
    // The ratio is the chance of a random point: at 0.3, about three walks in ten are random and
    // the others head for a waypoint. Without waypoints each walk is random.
    if (engine::Random::Value() <= WaypointToRandomRatio || waypoints.empty())
        GotoRandomPoint();
    else
        GotoNextWayPoint();
    return "MOVING";
}

std::string Npc::UpdateServer_MOVING() {
    if (!NetworkGuard::ServerOnly("System.String Npc::UpdateServer_MOVING()")) return "";
    if (EventMoveEnd()) {
        randomSec = engine::Random::Range(10, 30);
        lastMoveTime = Now();
        return "IDLE";
    }
    // A waypoint walk that outlasts its time is broken off for a random point. Clearing the flag
    // lets that happen once per waypoint walk.
    if (wayPointMoving && Now() - lastMoveTime > randomSec) {
        lastMoveTime = Now();
        randomSec = engine::Random::Range(5, 10);
        GotoRandomPoint();
        wayPointMoving = false;
    }
    return "MOVING";
}

bool Npc::EventMoveEnd() const { return state() == "MOVING" && !IsMoving(); }

bool Npc::GetPlayersNearby(float fRadius) {
    auto& physics = engine::physics::PhysicsWorld::Of(GetScene());
    // The buffer is reused between calls, so only its first found entries belong to this search.
    const int found = physics.OverlapCircle(GetTransform().Position().XY(), fRadius,
                                            engine::physics::LayerTable::kAllLayers, colliders_GetPlayersNearby);
    for (int i = 0; i < found; ++i)
        if (colliders_GetPlayersNearby[static_cast<size_t>(i)]->GetGameObject().GetComponentInParent<Player>())
            return true;
    return false;
}

void Npc::StopAgent() {
    if (!agent) return;
    agent->ResetPath();
    agent->SetVelocity({0.0f, 0.0f});
}

void Npc::GotoRandomPoint() {
    // The offset lies in a circle of radius moveDistance: with 3, the goal is at most 3 units from
    // the centre.
    const engine::Vector2 offset = engine::Random::InsideUnitCircle() * moveDistance;
    StopAgent();
    engine::Vector3 centre = GetTransform().Position();
    if (waypoints.empty()) {
        // Without waypoints, the first centre is kept so that repeated strolls do not drift away
        // from it. A startPosition of zero counts as not yet set.
        if (startPosition == engine::Vector3{0.0f, 0.0f, 0.0f}) startPosition = centre;
        centre = startPosition;
    }
    if (agent) agent->SetDestination(centre.XY() + offset);
}

void Npc::ChooseWayPoint() {
    // The count serves as the upper bound, so the list must not be empty; GotoNextWayPoint checks
    // that first. The same point may be drawn again.
    destPoint = engine::Random::Range(0, static_cast<int>(waypoints.size()));
    if (pedlarShop.isPedlarShop) SetPedlarShop();
}

void Npc::GotoNextWayPoint() {
    if (waypoints.empty()) return;
    // -1 stands for no waypoint chosen yet and must be replaced before it is used as an index.
    if (destPoint == -1) ChooseWayPoint();
    engine::GameObject* point = waypoints[static_cast<size_t>(destPoint)].Get();
    if (!point) return;
    // Within 10 units the waypoint counts as reached and another is drawn. The pointer is then
    // fetched again, because destPoint has changed.
    if ((point->GetTransform().Position() - GetTransform().Position()).Magnitude() <= 10.0f) {
        ChooseWayPoint();
        point = waypoints[static_cast<size_t>(destPoint)].Get();
        if (!point) return;
    }
    wayPointMoving = true;
    StopAgent();
    const engine::Vector3 local = point->GetTransform().LocalPosition();
    if (agent) agent->SetDestination(local.XY());
    startPosition = local;
}

void Npc::SetPedlarShop() {
    pedlarSaleItems.Clear();
    const struct Tier {
        ScriptableItem::Rarity rarity;
        float probability;
        int32_t count;
    } tiers[] = {{ScriptableItem::Rarity::Unique, pedlarShop.UniqueDropProb, pedlarShop.UniqueDropCount},
                 {ScriptableItem::Rarity::Rare, pedlarShop.RareDropProb, pedlarShop.RareDropCount},
                 {ScriptableItem::Rarity::Magic, pedlarShop.MagicDropProb, pedlarShop.MagicDropCount}};
    for (const Tier& tier : tiers) {
        // Each rarity is rolled on its own, so a stock may hold several tiers or none. With a
        // probability of 0.2, a roll of 0.5 skips the tier.
        if (engine::Random::Value() > tier.probability) continue;
        for (int32_t i = 0; i < tier.count; ++i) {
            const int32_t level = engine::Random::Range(pedlarShop.minLevel, pedlarShop.maxLevel);
            // A draw that yields no item adds nothing, so a tier can end up with fewer entries
            // than its count.
            if (const ScriptableItem* item = LootRolls::GetDropPedlarItem(tier.rarity, level, 5))
                pedlarSaleItems.Add(item->name);
        }
    }
}

// ---- Synchronised state

bool Npc::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    bool wrote = Entity::OnSerialize(writer, initialState);
    uint64_t mask = initialState ? (AccessingPlayersBit | UniqueIdBit) : DirtyBits();
    // An update carries its mask first so the reader knows which fields follow. The initial state
    // has no mask, since both fields are always in it.
    if (!initialState) WriteDirtyBits(writer);
    if (mask & AccessingPlayersBit) writer.WritePackedInt32(_accessingPlayers);
    if (mask & UniqueIdBit) writer.WriteOptionalString(_uniqueId);
    return wrote || (mask & (AccessingPlayersBit | UniqueIdBit)) != 0;
}

void Npc::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    // The base class's part comes first here, as in OnSerialize; another order would read its
    // bytes as these fields.
    Entity::OnDeserialize(reader, initialState);
    uint64_t mask = initialState ? (AccessingPlayersBit | UniqueIdBit) : ReadDirtyBits(reader);
    if (mask & AccessingPlayersBit) _accessingPlayers = reader.ReadPackedInt32();
    if (mask & UniqueIdBit) _uniqueId = reader.ReadOptionalString();
}
