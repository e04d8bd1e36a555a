/*
 * Teaches one skill by raising the level in the record the player already holds for it. Use first
 * settles whether this player may learn, then whether the stack is large enough, and only then
 * writes the skill and spends the units, so a refusal changes nothing. ToolTip and Use both work
 * from the skill and class list that Load read.
 */
#include "game/addons/skills/VOK_ItemSkillLearn.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "game/actors/Player.h"
#include "game/addons/skills/ReferenceList.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"

void VOK_ItemSkillLearn::Use(PlayerBase& player, int32_t inventoryIndex) const {
    auto* learner = dynamic_cast<Player*>(&player);
    if (!learner) throw std::logic_error("VOK_ItemSkillLearn " + name + ": the user is not a player");
    const auto& listed = learner->skillTemplates;
    // With no learnedSkill set this is false and the record below is -1, so the book is refused
    // with errorMessage.
    const bool classLists = learnedSkill && std::find(listed.begin(), listed.end(), learnedSkill) != listed.end();
    // A character holds a record for every skill of its class; a missing one
    // is refused like any other skill it cannot learn, so the book stays.
    const int32_t record = learnedSkill ? learner->GetSkillIndexByName(learnedSkill->name) : -1;
    const bool learned = record != -1 && learner->skills[static_cast<size_t>(record)].level > 0;
    // The class test comes last and is skipped for an empty allowedClasses.
    if (!classLists || record == -1 || learned ||
        (!allowedClasses.empty() && !learner->VOK_checkHasClass(&allowedClasses))) {
        learner->TargetShowTextState(errorMessage);
        return;
    }
    const auto index = static_cast<size_t>(inventoryIndex);
    // A decreaseAmount of 0 skips the stack check. With 3 asked and 2 held, the use ends here
    // without a message.
    if (decreaseAmount != 0 && learner->inventory[index].amount < decreaseAmount) return;
    // The record is copied, changed and written back whole through Set; dbChange is raised along
    // with the new level.
    Skill skill = learner->skills[static_cast<size_t>(record)];
    skill.level += 1;
    skill.dbChange = true;
    learner->skills.Set(static_cast<size_t>(record), skill);
    learner->TargetShowTextState(learnedMessage);
    DecreaseSlot(player, inventoryIndex, decreaseAmount);
}

std::string VOK_ItemSkillLearn::ToolTip(const ItemSlot& slotInfo) const {
    std::string tip = UsableItem::ToolTip(slotInfo);
    tip += "<color=#FFE08C>습득 스킬 : " + (learnedSkill ? learnedSkill->name : std::string()) + "</color>\n";
    tip += "<color=#F29661>습득 가능직업</color> ";
    // Unset entries of the list are null and are passed over.
    for (const engine::Template* allowed : allowedClasses)
        if (allowed) tip += "[" + allowed->Name() + "] ";
    return tip;
}

void VOK_ItemSkillLearn::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    ReadReferenceList(json, "allowedClasses", allowedClasses);
    AssetJson::Read(json, "requiredRealm", requiredRealm);
    AssetJson::Read(json, "requiredAlliedRealm", requiredAlliedRealm);
    learnedSkill = ContentLoader::Reference<ScriptableSkill>(json, "learnedSkill");
    AssetJson::Read(json, "learnedMessage", learnedMessage);
    AssetJson::Read(json, "errorMessage", errorMessage);
    AssetJson::Read(json, "decreaseAmount", decreaseAmount);
}
