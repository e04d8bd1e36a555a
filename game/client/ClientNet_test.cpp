/*
 * Checks in a two-client world that an area cast shows an indicator on both clients, while the hit
 * effect stays with the hit player's client, which also shows the damage number. The test changes
 * state and makes calls on the original objects, then waits with Until for the clients' copies to
 * follow. The cast is played by hand: CASTING, the animation call, then back to IDLE.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextLabel.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientDamageEffectController.h"
#include "game/client/ClientOneTimeTargetSkillEffect.h"
#include "game/client/ClientSkillCastArea.h"
#include "game/client/DamagePopup.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"

namespace {

// Both clients over loopback; the content root holds the client templates.
class ClientNet : public ActorContentTest {
public:
    void SetUp() override {
        ActorContentTest::SetUp();
        RegisterClientComponents(engine::ComponentRegistry::Global());
    }
};

TEST_F(ClientNet, AnAreaCastShowsItsIndicatorOnBothClientsUntilItEndsAndTheHitShowsOnTheHitPlayersClient) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    w.Join(w.b, "Other");
    TestEntity& caster = w.SpawnActor("Caster", hero.GetTransform().Position().XY() + engine::Vector2{2, 0});
    // Looked up anew on each call, as either copy may still be missing; later uses dereference
    // them, so the wait below comes first.
    const auto copies = [&]() -> std::pair<TestEntity*, TestEntity*> {
        return {w.Copy<TestEntity>(w.a, caster.NetId()), w.Copy<TestEntity>(w.b, caster.NetId())};
    };
    ASSERT_TRUE(w.Until([&] { return copies().first && copies().second; }));
    caster.SetTarget(&hero);
    caster.stateChange("CASTING");
    ASSERT_TRUE(w.Until([&] { return copies().first->state() == "CASTING" && copies().second->state() == "CASTING"; }));
    // Sent only once both copies are CASTING, since leaving that state is what removes the
    // indicator below.
    caster.RpcCastingSkillAnimation(&caster.Identity(), "Tremor", 1, {0, 0});
    const auto indicators = [&] {
        auto [a, b] = copies();
        return std::pair{a->_skillCastArea.Get(), b->_skillCastArea.Get()};
    };
    ASSERT_TRUE(w.Until([&] { return indicators().first && indicators().second; }));
    // The type check shows that the client's own class was created, not just some cast area.
    EXPECT_NE(dynamic_cast<ClientSkillCastArea*>(indicators().first), nullptr);
    caster.stateChange("IDLE");
    ASSERT_TRUE(w.Until([&] { return !indicators().first && !indicators().second; }));

    // The hit player's client shows the hit effect and the numbers.
    TestPlayer* me = w.Copy<TestPlayer>(w.a, hero.NetId());
    auto& numbers = me->GetGameObject().AddComponent<ClientDamageEffectController>();
    numbers.Initialize(*me);
    me->damageEffectController = &numbers;
    hero.TargetSpawnEffect("Tremor", false, &hero.Identity(), {0, 0});
    // The 30 dealt here is the text expected on the popup.
    hero.TargetOnDamageReceived(&hero.Identity(), "Tremor", 30, 0, DamageType::Normal, DamageType::Normal, 0, 1);
    engine::Scene& a = w.SceneOf(w.a);
    ASSERT_TRUE(w.Until(
        [&] { return a.FindObjectOfType<ClientOneTimeTargetSkillEffect>() && a.FindObjectOfType<DamagePopup>(); }));
    EXPECT_EQ(a.FindObjectOfType<DamagePopup>()->Label()->text, "30");
    // The hit was addressed to the hero's identity, so B's scene shows no effect.
    EXPECT_EQ(w.SceneOf(w.b).FindObjectOfType<ClientOneTimeTargetSkillEffect>(), nullptr);
}

}  // namespace
