/*
 * Completes a quest when the player reaches a collider that carries the quest's own name. Progress
 * is a flag here, not a count: OnLocation writes 1 and IsFulfilled looks for 1.
 */
#include "game/content/LocationQuest.h"

#include "engine/physics/Collider.h"
#include "game/content/Quest.h"
#include "game/content/TextFormat.h"

void LocationQuest::OnLocation(PlayerBase& player, int32_t questIndex,
                               const engine::physics::Collider2D& location) const {
    if (location.Name() == name) WriteProgress(player, questIndex, 1);
}

bool LocationQuest::IsFulfilled(const PlayerBase&, const Quest& quest) const { return quest.progress == 1; }

// Stays 0 even after completion; the tooltip's status text shows the state instead.
int32_t LocationQuest::ProgressValue(const PlayerBase&, const Quest&) const { return 0; }

std::string LocationQuest::ToolTip(const PlayerBase& player, const Quest& quest) const {
    std::string tip = ScriptableQuest::ToolTip(player, quest);
    // Agrees with IsFulfilled as long as progress is 0 or 1.
    TextFormat::Replace(tip, "{LOCATIONSTATUS}", quest.progress != 0 ? "Done" : "Pending");
    return tip;
}
