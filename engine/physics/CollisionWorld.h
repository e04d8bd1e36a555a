#pragma once

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/ColliderGrid.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::physics {

// How a collider takes part in trigger pairing. A collider without a body
// (body == nullptr) is static.
struct ColliderFlags {
    bool trigger = false;
    bool planar = true;  // false: a 3D collider mapped onto the plane
    bool kinematic = false;
    const void* body = nullptr;  // colliders sharing a body never pair with each other

    friend bool operator==(const ColliderFlags&, const ColliderFlags&) = default;
};

// Every collider's world-space geometry, the small ones in uniform grids (the
// walkers' cells and coarser ones for walls and zones) and
// the rest in a Box2D dynamic tree, with the queries answered in a stable
// order: ascending collider id. It knows nothing
// of scenes; `user` is whatever the caller hangs on an entry.
class CollisionWorld {
public:
    // What a query's filter reads (id, layer, flags, bounds) comes first and an
    // entry starts a cache line, so that a candidate costs one line.
    struct alignas(64) Entry {
        uint64_t id = 0;
        uint32_t layerBit = 1;  // the owner's layer as of the last SetLayer (layer 0 until then)
        int32_t proxy = b2_nullNode;
        bool live = false;
        ColliderFlags flags;
        ColliderGeometry geometry;
        void* user = nullptr;
        const void* owner = nullptr;  // the caller's second handle (the collider's object), read by filters
    };

    // What the filters and the cheap exact tests read of each slot, kept apart
    // from the entries in a short array that stays in cache: a query or a
    // trigger wades through many candidates and keeps few.
    struct Hot {
        uint64_t id = 0;
        void* user = nullptr;
        const void* body = nullptr;
        uint32_t layerBit = 0;  // 0 for a free slot
        bool live = false;
        bool trigger = false;
        bool planar = true;
        bool kinematic = false;
        // The geometry is one unturned box, equal to its bounds.
        bool axisBox = false;
        // Whether a listener on the collider's object may want Stay reports
        // (2D and 3D forms); the tracker reports Stay only to pairs where one
        // side may. True until the caller says otherwise.
        bool staysHeard2D = true;
        bool staysHeard3D = true;
    };

    // What a query keeps before it reads an entry.
    struct Sieve {
        uint32_t layerMask = ~0u;
        bool planarOnly = false;
        bool Passes(uint32_t layerBit, bool planar) const {
            return (layerBit & layerMask) != 0 && (planar || !planarOnly);
        }
    };

    struct RayHit {
        const Entry* entry = nullptr;
        float fraction = 0.0f;
        b2Vec2 point{0.0f, 0.0f};
        b2Vec2 normal{0.0f, 0.0f};
    };

    CollisionWorld() = default;
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Returns the entry's slot. `id` orders results and must be unique.
    int32_t Add(uint64_t id, void* user, const ColliderFlags& flags, ColliderGeometry geometry,
                const void* owner = nullptr);
    void Update(int32_t slot, const ColliderFlags& flags, ColliderGeometry geometry);
    // Builds the entry's geometry afresh in its own storage; `problem` as for
    // ColliderGeometry::Build.
    void Rebuild(int32_t slot, const ColliderFlags& flags, const ShapeDesc& desc, const PlaneTransform& placement,
                 std::string& problem);
    void SetFlags(int32_t slot, const ColliderFlags& flags);
    void SetLayer(int32_t slot, int layer);
    void SetStaysHeard(int32_t slot, bool heard2D, bool heard3D);
    void Remove(int32_t slot);

    const Entry& At(int32_t slot) const { return entries.at(static_cast<size_t>(slot)); }
    const Hot& HotAt(int32_t slot) const { return hot[static_cast<size_t>(slot)]; }
    int32_t SlotOf(const Entry& e) const { return static_cast<int32_t>(&e - entries.data()); }
    void* UserOf(const Entry& e) const { return hot[static_cast<size_t>(SlotOf(e))].user; }
    size_t Count() const { return liveCount; }
    // Slots in use or free: At(slot).live tells which.
    int32_t SlotCount() const { return static_cast<int32_t>(entries.size()); }

    // How many times a moved entry left its fat bounds and was put back into its
    // tree (entries in a grid are never counted).
    uint64_t Reinsertions() const { return reinsertions; }

    // The union of all bounds; empty (zero box at the origin) with no geometry.
    b2AABB Extent() const;

    // Triggers and the rest are kept in two trees, so that a query that
    // leaves triggers out (most do), and a trigger looking for what it
    // touches, never wade through the other kind.
    enum class Kinds { Solid, Trigger, Both };

    // Entries whose geometry overlaps `shape`, passed by `sieve` and accepted
    // by `accept(const Entry&)`, by ascending id. The span lives until the next
    // query. An accept that reads nothing of the entry costs no read of it.
    template <class Accept>
    std::span<const Entry* const> Overlap(const b2Shape& shape, Accept&& accept, Kinds kinds = Kinds::Both,
                                          const Sieve& sieve = {});

    template <class Accept>
    std::span<const Entry* const> OverlapPoint(b2Vec2 point, Accept&& accept, Kinds kinds = Kinds::Both,
                                               const Sieve& sieve = {});

    // Every crossing of the segment from -> to, nearest first, equal distances by
    // id. A segment starting inside a collider hits it at fraction 0 with the
    // normal against the ray, so a pick from within still finds what it is in.
    template <class Accept>
    std::span<const RayHit> RayCast(b2Vec2 from, b2Vec2 to, Accept&& accept, Kinds kinds = Kinds::Both);

    // fn(slot, bounds, tag) for every entry of those kinds whose tight bounds
    // touch `box`, with its layer and whether it is its bounds; only entries
    // kept in a tree are read to learn them.
    template <class Fn>
    void ForEachCandidateSlot(const b2AABB& box, Fn&& fn, Kinds kinds = Kinds::Both) const;

    // The slots of every trigger that has a shape, neighbours together: those
    // in grids cell by cell, then those in the tree.
    void TriggerSlotsByPlace(std::vector<int32_t>& out) const;

    template <class Fn>
    void ForEachLive(Fn&& fn) const {
        for (const Entry& e : entries) {
            if (e.live) fn(e);
        }
    }

private:
    template <class Fn>
    struct RayAdapter {
        const b2DynamicTree* tree;
        Fn* fn;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            (*fn)(static_cast<int32_t>(reinterpret_cast<intptr_t>(tree->GetUserData(proxy))));
            return input.maxFraction;  // keep going: every hit is collected
        }
    };

    template <class Fn>
    struct QueryAdapter {
        const b2DynamicTree* tree;
        Fn* fn;
        bool QueryCallback(int32 proxy) {
            (*fn)(static_cast<int32_t>(reinterpret_cast<intptr_t>(tree->GetUserData(proxy))));
            return true;
        }
    };

    // The slot's mirror of its entry and its grid tag, after any change to the entry.
    void Mirror(int32_t slot);
    ColliderGrid::Tag TagOf(int32_t slot) const {
        const Hot& h = hot[static_cast<size_t>(slot)];
        return ColliderGrid::Tag{h.layerBit, h.planar, h.axisBox};
    }

    void SortById();
    void Place(Entry& e, int32_t slot, ColliderGeometry geometry);
    // Puts the entry's new geometry into the finest grid that takes it, or its
    // tree; `before` is where its bounds' centre was.
    void Replace(Entry& e, int32_t slot, b2Vec2 before);
    b2DynamicTree& TreeOf(const Entry& e) { return trees[e.flags.trigger ? 1 : 0]; }
    ColliderGrid* GridsOf(const Entry& e) { return grids[e.flags.trigger ? 1 : 0]; }
    // Which of its kind's grids holds the slot, or -1.
    int LevelOf(const Entry& e, int32_t slot) {
        ColliderGrid* g = GridsOf(e);
        return g[0].Holds(slot) ? 0 : g[1].Holds(slot) ? 1 : -1;
    }
    template <class Fn>
    static void ForKinds(Kinds kinds, Fn&& fn) {
        if (kinds != Kinds::Trigger) fn(0);
        if (kinds != Kinds::Solid) fn(1);
    }

    b2DynamicTree trees[2];  // solid, trigger
    // Coarse cells take what is too large for the walkers' cells (walls,
    // houses, zones), so that the trees keep only the very large.
    static constexpr float kCoarseCellSize = 32.0f;
    static constexpr int kLevels = 2;
    // By kind (solid, trigger) and level (walkers' cells, coarse cells): an
    // entry is in one of its kind's grids or in its tree, never in two.
    ColliderGrid grids[2][kLevels] = {{ColliderGrid(ColliderGrid::kCellSize), ColliderGrid(kCoarseCellSize)},
                                      {ColliderGrid(ColliderGrid::kCellSize), ColliderGrid(kCoarseCellSize)}};
    std::vector<Entry> entries;
    std::vector<Hot> hot;  // by slot
    std::vector<int32_t> freeSlots;
    size_t liveCount = 0;
    uint64_t reinsertions = 0;
    std::vector<const Entry*> found;
    std::vector<RayHit> hits;
};

template <class Fn>
void CollisionWorld::ForEachCandidateSlot(const b2AABB& box, Fn&& fn, Kinds kinds) const {
    ForKinds(kinds, [&](int t) {
        // The tree's bounds are fattened: its few large colliders are read for their own.
        auto inTree = [&](int32_t slot) {
            const b2AABB& bounds = entries[static_cast<size_t>(slot)].geometry.Aabb();
            if (b2TestOverlap(bounds, box)) fn(slot, bounds, TagOf(slot));
        };
        QueryAdapter<decltype(inTree)> adapter{&trees[t], &inTree};
        trees[t].Query(&adapter, box);
        for (const ColliderGrid& grid : grids[t]) grid.Query(box, fn);
    });
}

template <class Accept>
std::span<const CollisionWorld::Entry* const> CollisionWorld::Overlap(const b2Shape& shape, Accept&& accept,
                                                                      Kinds kinds, const Sieve& sieve) {
    found.clear();
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    shape.ComputeAABB(&box, identity, 0);
    const b2CircleShape* circle =
        shape.GetType() == b2Shape::e_circle ? static_cast<const b2CircleShape*>(&shape) : nullptr;
    ForEachCandidateSlot(
        box,
        [&](int32_t slot, const b2AABB& bounds, const ColliderGrid::Tag& tag) {
            if (!sieve.Passes(tag.layerBit, tag.planar)) return;
            const Entry& e = entries[static_cast<size_t>(slot)];
            if (!accept(e)) return;
            // An unturned box is its bounds: a circle is tested against them
            // without reading the entry's shapes.
            const bool meets = tag.axisBox && circle != nullptr ? ColliderGeometry::CircleMeetsBox(*circle, bounds)
                                                                : e.geometry.Overlaps(shape, box);
            if (meets) found.push_back(&e);
        },
        kinds);
    SortById();
    return found;
}

template <class Accept>
std::span<const CollisionWorld::Entry* const> CollisionWorld::OverlapPoint(b2Vec2 point, Accept&& accept, Kinds kinds,
                                                                           const Sieve& sieve) {
    found.clear();
    ForEachCandidateSlot(
        b2AABB{point, point},
        [&](int32_t slot, const b2AABB&, const ColliderGrid::Tag& tag) {
            if (!sieve.Passes(tag.layerBit, tag.planar)) return;
            const Entry& e = entries[static_cast<size_t>(slot)];
            // Inside the bounds of an unturned box is inside the box.
            if (accept(e) && (tag.axisBox || e.geometry.Contains(point))) found.push_back(&e);
        },
        kinds);
    SortById();
    return found;
}

template <class Accept>
std::span<const CollisionWorld::RayHit> CollisionWorld::RayCast(b2Vec2 from, b2Vec2 to, Accept&& accept, Kinds kinds) {
    hits.clear();
    const b2Vec2 span = to - from;
    if (span.LengthSquared() == 0.0f) {
        // No length: only what the origin lies in.
        for (const Entry* e : OverlapPoint(from, accept, kinds))
            hits.push_back(RayHit{e, 0.0f, from, b2Vec2(0.0f, 0.0f)});
        return hits;
    }
    b2Vec2 direction = span;
    direction.Normalize();
    const b2RayCastInput input{from, to, 1.0f};
    auto visit = [&](int32_t slot) {
        const Entry& e = entries[static_cast<size_t>(slot)];
        if (!accept(e)) return;
        if (e.geometry.Contains(from)) {
            hits.push_back(RayHit{&e, 0.0f, from, -direction});
            return;
        }
        b2RayCastOutput out;
        if (e.geometry.RayCast(input, out)) {
            hits.push_back(RayHit{&e, out.fraction, from + out.fraction * span, out.normal});
        }
    };
    ForKinds(kinds, [&](int t) {
        RayAdapter<decltype(visit)> adapter{&trees[t], &visit};
        trees[t].RayCast(&adapter, input);
        for (const ColliderGrid& grid : grids[t])
            grid.Segment(from, to, [&](int32_t slot, const b2AABB&, const ColliderGrid::Tag&) { visit(slot); });
    });
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.entry->id < b.entry->id;
    });
    return hits;
}

}  // namespace engine::physics
