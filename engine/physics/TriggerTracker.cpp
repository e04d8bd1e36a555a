#include "engine/physics/TriggerTracker.h"

#include <algorithm>

namespace engine::physics {

bool TriggerTracker::CanPair(const CollisionWorld::Hot& t, const CollisionWorld::Hot& o) {
    if (!t.live || !o.live || &t == &o) return false;
    if (!t.trigger || o.trigger) return false;
    if (t.planar && !o.planar) return false;
    if (!t.kinematic && !o.kinematic) return false;
    return t.body == nullptr || t.body != o.body;
}

void TriggerTracker::Step(const CollisionWorld& world, const LayerMasks& masks, std::vector<TriggerEvent>& out) {
    next.clear();
    const int32_t slots = world.SlotCount();
    for (int32_t slot = 0; slot < slots; ++slot) {
        // A trigger's shapes lie elsewhere on the heap: asked for a few triggers ahead.
        constexpr int32_t kAhead = 8;
        if (slot + kAhead < slots) {
            const CollisionWorld::Entry& ahead = world.At(slot + kAhead);
            if (ahead.flags.trigger && !ahead.geometry.Empty()) __builtin_prefetch(ahead.geometry.Pieces().data());
        }
        const CollisionWorld::Entry& t = world.At(slot);
        if (!t.live || !t.flags.trigger || t.geometry.Empty() || t.layerBit == 0) continue;
        const uint32_t sees = masks[static_cast<size_t>(std::countr_zero(t.layerBit))];
        if (sees == 0) continue;
        const int32_t tSlot = slot;
        const CollisionWorld::Hot& th = world.HotAt(slot);
        const b2CircleShape* circle = t.geometry.AsCircle();
        // Candidates are weighed on the kept fields; an entry is read only for a
        // shape test that its bounds cannot settle, and for a pair that is made.
        // Candidates hold shapes (none in the grid or trees is empty).
        world.ForEachCandidateSlot(
            t.geometry.Aabb(),
            [&](int32_t otherSlot, const b2AABB& bounds) {
                const CollisionWorld::Hot& o = world.HotAt(otherSlot);
                if ((sees & o.layerBit) == 0 || !CanPair(th, o)) return;
                const bool meets = circle != nullptr && o.axisBox ? ColliderGeometry::CircleMeetsBox(*circle, bounds)
                                                                  : t.geometry.Overlaps(world.At(otherSlot).geometry);
                if (meets) next.push_back(Pair{t.id, o.id, t.user, o.user, tSlot, otherSlot, !t.flags.planar});
            },
            CollisionWorld::Kinds::Solid);
    }
    std::sort(next.begin(), next.end());

    auto was = pairs.begin();
    auto now = next.begin();
    while (was != pairs.end() || now != next.end()) {
        if (was != pairs.end() && !was->live) {
            ++was;  // its exit was reported when it was forgotten
        } else if (now == next.end() || (was != pairs.end() && *was < *now)) {
            out.push_back(EventOf(*was++, TriggerPhase::Exit));
        } else if (was == pairs.end() || *now < *was) {
            out.push_back(EventOf(*now++, TriggerPhase::Enter));
        } else {
            // A pair that no listener on either side hears staying reports nothing.
            const CollisionWorld::Hot& t = world.HotAt(now->triggerSlot);
            const CollisionWorld::Hot& o = world.HotAt(now->otherSlot);
            const bool heard = now->spatial ? t.staysHeard3D || o.staysHeard3D : t.staysHeard2D || o.staysHeard2D;
            if (heard) out.push_back(EventOf(*now, TriggerPhase::Stay));
            ++now;
            ++was;
        }
    }
    pairs.swap(next);
    ended = 0;
    indexed = false;
}

void TriggerTracker::Forget(uint64_t id, std::vector<TriggerEvent>& out) {
    if (!indexed) {
        byCollider.clear();
        for (uint32_t i = 0; i < pairs.size(); ++i) {
            byCollider.push_back({pairs[i].triggerId, i});
            byCollider.push_back({pairs[i].otherId, i});
        }
        std::sort(byCollider.begin(), byCollider.end());
        indexed = true;
    }
    const auto from = std::lower_bound(byCollider.begin(), byCollider.end(), std::pair<uint64_t, uint32_t>{id, 0});
    // In (trigger id, other id) order, as the step reports them: indices ascend.
    for (auto it = from; it != byCollider.end() && it->first == id; ++it) {
        Pair& p = pairs[it->second];
        if (!p.live) continue;
        out.push_back(EventOf(p, TriggerPhase::Exit));
        p.live = false;
        ++ended;
    }
}

const TriggerTracker::Pair* TriggerTracker::Find(uint64_t triggerId, uint64_t otherId) const {
    const Pair key{triggerId, otherId, nullptr, nullptr, -1, -1, false};
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
    return it != pairs.end() && it->triggerId == triggerId && it->otherId == otherId ? &*it : nullptr;
}

bool TriggerTracker::Has(uint64_t triggerId, uint64_t otherId) const {
    const Pair* p = Find(triggerId, otherId);
    return p != nullptr && p->live;
}

}  // namespace engine::physics
