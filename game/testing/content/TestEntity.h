#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Entity.h"
#include "game/content/Buff.h"

// Plain fields behind the entity operations, for content tests; Base is
// Entity or one of its declared subclasses.
template <class Base>
class TestEntityOf : public Base {
public:
    struct SpawnClientBuffCall {
        std::string buffName;
        engine::net::NetworkIdentity* spawnTarget;
    };

    int32_t maxHealth = 100;
    int32_t maxMana = 100;
    int32_t skillLevelBonus = 0;
    std::string weaponCategory;
    Entity* currentTarget = nullptr;
    // The targets current while AddOrRefreshBuff ran, one per call.
    std::vector<Entity*> buffTargets;
    std::vector<SpawnClientBuffCall> spawnClientBuffCalls;

    // On a new object of the scene, with a network identity.
    template <class T = TestEntityOf>
    static T& CreateIn(engine::Scene& scene, std::string name) {
        engine::GameObject& object = scene.CreateObject(std::move(name));
        object.AddComponent<engine::net::NetworkIdentity>();
        return object.AddComponent<T>();
    }

    void SetHealth(int32_t value) override { this->_health = std::clamp(value, 0, maxHealth); }
    void SetMana(int32_t value) override { this->_mana = std::clamp(value, 0, maxMana); }
    void SetLevel(int32_t value) override { this->_level = value; }
    Entity* target() const override { return currentTarget; }
    void SetTarget(Entity* value) override { currentTarget = value; }
    int32_t healthMax() const override { return maxHealth; }
    int32_t manaMax() const override { return maxMana; }
    int32_t addSkillLevel() const override { return skillLevelBonus; }
    int32_t GetBuffIndexByName(const std::string& buffName) const override {
        for (size_t i = 0; i < this->buffs.Count(); ++i)
            if (this->buffs[i].name() == buffName) return static_cast<int32_t>(i);
        return -1;
    }
    std::string GetEquippedWeaponCategory() const override { return weaponCategory; }
    void AddOrRefreshBuff(const Buff& buff) override {
        buffTargets.push_back(currentTarget);
        int32_t index = GetBuffIndexByName(buff.name());
        if (index == -1)
            this->buffs.Add(buff);
        else
            this->buffs.Set(static_cast<size_t>(index), buff);
    }
    void TargetSpawnClientBuff(const std::string& buffName, engine::net::NetworkIdentity* spawnTarget) override {
        spawnClientBuffCalls.push_back({buffName, spawnTarget});
    }
};

// An entity that is no player (a monster, an NPC); templates name it "TestMonster".
class TestEntity : public TestEntityOf<Entity> {
public:
    static TestEntity& Create(engine::Scene& scene, std::string name = "Monster") {
        return CreateIn<TestEntity>(scene, std::move(name));
    }
    static void DeclareFields(engine::FieldTable& fields) {
        fields.Field("maxHealth", &TestEntity::maxHealth);
    }
};
