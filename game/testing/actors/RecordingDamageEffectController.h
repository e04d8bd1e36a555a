#pragma once

#include "game/actors/DamageType.h"
#include "game/client/services/DamageEffectController.h"

// Counts what the owner asks of its damage numbers.
class RecordingDamageEffectController : public DamageEffectController {
public:
    Entity* owner = nullptr;
    int hits = 0;
    int updates = 0;

    void Initialize(Entity& entity) override { owner = &entity; }
    void AddDamageEffectInfo(uint32_t, int32_t, const std::string&, int32_t, int32_t, DamageType, DamageType,
                             engine::Vector2, int32_t) override {
        ++hits;
    }
    void OnUpdate() override { ++updates; }
};
