/*
 * Counts a player's kills toward a quest. Load reads the target path and the amount, OnKilled
 * compares the victim's name with the last part of that path and stores the new count through
 * WriteProgress, and the remaining methods derive completion, percentage and tooltip text from the
 * stored count.
 */
#include "game/content/KillQuest.h"

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/Quest.h"
#include "game/content/TextFormat.h"

std::string KillQuest::killTargetName() const {
    // "Monsters/Wolf" gives "Wolf", and a path without a slash is returned whole.
    size_t slash = killTarget.find_last_of('/');
    return slash == std::string::npos ? killTarget : killTarget.substr(slash + 1);
}

void KillQuest::OnKilled(PlayerBase& player, int32_t questIndex, const EntityBase& victim) const {
    int32_t progress = player.quests.At(static_cast<size_t>(questIndex)).progress;
    // Counting stops at killAmount, so later kills write nothing. The empty check keeps a quest
    // without a target from matching a victim whose name is empty.
    if (progress < killAmount && !killTarget.empty() && victim.Name() == killTargetName())
        WriteProgress(player, questIndex, progress + 1);
}

// With an amount of 0 or less this holds from the start, at progress 0.
bool KillQuest::IsFulfilled(const PlayerBase&, const Quest& quest) const { return quest.progress >= killAmount; }

int32_t KillQuest::ProgressValue(const PlayerBase&, const Quest& quest) const {
    if (killAmount <= 0) return 0;
    return Percent(static_cast<float>(quest.progress), static_cast<float>(killAmount));
}

std::string KillQuest::ToolTip(const PlayerBase& player, const Quest& quest) const {
    std::string tip = ScriptableQuest::ToolTip(player, quest);
    TextFormat::Replace(tip, "{KILLTARGET}", killTargetName());
    TextFormat::Replace(tip, "{KILLAMOUNT}", std::to_string(killAmount));
    TextFormat::Replace(tip, "{KILLED}", std::to_string(quest.progress));
    return tip;
}

void KillQuest::Load(const nlohmann::json& json) {
    ScriptableQuest::Load(json);
    AssetJson::Read(json, "killTarget", killTarget);
    // Only the path is kept; a path that names no template fails here, naming this quest's file.
    ContentLoader::Reference<engine::Template>(json, "killTarget");
    AssetJson::Read(json, "killAmount", killAmount);
}
