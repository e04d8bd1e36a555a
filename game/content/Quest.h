#pragma once

#include <cstdint>
#include <string>

namespace engine::physics {
class Collider2D;
}
class EntityBase;
class PlayerBase;
class ScriptableQuest;

// A player's quest: names its definition by the name hash and carries the
// progress and the state flags. Copied by value; a changed copy is written
// back into the player's list at its index.
struct Quest {
    int32_t hash = 0;
    int32_t progress = 0;
    bool deleted = false;
    bool completed = false;
    bool changed = false;

    Quest() = default;
    Quest(int32_t hash, int32_t progress, bool deleted, bool completed, bool changed)
        : hash(hash), progress(progress), deleted(deleted), completed(completed), changed(changed) {}
    // A freshly accepted quest of the definition.
    explicit Quest(const ScriptableQuest& data);

    // The definition; throws KeyNotFoundError when the hash names no loaded quest.
    const ScriptableQuest& data() const;
    const std::string& name() const;
    int32_t requiredLevel() const;
    // The predecessor's name, "" when the quest has none.
    std::string predecessor() const;

    int32_t GetProgress() const { return progress; }
    void SetProgress(int32_t val) {
        progress = val;
        changed = true;
    }
    bool GetCompleted() const { return completed; }
    void SetCompleted(bool val) {
        completed = val;
        changed = true;
    }
    void SetDeleted(bool del) {
        deleted = del;
        changed = true;
    }

    // Forwarders to the definition, passing this record.
    void OnKilled(PlayerBase& player, int32_t questIndex, const EntityBase& victim) const;
    void OnLocation(PlayerBase& player, int32_t questIndex, const engine::physics::Collider2D& location) const;
    int32_t ProgressValue(const PlayerBase& player) const;
    bool IsFulfilled(const PlayerBase& player) const;
    void OnCompleted(PlayerBase& player) const;
    // The definition's tooltip with "{STATUS}" showing whether it is fulfilled.
    std::string ToolTip(const PlayerBase& player) const;

    bool operator==(const Quest& other) const = default;
};
