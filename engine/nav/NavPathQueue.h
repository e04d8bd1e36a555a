#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace engine::nav {

class NavAgent;

// Agents waiting for a path, searched one after another (first come, first
// served) in slices so that all of them together spend at most a given
// number of search iterations (polygons expanded) per frame.
class NavPathQueue {
public:
    // Hands back a finished search: the polygons from the agent's start
    // towards the target the search was started with (NavAgent::searchTarget),
    // or none when the search failed.
    using Deliver = std::function<void(NavAgent&, const dtPolyRef* polys, int count, bool partial)>;

    explicit NavPathQueue(const NavMesh& mesh);
    ~NavPathQueue();
    NavPathQueue(const NavPathQueue&) = delete;
    NavPathQueue& operator=(const NavPathQueue&) = delete;

    // Queues the agent at the back. An agent already queued keeps its place,
    // and a search already running for it runs on: restarting it would let
    // an agent whose target moves every frame never finish one.
    void Push(NavAgent& agent);
    void Remove(NavAgent& agent);
    size_t Size() const { return waiting; }
    // Drops every request and searches the mesh as it is now (after a bake).
    void Reset();

    // Returns the iterations spent.
    int Update(int maxIterations, const Deliver& deliver);

private:
    bool Start(NavAgent& agent);
    void PopFront();

    const NavMesh& mesh;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Removed agents leave a null behind, so that removal needs no search;
    // an agent's place is its ticket minus the ticket of the front.
    std::deque<NavAgent*> entries;
    uint64_t frontTicket = 0;
    size_t waiting = 0;
    bool running = false;  // the front's search has started
    std::vector<dtPolyRef> result;
};

}  // namespace engine::nav
