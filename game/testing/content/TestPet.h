#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/Pet.h"
#include "game/testing/content/TestEntity.h"

// A thin pet; templates name it "TestPet" with its authored "maxHealth" and "level".
class TestPet : public TestEntityOf<Pet> {
public:
    PlayerBase* currentOwner = nullptr;
    int64_t _experience = 0;
    // The setters in the order they were called.
    std::vector<std::string> setterCalls;

    static TestPet& Create(engine::Scene& scene, std::string name = "Pet") {
        return CreateIn<TestPet>(scene, std::move(name));
    }
    static void DeclareFields(engine::FieldTable& fields);

    PlayerBase* owner() const override { return currentOwner; }
    void SetOwner(PlayerBase* value) override { currentOwner = value; }
    int64_t experience() const override { return _experience; }
    void SetExperience(int64_t value) override;
    void SetLevel(int32_t value) override;
    void SetHealth(int32_t value) override;
};
