#include "engine/physics/CollisionWorld.h"

#include <stdexcept>

namespace engine::physics {

namespace {
// Longest move per update that still stretches a collider's fat bounds.
constexpr float kMaxStretchedStep = 1.0f;
}  // namespace

int32_t CollisionWorld::Add(uint64_t id, void* user, const ColliderFlags& flags, ColliderGeometry geometry,
                            const void* owner) {
    int32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int32_t>(entries.size());
        entries.emplace_back();
    }
    if (hot.size() < entries.size()) hot.resize(entries.size());
    hot[static_cast<size_t>(slot)] = Hot{};
    Entry& e = entries[static_cast<size_t>(slot)];
    e.id = id;
    e.user = user;
    e.owner = owner;
    e.flags = flags;
    e.live = true;
    e.proxy = b2_nullNode;
    Place(e, slot, std::move(geometry));
    ++liveCount;
    return slot;
}

void CollisionWorld::Mirror(int32_t slot) {
    const Entry& e = entries[static_cast<size_t>(slot)];
    Hot& h = hot[static_cast<size_t>(slot)];
    h.id = e.id;
    h.user = e.user;
    h.body = e.flags.body;
    h.layerBit = e.live ? e.layerBit : 0u;
    h.live = e.live;
    h.trigger = e.flags.trigger;
    h.planar = e.flags.planar;
    h.kinematic = e.flags.kinematic;
    h.axisBox = e.geometry.IsAxisBox();
    // A grid's queries weigh a collider on its tag alone.
    ColliderGrid* grid = GridsOf(e);
    for (int level = 0; level < kLevels; ++level) grid[level].Retag(slot, TagOf(slot));
}

void CollisionWorld::SetStaysHeard(int32_t slot, bool heard2D, bool heard3D) {
    Hot& h = hot.at(static_cast<size_t>(slot));
    h.staysHeard2D = heard2D;
    h.staysHeard3D = heard3D;
}

void CollisionWorld::Update(int32_t slot, const ColliderFlags& flags, ColliderGeometry geometry) {
    Entry& e = entries.at(static_cast<size_t>(slot));
    if (!e.live) throw std::logic_error("CollisionWorld::Update on a removed collider");
    SetFlags(slot, flags);
    Place(e, slot, std::move(geometry));
}

void CollisionWorld::SetFlags(int32_t slot, const ColliderFlags& flags) {
    Entry& e = entries.at(static_cast<size_t>(slot));
    if (!e.live) throw std::logic_error("CollisionWorld::SetFlags on a removed collider");
    if (e.flags.trigger != flags.trigger && e.proxy != b2_nullNode) {
        // Into the other tree.
        TreeOf(e).DestroyProxy(e.proxy);
        e.flags = flags;
        e.proxy = TreeOf(e).CreateProxy(e.geometry.Aabb(), reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
    } else if (const int level = LevelOf(e, slot); e.flags.trigger != flags.trigger && level >= 0) {
        // Into the other kind's grid of that level, or its tree should that grid not reach so far.
        GridsOf(e)[level].Remove(slot);
        e.flags = flags;
        if (!GridsOf(e)[level].Place(slot, e.geometry.Aabb()))
            e.proxy = TreeOf(e).CreateProxy(e.geometry.Aabb(), reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
    } else {
        e.flags = flags;
    }
    Mirror(slot);
}

void CollisionWorld::SetLayer(int32_t slot, int layer) {
    entries.at(static_cast<size_t>(slot)).layerBit = layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    Mirror(slot);
}

void CollisionWorld::Rebuild(int32_t slot, const ColliderFlags& flags, const ShapeDesc& desc,
                             const PlaneTransform& placement, std::string& problem) {
    Entry& e = entries.at(static_cast<size_t>(slot));
    if (!e.live) throw std::logic_error("CollisionWorld::Rebuild on a removed collider");
    SetFlags(slot, flags);
    const b2Vec2 before = e.geometry.Empty() ? b2Vec2(0.0f, 0.0f) : e.geometry.Aabb().GetCenter();
    e.geometry.Rebuild(desc, placement, problem);
    Replace(e, slot, before);
    Mirror(slot);
}

void CollisionWorld::Place(Entry& e, int32_t slot, ColliderGeometry geometry) {
    const b2Vec2 before = e.geometry.Empty() ? b2Vec2(0.0f, 0.0f) : e.geometry.Aabb().GetCenter();
    e.geometry = std::move(geometry);
    Replace(e, slot, before);
    Mirror(slot);
}

void CollisionWorld::Replace(Entry& e, int32_t slot, b2Vec2 before) {
    b2DynamicTree& tree = TreeOf(e);
    ColliderGrid* grid = GridsOf(e);
    if (!e.geometry.Empty()) {
        // The finest grid that takes it.
        for (int level = 0; level < kLevels; ++level) {
            if (!grid[level].Fits(e.geometry.Aabb()) || !grid[level].Place(slot, e.geometry.Aabb())) continue;
            for (int other = 0; other < kLevels; ++other) {
                if (other != level) grid[other].Remove(slot);
            }
            if (e.proxy != b2_nullNode) tree.DestroyProxy(e.proxy);
            e.proxy = b2_nullNode;
            return;
        }
    }
    for (int level = 0; level < kLevels; ++level) grid[level].Remove(slot);
    if (e.geometry.Empty()) {
        if (e.proxy != b2_nullNode) tree.DestroyProxy(e.proxy);
        e.proxy = b2_nullNode;
        return;
    }
    const b2AABB& now = e.geometry.Aabb();
    if (e.proxy == b2_nullNode) {
        e.proxy = tree.CreateProxy(now, reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
    } else {
        // Still inside its fat bounds, a walker that stops or turns stays where
        // it is in the tree: Box2D would put it back only to shrink bounds
        // stretched the old way, and a re-insertion costs far more than the few
        // extra candidates such bounds bring to queries (which test tight bounds).
        if (tree.GetFatAABB(e.proxy).Contains(now)) return;
        // Once out, a walker's step stretches its new fat bounds ahead of it
        // (Box2D stretches by four of what it is given; twice the step makes it
        // eight steps), so that it is put back every several steps rather than
        // every step; a warp gets no stretch, which would reach across the map.
        b2Vec2 step = now.GetCenter() - before;
        if (step.LengthSquared() > kMaxStretchedStep * kMaxStretchedStep) step.SetZero();
        ++reinsertions;
        tree.MoveProxy(e.proxy, now, 2.0f * step);
    }
}

void CollisionWorld::Remove(int32_t slot) {
    Entry& e = entries.at(static_cast<size_t>(slot));
    if (!e.live) return;
    if (e.proxy != b2_nullNode) TreeOf(e).DestroyProxy(e.proxy);
    for (int level = 0; level < kLevels; ++level) GridsOf(e)[level].Remove(slot);
    e = Entry();
    hot[static_cast<size_t>(slot)] = Hot{};
    freeSlots.push_back(slot);
    --liveCount;
}

void CollisionWorld::TriggerSlotsByPlace(std::vector<int32_t>& out) const {
    out.clear();
    for (const ColliderGrid& grid : grids[1]) grid.AppendHeld(out);
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        const Entry& e = entries[slot];
        if (e.live && e.flags.trigger && e.proxy != b2_nullNode) out.push_back(static_cast<int32_t>(slot));
    }
}

b2AABB CollisionWorld::Extent() const {
    b2AABB all{{0.0f, 0.0f}, {0.0f, 0.0f}};
    bool any = false;
    for (const Entry& e : entries) {
        if (!e.live || e.geometry.Empty()) continue;
        if (any) {
            all.Combine(e.geometry.Aabb());
        } else {
            all = e.geometry.Aabb();
            any = true;
        }
    }
    return all;
}

void CollisionWorld::SortById() {
    auto idOf = [&](const Entry* e) { return hot[static_cast<size_t>(SlotOf(*e))].id; };
    // A query finds a handful, as a rule: sorted in place by insertion.
    constexpr size_t kFew = 16;
    if (found.size() > kFew) {
        std::sort(found.begin(), found.end(), [&](const Entry* a, const Entry* b) { return idOf(a) < idOf(b); });
        return;
    }
    for (size_t i = 1; i < found.size(); ++i) {
        const Entry* e = found[i];
        const uint64_t id = idOf(e);
        size_t j = i;
        for (; j > 0 && idOf(found[j - 1]) > id; --j) found[j] = found[j - 1];
        found[j] = e;
    }
}

}  // namespace engine::physics
