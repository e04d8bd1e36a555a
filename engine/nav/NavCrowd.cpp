/*
 * Owns the agents and moves them all once per update. An update first catches up with mesh
 * changes, then runs queued searches and delivers their paths, steers every agent to a desired
 * velocity, bends that velocity around neighbours and walls where avoidance is on, and finally
 * moves the agents. Each stage finishes for the whole crowd before the next begins, so steering
 * and avoidance work from positions that have not yet moved. Agents off the mesh stay in the list
 * with polygon reference 0 and are passed over by steering, avoidance and movement.
 */
#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <DetourCommon.h>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::nav {

namespace {

constexpr int kMaxCorners = 4;
constexpr int kMaxNeighbours = 6;
constexpr int kMaxVisited = 16;
// Within this distance of the stopping point an agent counts as arrived.
constexpr float kArrivalEpsilon = 0.01f;
constexpr int kMaxSearchRetries = 2;

// Velocity sampling per avoidance kind, low to high quality.
dtObstacleAvoidanceParams AvoidanceParams(ObstacleAvoidanceType type) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    // Each pass tries about divs times rings velocities and depth is the number of passes, so low
    // quality tries about 10 and high about 63. High has no case of its own and takes the default.
    switch (type) {
        case ObstacleAvoidanceType::LowQualityObstacleAvoidance:
            p.adaptiveDivs = 5, p.adaptiveRings = 2, p.adaptiveDepth = 1;
            break;
        case ObstacleAvoidanceType::MedQualityObstacleAvoidance:
            p.adaptiveDivs = 5, p.adaptiveRings = 2, p.adaptiveDepth = 2;
            break;
        case ObstacleAvoidanceType::GoodQualityObstacleAvoidance:
            p.adaptiveDivs = 7, p.adaptiveRings = 2, p.adaptiveDepth = 3;
            break;
        default: p.adaptiveDivs = 7, p.adaptiveRings = 3, p.adaptiveDepth = 3; break;
    }
    return p;
}

float Length2D(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// A crowd's agents, their corridors and the polygons they stand on lie all
// over the heap and do not fit the caches together: the walks over the agents
// ask for the memory of those a few places ahead, the agent first and then
// what it points to, so that the waits overlap.
constexpr size_t kAhead = 8;

void Prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    // Steps by 64 bytes, the usual cache line: 100 bytes need two requests, at offsets 0 and 64.
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}

}  // namespace

// At i = 0 this requests agent 16 itself, and the path and polygon of agent 8. Agent 8's own
// memory was requested eight steps earlier in a running loop, so reading its pointers here should
// seldom wait. The bounds checks leave out the tail of the list.
void NavCrowd::PrefetchAhead(size_t i, const dtNavMesh* navMesh) const {
    // The boundary comes last in an agent, and only avoidance reads it.
    if (i + 2 * kAhead < agents.size())
        Prefetch(agents[i + 2 * kAhead].get(), sizeof(NavAgent) - sizeof(dtLocalBoundary));
    if (i + kAhead < agents.size()) {
        const NavAgent& a = *agents[i + kAhead];
        if (a.corridor.getPathCount() > 0) Prefetch(a.corridor.getPath(), 64);
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (a.posRef != 0 && navMesh != nullptr &&
            dtStatusSucceed(navMesh->getTileAndPolyByRef(a.posRef, &tile, &poly)))
            Prefetch(poly, sizeof(dtPoly));
    }
}

NavCrowd::NavCrowd(NavMesh& mesh) : mesh(mesh), filter(NavMesh::Filter(kAllAreas)), queue(mesh) {
    // Taking the present counters means the first update does not mistake the existing mesh for a
    // changed one.
    seenRevision = mesh.Revision();
    seenGeneration = mesh.Generation();
    avoidance = dtAllocObstacleAvoidanceQuery();
    // Room for six neighbours and eight wall segments, the most Avoid hands over.
    if (!avoidance || !avoidance->init(kMaxNeighbours, 8))
        throw std::runtime_error("navigation: avoidance could not start");
}

NavCrowd::~NavCrowd() {
    dtFreeObstacleAvoidanceQuery(avoidance);
    // Stays null if no agent ever used avoidance; Detour's free functions accept that.
    dtFreeProximityGrid(grid);
}

NavAgent& NavCrowd::CreateAgent(const Vector3& position, const NavAgentParams& params) {
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not, hence the plain new.
    std::unique_ptr<NavAgent> agent(new NavAgent(*this, params));
    // The index must equal the agent's slot in the list: DestroyAgent finds the agent by it and
    // Update compares it with the grid's limit.
    agent->index = agents.size();
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (mesh.Snap(position, filter, ref, snapped)) {
        agent->posRef = ref;
        agent->position = snapped;
    } else {
        agent->position = position;
        // Without a mesh yet (objects come before the scene's sections) the
        // bake puts the agent on it.
        if (mesh.IsBuilt())
            Log::Warning(
                fmt::format("navigation: agent created off the mesh at ({}, {}, {}); it stays off until warped",
                            position.x, position.y, position.z));
    }
    agent->destination = agent->position;
    agent->corridor.reset(agent->posRef, &agent->position.x);
    agents.push_back(std::move(agent));
    // The list holds pointers, so this reference survives later growth and reordering until the
    // agent is destroyed.
    return *agents.back();
}

void NavCrowd::DestroyAgent(NavAgent& agent) {
    // Comes first so that the queue keeps no reference to an agent about to be freed.
    queue.Remove(agent);
    const size_t i = agent.index;
    if (i >= agents.size() || agents[i].get() != &agent) return;
    // The last agent fills the gap, which avoids shifting the rest but changes the order:
    // destroying slot 1 of five moves the agent from slot 4 to slot 1 and updates its index.
    if (i + 1 != agents.size()) {
        agents[i] = std::move(agents.back());
        agents[i]->index = i;
    }
    agents.pop_back();
}

// Zero or a negative number still leaves one iteration a frame, so searches cannot stall for good.
void NavCrowd::SetPathfindingIterationsPerFrame(int iterations) { iterationsPerFrame = std::max(1, iterations); }

// Turns a finished search into the agent's path. An empty result is a failure. Otherwise the agent
// may have moved since the search began, so the path is first fitted to where it stands now, and
// then checked against a destination that may have changed too.
void NavCrowd::Deliver(NavAgent& agent, const dtPolyRef* polys, int count, bool partial) {
    agent.pending = false;
    agent.remainingKnown = false;
    if (count == 0) {
        // Mostly the mesh changed under the search: try again a little.
        if (agent.posRef != 0 && agent.searchFailures < kMaxSearchRetries) {
            // Two retries follow the first failure, so the third failed search in a row gives up
            // and marks the path invalid. A new destination or a delivered path starts the count
            // again.
            ++agent.searchFailures;
            agent.RequestPath();
            return;
        }
        agent.ClearPath();
        agent.status = NavMeshPathStatus::PathInvalid;
        return;
    }
    dtNavMeshQuery* query = mesh.Query();
    Vector3 end = agent.searchTarget;
    // A partial path stops short of the target, so its end becomes the point of its last polygon
    // nearest to the target.
    if (partial) query->closestPointOnPoly(polys[count - 1], &agent.searchTarget.x, &end.x, nullptr);
    // If the agent stands on the second of three polygons, the first is cut off and the corridor
    // gets the remaining two.
    const dtPolyRef* start = std::find(polys, polys + count, agent.posRef);
    if (start != polys + count) {
        // setCorridor replaces only the target and the polygons, so the position has to be set by
        // this reset first.
        agent.corridor.reset(agent.posRef, &agent.position.x);
        agent.corridor.setCorridor(&end.x, start, int(polys + count - start));
    } else {
        // The agent walked off the searched start while it waited: slide the
        // path's start along the surface to where the agent is now.
        agent.corridor.reset(polys[0], &agent.searchStart.x);
        agent.corridor.setCorridor(&end.x, polys, count);
        agent.corridor.movePosition(&agent.position.x, query, &filter);
        const float* pos = agent.corridor.getPos();
        // The slide can stop short, so position and polygon are read back from the corridor to
        // keep the three in step.
        agent.position = {pos[0], 0.0f, pos[2]};
        agent.posRef = agent.corridor.getFirstPoly();
    }
    agent.hasPath = true;
    agent.stale = false;
    agent.searchFailures = 0;
    agent.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    // The target moved while the search ran: follow it, or search again
    // from the back of the queue while walking this path.
    const bool moved = agent.searchTargetRef != agent.targetRef || !(agent.searchTarget == agent.destination);
    if (moved && !agent.FollowTarget()) agent.RequestPath();
}

// Repairs an agent after the mesh was changed in place: first the polygon it stands on, then its
// path. An agent whose polygon and path both survived is left as it was.
void NavCrowd::Revalidate(NavAgent& agent) {
    if (agent.posRef == 0) return;
    dtNavMeshQuery* query = mesh.Query();
    // Detour references carry a salt that changes when a tile is replaced, so an old reference
    // fails here instead of naming a new polygon.
    if (!query->isValidPolyRef(agent.posRef, &filter)) {
        dtPolyRef ref = 0;
        Vector3 snapped;
        if (!mesh.Snap(agent.position, filter, ref, snapped)) {
            // Carved away under the agent: it waits for a warp.
            agent.posRef = 0;
            // posRef is already 0, so the corridor is reset to no polygon as well.
            agent.ClearPath();
            agent.velocity = agent.desiredVelocity = {};
            return;
        }
        agent.posRef = ref;
        agent.position = snapped;
        agent.boundary.reset();
        // An agent with a path keeps its corridor, because the check below can still save part of
        // it.
        if (!agent.hasPath) agent.corridor.reset(ref, &agent.position.x);
    }
    if (agent.hasPath && !agent.corridor.isValid(agent.corridor.getPathCount(), query, &filter)) {
        // Cuts the path back to its leading polygons that are still valid, so the agent has
        // something to walk while a new search runs.
        agent.corridor.trimInvalidPath(agent.posRef, &agent.position.x, query, &filter);
        if (agent.params.autoRepath) {
            agent.searchFailures = 0;
            agent.RequestPath();
        } else {
            // A stale path is still followed, but SetDestination will no longer take a repeated
            // target as already served, so setting it again starts a search.
            agent.stale = true;
        }
    }
}

// Works out the next corner, the distance to the end if it is in view, and the desired velocity.
// The figures are cleared before the early return because Move reads them for every agent on the
// mesh, with or without a path.
void NavCrowd::Steer(NavAgent& agent) {
    agent.remainingKnown = false;
    agent.endInView = false;
    agent.nextIsEnd = false;
    agent.distanceToEnd = 0.0f;
    agent.desiredVelocity = {};
    if (!agent.hasPath || agent.posRef == 0) return;
    dtNavMeshQuery* query = mesh.Query();
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    int n = agent.corridor.findCorners(corners, flags, polys, kMaxCorners, query, &filter);
    if (n > 0 && !agent.SightChecked(corners, n)) {
        // Shortcut towards the second corner when it is in plain sight. Tried
        // again only once the corridor or that corner changes: the ray costs
        // more than the rest of steering, and a walker that missed a shortcut
        // still follows its corridor's shortest line.
        const float* next = &corners[std::min(1, n - 1) * 3];
        // The ray reaches at most 30 radii, 15 units for a radius of 0.5.
        agent.corridor.optimizePathVisibility(next, agent.params.radius * 30.0f, query, &filter);
        // The shortcut may have changed the corridor, so the corners are fetched again; what is
        // noted below then describes the corridor as it is left.
        n = agent.corridor.findCorners(corners, flags, polys, kMaxCorners, query, &filter);
        agent.NoteSightChecked(corners, n);
    }
    if (n == 0) {
        // Corners closer than a hundredth are dropped: the end is that near.
        const float* end = agent.corridor.getTarget();
        agent.nextCorner = {end[0], 0.0f, end[2]};
        agent.nextIsEnd = true;
        agent.endInView = true;
        agent.distanceToEnd = dtVdist2D(&agent.position.x, end);
        // Desired velocity stays zero; Move covers the remaining distance itself.
        return;
    }
    agent.nextCorner = {corners[0], 0.0f, corners[2]};
    agent.nextIsEnd = (flags[0] & DT_STRAIGHTPATH_END) != 0;
    const float* p = &agent.position.x;
    float along = dtVdist2D(p, corners);
    for (int i = 1; i < n; ++i) along += dtVdist2D(&corners[(i - 1) * 3], &corners[i * 3]);
    // Only four corners are fetched, so on a winding path the end may be missing and the distance
    // unknown; braking and arrival then wait.
    agent.endInView = (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    if (agent.endInView) agent.distanceToEnd = along;
    // The distances above are still filled in, while the zero desired velocity makes Move brake
    // the agent to a halt.
    if (agent.stopped) return;

    float speed = agent.params.speed;
    if (agent.endInView) {
        const float left = agent.distanceToEnd - agent.params.stoppingDistance;
        if (left <= kArrivalEpsilon)
            speed = 0.0f;
        else if (agent.params.autoBraking)
            speed = std::min(speed, std::sqrt(2.0f * agent.params.acceleration * left));
    }
    Vector3 dir{corners[0] - p[0], 0.0f, corners[2] - p[2]};
    const float len = Length2D(dir);
    if (len > 1e-6f) agent.desiredVelocity = dir * (speed / len);
}

// Replaces the desired velocity with one that steers clear of nearby agents and walls. Agents are
// handled in list order, so neighbours earlier in the list already show their adjusted velocity
// and later ones still show their steered one.
void NavCrowd::Avoid(NavAgent& agent) {
    // An agent that does not want to move is not pushed aside by others.
    if (agent.posRef == 0 || Length2D(agent.desiredVelocity) <= 0.0f) return;
    dtNavMeshQuery* query = mesh.Query();
    // Six units for a radius of 0.5.
    const float range = agent.params.radius * 12.0f;
    const float* p = &agent.position.x;

    unsigned short ids[64];
    // The ids are slots in the agent list, valid because the grid was filled earlier in this same
    // update.
    const int found = grid->queryItems(p[0] - range, p[2] - range, p[0] + range, p[2] + range, ids, 64);
    std::pair<float, NavAgent*> near[64];
    int count = 0;
    for (int i = 0; i < found; ++i) {
        NavAgent* other = agents[ids[i]].get();
        if (other == &agent || other->posRef == 0) continue;
        // Less important agents are not given way to.
        if (other->params.avoidancePriority > agent.params.avoidancePriority) continue;
        const float d = dtVdist2D(p, &other->position.x);
        // The grid answers by whole cells, so it can return agents beyond the range.
        if (d > range) continue;
        near[count++] = {d, other};
    }
    // Nearest first, since only the first six are handed over below.
    std::sort(near, near + count, [](const auto& a, const auto& b) { return a.first < b.first; });

    avoidance->reset();
    for (int i = 0; i < std::min(count, kMaxNeighbours); ++i) {
        const NavAgent& other = *near[i].second;
        avoidance->addCircle(&other.position.x, other.params.radius, &other.velocity.x, &other.desiredVelocity.x);
    }
    // Collecting walls is costly, so they are kept until the agent has moved a quarter of the
    // range, 1.5 units for a radius of 0.5, or a polygon they came from is gone. A reset boundary
    // has its centre so far away that it is always collected anew.
    if (dtVdist2DSqr(p, agent.boundary.getCenter()) > dtSqr(range * 0.25f) || !agent.boundary.isValid(query, &filter))
        agent.boundary.update(agent.posRef, p, range, query, &filter);
    for (int j = 0; j < agent.boundary.getSegmentCount(); ++j) {
        const float* s = agent.boundary.getSegment(j);
        // Segments seen from behind cannot block the agent.
        if (dtTriArea2D(p, s, s + 3) < 0.0f) continue;
        avoidance->addSegment(s, s + 3);
    }
    const dtObstacleAvoidanceParams params = AvoidanceParams(agent.params.obstacleAvoidanceType);
    Vector3 chosen;
    avoidance->sampleVelocityAdaptive(p, agent.params.radius, agent.params.speed, &agent.velocity.x,
                                      &agent.desiredVelocity.x, &chosen.x, &params);
    agent.desiredVelocity = {chosen.x, 0.0f, chosen.z};
}

// Moves the agent over the surface towards the target, sliding along edges instead of leaving the
// mesh, so it may end short of the target. With a path the corridor does the walk and keeps its
// polygons matched to the new position; without one the mesh query does, and the corridor is
// restarted under the agent. If that query fails, the agent stays where it is.
void NavCrowd::MoveTo(NavAgent& agent, const Vector3& target) {
    dtNavMeshQuery* query = mesh.Query();
    if (agent.hasPath) {
        agent.corridor.movePosition(&target.x, query, &filter);
        const float* pos = agent.corridor.getPos();
        agent.position = {pos[0], 0.0f, pos[2]};
        agent.posRef = agent.corridor.getFirstPoly();
        return;
    }
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    Vector3 result;
    if (dtStatusSucceed(query->moveAlongSurface(agent.posRef, &agent.position.x, &target.x, &filter, &result.x, visited,
                                                &nvisited, kMaxVisited)) &&
        nvisited > 0) {
        agent.posRef = visited[nvisited - 1];
        agent.position = {result.x, 0.0f, result.z};
        agent.corridor.reset(agent.posRef, &agent.position.x);
    }
}

// Applies one frame of motion. A velocity set by hand is used as it is for one call; otherwise the
// velocity approaches the desired one within the acceleration limit. An agent following a path is
// stopped at its stopping distance instead of overshooting.
void NavCrowd::Move(NavAgent& agent, float dt) {
    agent.remainingKnown = false;
    if (agent.posRef == 0) {
        agent.velocity = {};
        agent.velocitySet = false;
        return;
    }
    const bool manual = agent.velocitySet;
    agent.velocitySet = false;
    const bool following = !manual && agent.hasPath && agent.endInView && !agent.stopped;
    // Means something only while following, since the distance to the end is 0 when the end is not
    // in view.
    const float left = agent.distanceToEnd - agent.params.stoppingDistance;
    if (following && left <= kArrivalEpsilon) {
        // The last hair straight onto the stopping point, then rest.
        agent.velocity = {};
        // Only when the next corner is the end is the way there straight; otherwise the agent
        // rests where it is.
        if (left > 0.0f && agent.nextIsEnd) {
            const Vector3 dir = agent.nextCorner - agent.position;
            MoveTo(agent, agent.position + dir * (left / std::max(Length2D(dir), 1e-6f)));
        }
        // With a real stopping distance the path is kept, because the agent has not reached its
        // end.
        if (agent.params.stoppingDistance <= kArrivalEpsilon) agent.ClearPath();
        return;
    }
    if (!manual) {
        Vector3 dv = agent.desiredVelocity - agent.velocity;
        dv.y = 0.0f;
        const float maxChange = agent.params.acceleration * dt;
        const float len = Length2D(dv);
        // Limits the change, not the speed: acceleration 8 over 0.1 s allows 0.8 a frame, so
        // reaching 3.5 from rest takes five frames.
        if (len > maxChange) dv = dv * (maxChange / len);
        agent.velocity = agent.velocity + dv;
    }

    Vector3 step = agent.velocity * dt;
    const float len = Length2D(step);
    if (len <= 1e-7f) return;
    bool reached = false;
    // A step of 0.35 with 0.2 left is shortened to 0.2, and the agent then stops.
    if (following && len >= left) {
        step = step * (std::max(0.0f, left) / len);
        reached = true;
    }
    MoveTo(agent, agent.position + step);
    if (reached) {
        agent.velocity = {};
        if (agent.params.stoppingDistance <= kArrivalEpsilon) agent.ClearPath();
    }
}

void NavCrowd::Update(float dt) {
    // A new generation is handled before all else, as old polygon references mean nothing in it.
    // Reattach also records the revision, so the agents are not revalidated a second time below.
    if (mesh.Generation() != seenGeneration) Reattach();
    if (!mesh.IsBuilt()) return;
    if (mesh.Revision() != seenRevision) {
        for (auto& agent : agents) Revalidate(*agent);
        seenRevision = mesh.Revision();
    }
    // Runs before steering, so a path delivered now is followed in this same frame.
    queue.Update(iterationsPerFrame, [this](NavAgent& agent, const dtPolyRef* polys, int count, bool partial) {
        Deliver(agent, polys, count, partial);
    });

    const dtNavMesh* navMesh = mesh.Query()->getAttachedNavMesh();
    bool anyAvoiding = false;
    for (size_t i = 0; i < agents.size(); ++i) {
        PrefetchAhead(i, navMesh);
        NavAgent* agent = agents[i].get();
        Steer(*agent);
        anyAvoiding = anyAvoiding || agent->params.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
    }
    if (anyAvoiding) {
        // An agent takes one entry per 1.5-unit cell it touches, and four are allowed for each:
        // 100 agents give 400 entries. The grid is rebuilt only when it has to grow.
        const int capacity = int(std::min<size_t>(agents.size(), 0xffff)) * 4;
        if (!grid || capacity > gridCapacity) {
            dtFreeProximityGrid(grid);
            grid = dtAllocProximityGrid();
            gridCapacity = std::max(capacity, 64);
            if (!grid || !grid->init(gridCapacity, 1.5f))
                throw std::runtime_error("navigation: proximity grid could not start");
        }
        grid->clear();
        // Grid ids are 16-bit, so agents from slot 65535 on neither avoid others nor are avoided.
        for (size_t i = 0; i < agents.size() && i < 0xffff; ++i) {
            const NavAgent& a = *agents[i];
            if (a.posRef == 0) continue;
            const float r = a.params.radius;
            grid->addItem(static_cast<unsigned short>(i), a.position.x - r, a.position.z - r, a.position.x + r,
                          a.position.z + r);
        }
        // Needs its own loop after steering, because Avoid reads the desired velocity of
        // neighbours anywhere in the list.
        for (auto& agent : agents) {
            if (agent->params.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance &&
                agent->index < 0xffff)
                Avoid(*agent);
        }
    }
    // With no time passed, searches and steering are still brought up to date but nobody moves.
    if (dt <= 0.0f) return;
    for (size_t i = 0; i < agents.size(); ++i) {
        PrefetchAhead(i, navMesh);
        Move(*agents[i], dt);
    }
}

// Starts every agent afresh on a replaced mesh: searches, paths and velocities are dropped, and
// each agent is snapped to the new surface from its last position. Paths are not searched again
// here, so an agent needs a new destination to walk on.
void NavCrowd::Reattach() {
    seenGeneration = mesh.Generation();
    seenRevision = mesh.Revision();
    queue.Reset();
    for (auto& agent : agents) {
        NavAgent& a = *agent;
        // Cleared before ClearPath, so the corridor is not restarted on a polygon of the old mesh.
        a.posRef = 0;
        a.ClearPath();
        a.velocity = a.desiredVelocity = {};
        a.boundary.reset();
        dtPolyRef ref = 0;
        Vector3 snapped;
        if (mesh.Snap(a.position, filter, ref, snapped)) {
            a.posRef = ref;
            a.position = snapped;
        }
        // ClearPath ran while the agent had no polygon, so the corridor is started again on the
        // one just found. If the snap failed, posRef is still 0 and the agent stays off the mesh.
        a.corridor.reset(a.posRef, &a.position.x);
    }
}

}  // namespace engine::nav
