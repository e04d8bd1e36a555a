#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Color.h"

class Entity;
enum class DamageType : uint8_t;

// Client queue of received hits shown as floating numbers.
class DamageEffectController : public engine::Component {
public:
    virtual void Initialize(Entity& owner) = 0;
    virtual void AddDamageEffectInfo(uint32_t netId, int32_t hitDiv, const std::string& skillName, int32_t pysicalDmg,
                                     int32_t magicalDmg, DamageType pysicalDamageType, DamageType magicalDamageType,
                                     engine::Vector2 HitDir, int32_t addFixedDamage) = 0;
    virtual void OnUpdate() = 0;
    // One plain number at a world position; an amount of 0 shows nothing.
    virtual void ShowTHDDamagePopup(engine::Vector3 position, bool damageHeal, int32_t amount,
                                    engine::render::Color damageHealColor, engine::render::Color noDamageHealColor) = 0;
};
