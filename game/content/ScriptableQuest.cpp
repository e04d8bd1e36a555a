/*
 * Provides what the quest kinds share: loading the authored fields, the cached dictionary by name
 * hash, event handlers that do nothing, and helpers for progress. dict() builds the dictionary
 * from the folder on demand and a change of content root drops it. Subclasses override the events
 * they react to and store their progress through WriteProgress.
 */
#include "game/content/ScriptableQuest.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/DefinitionDictionary.h"
#include "game/content/Extensions.h"
#include "game/content/Quest.h"
#include "game/content/TextFormat.h"

namespace {

// The static initializer registers the reset once, on the first call, before dict() has stored
// anything.
std::optional<ScriptableQuest::Dictionary>& Cache() {
    static std::optional<ScriptableQuest::Dictionary> cache;
    static const bool resetOnRootChange = [] {
        ContentLoader::OnRootChanged([] { cache.reset(); });
        return true;
    }();
    (void)resetOnRootChange;
    return cache;
}

// A missing key gives no position at all, while an object that lacks one coordinate still gives a
// position with that coordinate at its default.
std::optional<engine::Vector2> ReadPosition(const nlohmann::json& json, const char* key) {
    const nlohmann::json* it = AssetJson::Find(json, key);
    if (!it) return std::nullopt;
    engine::Vector2 position;
    AssetJson::Read(*it, "x", position.x);
    AssetJson::Read(*it, "y", position.y);
    return position;
}

}  // namespace

const ScriptableQuest::Dictionary* ScriptableQuest::dict() {
    if (!Cache()) Cache() = BuildDictionary(ContentLoader::LoadFolder<ScriptableQuest>(folder));
    return Cache() ? &*Cache() : nullptr;
}

std::optional<ScriptableQuest::Dictionary> ScriptableQuest::BuildDictionary(
    const std::vector<const ScriptableQuest*>& quests) {
    return DefinitionDictionary::ByNameHash(quests, "ScriptableQuest", "BeginnerQuest");
}

void ScriptableQuest::OnKilled(PlayerBase&, int32_t, const EntityBase&) const {}

void ScriptableQuest::OnLocation(PlayerBase&, int32_t, const engine::physics::Collider2D&) const {}

void ScriptableQuest::OnCompleted(PlayerBase&, const Quest&) const {}

std::string ScriptableQuest::ToolTip(const PlayerBase&, const Quest&) const {
    // Works on a copy, because the definition is const and its text must keep the placeholder for
    // later calls.
    std::string tip = toolTip;
    TextFormat::Replace(tip, "{NAME}", name);
    return tip;
}

// For example, 3 of 8 is 37.5 and gives 37. With a whole of zero, 0 / 0 is NaN and gives 0, while
// 5 / 0 is infinity and gives INT32_MAX.
int32_t ScriptableQuest::Percent(float part, float whole) {
    float percent = (part / whole) * 100.0f;
    if (std::isnan(percent)) return 0;
    // The limits are tested before the cast because converting a float outside the int32 range is
    // undefined behaviour.
    if (percent >= 2147483647.0f) return INT32_MAX;
    if (percent <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(percent);
}

void ScriptableQuest::WriteProgress(PlayerBase& player, int32_t questIndex, int32_t progress) {
    // Changes a copy and hands it back through Set, so the update goes through the quest list
    // itself. The index must be a valid one.
    Quest quest = player.quests.At(static_cast<size_t>(questIndex));
    quest.SetProgress(progress);
    player.quests.Set(static_cast<size_t>(questIndex), quest);
}

void ScriptableQuest::Load(const nlohmann::json& json) {
    AssetJson::Read(json, "toolTip", toolTip);
    AssetJson::Read(json, "SelectName", SelectName);
    TalkBoxs = QuestTalkBox::ListFromJson(json, "TalkBoxs");
    AssetJson::Read(json, "requiredLevel", requiredLevel);
    predecessor = ContentLoader::Reference<ScriptableQuest>(json, "predecessor");
    AssetJson::Read(json, "RewardMessage", RewardMessage);
    if (const nlohmann::json* rewards = AssetJson::Find(json, "Rewards")) {
        // Iterating a JSON object would walk its values as if they were rewards, so anything but a
        // list is refused.
        if (!rewards->is_array()) throw std::invalid_argument("field 'Rewards' must be a list");
        Rewards.clear();
        for (const nlohmann::json& reward : *rewards) Rewards.push_back(RewardSelect::FromJson(reward));
    }
    AssetJson::Read(json, "DirectComplete", DirectComplete);
    AssetJson::Read(json, "IsRepeat", IsRepeat);
    AssetJson::Read(json, "IsAutoMove", IsAutoMove);
    questStartPosition = ReadPosition(json, "questStartPosition");
    questEndPosition = ReadPosition(json, "questEndPosition");
}
