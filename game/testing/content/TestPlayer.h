#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/Player.h"

// A player with plain fields behind the actor operations, for content tests:
//
//   engine::testing::SteppedScene s;
//   TestPlayer& player = TestPlayer::Create(s.scene);
//   player._level = 5;
class TestPlayer : public Player {
public:
    int32_t maxHealth = 100;
    int32_t maxMana = 100;
    int32_t skillLevelBonus = 0;
    std::string weaponCategory;
    Entity* currentTarget = nullptr;
    Entity* pet = nullptr;
    int64_t _experience = 0;
    int64_t _skillExperience = 0;
    int32_t strength = 0;
    int32_t dexterity = 0;
    int32_t intelligence = 0;
    double riskyActionTime = 0;
    // What TargetShowTextState was sent, in order.
    std::vector<std::string> shownTexts;
    // The targets current while AddOrRefreshBuff ran, one per call.
    std::vector<Entity*> buffTargets;

    // On a new object of the scene named "Player".
    static TestPlayer& Create(engine::Scene& scene, std::string name = "Player");

    void SetHealth(int32_t value) override;
    void SetMana(int32_t value) override;
    Entity* target() const override { return currentTarget; }
    void SetTarget(Entity* value) override { currentTarget = value; }
    int32_t healthMax() const override { return maxHealth; }
    int32_t manaMax() const override { return maxMana; }
    int32_t addSkillLevel() const override { return skillLevelBonus; }
    int32_t GetBuffIndexByName(const std::string& buffName) const override;
    std::string GetEquippedWeaponCategory() const override { return weaponCategory; }
    void AddOrRefreshBuff(const Buff& buff) override;
    int64_t experience() const override { return _experience; }
    void SetExperience(int64_t value) override { _experience = value; }
    int64_t skillExperience() const override { return _skillExperience; }
    void SetSkillExperience(int64_t value) override { _skillExperience = value; }
    void SetStrength(int32_t value) override { strength = value; }
    void SetDexterity(int32_t value) override { dexterity = value; }
    void SetIntelligence(int32_t value) override { intelligence = value; }
    double nextRiskyActionTime() const override { return riskyActionTime; }
    void SetNextRiskyActionTime(double value) override { riskyActionTime = value; }
    Entity* activePet() const override { return pet; }
    void TargetShowTextState(const std::string& message) override { shownTexts.push_back(message); }
    int32_t InventoryCount(const Item& item) const override;
    bool InventoryRemove(const Item& item, int32_t amount) override;
};
