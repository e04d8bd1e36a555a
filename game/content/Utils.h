#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Vector2.h"
#include "engine/input/KeyTable.h"
#include "game/content/HookRegistry.h"

namespace engine {
class GameObject;
class Scene;
struct Vector3;
}  // namespace engine
namespace engine::input {
class InputState;
}
namespace engine::ui {
class EventSystem;
}
namespace engine::physics {
class Collider;
struct RaycastHit2D;
}  // namespace engine::physics

// Shared static helpers of the game code.
struct Utils {
    // Calls every hook of Class whose name begins with prefix, in the class's
    // hook order (see HookRegistry.h), each with its own copy of the arguments.
    // Pass objects by pointer (shared by all hooks) and values by value; a
    // hook's parameter types must match the argument types exactly. The target
    // is null for static hooks. A throwing hook ends the dispatch: the
    // remaining hooks do not run and the exception reaches the caller.
    template <typename Class, typename... Args>
    static void InvokeMany(Class* target, std::string_view prefix, Args&&... args) {
        HookRegistry<Class>::Invoke(target, prefix, HookArgs{std::any(std::forward<Args>(args))...});
    }

    // The cached hook list of (Class, prefix).
    template <typename Class>
    static const typename HookRegistry<Class>::List& GetMethodsByPrefix(std::string_view prefix) {
        return HookRegistry<Class>::ByPrefix(prefix);
    }

    // The distance between the point of a's bounding box nearest b's position
    // and the point of b's box nearest a's position: the range test of skills,
    // targeting and NPC talk. Not the gap between the boxes: overlapping boxes
    // give 0 only when the two points coincide.
    static float ClosestDistance(engine::physics::Collider& a, engine::physics::Collider& b);

    // The first 2D collider the ray (unlimited length, every layer but "Ignore
    // Raycast") meets, leaving out the ignored object and everything below it.
    static engine::physics::RaycastHit2D Raycast2DWithout(engine::Scene& scene, const engine::Vector3& origin,
                                                          const engine::Vector3& direction,
                                                          const engine::GameObject& ignore);

    // True when the mouse pointer, or any current touch (by its finger id), is
    // over an element of the interface.
    static bool IsCursorOverUserInterface(const engine::ui::EventSystem& events,
                                          const engine::input::InputState& input);

    // (1, 0) or (-1, 0) by the sign of vector.x, the default vector when x is 0.
    static constexpr engine::Vector2 OrthonormalVector2(engine::Vector2 vector, engine::Vector2 defaultVector) {
        if (vector.x > 0.0f) return {1.0f, 0.0f};
        if (vector.x < 0.0f) return {-1.0f, 0.0f};
        return defaultVector;
    }

    // Duration text such as "1d 1h 1m 1s" or " 1.5s" (every part but the days
    // part begins with a space); zero, negative and not-a-number durations
    // give "0s", durations beyond about 29,000 years (infinity too) "∞".
    static std::string PrettySeconds(float seconds);

    // PBKDF2 with HMAC-SHA1, 10000 iterations, 20-byte key, as 40 upper-case
    // hexadecimal digits. Password and salt are taken as UTF-8 bytes; a salt
    // under 8 bytes throws std::invalid_argument.
    static std::string PBKDF2Hash(std::string_view text, std::string_view salt);

    // The last run of one Hangul syllable, one capital Latin letter and any
    // lower-case Latin letters in the text ("([가-힣][A-Z][a-z]*)"), or "".
    static std::string ParseLastNoun(std::string_view text);

    // Key tests over this frame's input: any of the keys went down, went up, is held.
    static bool AnyKeyDown(const engine::input::InputState& input, std::span<const engine::input::Key> keys);
    static bool AnyKeyUp(const engine::input::InputState& input, std::span<const engine::input::Key> keys);
    static bool AnyKeyPressed(const engine::input::InputState& input, std::span<const engine::input::Key> keys);

    // -1, 0 or 1: the sign of the raw "Mouse ScrollWheel" axis.
    static float GetAxisRawScrollUniversal(const engine::input::InputState& input);

    // With exactly two touches, their distance now minus their distance a frame
    // earlier (each previous position is position - delta); else 0.
    static float GetPinch(const engine::input::InputState& input);

    static constexpr int64_t Clamp(int64_t value, int64_t min, int64_t max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
};
