/*
 * Keeps each player's connection in the world's grid under the cell its object stands in, and
 * builds an object's observers from the connections in the nine cells around it. Tick drives both
 * on the server: it moves the registration as soon as the cell changes, but asks for a rebuild
 * only once visUpdateInterval has passed. The fields registered and previous together name the
 * grid entry and must change together, or an entry is left behind.
 */
#include "game/actors/interest/NetworkProximityGridChecker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkServer.h"
#include "engine/render/Drawable.h"
#include "game/actors/ActorWorld.h"

using engine::net::NetworkConnection;

void NetworkProximityGridChecker::DeclareFields(engine::FieldTable& fields) {
    NetworkBehaviour::DeclareFields(fields);
    fields.Field("ForceSyncIdentity", &NetworkProximityGridChecker::ForceSyncIdentity);
    fields.Field("visUpdateInterval", &NetworkProximityGridChecker::visUpdateInterval);
    fields.Field("checkMethod", &NetworkProximityGridChecker::checkMethod);
}

GridCell NetworkProximityGridChecker::ProjectToGrid(engine::Vector3 position) const {
    const float size = static_cast<float>(resolution());
    const float second = checkMethod == CheckMethod::Physics3D ? position.z : position.y;
    // With size 10, 4.9 falls in cell 0 and 5.1 in cell 1, so cells are centred on multiples of
    // 10. nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int32_t>(std::nearbyint(position.x / size)),
            static_cast<int32_t>(std::nearbyint(second / size))};
}

void NetworkProximityGridChecker::Tick() {
    if (!IsServer()) return;
    ActorWorld& world = ActorWorld::Of(GetScene());
    NetworkConnection* connection = ConnectionToClient();
    // The old entry goes before a new connection is added; LeaveGrid leaves registered null, so
    // the block below then adds without removing.
    if (registered && registered != connection) LeaveGrid();
    if (connection) {
        GridCell cell = ProjectToGrid(GetTransform().Position());
        if (cell != previous || registered != connection) {
            if (registered) world.grid.Remove(previous, registered);
            world.grid.Add(cell, connection);
            previous = cell;
            registered = connection;
        }
    }
    const double now = GetTime().EngineTime();
    if (now - m_VisUpdateTime > visUpdateInterval) {
        Identity().forceSync = ForceSyncIdentity;
        Identity().Server()->RebuildObservers(Identity(), false);
        m_VisUpdateTime = now;
    }
}

bool NetworkProximityGridChecker::OnRebuildObservers(std::vector<NetworkConnection*>& observers, bool) {
    // Returns true with nothing added, so a hidden object gets no observers from the grid.
    if (Identity().forceHidden) return true;
    ActorWorld::Of(GetScene())
        .grid.ForEachWithNeighbours(ProjectToGrid(GetTransform().Position()),
                                    [&](NetworkConnection* c) { observers.push_back(c); });
    return true;
}

bool NetworkProximityGridChecker::OnCheckObserver(NetworkConnection& connection, bool firstSpawnForConnection) {
    if (Identity().forceHidden || firstSpawnForConnection) return false;
    if (!connection.identity) return false;
    const engine::Vector3 player = connection.identity->GetTransform().Position();
    // Unlike a rebuild, this compares straight distance: a player at x 0 and an object at x 14 are
    // in neighbouring cells, yet 14 is not below 10.
    return engine::Vector3::Distance(player, GetTransform().Position()) < static_cast<float>(visRange);
}

void NetworkProximityGridChecker::OnSetHostVisibility(bool visible) {
    for (engine::render::Drawable* drawable : GetGameObject().GetComponentsInChildren<engine::render::Drawable>(true))
        drawable->SetEnabled(visible);
}

void NetworkProximityGridChecker::LeaveGrid() {
    if (!registered) return;
    // Without a world there is no entry to remove, but the fields are still reset, so a second
    // call, from OnDestroy after OnStopServer, does nothing.
    if (ActorWorld* world = GetScene().FindService<ActorWorld>()) world->grid.Remove(previous, registered);
    registered = nullptr;
    previous = kNoCell;
}

void NetworkProximityGridChecker::OnStopServer() { LeaveGrid(); }

void NetworkProximityGridChecker::OnDestroy() {
    LeaveGrid();
    NetworkBehaviour::OnDestroy();
}
