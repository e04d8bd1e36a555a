#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/StableHash.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiEvent.h"

namespace engine::physics {
class Collider;
}
namespace engine::nav {
class NavAgent;
class NavMesh;
}  // namespace engine::nav

// Free helpers used across the content model and the actors.
struct Extensions {
    // The name hash that keys every content dictionary and names definitions
    // on the wire. UTF-8 text is hashed over its UTF-16 code units.
    static constexpr int32_t GetStableHashCode(std::string_view text) { return engine::StableHashUtf8(text); }
    static constexpr int32_t GetStableHashCode(std::u16string_view text) { return engine::StableHash(text); }

    // Signed decimal parse; surrounding white space and one leading sign are
    // allowed. Text that does not parse (or overflows) gives errVal.
    static int32_t ToInt(std::string_view text, int32_t errVal = 0);
    static int64_t ToLong(std::string_view text, int64_t errVal = 0);

    // The point of the collider's axis-aligned bounding box nearest to the
    // position (the position itself inside the box).
    static engine::Vector2 ClosestPointOnBounds(engine::physics::Collider& collider, engine::Vector2 position);

    // Where the agent should walk to reach the destination: the end of a path
    // to it; else the end of a path to the mesh point nearest to it within
    // twice the agent's speed; else the agent's own position. The plane's
    // (x, y) is the navigation world's (x, z).
    static engine::Vector2 NearestValidDestination(const engine::nav::NavAgent& agent, const engine::nav::NavMesh& mesh,
                                                   engine::Vector2 destination);
    // Clears the agent's path, then stops it.
    static void ResetMovement(engine::nav::NavAgent& agent);

    // Leaves the handler as the event's only listener, whatever was added
    // before: for events without an argument, with a bool (toggles) or with
    // one object (text fields).
    template <typename... Args>
    static void SetListener(engine::ui::UiEvent<Args...>& event,
                            typename engine::ui::UiEvent<Args...>::Listener handler) {
        event.RemoveAllListeners();
        event.AddListener(std::move(handler));
    }

    // Every key produced by more than one element, each once, in the order of
    // the key's first appearance.
    template <typename T, typename KeySelector>
    static auto FindDuplicates(const std::vector<T>& list, KeySelector keySelector) {
        using Key = std::decay_t<decltype(keySelector(list.front()))>;
        std::unordered_map<Key, size_t> counts;
        std::vector<Key> firstSeen;
        for (const T& element : list) {
            Key key = keySelector(element);
            if (counts[key]++ == 0) firstSeen.push_back(std::move(key));
        }
        std::vector<Key> result;
        for (Key& key : firstSeen)
            if (counts[key] > 1) result.push_back(std::move(key));
        return result;
    }

    // True when the list holds two equal elements.
    template <typename T>
    static bool HasDuplicates(const std::vector<T>& list) {
        std::unordered_set<T> seen;
        for (const T& element : list)
            if (!seen.insert(element).second) return true;
        return false;
    }
};
