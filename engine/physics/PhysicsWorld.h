#pragma once

#include "engine/core/FrameSystems.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/TriggerTracker.h"

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::physics {

class Body2D;
class Collider;
class Collider2D;

// The 2D physics of one scene: every enabled collider on an active object,
// the layer names, the queries, and the fixed step that moves kinematic bodies
// and reports triggers. It is a scene service, made by the first collider or
// body (or by Of) together with its frame system, which runs after the
// components' fixed steps.
//
//   auto& physics = engine::physics::PhysicsWorld::Of(scene);
//   std::array<Collider2D*, 60> buffer;
//   int n = physics.OverlapBox(centre, {side, side}, mask, buffer);
//
// Queries see every collider where its object is now: a move (of the object
// or an ancestor) queues the collider, and the next query syncs the queued
// ones only. Changes to a collider's own fields (size, offset, trigger flag)
// count from the next fixed step or SyncTransforms; a collider enabled since
// is synced by the next query, so fields set right after adding it count.
//
// Which trigger pairs are tested is decided by the layer collision matrix.
// Layer names and the matrix come from the project's table
// (LayerTable::Project, read from its settings asset) when the world is made;
// Layers() may change them for this world alone.
// Every query takes a layer mask (bit i = layer i) and leaves triggers out
// unless asked. Results come in ascending collider id (creation order); a
// buffer holds the first ones and the rest are cut silently. Unusable input
// (a negative size, a zero direction, a number that is not finite) finds
// nothing and logs a warning.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's physics, made on first use.
    static PhysicsWorld& Of(Scene& scene);

    LayerTable& Layers() { return layers; }
    const LayerTable& Layers() const { return layers; }

    // --- Overlaps into caller-owned buffers; each returns how many it wrote.
    int OverlapBox(Vector2 centre, Vector2 size, uint32_t layerMask, std::span<Collider2D*> results,
                   bool includeTriggers = false);
    int OverlapCircle(Vector2 centre, float radius, uint32_t layerMask, std::span<Collider2D*> results,
                      bool includeTriggers = false);
    int OverlapPoint(Vector2 point, uint32_t layerMask, std::span<Collider2D*> results, bool includeTriggers = false);
    // Unbounded forms, in the same order.
    std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask,
                                              bool includeTriggers = false);
    int OverlapCircleCount(Vector2 centre, float radius, uint32_t layerMask, bool includeTriggers = false);

    // --- Rays along the plane. `distance` may be infinite.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                         uint32_t layerMask = LayerTable::kDefaultRaycastLayers, bool includeTriggers = false);
    // Every hit, nearest first (equal distances by id), cut to the buffer.
    int RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                   std::span<RaycastHit2D> results, bool includeTriggers = false);

    // The pointer pick: a ray of unlimited length (typically from a camera)
    // through the plane z = 0, taking the collider at the point it crosses.
    // Triggers are never picked. `excluded` leaves out an object and everything
    // below it, inactive parts included. With several colliders at the point the
    // one drawn on top wins (see SetPickOrder), then the lower id.
    RaycastHit2D GetRayIntersection(Vector3 origin, Vector3 direction,
                                    uint32_t layerMask = LayerTable::kDefaultRaycastLayers,
                                    const GameObject* excluded = nullptr);
    // How far up a collider is drawn (higher is on top); the client's renderer sets it.
    void SetPickOrder(std::function<int64_t(const Collider2D&)> drawnAbove) { pickOrder = std::move(drawnAbove); }

    // --- Step
    // Moves kinematic bodies by their velocity, syncs every collider with its
    // transform, and reports trigger enter, stay and exit. The frame system calls
    // it once per fixed step.
    void Step(float deltaTime);
    // Brings every collider to its object's current transform and fields.
    void SyncTransforms();

    size_t ColliderCount() const { return collisions.Count(); }
    // How many times a collider's placement was read from its transform: only
    // new and moved colliders are read.
    uint64_t PlacementReads() const { return placementReads; }
    // How many times a collider looked for the body it belongs to: only those
    // new, re-parented or below a body that came or went.
    uint64_t BodyLookups() const { return bodyLookups; }
    size_t TriggerPairCount() const { return tracker.PairCount(); }

private:
    friend class Collider;
    friend class Body2D;
    friend class Physics3D;

    struct Filter {
        uint32_t layerMask;
        bool includeTriggers;
        bool planarOnly;
        const GameObject* excluded = nullptr;
        bool Accepts(const CollisionWorld::Entry& entry) const;
        // What Accepts tests of the kept fields, read before the entry.
        CollisionWorld::Sieve Sieve() const { return {layerMask, planarOnly}; }
        // What only the entry can tell: whether its object is the excluded one or below it.
        bool AcceptsOwner(const CollisionWorld::Entry& entry) const;
        CollisionWorld::Kinds Kinds() const {
            return includeTriggers ? CollisionWorld::Kinds::Both : CollisionWorld::Kinds::Solid;
        }
    };

    void Register(Collider& collider);
    // Queries filter on the layer each entry keeps, so it follows at once.
    void LayerChanged(Collider& collider);
    // A component came to or left the collider's object.
    void ListenersChanged(Collider& collider);
    void Unregister(Collider& collider, bool report);
    void Sync(Collider& collider);
    // Brings a queued collider to where its object is now.
    void SyncMoved(Collider& collider);
    void Rebuild(Collider& collider, const ColliderFlags& flags, const PlaneTransform& placement,
                 const ShapeDesc& desc);
    // Puts a new or moved collider on the list SyncQueued works through.
    void Queue(Collider& collider);
    // Syncs the colliders enabled or moved since they were last synced; a
    // query that leaves triggers out leaves moved triggers for later.
    void SyncQueued(bool includeTriggers);
    Collider* LiveColliderAt(int32_t slot) const;
    // At the i-th of `count` colliders a sync walks (colliderAt(j): the j-th,
    // or null), asks for the memory of those a few places on, in stages.
    template <class At>
    void PrefetchAhead(size_t i, size_t count, const At& colliderAt) const;
    void PrefetchPlacement(const Collider& collider) const;
    static void PrefetchParent(const Collider& collider);
    const ColliderGeometry& GeometryOf(const Collider& collider) const;
    ColliderFlags FlagsOf(Collider& collider) const;
    // After a move: a collider under another parent looks for its body again.
    static void NoteParent(Collider& collider);
    void WarnMovedWithoutBody(const Collider& collider);
    const std::vector<Collider::Listener>& ListenersOf(Collider& collider);
    // Whether a listener on either side may want a Stay report of this pair.
    bool HeardStaying(const TriggerEvent& event);
    void AddBody(Body2D& body);
    // From a destructor the object's hierarchy may be half gone.
    void RemoveBody(Body2D& body, bool hierarchyIntact = true);
    void BodyChanged(Body2D& body, bool hierarchyIntact);

    // Reports one trigger event, or queues it while another is being heard, so
    // that an exit a listener causes comes after the event it interrupted.
    void Announce(const TriggerEvent& event, const Collider* silent);
    void Deliver(const TriggerEvent& event, const Collider* silent);
    std::span<const CollisionWorld::Entry* const> OverlapShape(const char* query, b2Vec2 centre, b2Vec2 size,
                                                               float radius, bool isCircle, const Filter& filter);
    std::span<const CollisionWorld::Entry* const> OverlapWith(const b2Shape& shape, const Filter& filter);
    std::span<const CollisionWorld::RayHit> CastRay(const char* query, Vector2 origin, Vector2 direction,
                                                    float distance, const Filter& filter, float& length);
    int CopyOut(std::span<const CollisionWorld::Entry* const> found, std::span<Collider2D*> results) const;

    Scene* scene;
    FrameSystems::SystemId system = 0;
    LayerTable layers;
    CollisionWorld collisions;
    TriggerTracker tracker;
    std::vector<Body2D*> bodies;
    uint64_t bodyGeneration = 0;
    std::unordered_set<uint64_t> movedWithoutBody;  // objects warned about
    // Slots of queued colliders; a slot emptied or reused since is checked
    // against its collider's queued flag.
    std::vector<int32_t> queues[2];  // solid, trigger
    uint64_t placementReads = 0;
    mutable uint64_t bodyLookups = 0;
    std::vector<TriggerEvent> stepEvents;
    struct Report {
        TriggerEvent event;
        const Collider* silent;
    };
    std::vector<Report> waiting;
    bool delivering = false;
    // This step's entering pairs (sorted), each marked once its enter is heard.
    struct Entering {
        std::pair<uint64_t, uint64_t> pair;
        bool heard = false;
    };
    std::vector<Entering> entering;
    std::function<int64_t(const Collider2D&)> pickOrder;
};

}  // namespace engine::physics
