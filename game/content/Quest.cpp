/*
 * Resolves a quest record to its definition and forwards behaviour to it. The record holds only a
 * hash, so the accessors and forwarders here look the definition up through data() on each call,
 * and an unknown hash makes them throw.
 */
#include "game/content/Quest.h"

#include "game/content/ContentErrors.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableQuest.h"
#include "game/content/TextFormat.h"

// Starts with changed set, unlike a default-constructed quest, so a fresh quest already counts as
// modified.
Quest::Quest(const ScriptableQuest& data)
    : hash(Extensions::GetStableHashCode(data.name)), progress(0), deleted(false), completed(false), changed(true) {}

const ScriptableQuest& Quest::data() const {
    const ScriptableQuest::Dictionary* dictionary = ScriptableQuest::dict();
    // A missing dictionary and a missing hash end in the same exception.
    if (dictionary) {
        auto it = dictionary->find(hash);
        if (it != dictionary->end()) return *it->second;
    }
    throw KeyNotFoundError("There is no ScriptableQuest with hash=" + std::to_string(hash) +
                           ". Make sure that all ScriptableQuests are in the Resources folder so they are loaded "
                           "properly.");
}

const std::string& Quest::name() const { return data().name; }

int32_t Quest::requiredLevel() const { return data().requiredLevel; }

// Returned by value, because the empty case has no stored string to refer to.
std::string Quest::predecessor() const {
    const ScriptableQuest* before = data().predecessor;
    return before ? before->name : "";
}

// Passes the list index and not this record, unlike the forwarders further down.
void Quest::OnKilled(PlayerBase& player, int32_t questIndex, const EntityBase& victim) const {
    data().OnKilled(player, questIndex, victim);
}

void Quest::OnLocation(PlayerBase& player, int32_t questIndex, const engine::physics::Collider2D& location) const {
    data().OnLocation(player, questIndex, location);
}

int32_t Quest::ProgressValue(const PlayerBase& player) const { return data().ProgressValue(player, *this); }

bool Quest::IsFulfilled(const PlayerBase& player) const { return data().IsFulfilled(player, *this); }

void Quest::OnCompleted(PlayerBase& player) const { data().OnCompleted(player, *this); }

std::string Quest::ToolTip(const PlayerBase& player) const {
    std::string tip = data().ToolTip(player, *this);
    // An unfulfilled quest replaces the placeholder with nothing.
    TextFormat::Replace(tip, "{STATUS}", IsFulfilled(player) ? "<i><color=#FFE08C>완료!</color></i>" : "");
    return tip;
}
