#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace engine::nav {

class NavAgent;

// Agents waiting for a path, searched one after another in slices so that
// all of them together spend at most a given number of search iterations
// (polygons expanded) per frame.
class NavPathQueue {
public:
    // Hands back a finished search: the polygons from the agent's start, or
    // none when the search failed.
    using Deliver = std::function<void(NavAgent&, const dtPolyRef* polys, int count, bool partial)>;

    explicit NavPathQueue(const NavMesh& mesh);
    ~NavPathQueue();
    NavPathQueue(const NavPathQueue&) = delete;
    NavPathQueue& operator=(const NavPathQueue&) = delete;

    // Queues the agent, or restarts its search when its target changed.
    void Push(NavAgent& agent);
    void Remove(NavAgent& agent);
    size_t Size() const { return entries.size(); }
    // Drops every request and searches the mesh as it is now (after a bake).
    void Reset();

    // Returns the iterations spent.
    int Update(int maxIterations, const Deliver& deliver);

private:
    struct Entry {
        NavAgent* agent = nullptr;
        bool started = false;
    };

    bool Start(Entry& entry);

    const NavMesh& mesh;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::deque<Entry> entries;
    std::vector<dtPolyRef> result;
};

}  // namespace engine::nav
