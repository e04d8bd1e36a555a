#include "engine/nav/NavPathQueue.h"

#include <algorithm>
#include <stdexcept>

#include "engine/nav/NavAgent.h"

namespace engine::nav {

namespace {
constexpr int kSearchNodes = 4096;
}

NavPathQueue::NavPathQueue(const NavMesh& mesh)
    : mesh(mesh), filter(NavMesh::Filter(kAllAreas)), result(NavMesh::kMaxPathPolys) {
    Reset();
}

void NavPathQueue::Reset() {
    for (Entry& entry : entries) entry.agent->queued = false;
    entries.clear();
    dtFreeNavMeshQuery(query);
    query = nullptr;
    if (!mesh.IsBuilt()) return;
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh.Detour(), kSearchNodes))) {
        dtFreeNavMeshQuery(query);
        query = nullptr;
        throw std::runtime_error("navigation: path search could not start");
    }
}

NavPathQueue::~NavPathQueue() { dtFreeNavMeshQuery(query); }

void NavPathQueue::Push(NavAgent& agent) {
    if (agent.queued) {
        for (Entry& entry : entries) {
            if (entry.agent == &agent) entry.started = false;
        }
        return;
    }
    agent.queued = true;
    entries.push_back({&agent, false});
}

void NavPathQueue::Remove(NavAgent& agent) {
    if (!agent.queued) return;
    agent.queued = false;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.agent == &agent; }),
                  entries.end());
}

bool NavPathQueue::Start(Entry& entry) {
    NavAgent& agent = *entry.agent;
    entry.started = true;
    // The mesh may have been carved since the target was chosen.
    if (!query->isValidPolyRef(agent.targetRef, &filter)) {
        Vector3 snapped;
        if (!mesh.Snap(agent.destination, filter, agent.targetRef, snapped)) return false;
        agent.destination = snapped;
    }
    if (agent.posRef == 0) return false;
    agent.searchStart = agent.position;
    const dtStatus status = query->initSlicedFindPath(agent.posRef, agent.targetRef, &agent.position.x,
                                                      &agent.destination.x, &filter);
    return !dtStatusFailed(status);
}

int NavPathQueue::Update(int maxIterations, const Deliver& deliver) {
    int spent = 0;
    while (!entries.empty() && spent < maxIterations) {
        Entry& entry = entries.front();
        NavAgent& agent = *entry.agent;
        if (!entry.started && !Start(entry)) {
            agent.queued = false;
            entries.pop_front();
            deliver(agent, nullptr, 0, false);
            continue;
        }
        int done = 0;
        dtStatus status = query->updateSlicedFindPath(maxIterations - spent, &done);
        spent += done;
        // Still searching means the budget ran out in this slice.
        if (dtStatusInProgress(status)) break;
        agent.queued = false;
        entries.pop_front();
        int count = 0;
        if (!dtStatusFailed(status))
            status = query->finalizeSlicedFindPath(result.data(), &count, int(result.size()));
        if (dtStatusFailed(status) || count == 0) {
            deliver(agent, nullptr, 0, false);
        } else {
            deliver(agent, result.data(), count, result[size_t(count) - 1] != agent.targetRef);
        }
    }
    return spent;
}

}  // namespace engine::nav
