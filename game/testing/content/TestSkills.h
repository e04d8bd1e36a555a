#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/content/BuffSkill.h"
#include "game/content/DamageSkill.h"
#include "game/content/HealSkill.h"

// Concrete stand-ins for the abstract skill kinds whose concrete types live
// elsewhere: every check passes, and a buff skill's Apply puts its buff on the
// caster's target (or the caster) at the level it is applied with. The types
// load from assets as "TestDamageSkill", "TestHealSkill" and "TestBuffSkill"
// once RegisterTestSkillTypes ran.

void RegisterTestSkillTypes();

// Remembers the levels and points its distance check and Apply were given.
class TestDamageSkill : public DamageSkill {
public:
    struct Call {
        int32_t skillLevel;
        int32_t points;  // tanker_Wis for the distance check, DPS_Dex for Apply
    };
    mutable std::vector<Call> distanceChecks;
    mutable std::vector<Call> applications;
    // When set, the distance check fails (the target is out of reach).
    mutable bool outOfReach = false;

    bool CheckTarget(EntityBase&) const override { return true; }
    bool CheckDistance(EntityBase&, int32_t skillLevel, engine::Vector2&, int32_t tanker_Wis) const override {
        distanceChecks.push_back({skillLevel, tanker_Wis});
        return !outOfReach;
    }
    void Apply(EntityBase&, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override {
        applications.push_back({skillLevel, advances[4]});
    }
};

class TestHealSkill : public HealSkill {
public:
    bool CheckTarget(EntityBase&) const override { return true; }
    bool CheckDistance(EntityBase&, int32_t, engine::Vector2&, int32_t) const override { return true; }
    void Apply(EntityBase&, int32_t, const std::array<int32_t, 9>&) const override {}
};

class TestBuffSkill : public BuffSkill {
public:
    bool CheckTarget(EntityBase&) const override { return true; }
    bool CheckDistance(EntityBase&, int32_t, engine::Vector2&, int32_t) const override { return true; }
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
};
