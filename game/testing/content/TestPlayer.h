#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/Player.h"
#include "game/testing/content/TestEntity.h"

// A player with plain fields behind the actor operations, for content tests:
//
//   engine::testing::SteppedScene s;
//   TestPlayer& player = TestPlayer::Create(s.scene);
//   player._level = 5;
class TestPlayer : public TestEntityOf<Player> {
public:
    Pet* pet = nullptr;
    engine::Vector2 petPlace;
    int64_t _experience = 0;
    int64_t _skillExperience = 0;
    int32_t strength = 0;
    int32_t dexterity = 0;
    int32_t intelligence = 0;
    double riskyActionTime = 0;
    // What TargetShowTextState was sent, in order.
    std::vector<std::string> shownTexts;
    // Where VOK_Warp was sent, in order.
    std::vector<engine::Vector2> warps;

    // On a new object of the scene, with a network identity.
    static TestPlayer& Create(engine::Scene& scene, std::string name = "Player");

    int64_t experience() const override { return _experience; }
    void SetExperience(int64_t value) override { _experience = value; }
    int64_t skillExperience() const override { return _skillExperience; }
    void SetSkillExperience(int64_t value) override { _skillExperience = value; }
    void SetStrength(int32_t value) override { strength = value; }
    void SetDexterity(int32_t value) override { dexterity = value; }
    void SetIntelligence(int32_t value) override { intelligence = value; }
    double nextRiskyActionTime() const override { return riskyActionTime; }
    void SetNextRiskyActionTime(double value) override { riskyActionTime = value; }
    Pet* activePet() const override { return pet; }
    void SetActivePet(Pet* value) override { pet = value; }
    engine::Vector2 petDestination() const override { return petPlace; }
    void TargetShowTextState(const std::string& message) override { shownTexts.push_back(message); }
    int32_t InventoryCount(const Item& item) const override;
    bool InventoryRemove(const Item& item, int32_t amount) override;
    void VOK_Warp(engine::Vector2 position) override { warps.push_back(position); }
};
