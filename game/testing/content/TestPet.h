#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "game/actors/Pet.h"
#include "game/content/ItemSlot.h"
#include "game/testing/content/TestEntity.h"

// A pet for tests: the real pet, state machine included, with the test
// entity's journal and hand-set stats; templates name it "TestPet" with its
// authored "maxHealth" and "level".
class TestPet : public TestEntityOf<Pet> {
public:
    // The setters in the order they were called.
    std::vector<std::string> setterCalls;
    // How often the pet's state was written into its item.
    int itemWrites = 0;

    static TestPet& Create(engine::Scene& scene, std::string name = "Pet") {
        return CreateIn<TestPet>(scene, std::move(name));
    }
    static void DeclareFields(engine::FieldTable& fields);

    void SetExperience(int64_t value) override;
    void SetLevel(int32_t value) override;
    void SetHealth(int32_t value) override;
    ItemSlot SyncStateToItemSlot(ItemSlot slot) override {
        ++itemWrites;
        return Pet::SyncStateToItemSlot(slot);
    }
    // The class levels' fields of the synchronised state, without the lists.
    bool WriteFields(engine::net::NetworkWriter& writer, bool initialState) {
        return OnSerialize(writer, initialState);
    }
    void ReadFields(engine::net::NetworkReader& reader, bool initialState) { OnDeserialize(reader, initialState); }
    std::string UpdateServer() override {
        ++updateServerCalls;
        return Pet::UpdateServer();
    }

protected:
    void UpdateClient() override { Pet::UpdateClient(); }
};
