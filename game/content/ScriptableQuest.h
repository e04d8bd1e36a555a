#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Vector2.h"
#include "game/content/ContentAsset.h"
#include "game/content/QuestTalkBox.h"
#include "game/content/RewardSelect.h"

namespace engine::physics {
class Collider2D;
}
class EntityBase;
class PlayerBase;
struct Quest;

// The authored definition of a quest; the asset name is the quest's name and
// identity. Loaded once from "Designs/Datas/Quests/" into a dictionary keyed
// by the name hash of the asset name.
class ScriptableQuest : public ContentAsset {
public:
    using Dictionary = std::unordered_map<int32_t, const ScriptableQuest*>;

    static constexpr const char* folder = "Designs/Datas/Quests/";

    std::string toolTip;
    std::string SelectName;
    std::vector<QuestTalkBox> TalkBoxs;
    int32_t requiredLevel = 0;
    const ScriptableQuest* predecessor = nullptr;
    std::string RewardMessage;
    std::vector<RewardSelect> Rewards;
    bool DirectComplete = false;
    bool IsRepeat = false;
    bool IsAutoMove = true;
    // Where automatic movement walks the player; authored as {"x": .., "y": ..}.
    std::optional<engine::Vector2> questStartPosition;
    std::optional<engine::Vector2> questEndPosition;

    // The dictionary of every quest under "Designs/Datas/Quests/", built on
    // first access; none while the folder holds repeated names (each access
    // then loads and logs again).
    static const Dictionary* dict();
    // The dictionary over already loaded quests: one error per repeated name
    // and none, else keyed by the name hash (a hash shared by two names throws).
    static std::optional<Dictionary> BuildDictionary(const std::vector<const ScriptableQuest*>& quests);

    // Server events of the player's quest at questIndex in player.quests; a
    // kind that advances writes a changed copy back at that index.
    virtual void OnKilled(PlayerBase& player, int32_t questIndex, const EntityBase& victim) const;
    virtual void OnLocation(PlayerBase& player, int32_t questIndex, const engine::physics::Collider2D& location) const;
    virtual bool IsFulfilled(const PlayerBase& player, const Quest& quest) const = 0;
    // Progress in percent.
    virtual int32_t ProgressValue(const PlayerBase& player, const Quest& quest) const = 0;
    virtual void OnCompleted(PlayerBase& player, const Quest& quest) const;
    // toolTip with "{NAME}" replaced; the kinds replace their own placeholders.
    virtual std::string ToolTip(const PlayerBase& player, const Quest& quest) const;

    void Load(const nlohmann::json& json) override;

protected:
    // A float percentage truncated toward zero, saturating at the int32 range; NaN gives 0.
    static int32_t Percent(float part, float whole);
    // Stores a copy of the player's quest at the index with the progress changed.
    static void WriteProgress(PlayerBase& player, int32_t questIndex, int32_t progress);
};
