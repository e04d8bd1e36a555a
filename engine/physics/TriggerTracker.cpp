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

void TriggerTracker::Step(const CollisionWorld& world, std::vector<TriggerEvent>& out) {
  next.clear();
  world.ForEachLive([&](const CollisionWorld::Entry& t) {
    if (!t.flags.trigger || t.geometry.Empty()) return;
    world.ForEachCandidate(t.geometry.Aabb(), [&](const CollisionWorld::Entry& o) {
      if (CanPair(t, o) && t.geometry.Overlaps(o.geometry)) {
        next.push_back(Pair{t.id, o.id, t.user, o.user, !t.flags.planar});
      }
    });
  });
  std::sort(next.begin(), next.end());

  auto was = pairs.begin();
  auto now = next.begin();
  while (was != pairs.end() || now != next.end()) {
    if (now == next.end() || (was != pairs.end() && *was < *now)) {
      out.push_back(EventOf(*was++, TriggerPhase::Exit));
    } else if (was == pairs.end() || *now < *was) {
      out.push_back(EventOf(*now++, TriggerPhase::Enter));
    } else {
      out.push_back(EventOf(*now++, TriggerPhase::Stay));
      ++was;
    }
  }
  pairs.swap(next);
}

void TriggerTracker::Forget(uint64_t id, std::vector<TriggerEvent>& out) {
  auto ends = [id](const Pair& p) { return p.triggerId == id || p.otherId == id; };
  for (const Pair& p : pairs) {
    if (ends(p)) out.push_back(EventOf(p, TriggerPhase::Exit));
  }
  std::erase_if(pairs, ends);
}

bool TriggerTracker::Has(uint64_t triggerId, uint64_t otherId) const {
  const Pair key{triggerId, otherId, nullptr, nullptr, false};
  return std::binary_search(pairs.begin(), pairs.end(), key);
}

}  // namespace engine::physics
