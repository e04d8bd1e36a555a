#include "engine/physics/TriggerTracker.h"

#include <algorithm>

namespace engine::physics {

bool TriggerTracker::CanPair(const CollisionWorld::Entry& t, const CollisionWorld::Entry& o) {
    if (!t.live || !o.live || &t == &o) return false;
    if (!t.flags.trigger || o.flags.trigger) return false;
    if (t.flags.planar && !o.flags.planar) return false;
    if (!t.flags.kinematic && !o.flags.kinematic) return false;
    if (t.flags.body != nullptr && t.flags.body == o.flags.body) return false;
    return !t.geometry.Empty() && !o.geometry.Empty();
}

void TriggerTracker::Step(const CollisionWorld& world, const LayerMasks& masks, std::vector<TriggerEvent>& out) {
    next.clear();
    world.ForEachLive([&](const CollisionWorld::Entry& t) {
        if (!t.flags.trigger || t.geometry.Empty() || t.layerBit == 0) return;
        const uint32_t sees = masks[static_cast<size_t>(std::countr_zero(t.layerBit))];
        if (sees == 0) return;
        world.ForEachCandidate(
            t.geometry.Aabb(),
            [&](const CollisionWorld::Entry& o) {
                if ((sees & o.layerBit) != 0 && CanPair(t, o) && t.geometry.Overlaps(o.geometry)) {
                    next.push_back(Pair{t.id, o.id, t.user, o.user, !t.flags.planar});
                }
            },
            CollisionWorld::Kinds::Solid);
    });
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
            out.push_back(EventOf(*now++, TriggerPhase::Stay));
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
    const Pair key{triggerId, otherId, nullptr, nullptr, false};
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
    return it != pairs.end() && it->triggerId == triggerId && it->otherId == otherId ? &*it : nullptr;
}

bool TriggerTracker::Has(uint64_t triggerId, uint64_t otherId) const {
    const Pair* p = Find(triggerId, otherId);
    return p != nullptr && p->live;
}

}  // namespace engine::physics
