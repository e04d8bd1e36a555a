#pragma once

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

// A thin actor over Entity (or one of its subclasses) for tests: it supplies
// what the actors still only declare, records those calls, and keeps every
// real entity behaviour. Its state machine knows the five shared states,
// each of which stays where it is.
template <class Base>
class TestEntityOf : public Base {
public:
    struct SpawnClientBuffCall {
        std::string buffName;
        engine::net::NetworkIdentity* spawnTarget;
    };

    // Skill-level bonus of the caster (the player's own rule is not built yet).
    int32_t skillLevelBonus = 0;
    // A target held without the network, for objects that are not spawned.
    Entity* currentTarget = nullptr;
    // The targets current while AddOrRefreshBuff ran, one per call.
    std::vector<Entity*> buffTargets;
    std::vector<SpawnClientBuffCall> spawnClientBuffCalls;
    int updateServerCalls = 0;
    int updateClientCalls = 0;
    int cleanupBuffsCalls = 0;
    int recoverCalls = 0;
    int deaths = 0;

    // On a new object of the scene, with a network identity.
    template <class T = TestEntityOf>
    static T& CreateIn(engine::Scene& scene, std::string name) {
        engine::GameObject& object = scene.CreateObject(std::move(name));
        object.AddComponent<engine::net::NetworkIdentity>();
        return object.AddComponent<T>();
    }

    // The authored base maximum, as the test templates write it.
    template <class T>
    static void DeclareMaxHealth(engine::FieldTable& fields) {
        fields.Custom<T>(
            "maxHealth", [](T& self, const nlohmann::json& j) { self._healthMax.baseValue = j.get<int32_t>(); },
            [](const T& self) { return nlohmann::json(self._healthMax.baseValue); });
    }

    Entity* target() const override { return currentTarget ? currentTarget : Base::target(); }
    void SetTarget(EntityBase* value) override {
        currentTarget = dynamic_cast<Entity*>(value);
        Base::SetTarget(value);
    }
    int32_t addSkillLevel() const override { return skillLevelBonus; }

    void Recover() override { ++recoverCalls; }
    void CleanupBuffs() override { ++cleanupBuffsCalls; }
    void OnDeath() override { ++deaths; }
    void DealDamageAt(Entity&, const std::string&, int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void AddHpMpAt(Entity&, const std::string&, int32_t, int32_t, int32_t) override {}
    bool CanAttack(Entity*) override { return false; }
    void OnAggro(Entity*) override {}
    int32_t GetSkillIndexByName(const std::string& skillName) const override {
        for (size_t i = 0; i < this->skills.Count(); ++i)
            if (this->skills[i].name() == skillName) return static_cast<int32_t>(i);
        return -1;
    }
    int32_t GetBuffIndexByName(const std::string& buffName) const override {
        for (size_t i = 0; i < this->buffs.Count(); ++i)
            if (this->buffs[i].name() == buffName) return static_cast<int32_t>(i);
        return -1;
    }
    bool CastCheckSelf(const Skill&, bool) override { return false; }
    bool CastCheckTarget(const Skill&) override { return false; }
    bool CastCheckDistance(const Skill&, engine::Vector2&) override { return false; }
    void StartCastSkill(const Skill&) override {}
    void FinishCastSkill(const Skill&) override {}
    void AddOrRefreshBuff(const Buff& buff) override {
        buffTargets.push_back(target());
        int32_t index = GetBuffIndexByName(buff.name());
        if (index == -1)
            this->buffs.Add(buff);
        else
            this->buffs.Set(static_cast<size_t>(index), buff);
    }
    void TargetSpawnClientBuff(const std::string& buffName, engine::net::NetworkIdentity* spawnTarget) override {
        spawnClientBuffCalls.push_back({buffName, spawnTarget});
    }

protected:
    std::string UpdateServer() override {
        ++updateServerCalls;
        return this->DispatchState(*this, {{"IDLE", &TestEntityOf::Stay},
                                           {"MOVING", &TestEntityOf::Stay},
                                           {"CASTING", &TestEntityOf::Stay},
                                           {"STUNNED", &TestEntityOf::Stay},
                                           {"DEAD", &TestEntityOf::Stay}});
    }
    void UpdateClient() override { ++updateClientCalls; }

private:
    std::string Stay() { return this->state(); }
};

// An entity that is no player (a monster, an NPC); templates name it "TestMonster".
class TestEntity : public TestEntityOf<Entity> {
public:
    static TestEntity& Create(engine::Scene& scene, std::string name = "Monster") {
        return CreateIn<TestEntity>(scene, std::move(name));
    }
    static void DeclareFields(engine::FieldTable& fields) {
        Entity::DeclareFields(fields);
        DeclareMaxHealth<TestEntity>(fields);
    }
};
