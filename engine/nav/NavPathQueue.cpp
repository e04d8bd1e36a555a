/*
 * Runs agents' path searches one at a time on a single Detour query, in slices, so that Update
 * keeps to an iteration budget. Push adds an agent at the back, and Update starts or continues the
 * front search and hands its outcome to deliver. Tickets let Remove find an entry directly. Reset
 * empties the queue and makes a new query for the mesh as it stands.
 */
#include "engine/nav/NavPathQueue.h"

#include <stdexcept>

#include "engine/nav/NavAgent.h"

namespace engine::nav {

NavPathQueue::NavPathQueue(const NavMesh& mesh)
    : mesh(mesh), filter(NavMesh::Filter(kAllAreas)), result(NavMesh::kMaxPathPolys) {
    Reset();
}

void NavPathQueue::Reset() {
    for (NavAgent* agent : entries) {
        if (agent) agent->queued = false;
    }
    entries.clear();
    frontTicket = 0;
    waiting = 0;
    running = false;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    if (!mesh.IsBuilt()) return;
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh.Detour(), NavMesh::kSearchNodes))) {
        dtFreeNavMeshQuery(query);
        query = nullptr;
        throw std::runtime_error("navigation: path search could not start");
    }
}

NavPathQueue::~NavPathQueue() { dtFreeNavMeshQuery(query); }

void NavPathQueue::Push(NavAgent& agent) {
    if (agent.queued) return;
    agent.queued = true;
    // Ticket minus frontTicket is the index. With frontTicket 7 and three entries the ticket is
    // 10; after two pops the index is 10 - 9 = 1.
    agent.queueTicket = frontTicket + entries.size();
    entries.push_back(&agent);
    ++waiting;
}

void NavPathQueue::Remove(NavAgent& agent) {
    if (!agent.queued) return;
    agent.queued = false;
    const uint64_t at = agent.queueTicket - frontTicket;
    if (at == 0) running = false;
    // Blanked rather than erased, which would shift later entries away from their tickets. Update
    // pops the blank.
    entries[size_t(at)] = nullptr;
    --waiting;
}

void NavPathQueue::PopFront() {
    entries.pop_front();
    ++frontTicket;
    running = false;
}

bool NavPathQueue::Start(NavAgent& agent) {
    running = true;
    // The mesh may have been carved since the target was chosen.
    if (!query->isValidPolyRef(agent.targetRef, &filter)) {
        Vector3 snapped;
        if (!mesh.Snap(agent.destination, filter, agent.targetRef, snapped)) return false;
        agent.destination = snapped;
    }
    if (agent.posRef == 0) return false;
    agent.searchStart = agent.position;
    agent.searchTarget = agent.destination;
    // Kept because the agent's target may change between slices; Update compares the result with
    // this one.
    agent.searchTargetRef = agent.targetRef;
    const dtStatus status =
        query->initSlicedFindPath(agent.posRef, agent.targetRef, &agent.position.x, &agent.destination.x, &filter);
    return !dtStatusFailed(status);
}

int NavPathQueue::Update(int maxIterations, const Deliver& deliver) {
    int spent = 0;
    while (!entries.empty() && spent < maxIterations) {
        if (entries.front() == nullptr) {
            PopFront();
            continue;
        }
        NavAgent& agent = *entries.front();
        if (!running && !Start(agent)) {
            agent.queued = false;
            --waiting;
            PopFront();
            deliver(agent, nullptr, 0, false);
            continue;
        }
        int done = 0;
        dtStatus status = query->updateSlicedFindPath(maxIterations - spent, &done);
        spent += done;
        // Still searching means the budget ran out in this slice.
        if (dtStatusInProgress(status)) break;
        // Cleared and popped before deliver, so the callback can push the same agent again.
        agent.queued = false;
        --waiting;
        PopFront();
        int count = 0;
        if (!dtStatusFailed(status)) status = query->finalizeSlicedFindPath(result.data(), &count, int(result.size()));
        if (dtStatusFailed(status) || count == 0) {
            deliver(agent, nullptr, 0, false);
        } else {
            // A last polygon other than the target means a partial path.
            deliver(agent, result.data(), count, result[size_t(count) - 1] != agent.searchTargetRef);
        }
    }
    return spent;
}

}  // namespace engine::nav
