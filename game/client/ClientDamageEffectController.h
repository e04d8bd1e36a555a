#pragma once

#include <deque>
#include <string>

#include "engine/render/Color.h"
#include "game/actors/DamageType.h"
#include "game/client/services/DamageEffectController.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

// The client's damage numbers of one actor: reported hits wait in a queue,
// one is shown per frame as world-space numbers (split hits one delay step
// apart) with the skill's hit animation.
class ClientDamageEffectController : public DamageEffectController {
public:
    static constexpr float DAMAGE_EFFECT_DELAY_TIME = 0.0f;
    static constexpr float HIT_DIY_ADD_POSITION_X = 0.06f;
    static constexpr float HIT_DIV_ADD_POSITION_Y = 0.3f;
    static constexpr float ADD_DAMAGE_POSITION_X = 0.12f;
    static constexpr float ADD_DAMAGE_POSITION_Y = 0.4f;
    // Text pixels: one world unit high.
    static constexpr int FontSize = 100;

    struct DamageEffectInfo {
        int32_t HitDiv = 1;
        std::string SkillName;
        engine::Vector2 HitDirection;
        int32_t PysicalDmg = 0;
        int32_t MagicalDmg = 0;
        DamageType PysicalDamageType = DamageType::Normal;
        DamageType MagicalDamageType = DamageType::Normal;
        float HitDivBeforeDelay = 0.0f;
        float HitDivDelay = 0.0f;
        bool ShowHitDivEffect = false;
        const engine::Template* HitSkillAnimation = nullptr;
        float HitSkillAnimatPlayTime = 0.0f;
        bool isLocalPlayer = false;
    };

    static engine::render::Color ColorOf(DamageType type, bool isPysicalDamage);

    void Initialize(Entity& owner) override;
    void AddDamageEffectInfo(uint32_t netId, int32_t hitDiv, const std::string& skillName, int32_t pysicalDmg,
                             int32_t magicalDmg, DamageType pysicalDamageType, DamageType magicalDamageType,
                             engine::Vector2 HitDir, int32_t addFixedDamage) override;
    void OnUpdate() override;
    // One plain number at a world position; an amount of 0 shows nothing.
    void ShowTHDDamagePopup(engine::Vector3 position, bool damageHeal, int32_t amount,
                            engine::render::Color damageHealColor, engine::render::Color noDamageHealColor) override;

    const std::deque<DamageEffectInfo>& Queue() const { return _damageEffectInfos; }
    // Spawns a hit animation on an actor's effect mount for its play time.
    static void ShowHitEffect(Entity* casterEntity, engine::Vector2 HitDirection, const engine::Template* animation,
                              float playTime);

private:
    void ShowDamagePopup(int32_t amount, DamageType damageType, bool isPysicalDamage, engine::Vector2 addPosition,
                         float delay);
    void SpawnNumber(engine::Vector3 position, int32_t amount, engine::render::Color color, float delay);

    std::deque<DamageEffectInfo> _damageEffectInfos;
    Entity* _casterEntity = nullptr;
    float _checkDelayTime = 0.0f;
};
