#pragma once

#include <memory>
#include <vector>

#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavPathQueue.h"

namespace engine::nav {

// The agents on one mesh: path requests under a per-frame iteration budget,
// steering along corridors, optional avoidance between agents, movement
// kept on the mesh.
class NavCrowd {
public:
    static constexpr int kDefaultPathfindingIterationsPerFrame = 100;

    explicit NavCrowd(NavMesh& mesh);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // An agent at the mesh point under `position`. Off the mesh it is still
    // created (with a warning when there is a mesh) but stays off until
    // warped or until a new bake finds it on the mesh.
    NavAgent& CreateAgent(const Vector3& position, const NavAgentParams& params = {});
    void DestroyAgent(NavAgent& agent);
    size_t AgentCount() const { return agents.size(); }

    // Search iterations (polygons expanded) all agents together may spend
    // per frame; at least 1.
    int PathfindingIterationsPerFrame() const { return iterationsPerFrame; }
    void SetPathfindingIterationsPerFrame(int iterations);

    // Also notices a new bake, but only then: call Reattach right after
    // baking so that requests made since are kept.
    void Update(float dt);

    // Puts every agent back on a freshly baked mesh where it stands (paths
    // and pending searches are dropped).
    void Reattach();

    NavMesh& Mesh() { return mesh; }
    const NavMesh& Mesh() const { return mesh; }

private:
    friend class NavAgent;

    void Enqueue(NavAgent& agent);
    void Dequeue(NavAgent& agent);
    void Deliver(NavAgent& agent, const dtPolyRef* polys, int count, bool partial);
    void Revalidate(NavAgent& agent);
    void Steer(NavAgent& agent);
    void Avoid(NavAgent& agent);
    void Move(NavAgent& agent, float dt);
    void MoveTo(NavAgent& agent, const Vector3& target);
    // Asks for the memory the agents a few places after the i-th will need.
    void PrefetchAhead(size_t i, const dtNavMesh* navMesh) const;

    NavMesh& mesh;
    dtQueryFilter filter;
    NavPathQueue queue;
    std::vector<std::unique_ptr<NavAgent>> agents;
    int iterationsPerFrame = kDefaultPathfindingIterationsPerFrame;
    unsigned seenRevision = 0;
    unsigned seenGeneration = 0;
    int gridCapacity = 0;
    dtProximityGrid* grid = nullptr;
    dtObstacleAvoidanceQuery* avoidance = nullptr;
    std::vector<dtPolyRef> mergeBuffer;  // NavAgent::FollowTarget's, kept between calls
};

}  // namespace engine::nav
