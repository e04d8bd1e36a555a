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
    staging.clear();
    runs.clear();
    // Neighbouring triggers one after another, so that the cells and colliders
    // one looks through are still in cache for the next. Each trigger's pairs
    // are one run, sorted by the other's id; the runs are put in trigger order after.
    world.TriggerSlotsByPlace(order);
    for (size_t i = 0; i < order.size(); ++i) {
        // A trigger's entry and shapes lie elsewhere: asked for a few triggers
        // ahead, the entry first and then the shapes it points to.
        constexpr size_t kAhead = 8;
        if (i + 2 * kAhead < order.size()) {
            const char* entry = reinterpret_cast<const char*>(&world.At(order[i + 2 * kAhead]));
            for (size_t at = 0; at < sizeof(CollisionWorld::Entry); at += 64) __builtin_prefetch(entry + at);
        }
        if (i + kAhead < order.size()) {
            const CollisionWorld::Entry& ahead = world.At(order[i + kAhead]);
            if (!ahead.geometry.Empty()) __builtin_prefetch(ahead.geometry.Pieces().data());
        }
        const int32_t slot = order[i];
        const CollisionWorld::Entry& t = world.At(slot);
        if (!t.live || !t.flags.trigger || t.geometry.Empty() || t.layerBit == 0) continue;
        const uint32_t sees = masks[static_cast<size_t>(std::countr_zero(t.layerBit))];
        if (sees == 0) continue;
        const CollisionWorld::Hot& th = world.HotAt(slot);
        const b2CircleShape* circle = t.geometry.AsCircle();
        const size_t begin = staging.size();
        // Candidates are weighed on the kept fields; an entry is read only for a
        // shape test that its bounds cannot settle, and for a pair that is made.
        // Candidates hold shapes (none in the grid or trees is empty).
        world.ForEachCandidateSlot(
            t.geometry.Aabb(),
            [&](int32_t otherSlot, const b2AABB& bounds, const ColliderGrid::Tag& tag) {
                if ((sees & tag.layerBit) == 0) return;
                const CollisionWorld::Hot& o = world.HotAt(otherSlot);
                if (!CanPair(th, o)) return;
                const bool meets = circle != nullptr && tag.axisBox ? ColliderGeometry::CircleMeetsBox(*circle, bounds)
                                                                    : t.geometry.Overlaps(world.At(otherSlot).geometry);
                if (meets) staging.push_back(Pair{t.id, o.id, t.user, o.user, slot, otherSlot, !t.flags.planar});
            },
            CollisionWorld::Kinds::Solid);
        if (staging.size() == begin) continue;
        const auto from = staging.begin() + static_cast<std::ptrdiff_t>(begin);
        if (staging.size() - begin > 16) {
            std::sort(from, staging.end());
        } else {
            for (auto it = from + 1; it != staging.end(); ++it) {
                const Pair p = *it;
                auto at = it;
                for (; at != from && p < *(at - 1); --at) *at = *(at - 1);
                *at = p;
            }
        }
        runs.push_back(Run{t.id, static_cast<uint32_t>(begin), static_cast<uint32_t>(staging.size())});
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.triggerId < b.triggerId; });
    next.clear();
    for (const Run& run : runs) next.insert(next.end(), staging.begin() + run.begin, staging.begin() + run.end);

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

namespace {

size_t TableSlot(uint64_t id, size_t mask) { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

}  // namespace

void TriggerTracker::Index() {
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, pairs.size() * 2));
    const size_t mask = capacity - 1;
    tableKeys.assign(capacity, kNoKey);
    tableLast.assign(capacity, kNoPair);
    otherChain.assign(pairs.size(), kNoPair);
    for (uint32_t i = 0; i < pairs.size(); ++i) {
        const uint64_t id = pairs[i].otherId;
        size_t at = TableSlot(id, mask);
        while (tableKeys[at] != kNoKey && tableKeys[at] != id) at = (at + 1) & mask;
        tableKeys[at] = id;
        otherChain[i] = tableLast[at];
        tableLast[at] = i;
    }
    indexed = true;
}

void TriggerTracker::Forget(uint64_t id, std::vector<TriggerEvent>& out) {
    if (!indexed) Index();
    forgetting.clear();
    // A collider is on one side of all its pairs: a trigger on the first.
    const Pair key{id, 0, nullptr, nullptr, -1, -1, false};
    for (auto it = std::lower_bound(pairs.begin(), pairs.end(), key); it != pairs.end() && it->triggerId == id; ++it)
        forgetting.push_back(static_cast<uint32_t>(it - pairs.begin()));
    if (forgetting.empty()) {
        const size_t mask = tableKeys.size() - 1;
        size_t at = TableSlot(id, mask);
        while (tableKeys[at] != kNoKey && tableKeys[at] != id) at = (at + 1) & mask;
        if (tableKeys[at] == id) {
            for (uint32_t i = tableLast[at]; i != kNoPair; i = otherChain[i]) forgetting.push_back(i);
        }
        std::reverse(forgetting.begin(), forgetting.end());
    }
    // In (trigger id, other id) order, as the step reports them: indices ascend.
    for (const uint32_t i : forgetting) {
        Pair& p = pairs[i];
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
