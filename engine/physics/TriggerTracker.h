#pragma once

#include "engine/physics/CollisionWorld.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::physics {

enum class TriggerPhase { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    uint64_t triggerId = 0;
    uint64_t otherId = 0;
    void* trigger = nullptr;  // the entries' user pointers
    void* other = nullptr;
    bool spatial = false;  // the trigger is a 3D collider mapped onto the plane
};

// Box2D 2.4 makes contacts only when one body is dynamic, and this game has
// only static and kinematic bodies, so trigger overlaps are found here: each
// step every trigger queries the tree, candidates are confirmed with an exact
// shape test, and the pair set is diffed with the previous step's.
//
// Pairing rules: a trigger pairs with non-trigger colliders only; a planar
// trigger sees planar colliders, a mapped 3D trigger sees both kinds; at least
// one side must be kinematic (two static colliders never move relative to each
// other); colliders on the same body never pair; the two layers must collide
// (a mask per layer: bit j of masks[i] lets layer i pair with layer j).
class TriggerTracker {
public:
    using LayerMasks = std::array<uint32_t, 32>;

    // Appends this step's events in (trigger id, other id) order: Enter for a new
    // pair, Stay for a pair that persists and that a side may hear staying (the
    // world's staysHeard marks), Exit for one that ended.
    void Step(const CollisionWorld& world, const LayerMasks& masks, std::vector<TriggerEvent>& out);
    // Every layer pairing with every other.
    void Step(const CollisionWorld& world, std::vector<TriggerEvent>& out) {
        LayerMasks all;
        all.fill(~0u);
        Step(world, all, out);
    }

    // Ends every pair of a collider that leaves the world (disabled, deactivated,
    // destroyed): appends one Exit per pair, so each pair exits exactly once.
    // Costs only that collider's pairs, however many leave in one step.
    void Forget(uint64_t id, std::vector<TriggerEvent>& out);

    bool Has(uint64_t triggerId, uint64_t otherId) const;
    size_t PairCount() const { return pairs.size() - ended; }

    // On the kept fields of two colliders that have shapes.
    static bool CanPair(const CollisionWorld::Hot& trigger, const CollisionWorld::Hot& other);

private:
    struct Pair {
        uint64_t triggerId;
        uint64_t otherId;
        void* trigger;
        void* other;
        int32_t triggerSlot;
        int32_t otherSlot;
        bool spatial;
        bool live = true;  // false once forgotten
        bool operator<(const Pair& o) const {
            return triggerId != o.triggerId ? triggerId < o.triggerId : otherId < o.otherId;
        }
    };

    static TriggerEvent EventOf(const Pair& p, TriggerPhase phase) {
        return TriggerEvent{phase, p.triggerId, p.otherId, p.trigger, p.other, p.spatial};
    }
    const Pair* Find(uint64_t triggerId, uint64_t otherId) const;

    std::vector<Pair> pairs;  // sorted
    std::vector<Pair> next;
    std::vector<int32_t> order;  // this step's triggers by place
    // This step's pairs as found, a run a trigger, and where each run lies.
    struct Run {
        uint64_t triggerId;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<Pair> staging;
    std::vector<Run> runs;
    size_t ended = 0;  // pairs forgotten since the last step
    // A trigger's pairs are one run of `pairs`. The other side's are found
    // through a table built at the first Forget after a step: open-addressed
    // by collider id, each slot holding the last of that collider's pairs,
    // `otherChain` leading from each pair to the one before it.
    void Index();
    static constexpr uint64_t kNoKey = ~uint64_t(0);
    static constexpr uint32_t kNoPair = ~uint32_t(0);
    std::vector<uint64_t> tableKeys;
    std::vector<uint32_t> tableLast;
    std::vector<uint32_t> otherChain;
    std::vector<uint32_t> forgetting;  // one Forget's pairs, kept for its storage
    bool indexed = false;
};

}  // namespace engine::physics
