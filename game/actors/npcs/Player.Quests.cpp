/*
 * Answers from the player's quest records whether a quest can be accepted, can be handed in or is
 * under way. Each question finds the record by name through RecordOf, which returns the first
 * match or null.
 */
#include <algorithm>

#include "game/actors/Player.h"
#include "game/content/Quest.h"
#include "game/content/ScriptableQuest.h"

namespace {

// The player's record of that quest name, or none.
const Quest* RecordOf(const Player& player, const std::string& questName) {
    for (size_t i = 0; i < player.quests.Count(); ++i)
        if (player.quests[i].name() == questName) return &player.quests[i];
    return nullptr;
}

}  // namespace

bool Player::CanAcceptQuest(const ScriptableQuest& quest) const {
    size_t active = 0;
    for (size_t i = 0; i < quests.Count(); ++i)
        if (!quests[i].deleted && !quests[i].completed) ++active;
    // A negative limit is raised to 0 before the cast, which would otherwise make it huge. A limit
    // of 0 refuses every quest.
    if (active >= static_cast<size_t>(std::max(0, activeQuestLimit))) return false;
    // Any record blocks accepting, even a completed one, so a quest cannot be taken twice.
    if (level() < quest.requiredLevel || RecordOf(*this, quest.name)) return false;
    if (!quest.predecessor) return true;
    const Quest* before = RecordOf(*this, quest.predecessor->name);
    return before && before->completed;
}

bool Player::CanCompleteQuest(const std::string& questName) const {
    const Quest* record = RecordOf(*this, questName);
    if (!record || record->completed) return false;
    // DirectComplete lets a quest be handed in without its goals being met.
    return record->data().DirectComplete || record->IsFulfilled(*this);
}

bool Player::HasActiveQuest(const std::string& questName) const {
    const Quest* record = RecordOf(*this, questName);
    return record && !record->deleted && !record->completed;
}
