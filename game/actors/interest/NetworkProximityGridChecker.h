#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/actors/interest/Grid2D.h"

// Decides which client connections observe its object: those of the players
// standing in the object's grid cell or a neighbouring one. Player objects
// keep their connection registered in the world's grid as they move; every
// object rebuilds its observers once per visUpdateInterval.
class NetworkProximityGridChecker : public engine::net::NetworkBehaviour {
public:
    enum class CheckMethod : int32_t { Physics3D = 0, Physics2D = 1 };

    static constexpr GridCell kNoCell{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};

    // Visibility range in world units, and the grid's cell size; one for all checkers.
    static inline int32_t visRange = 10;
    static int32_t resolution() { return visRange; }

    bool ForceSyncIdentity = false;
    float visUpdateInterval = 1.0f;
    CheckMethod checkMethod = CheckMethod::Physics2D;
    GridCell previous = kNoCell;
    double m_VisUpdateTime = 0.0;

    static void DeclareFields(engine::FieldTable& fields);

    // Halves round to the even cell.
    GridCell ProjectToGrid(engine::Vector3 position) const;

    bool OnRebuildObservers(std::vector<engine::net::NetworkConnection*>& observers, bool initial) override;
    bool OnCheckObserver(engine::net::NetworkConnection& connection, bool firstSpawnForConnection) override;
    void OnSetHostVisibility(bool visible) override;

protected:
    void Tick() override;
    void OnStopServer() override;
    void OnDestroy() override;

private:
    void LeaveGrid();

    // The connection registered in cell previous: only a key, never read,
    // since it may be gone before the object is.
    engine::net::NetworkConnection* registered = nullptr;
};
