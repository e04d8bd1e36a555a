#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerListener.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Callbacks by TriggerPhase (Enter, Stay, Exit).
constexpr void (TriggerListener::*kCalls2D[])(Collider2D&) = {
    &TriggerListener::OnTriggerEnter2D, &TriggerListener::OnTriggerStay2D, &TriggerListener::OnTriggerExit2D};
constexpr void (TriggerListener::*kCalls3D[])(Collider&) = {
    &TriggerListener::OnTriggerEnter, &TriggerListener::OnTriggerStay, &TriggerListener::OnTriggerExit};
constexpr const char* kNames2D[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
constexpr const char* kNames3D[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};

// The colliders a sync walks lie all over the heap, each with its object and
// body elsewhere again, and a crowd's thousands do not fit the caches: the
// walks ask for the memory of those a few places ahead, in two stages (the
// collider first, then what it points to), so that the waits overlap.
constexpr size_t kAhead = 8;

void Prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}

void PrefetchCollider(const Collider* collider) { Prefetch(collider, sizeof(Collider) + 16); }

void Refuse(const char* query, std::string_view reason) {
    Log::Warning(fmt::format("{}: {}; nothing is found", query, reason));
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& owner) : scene(&owner), layers(LayerTable::Project()) {
    system = owner.Systems().Add(FramePhase::AfterFixedStep, "physics",
                                 [this](Scene& s) { Step(s.GetTime().FixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() { scene->Systems().Remove(system); }

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (PhysicsWorld* world = scene.FindService<PhysicsWorld>()) return *world;
    return scene.SetService(std::make_shared<PhysicsWorld>(scene));
}

// --- Colliders and bodies

ColliderFlags PhysicsWorld::FlagsOf(Collider& collider) const {
    ColliderFlags flags;
    flags.trigger = collider.isTrigger;
    flags.planar = collider.IsPlanar();
    // A body that comes or goes marks the colliders below it (or, leaving
    // from its destructor, all of them) to look again, and so does a new parent.
    NoteParent(collider);
    if (collider.bodyGeneration != bodyGeneration) {
        const Transform* parent = collider.GetTransform().Parent();
        ++bodyLookups;
        const Body2D* found = collider.GetGameObject().GetComponentInParent<Body2D>();
        collider.body = found != nullptr && found->Enabled() ? found : nullptr;
        collider.bodyGeneration = bodyGeneration;
        collider.bodyParent = parent;
    }
    if (collider.body != nullptr) {
        flags.body = collider.body;
        flags.kinematic = collider.body->IsKinematic();
    }
    return flags;
}

void PhysicsWorld::NoteParent(Collider& collider) {
    if (!collider.parentStale) return;
    collider.parentStale = false;
    if (collider.bodyParent != collider.GetTransform().Parent()) collider.bodyGeneration = ~uint64_t(0);
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.slot >= 0) return;
    collider.world = this;
    collider.GetTransform().AddListener(collider);
    collider.syncedPlacement = collider.Placement();
    collider.syncedDesc = collider.Shape();
    collider.syncedFlags = FlagsOf(collider);
    collider.listenersVersion = ~uint64_t(0);
    // Quietly: the caller usually sets the fields right after adding the
    // collider, and the first query or step syncs it again before it counts.
    std::string ignored;
    ColliderGeometry geometry = ColliderGeometry::Build(collider.syncedDesc, collider.syncedPlacement, ignored);
    collider.slot =
        collisions.Add(collider.Id(), &collider, collider.syncedFlags, std::move(geometry), &collider.GetGameObject());
    collisions.SetLayer(collider.slot, collider.GetGameObject().Layer());
    collider.synced = false;
    collider.moved = true;
    collider.queued = false;
    Queue(collider);
}

void PhysicsWorld::LayerChanged(Collider& collider) {
    collisions.SetLayer(collider.slot, collider.GetGameObject().Layer());
}

void PhysicsWorld::ListenersChanged(Collider& collider) {
    // A new listener may want Stay: the next pair's report looks again.
    collisions.SetStaysHeard(collider.slot, true, true);
}

void PhysicsWorld::Queue(Collider& collider) {
    if (collider.queued) return;
    collider.queued = true;
    // By the tree it stands in; a new one goes with the solids, so that the
    // first query of any kind makes it what its fields say.
    const bool trigger = collider.synced && collider.syncedFlags.trigger;
    queues[trigger ? 1 : 0].push_back(collider.slot);
}

Collider* PhysicsWorld::LiveColliderAt(int32_t slot) const {
    if (slot >= collisions.SlotCount()) return nullptr;
    const CollisionWorld::Hot& h = collisions.HotAt(slot);
    return h.live ? static_cast<Collider*>(h.user) : nullptr;
}

template <class At>
void PhysicsWorld::PrefetchAhead(size_t i, size_t count, const At& colliderAt) const {
    if (i + 2 * kAhead < count) {
        if (const Collider* ahead = colliderAt(i + 2 * kAhead)) PrefetchCollider(ahead);
    }
    if (i + kAhead < count) {
        if (const Collider* ahead = colliderAt(i + kAhead)) {
            // An unmoved one reads only itself and its body.
            if (ahead->moved || !ahead->synced) {
                PrefetchPlacement(*ahead);
            } else if (ahead->body != nullptr) {
                Prefetch(ahead->body, sizeof(Body2D));
            }
        }
    }
    if (i + kAhead / 2 < count) {
        const Collider* ahead = colliderAt(i + kAhead / 2);
        if (ahead != nullptr && (ahead->moved || !ahead->synced)) PrefetchParent(*ahead);
    }
}

void PhysicsWorld::SyncQueued(bool includeTriggers) {
    for (int kind = 0; kind < (includeTriggers ? 2 : 1); ++kind) {
        // Syncing tells no listener, so the list cannot grow meanwhile.
        const std::vector<int32_t>& queue = queues[kind];
        for (size_t i = 0; i < queue.size(); ++i) {
            PrefetchAhead(i, queue.size(), [&](size_t j) { return LiveColliderAt(queue[j]); });
            Collider* collider = LiveColliderAt(queue[i]);
            if (collider != nullptr && collider->queued) SyncMoved(*collider);
        }
        queues[kind].clear();
    }
}

void PhysicsWorld::PrefetchParent(const Collider& collider) {
    if (const GameObject* parent = collider.GetGameObject().Parent()) Prefetch(parent, sizeof(GameObject));
}

void PhysicsWorld::PrefetchPlacement(const Collider& collider) const {
    // Its object's transform, which the placement reads (the parent's comes
    // next, once the object is in), and its entry and shapes, which the
    // rebuild writes.
    const GameObject& object = collider.GetGameObject();
    Prefetch(&object, sizeof(GameObject));
    if (collider.slot >= 0) {
        const CollisionWorld::Entry& e = collisions.At(collider.slot);
        Prefetch(&e, sizeof(e));
        if (!e.geometry.Pieces().empty()) Prefetch(e.geometry.Pieces().data(), sizeof(ColliderGeometry::Piece));
    }
    if (collider.body != nullptr) Prefetch(collider.body, sizeof(Body2D));
}

void PhysicsWorld::SyncMoved(Collider& collider) {
    collider.queued = false;
    if (!collider.synced) {
        Sync(collider);
        return;
    }
    if (!collider.moved) return;
    // Between fixed steps only the placement is brought up to date: the
    // collider's own fields and its body count from the next step.
    collider.moved = false;
    ++placementReads;
    const PlaneTransform placement = collider.Placement();
    // The parent was just read for the placement: compared now, the step need not read it.
    NoteParent(collider);
    if (placement == collider.syncedPlacement) return;
    if (collider.syncedFlags.body == nullptr && FlagsOf(collider).body == nullptr) WarnMovedWithoutBody(collider);
    Rebuild(collider, collider.syncedFlags, placement, collider.syncedDesc);
}

void PhysicsWorld::Sync(Collider& collider) {
    if (collider.slot < 0) return;
    // The layer is not read: the object tells each change of it.
    const ColliderFlags flags = FlagsOf(collider);
    collider.queued = false;
    PlaneTransform placement = collider.syncedPlacement;
    if (collider.moved || !collider.synced) {
        placement = collider.Placement();
        collider.moved = false;
        ++placementReads;
    }
    ShapeDesc desc = collider.Shape();
    if (collider.synced && flags.body == nullptr && !(placement == collider.syncedPlacement)) {
        WarnMovedWithoutBody(collider);
    }
    if (collider.synced && placement == collider.syncedPlacement && desc == collider.syncedDesc) {
        if (!(flags == collider.syncedFlags)) {
            collisions.SetFlags(collider.slot, flags);
            collider.syncedFlags = flags;
        }
        return;
    }
    Rebuild(collider, flags, placement, desc);
    collider.syncedDesc = std::move(desc);
}

void PhysicsWorld::Rebuild(Collider& collider, const ColliderFlags& flags, const PlaneTransform& placement,
                           const ShapeDesc& desc) {
    std::string problem;
    collisions.Rebuild(collider.slot, flags, desc, placement, problem);
    if (!problem.empty() && problem != collider.problem) {
        Log::Warning(fmt::format("{} on '{}' has no shape: {}", collider.KindName(), collider.Name(), problem));
    }
    collider.problem = problem;
    collider.syncedPlacement = placement;
    collider.syncedFlags = flags;
    collider.synced = true;
}

void PhysicsWorld::Unregister(Collider& collider, bool report) {
    if (collider.slot < 0) return;
    std::vector<TriggerEvent> exits;
    tracker.Forget(collider.Id(), exits);
    collisions.Remove(collider.slot);
    collider.GetTransform().RemoveListener(collider);
    collider.slot = -1;
    collider.queued = false;
    collider.synced = false;
    if (!report) return;
    // An object on its way out hears nothing; the other side hears the exit.
    const Collider* silent = collider.GetGameObject().IsDestroyPending() ? &collider : nullptr;
    for (const TriggerEvent& e : exits) Announce(e, silent);
}

const ColliderGeometry& PhysicsWorld::GeometryOf(const Collider& collider) const {
    return collisions.At(collider.slot).geometry;
}

void PhysicsWorld::WarnMovedWithoutBody(const Collider& collider) {
    if (!movedWithoutBody.insert(collider.GetGameObject().InstanceId()).second) return;
    Log::Warning(
        fmt::format("{} on '{}' moves without a Body2D: it counts as static, so static triggers never see it; give its "
                    "object a kinematic Body2D",
                    collider.KindName(), collider.Name()));
}

void PhysicsWorld::BodyChanged(Body2D& body, bool hierarchyIntact) {
    if (!hierarchyIntact) {
        ++bodyGeneration;
        return;
    }
    // Only the colliders at or below the body's object can belong to it:
    // dozens of bodies that come and go each frame must not send every
    // collider of the world looking for its body again.
    for (Collider* collider : body.GetGameObject().GetComponentsInChildren<Collider>(true)) {
        collider->bodyGeneration = ~uint64_t(0);
    }
}

void PhysicsWorld::AddBody(Body2D& body) {
    if (body.world == this) return;
    BodyChanged(body, true);
    body.world = this;
    body.index = bodies.size();
    bodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Body2D& body, bool hierarchyIntact) {
    if (body.world != this) return;
    BodyChanged(body, hierarchyIntact);
    // Order does not matter: bodies move independently.
    bodies[body.index] = bodies.back();
    bodies[body.index]->index = body.index;
    bodies.pop_back();
    body.world = nullptr;
}

// --- Step

void PhysicsWorld::Step(float deltaTime) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        Body2D& body = *bodies[i];
        if (!body.IsKinematic() || body.velocity == Vector2()) continue;
        body.GetTransform().Translate(Vector3(body.velocity * deltaTime));
    }
    SyncTransforms();
    stepEvents.clear();
    tracker.Step(collisions, layers.CollisionMasks(), stepEvents);
    // Listeners may disable, deactivate or add colliders while hearing, so the
    // batch is taken out first; its storage comes back for the next step.
    std::vector<TriggerEvent> batch;
    batch.swap(stepEvents);
    entering.clear();
    for (const TriggerEvent& e : batch) {
        if (e.phase == TriggerPhase::Enter) entering.push_back(Entering{{e.triggerId, e.otherId}});
    }
    for (const TriggerEvent& e : batch) {
        // Most pairs persist, and most listeners ignore Stay: such a report
        // would reach nobody. Looked at in turn, as listeners may come meanwhile.
        if (e.phase == TriggerPhase::Stay && !HeardStaying(e)) continue;
        Announce(e, nullptr);
    }
    entering.clear();
    batch.clear();
    if (batch.capacity() > stepEvents.capacity()) batch.swap(stepEvents);
}

void PhysicsWorld::SyncTransforms() {
    for (auto& queue : queues) queue.clear();
    const size_t slots = static_cast<size_t>(collisions.SlotCount());
    for (size_t slot = 0; slot < slots; ++slot) {
        PrefetchAhead(slot, slots, [&](size_t j) { return LiveColliderAt(static_cast<int32_t>(j)); });
        if (Collider* collider = LiveColliderAt(static_cast<int32_t>(slot))) Sync(*collider);
    }
}

void PhysicsWorld::Announce(const TriggerEvent& event, const Collider* silent) {
    if (delivering) {
        waiting.push_back(Report{event, silent});
        return;
    }
    struct Scope {
        PhysicsWorld& world;
        explicit Scope(PhysicsWorld& w) : world(w) { world.delivering = true; }
        ~Scope() {
            world.waiting.clear();
            world.delivering = false;
        }
    } scope(*this);
    Deliver(event, silent);
    // Hearing may queue more; each is copied out before the queue can grow.
    for (size_t i = 0; i < waiting.size(); ++i) {
        const Report report = waiting[i];
        Deliver(report.event, report.silent);
    }
}

void PhysicsWorld::Deliver(const TriggerEvent& event, const Collider* silent) {
    Collider& trigger = *static_cast<Collider*>(event.trigger);
    Collider& other = *static_cast<Collider*>(event.other);
    const std::pair<uint64_t, uint64_t> key(event.triggerId, event.otherId);
    const auto pending = std::lower_bound(entering.begin(), entering.end(), key,
                                          [](const Entering& e, const auto& k) { return e.pair < k; });
    const bool heardByNobody = pending != entering.end() && pending->pair == key && !pending->heard;
    if (heardByNobody) pending->heard = true;
    if (event.phase == TriggerPhase::Exit) {
        // A pair that ended before anyone heard it enter ends silently.
        if (heardByNobody) return;
    } else if (!tracker.Has(event.triggerId, event.otherId)) {
        // Ended by a listener earlier in this step: its exit has been heard.
        return;
    }
    // Once begun, an event reaches both sides; an exit it causes waits for it.
    const bool stay = event.phase == TriggerPhase::Stay;
    auto tell = [&](Collider& self, Collider& about) {
        if (&self == silent) return;
        GameObject& object = self.GetGameObject();
        // By index, looked up again after each call: a listener may add components.
        for (size_t i = 0; i < ListenersOf(self).size(); ++i) {
            if (!object.ActiveInHierarchy()) return;
            const Collider::Listener entry = self.listeners[i];
            if (!entry.component->Enabled()) continue;
            TriggerListener* listener = entry.listener;
            if (stay && !(event.spatial ? listener->hearsStay3D : listener->hearsStay2D)) continue;
            const int phase = static_cast<int>(event.phase);
            if (event.spatial) {
                Guarded(kNames3D[phase], object.Name(), [&] { (listener->*kCalls3D[phase])(about); });
            } else {
                // A planar pair joins two 2D colliders.
                auto& about2D = static_cast<Collider2D&>(about);
                Guarded(kNames2D[phase], object.Name(), [&] { (listener->*kCalls2D[phase])(about2D); });
            }
        }
    };
    tell(trigger, other);
    tell(other, trigger);
}

bool PhysicsWorld::HeardStaying(const TriggerEvent& event) {
    bool heard = false;
    for (Collider* side : {static_cast<Collider*>(event.trigger), static_cast<Collider*>(event.other)}) {
        bool heard2D = false, heard3D = false;
        for (const Collider::Listener& entry : ListenersOf(*side)) {
            heard2D = heard2D || entry.listener->hearsStay2D;
            heard3D = heard3D || entry.listener->hearsStay3D;
        }
        // Kept for the tracker, which then reports no Stay of a pair that
        // neither side hears, until a component comes to either.
        if (side->slot >= 0) collisions.SetStaysHeard(side->slot, heard2D, heard3D);
        heard = heard || (event.spatial ? heard3D : heard2D);
    }
    return heard;
}

const std::vector<Collider::Listener>& PhysicsWorld::ListenersOf(Collider& collider) {
    const GameObject& object = collider.GetGameObject();
    if (collider.listenersVersion != object.ComponentsVersion()) {
        collider.listeners.clear();
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& component = object.ComponentAt(i);
            if (auto* listener = dynamic_cast<TriggerListener*>(&component))
                collider.listeners.push_back({&component, listener});
        }
        collider.listenersVersion = object.ComponentsVersion();
    }
    return collider.listeners;
}

// --- Queries

bool PhysicsWorld::Filter::Accepts(const CollisionWorld::Entry& entry) const {
    if (planarOnly && !entry.flags.planar) return false;
    if (entry.flags.trigger && !includeTriggers) return false;
    // Kept current by the object's layer changes, so a caller may move objects
    // between layers and query at once; read here, not from the object, which
    // is seldom in cache.
    if ((layerMask & entry.layerBit) == 0) return false;
    return AcceptsOwner(entry);
}

bool PhysicsWorld::Filter::AcceptsOwner(const CollisionWorld::Entry& entry) const {
    return excluded == nullptr || !static_cast<const GameObject*>(entry.owner)->IsChildOf(*excluded);
}

std::span<const CollisionWorld::Entry* const> PhysicsWorld::OverlapShape(const char* query, b2Vec2 centre, b2Vec2 size,
                                                                         float radius, bool isCircle,
                                                                         const Filter& filter) {
    SyncQueued(filter.includeTriggers);
    if (!centre.IsValid()) {
        Refuse(query, "its centre is not finite");
        return {};
    }
    b2CircleShape circle;
    circle.m_p = centre;
    circle.m_radius = 0.0f;
    if (isCircle) {
        if (!(radius >= 0.0f) || !std::isfinite(radius)) {
            Refuse(query, fmt::format("radius {} is not a finite number of at least 0", radius));
            return {};
        }
        circle.m_radius = radius;
        return OverlapWith(circle, filter);
    }
    if (!(size.x >= 0.0f && size.y >= 0.0f) || !size.IsValid()) {
        Refuse(query, fmt::format("size ({}, {}) is not finite and at least 0", size.x, size.y));
        return {};
    }
    const float hx = 0.5f * size.x;
    const float hy = 0.5f * size.y;
    const b2Vec2 corners[4] = {{centre.x - hx, centre.y - hy},
                               {centre.x + hx, centre.y - hy},
                               {centre.x + hx, centre.y + hy},
                               {centre.x - hx, centre.y + hy}};
    b2PolygonShape box;
    b2EdgeShape line;
    const b2Shape* shape = &circle;  // a box of no size is its centre point
    if (ColliderGeometry::MakePolygon(corners, 4, box)) {
        shape = &box;
    } else if (hx > 0.0f || hy > 0.0f) {
        line.SetTwoSided(corners[0], corners[2]);
        line.m_radius = 0.0f;
        shape = &line;
    }
    return OverlapWith(*shape, filter);
}

std::span<const CollisionWorld::Entry* const> PhysicsWorld::OverlapWith(const b2Shape& shape, const Filter& filter) {
    // The layer and kind are sieved on the kept fields; only an exclusion reads the entry.
    return collisions.Overlap(
        shape, [&](const CollisionWorld::Entry& e) { return filter.AcceptsOwner(e); }, filter.Kinds(), filter.Sieve());
}

int PhysicsWorld::CopyOut(std::span<const CollisionWorld::Entry* const> found, std::span<Collider2D*> results) const {
    const size_t n = std::min(found.size(), results.size());
    for (size_t i = 0; i < n; ++i)
        results[i] = static_cast<Collider2D*>(static_cast<Collider*>(collisions.UserOf(*found[i])));
    return static_cast<int>(n);
}

int PhysicsWorld::OverlapBox(Vector2 centre, Vector2 size, uint32_t layerMask, std::span<Collider2D*> results,
                             bool includeTriggers) {
    return CopyOut(OverlapShape("OverlapBox", {centre.x, centre.y}, {size.x, size.y}, 0.0f, false,
                                Filter{layerMask, includeTriggers, true}),
                   results);
}

int PhysicsWorld::OverlapCircle(Vector2 centre, float radius, uint32_t layerMask, std::span<Collider2D*> results,
                                bool includeTriggers) {
    return CopyOut(OverlapShape("OverlapCircle", {centre.x, centre.y}, {0.0f, 0.0f}, radius, true,
                                Filter{layerMask, includeTriggers, true}),
                   results);
}

int PhysicsWorld::OverlapPoint(Vector2 point, uint32_t layerMask, std::span<Collider2D*> results,
                               bool includeTriggers) {
    if (!Finite(point)) {
        Refuse("OverlapPoint", "the point is not finite");
        return 0;
    }
    SyncQueued(includeTriggers);
    const Filter filter{layerMask, includeTriggers, true};
    return CopyOut(collisions.OverlapPoint(
                       {point.x, point.y}, [&](const CollisionWorld::Entry& e) { return filter.AcceptsOwner(e); },
                       filter.Kinds(), filter.Sieve()),
                   results);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask,
                                                        bool includeTriggers) {
    auto found = OverlapShape("OverlapCircleAll", {centre.x, centre.y}, {0.0f, 0.0f}, radius, true,
                              Filter{layerMask, includeTriggers, true});
    std::vector<Collider2D*> out(found.size());
    CopyOut(found, out);
    return out;
}

int PhysicsWorld::OverlapCircleCount(Vector2 centre, float radius, uint32_t layerMask, bool includeTriggers) {
    return static_cast<int>(OverlapShape("OverlapCircleCount", {centre.x, centre.y}, {0.0f, 0.0f}, radius, true,
                                         Filter{layerMask, includeTriggers, true})
                                .size());
}

std::span<const CollisionWorld::RayHit> PhysicsWorld::CastRay(const char* query, Vector2 origin, Vector2 direction,
                                                              float distance, const Filter& filter, float& length) {
    SyncQueued(filter.includeTriggers);
    if (!Finite(origin) || !Finite(direction)) {
        Refuse(query, "its origin or direction is not finite");
        return {};
    }
    const Vector2 unit = direction.Normalized();
    if (unit == Vector2()) {
        Refuse(query, "its direction has no length");
        return {};
    }
    if (!(distance >= 0.0f)) {
        Refuse(query, fmt::format("distance {} is not at least 0", distance));
        return {};
    }
    length = distance;
    if (std::isinf(distance)) {
        // Unlimited: as far as the farthest collider can be.
        if (collisions.Count() == 0) return {};
        const b2AABB all = collisions.Extent();
        const float dx = std::fmax(std::fabs(all.lowerBound.x - origin.x), std::fabs(all.upperBound.x - origin.x));
        const float dy = std::fmax(std::fabs(all.lowerBound.y - origin.y), std::fabs(all.upperBound.y - origin.y));
        length = std::sqrt(dx * dx + dy * dy) + 1.0f;
    }
    const b2Vec2 from(origin.x, origin.y);
    const b2Vec2 to(origin.x + unit.x * length, origin.y + unit.y * length);
    return collisions.RayCast(
        from, to, [&](const CollisionWorld::Entry& e) { return filter.Accepts(e); }, filter.Kinds());
}

namespace {

RaycastHit2D HitOf(const CollisionWorld::RayHit& h, float length) {
    RaycastHit2D hit;
    hit.collider = static_cast<Collider2D*>(static_cast<Collider*>(h.entry->user));
    hit.point = Vector2(h.point.x, h.point.y);
    hit.normal = Vector2(h.normal.x, h.normal.y);
    hit.fraction = h.fraction;
    hit.distance = h.fraction * length;
    return hit;
}

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                                   bool includeTriggers) {
    float length = 0.0f;
    auto hits = CastRay("Raycast", origin, direction, distance, Filter{layerMask, includeTriggers, true}, length);
    if (hits.empty()) return {};
    RaycastHit2D hit = HitOf(hits.front(), length);
    if (std::isinf(distance)) hit.fraction = 0.0f;  // no finite length to be a fraction of
    return hit;
}

int PhysicsWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                             std::span<RaycastHit2D> results, bool includeTriggers) {
    float length = 0.0f;
    auto hits = CastRay("RaycastAll", origin, direction, distance, Filter{layerMask, includeTriggers, true}, length);
    const size_t n = std::min(hits.size(), results.size());
    for (size_t i = 0; i < n; ++i) {
        results[i] = HitOf(hits[i], length);
        if (std::isinf(distance)) results[i].fraction = 0.0f;
    }
    return static_cast<int>(n);
}

RaycastHit2D PhysicsWorld::GetRayIntersection(Vector3 origin, Vector3 direction, uint32_t layerMask,
                                              const GameObject* excluded) {
    if (!Finite(origin) || !Finite(direction)) {
        Refuse("GetRayIntersection", "its origin or direction is not finite");
        return {};
    }
    // A ray along the plane never crosses it; one pointing away crosses behind its origin.
    if (direction.z == 0.0f) return {};
    SyncQueued(false);
    const float t = -origin.z / direction.z;
    if (t < 0.0f) return {};
    const Vector2 at(origin.x + direction.x * t, origin.y + direction.y * t);
    // A ray all but along the plane crosses it beyond any number.
    if (!Finite(at)) return {};
    const Filter filter{layerMask, false, true, excluded};
    auto found = collisions.OverlapPoint(
        {at.x, at.y}, [&](const CollisionWorld::Entry& e) { return filter.Accepts(e); }, CollisionWorld::Kinds::Solid);
    if (found.empty()) return {};
    const CollisionWorld::Entry* best = found.front();
    if (pickOrder) {
        int64_t bestOrder = pickOrder(*static_cast<Collider2D*>(static_cast<Collider*>(best->user)));
        for (const CollisionWorld::Entry* e : found.subspan(1)) {
            const int64_t order = pickOrder(*static_cast<Collider2D*>(static_cast<Collider*>(e->user)));
            if (order > bestOrder) {
                best = e;
                bestOrder = order;
            }
        }
    }
    RaycastHit2D hit;
    hit.collider = static_cast<Collider2D*>(static_cast<Collider*>(best->user));
    hit.point = at;
    hit.distance = t * direction.Magnitude();
    return hit;
}

}  // namespace engine::physics
