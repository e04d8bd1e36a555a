/*
 * Replaces the drawing of damage numbers with counts and copies a test can read; the overrides
 * never call the base class. Hits and plain numbers are recorded apart, so adding to one leaves
 * the other unchanged.
 */
#pragma once

#include <vector>

#include "game/actors/DamageType.h"
#include "game/client/services/DamageEffectController.h"

// Counts what the owner asks of its damage numbers.
class RecordingDamageEffectController : public DamageEffectController {
public:
    // Null until Initialize runs, and not owned here.
    Entity* owner = nullptr;
    int hits = 0;
    int updates = 0;
    struct PlainNumber {
        engine::Vector3 position;
        bool damageHeal;
        int32_t amount;
        engine::render::Color color;
    };
    std::vector<PlainNumber> plainNumbers;

    void Initialize(Entity& entity) override { owner = &entity; }
    void AddDamageEffectInfo(uint32_t, int32_t, const std::string&, int32_t, int32_t, DamageType, DamageType,
                             engine::Vector2, int32_t) override {
        ++hits;
    }
    void OnUpdate() override { ++updates; }
    void ShowTHDDamagePopup(engine::Vector3 position, bool damageHeal, int32_t amount, engine::render::Color healColor,
                            engine::render::Color otherColor) override {
        // Keeps just the colour that applies: healColor when damageHeal is true, otherwise
        // otherColor.
        plainNumbers.push_back({position, damageHeal, amount, damageHeal ? healColor : otherColor});
    }
};
