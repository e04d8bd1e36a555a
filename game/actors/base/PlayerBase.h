#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/actors/base/EntityBase.h"
#include "game/actors/base/PlayerRecords.h"

class PetBase;

// What the content model uses of a player: its quests, skill bar, equipment
// slots, attributes, experience, pet and the texts sent to its client.
class PlayerBase : public virtual EntityBase {
public:
    // The player this process's client controls, for code without a scene
    // (tooltips, windows); set and cleared with the scene's ActorWorld value.
    inline static PlayerBase* localPlayer = nullptr;

    std::vector<EquipmentInfo> equipmentInfo{{"Weapon", "", {}}, {"Head", "", {}},  {"Chest", "", {}},
                                             {"Legs", "", {}},   {"Shoes", "", {}}, {"Accessory", "", {}}};
    std::array<SkillbarEntry, 10> skillbar{{{"", SDLK_1},
                                            {"", SDLK_2},
                                            {"", SDLK_3},
                                            {"", SDLK_4},
                                            {"", SDLK_5},
                                            {"", SDLK_6},
                                            {"", SDLK_7},
                                            {"", SDLK_8},
                                            {"", SDLK_9},
                                            {"", SDLK_0}}};
    SyncListQuest quests;

    virtual void SetStrength(int32_t value) = 0;
    virtual void SetDexterity(int32_t value) = 0;
    virtual void SetIntelligence(int32_t value) = 0;
    virtual int64_t experience() const = 0;
    // The levelling setter: gains may raise the level.
    virtual void SetExperience(int64_t value) = 0;
    virtual int64_t skillExperience() const = 0;
    virtual void SetSkillExperience(int64_t value) = 0;
    virtual double nextRiskyActionTime() const = 0;
    virtual void SetNextRiskyActionTime(double value) = 0;
    virtual PetBase* activePet() const = 0;
    virtual void SetActivePet(PetBase* value) = 0;
    // Where the pet should stand: one body width behind the player.
    virtual engine::Vector2 petDestination() const = 0;
    // Server: puts the player's navigation agent straight at the position.
    virtual void VOK_Warp(engine::Vector2 position) = 0;
    // Server to the owner's client: a short state text.
    virtual void TargetShowTextState(const std::string& message) = 0;
};
