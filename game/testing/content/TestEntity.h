#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Entity.h"
#include "game/content/Buff.h"
#include "game/content/TextFormat.h"

// A thin actor over Entity (or one of its subclasses) for tests: it supplies
// what the actors still only declare, keeps every real entity behaviour,
// counts and journals the combat and cast calls (then runs or sends them),
// and lets a test set a few derived stats by hand. Its state machine knows
// the five shared states, each of which stays where it is.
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
    // Per OnAggro call: the health, the attacker and the recorded aggressor name then.
    std::vector<int32_t> aggroHealth;
    std::vector<Entity*> aggroFrom;
    std::vector<std::string> aggroLastAggressorNames;
    // Stats set by hand; unset ones follow the real rule.
    std::optional<float> castSpeedValue, coolDownResetValue, doubleCastingValue, healthDrainValue, manaDrainValue,
        addSkillTimeValue;
    std::optional<int32_t> coolDownBonusValue;
    // The journalled calls in order: (call, text).
    std::vector<std::pair<std::string, std::string>> sent;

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
    float castSpeed() const override { return castSpeedValue.value_or(Base::castSpeed()); }
    float coolDownReset() const override { return coolDownResetValue.value_or(Base::coolDownReset()); }
    float doubleCasting() const override { return doubleCastingValue.value_or(Base::doubleCasting()); }
    float healthDrainBonus() const override { return healthDrainValue.value_or(Base::healthDrainBonus()); }
    float manaDrainBonus() const override { return manaDrainValue.value_or(Base::manaDrainBonus()); }
    float addSkillTime() const override { return addSkillTimeValue.value_or(Base::addSkillTime()); }
    int32_t coolDownBonus() const override { return coolDownBonusValue.value_or(Base::coolDownBonus()); }

    // The real rules, counted.
    void Recover() override {
        ++recoverCalls;
        Base::Recover();
    }
    void CleanupBuffs() override {
        ++cleanupBuffsCalls;
        Base::CleanupBuffs();
    }
    void OnDeath() override {
        ++deaths;
        Base::OnDeath();
    }
    void OnAggro(Entity* entity) override {
        aggroHealth.push_back(this->health());
        aggroFrom.push_back(entity);
        aggroLastAggressorNames.push_back(this->lastAggressorName().value_or(""));
        Base::OnAggro(entity);
    }
    bool AddOrRefreshBuff(const Buff& buff) override {
        buffTargets.push_back(target());
        return Base::AddOrRefreshBuff(buff);
    }

    // The combat and cast calls, journalled and then run or sent.
    void DealDamageAt(Entity& victim, const std::string& skillName, int32_t physical, int32_t magical, int32_t fixed,
                      int32_t hitDiv, float stunChance, float stunTime) override {
        Journal("DealDamageAt", &victim.Identity(),
                skillName + " " + std::to_string(physical) + " " + std::to_string(magical) + " " +
                    std::to_string(fixed) + " " + std::to_string(hitDiv));
        Base::DealDamageAt(victim, skillName, physical, magical, fixed, hitDiv, stunChance, stunTime);
    }
    void AddHpMpAt(Entity& healed, const std::string& skillName, int32_t addHp, int32_t addMp,
                   int32_t hitDiv) override {
        Journal("AddHpMpAt", &healed.Identity(),
                skillName + " " + std::to_string(addHp) + " " + std::to_string(addMp) + " " + std::to_string(hitDiv));
        Base::AddHpMpAt(healed, skillName, addHp, addMp, hitDiv);
    }
    void TargetOnDamageReceived(engine::net::NetworkIdentity* about, const std::string& skillName, int32_t physical,
                                int32_t magical, DamageType physicalType, DamageType magicalType, int32_t fixed,
                                int32_t hitDiv) override {
        Journal("TargetOnDamageReceived", about,
                skillName + " " + std::to_string(physical) + " " + std::to_string(magical) + " " +
                    std::to_string(static_cast<int>(physicalType)) + " " +
                    std::to_string(static_cast<int>(magicalType)) + " " + std::to_string(fixed) + " " +
                    std::to_string(hitDiv));
        Base::TargetOnDamageReceived(about, skillName, physical, magical, physicalType, magicalType, fixed, hitDiv);
    }
    void TargetOnAddHpMpReceived(engine::net::NetworkIdentity* about, const std::string& skillName, int32_t addHP,
                                 int32_t addMP, int32_t hitDiv) override {
        Journal("TargetOnAddHpMpReceived", about,
                skillName + " " + std::to_string(addHP) + " " + std::to_string(addMP) + " " + std::to_string(hitDiv));
        Base::TargetOnAddHpMpReceived(about, skillName, addHP, addMP, hitDiv);
    }
    void RpcSkillWarp(engine::net::NetworkIdentity* about, engine::Vector2 to) override {
        Journal("RpcSkillWarp", about, Point(to));
        Base::RpcSkillWarp(about, to);
    }
    void RpcSkillCastStarted(int32_t index) override {
        Journal("RpcSkillCastStarted", nullptr, std::to_string(index));
        Base::RpcSkillCastStarted(index);
    }
    void RpcSkillCastFinished(const Skill& skill) override {
        Journal("RpcSkillCastFinished", nullptr, skill.name());
        Base::RpcSkillCastFinished(skill);
    }
    void RpcCastingSkillAnimation(engine::net::NetworkIdentity* about, const std::string& skillName, int32_t level,
                                  engine::Vector2 at) override {
        Journal("RpcCastingSkillAnimation", about, skillName + " " + std::to_string(level) + " " + Point(at));
        Base::RpcCastingSkillAnimation(about, skillName, level, at);
    }
    void RpcSpawnEffect(const std::string& skillName, bool follow, engine::net::NetworkIdentity* about,
                        engine::Vector2 at) override {
        Journal("RpcSpawnEffect", about, skillName + " " + (follow ? "follow" : "stay") + " " + Point(at));
        Base::RpcSpawnEffect(skillName, follow, about, at);
    }
    void RpcSpawnNonTargetEffect(const std::string& skillName, bool follow, engine::Vector2 at) override {
        Journal("RpcSpawnNonTargetEffect", nullptr, skillName + " " + (follow ? "follow" : "stay") + " " + Point(at));
        Base::RpcSpawnNonTargetEffect(skillName, follow, at);
    }
    void TargetSpawnEffect(const std::string& skillName, bool follow, engine::net::NetworkIdentity* about,
                           engine::Vector2 at) override {
        Journal("TargetSpawnEffect", about, skillName + " " + (follow ? "follow" : "stay") + " " + Point(at));
        Base::TargetSpawnEffect(skillName, follow, about, at);
    }
    // The calls of one name, each as "<object named> <arguments>".
    std::vector<std::string> SentOf(const std::string& call) const {
        std::vector<std::string> found;
        for (const auto& [name, text] : sent)
            if (name == call) found.push_back(text);
        return found;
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
    void Journal(const std::string& call, engine::net::NetworkIdentity* about, const std::string& text) {
        sent.emplace_back(call, (about ? about->GetGameObject().Name() : std::string("-")) + " " + text);
    }
    // To 1e-4, so that rounding left by angles reads as the point meant.
    static std::string Point(engine::Vector2 v) {
        auto near = [](float f) { return TextFormat::General(std::round(f * 1e4f) / 1e4f + 0.0f); };
        return "(" + near(v.x) + "," + near(v.y) + ")";
    }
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
