/*
 * Plays one monster fight on two networked clients and checks both what their scenes hold and the
 * pixels they draw. Client 0 (A) has the hero that is hit; client 1 (B) only watches, so effects
 * are checked for who may see them as well as for their look. The test acts mostly on hero, other
 * and howler, while Copy finds what a client holds for the same net id; changes cross the network,
 * so waits with Until come before reading a copy. A per-frame hook records short-lived effects,
 * which may be gone when a wait returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientDamageEffectController.h"
#include "game/client/ClientHealthBar.h"
#include "game/client/ClientOneTimeTargetSkillEffect.h"
#include "game/client/ClientSkillCastArea.h"
#include "game/client/ClientSkillEffectAnimation.h"
#include "game/client/DamagePopup.h"
#include "game/client/MonsterAnimationController.h"
#include "game/content/ContentAsset.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"

namespace {

using engine::Vector2;
using engine::render::PixelBox;
using engine::render::Rgba8;

Vector2 At(const engine::Component& c) { return c.GetTransform().Position().XY(); }

// Both clients draw their scenes offscreen from the shipped sheets, each
// through a camera on the hero at 16 pixels a unit.
class ClientNetScene : public ActorContentTest {
protected:
    // The windows are declared before the graphics and so are built first, as each Graphics takes
    // its window.
    ClientNetScene()
        : windows{engine::render::Window(engine::testing::OffscreenWindow()),
                  engine::render::Window(engine::testing::OffscreenWindow())},
          graphics{engine::render::Graphics(windows[0], Root()), engine::render::Graphics(windows[1], Root())} {}
    // Sprites are named from the asset root, as the program draws them.
    static std::string Root() { return engine::testing::SourceTree::Path("assets").string(); }

    void SetUp() override {
        ActorContentTest::SetUp();
        RegisterClientComponents(engine::ComponentRegistry::Global());
        w = std::make_unique<NetWorld>();
        clients[0] = &w->a;
        clients[1] = &w->b;
        for (int i = 0; i < 2; ++i) engine::render::RenderWorld::Attach(w->SceneOf(*clients[i]), graphics[i], false);
        hero = &w->Join(w->a, "Hero");
        other = &w->Join(w->b, "Other");
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& object = w->SceneOf(*clients[i]).CreateObject("Main Camera");
            object.SetTag("MainCamera");
            // The camera is placed once and does not follow the hero, so the mapping from world to
            // pixels stays fixed through the test.
            object.GetTransform().SetPosition({At(*hero).x, At(*hero).y, -10.0f});
            cameras[i] = &object.AddComponent<engine::render::Camera>();
            cameras[i]->orthographicSize = engine::render::CameraView::OrthographicSizeFor(16, 1);
            cameras[i]->backgroundColor = engine::render::Color::Black();
        }
    }
    void TearDown() override {
        // The scenes go before the content is torn down and while the graphics they were attached
        // to still exist.
        w.reset();
        ActorContentTest::TearDown();
    }
    template <class T>
    T* Copy(int client, uint32_t netId) const {
        return w->Copy<T>(*clients[client], netId);
    }
    engine::Scene& Scene(int client) { return w->SceneOf(*clients[client]); }
    // Window pixels, from the top left.
    engine::Vector2 Pixel(int client, engine::Vector3 world) const {
        engine::Vector3 screen = cameras[client]->WorldToScreenPoint(world);
        // Screen y counts up from the bottom, so it is turned over: 700 becomes 20.
        return {screen.x, 720.0f - screen.y};
    }

    engine::render::Window windows[2];
    engine::render::Graphics graphics[2];
    std::unique_ptr<NetWorld> w;
    engine::net::NetworkClient* clients[2] = {};
    engine::render::Camera* cameras[2] = {};
    TestPlayer* hero = nullptr;
    TestPlayer* other = nullptr;
};

TEST_F(ClientNetScene, AMonstersAreaCastShowsOnBothClientsItsHitOnTheHitPlayersAndItsBarHidesThreeSecondsAfterAHit) {
    // Recovery is off for both fighters, so health moves only with the hits.
    hero->healthRecovery = false;
    const Vector2 lair = At(*hero) + Vector2{2.0f, 0.0f};
    // B's player watches from beyond auto-targeting's reach, within the monster's interest cells.
    const Vector2 lookout = lair + Vector2{0.0f, 11.0f};
    // The order goes to B's own copy, and the wait watches the object outside it, so the walk has
    // to cross the network.
    Copy<TestPlayer>(1, other->NetId())->agent->SetDestination(lookout);
    ASSERT_TRUE(w->Until([&] { return Vector2::Distance(At(*other), lookout) < 0.5f; }));
    TestMonster& howler = w->SpawnMonster("Howler", lair, NetWorld::shownMonsterTemplate);
    // Zero move probability and zero speed pin the monster to the lair, 2 units or 32 pixels right
    // of the hero. Pacifistic holds its attack back until the test wants the cast.
    howler.moveProbability = 0.0f;
    howler.aggroBehaviour = Entity::AggroBehaviour::Pacifistic;
    howler._pysicalDamage = {1, 0};
    howler.healthRecovery = false;
    howler._speed = {0.0f, 0.0f};
    howler.SetHealth(200);
    Skill howl(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Presentation/Howl"));
    howl.level = 1;
    howler.skills.Add(howl);
    // The skill is added after the spawn, so having a copy is not enough: the later steps need the
    // skill to have arrived too.
    ASSERT_TRUE(w->Until([&] {
        for (int i = 0; i < 2; ++i)
            if (!Copy<TestMonster>(i, howler.NetId()) || !Copy<TestPlayer>(i, hero->NetId()) ||
                Copy<TestMonster>(i, howler.NetId())->skills.Count() != 1)
                return false;
        return true;
    }));
    // Both clients' copies of the hero show numbers; A's has a mount for the hit animation.
    for (int i = 0; i < 2; ++i) {
        TestPlayer& seen = *Copy<TestPlayer>(i, hero->NetId());
        auto& numbers = seen.GetGameObject().AddComponent<ClientDamageEffectController>();
        numbers.Initialize(seen);
        seen.damageEffectController = &numbers;
        // Both copies get a mount, half a unit up, so a flash missing on B cannot come from a
        // missing mount.
        engine::GameObject& mount = Scene(i).CreateObject("Mount", &seen.GetGameObject());
        mount.GetTransform().SetLocalPosition({0, 0.5f, 0});
        seen._effectMount = &mount;
    }
    TestMonster& mine = *Copy<TestMonster>(0, howler.NetId());
    const auto shown = [](TestMonster& m) {
        return m.nameOverlay.Get()->GetGameObject().ActiveSelf() && m.MonsterHPBar.Get()->GetGameObject().ActiveSelf();
    };

    // What each client's copy of the monster plays, and what each scene showed, frame by frame.
    std::vector<int> played[2];
    bool sawNumber[2] = {}, sawFlash[2] = {}, sawBurst[2] = {};
    std::map<const DamagePopup*, std::string> numbersA;
    w->beforeSend = [&] {
        for (int i = 0; i < 2; ++i) {
            TestMonster* copy = Copy<TestMonster>(i, howler.NetId());
            auto* body = copy ? dynamic_cast<MonsterAnimationController*>(copy->animationController) : nullptr;
            // Only changes are stored: frames reading 3, 3, 3, 1, 1 leave 3, 1, which lets one
            // entry stand for one whole playing.
            if (body && (played[i].empty() || played[i].back() != body->CurrentAnimation()))
                played[i].push_back(body->CurrentAnimation());
            for (DamagePopup* number : Scene(i).FindObjectsOfType<DamagePopup>()) {
                sawNumber[i] = true;
                // Keyed by popup, a number seen over many frames counts once. The pointer serves
                // only as a key and is not followed later, when the popup may be gone.
                if (i == 0) numbersA[number] = number->Label()->text;
            }
            sawFlash[i] = sawFlash[i] || Scene(i).Find("Flash") != nullptr;
            sawBurst[i] = sawBurst[i] || Scene(i).FindObjectOfType<ClientOneTimeTargetSkillEffect>() != nullptr;
        }
    };

    // A selects the monster and hits it: A's client shows its name and bar.
    hero->SetTarget(&howler);
    ASSERT_TRUE(w->Until([&] { return shown(mine); }));
    hero->DealDamageAt(howler, "", 40, 0, 0, 1, 0.0f, 0.0f);
    ASSERT_TRUE(w->Until([&] { return mine.MonsterHPBar.Get() && mine.health() < 200 && mine._lastAttackTime > 0; }));
    EXPECT_FALSE(shown(*Copy<TestMonster>(1, howler.NetId())));

    // The monster casts at A: the indicator on both clients for the cast.
    howler.aggroBehaviour = Entity::AggroBehaviour::SuperAggressive;
    howler.OnAggro(hero);
    ASSERT_TRUE(w->Until([&] {
        return Copy<TestMonster>(0, howler.NetId())->_skillCastArea.Get() &&
               Copy<TestMonster>(1, howler.NetId())->_skillCastArea.Get();
    }));
    // A dim red on the black background, with green and blue equal. The limits, red under 80 here
    // and over 200 for the bar, keep the two searches from catching each other.
    const auto faintRed = [](Rgba8 p) { return p.r > 15 && p.r < 80 && p.r > p.g + 10 && p.g == p.b; };
    const auto red = [](Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    for (int i = 0; i < 2; ++i) {
        engine::render::FrameCapture frame(graphics[i].GetRenderer());
        // Three units square (the cast range) around the indicator's place.
        SkillCastArea* area = Copy<TestMonster>(i, howler.NetId())->_skillCastArea.Get();
        engine::Vector2 centre = Pixel(i, area->GetTransform().Position());
        std::optional<PixelBox> box = frame.Find(faintRed);
        ASSERT_TRUE(box) << i;
        EXPECT_NEAR(box->x + box->w / 2.0f, centre.x, 1.5f) << i;
        EXPECT_NEAR(box->y + box->h / 2.0f, centre.y, 1.5f) << i;
        // 3 units at 16 pixels each make 48.
        EXPECT_NEAR(box->w, 48, 1) << i;
        EXPECT_NEAR(box->h, 48, 1) << i;
        // Only A's client shows the bar: from the bar's left end, the health's fraction of a unit.
        std::optional<PixelBox> bar = frame.Find(red);
        if (i == 1) {
            EXPECT_FALSE(bar);
            continue;
        }
        ASSERT_TRUE(bar);
        engine::Vector2 left = Pixel(0, mine.MonsterHPBar.Get()->GetTransform().Position());
        EXPECT_NEAR(bar->x, left.x, 1.0f);
        // A full bar is one unit, 16 pixels; half health would be 8. Health is read from the same
        // copy that is drawn, so the exact damage of the earlier hit does not matter.
        EXPECT_NEAR(bar->w, 16.0f * mine.health() / mine.healthMax(), 1.0f);
        EXPECT_EQ(bar->h, 4);
    }

    // The cast ends: the indicators go, A's client shows the hit and A's numbers.
    bool castEnded = w->Until([&] {
        for (int i = 0; i < 2; ++i) {
            TestMonster* copy = Copy<TestMonster>(i, howler.NetId());
            if (!copy || copy->_skillCastArea.Get()) return false;
        }
        return sawNumber[0];
    });
    ASSERT_TRUE(castEnded);
    {
        // The area hit's number, white, rising from (+0.06, 0) off A's position.
        DamagePopup* seven = nullptr;
        for (DamagePopup* number : Scene(0).FindObjectsOfType<DamagePopup>())
            if (number->Label()->text == "7") seven = number;
        ASSERT_NE(seven, nullptr);
        engine::Vector3 from = Copy<TestPlayer>(0, hero->NetId())->GetTransform().Position();
        engine::Vector3 rose = seven->GetTransform().Position();
        EXPECT_NEAR(rose.x, from.x + 0.06f, 1e-4f);
        EXPECT_GE(rose.y, from.y);
        engine::render::FrameCapture frame(graphics[0].GetRenderer());
        const auto white = [](Rgba8 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
        engine::Vector2 at = Pixel(0, rose);
        // The search is limited to 48 by 24 pixels around the popup, which keeps white pixels
        // elsewhere out of the box.
        std::optional<PixelBox> number =
            frame.Find(white, PixelBox{static_cast<int>(at.x) - 24, static_cast<int>(at.y) - 12, 48, 24});
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->x + number->w / 2.0f, at.x, 3.0f);
        EXPECT_NEAR(number->y + number->h / 2.0f, at.y, 4.0f);
    }
    // Both clients must have left animations 1 and 3, or the counts below could miss a late
    // ATTACK.
    bool ended = w->Until([&] {
        for (int i = 0; i < 2; ++i)
            if (played[i].empty() || played[i].back() == 1 || played[i].back() == 3) return false;
        return true;
    });
    ASSERT_TRUE(ended);
    for (int i = 0; i < 2; ++i) {
        // MAGIC through the cast, then ATTACK once.
        auto magic = std::find(played[i].begin(), played[i].end(), 3);
        ASSERT_NE(magic, played[i].end()) << i;
        // One entry is one playing, since repeats were not stored; ATTACK must come after MAGIC
        // and not before it.
        EXPECT_EQ(std::count(magic, played[i].end(), 1), 1) << i;
        EXPECT_EQ(std::count(played[i].begin(), magic, 1), 0) << i;
        EXPECT_TRUE(sawBurst[i]) << i;
    }
    // A's numbers: the area hit and its fixed part.
    std::multiset<std::string> texts;
    for (const auto& [number, text] : numbersA) texts.insert(text);
    // A multiset shows a doubled popup as an extra entry. The 40 dealt to the monster adds none,
    // as these numbers belong to hits on the hero.
    EXPECT_EQ(texts, (std::multiset<std::string>{"1", "7"}));
    EXPECT_TRUE(sawFlash[0]);
    EXPECT_FALSE(sawFlash[1]);
    EXPECT_FALSE(sawNumber[1]);

    // A hits once more and lets go of the monster, which from now on shares A's
    // realm so that auto-targeting does not take it again: the name and bar stay
    // until 3 s after that hit.
    const double before = mine._lastAttackTime;
    hero->DealDamageAt(howler, "", 10, 0, 0, 1, 0.0f, 0.0f);
    // The earlier hit already set a time, so only a larger value proves that this one arrived.
    ASSERT_TRUE(w->Until([&] { return mine._lastAttackTime > before; }));
    const double hit = mine._lastAttackTime;
    struct Named : ContentAsset {
        void Load(const nlohmann::json&) override {}
    } realm;
    realm.name = "Kingdom";
    TestPlayer& me = *Copy<TestPlayer>(0, hero->NetId());
    // Set before the target is dropped, so no frame runs in between with the monster still open to
    // auto-targeting.
    me.Realm = mine.Realm = &realm;
    hero->SetTarget(nullptr);
    ASSERT_TRUE(w->Until([&] { return !me.target(); }));
    const auto local = [&] { return Scene(0).GetTime().GetClock().LocalSeconds(); };
    // Leaves room for the loop below: had the wait used up the 3 seconds, it would check nothing.
    ASSERT_LT(local() - hit, 2.5);
    // Stopping at 2.9 keeps a late frame from crossing the 3-second limit inside the loop.
    while (local() - hit < 2.9) {
        ASSERT_TRUE(shown(mine)) << local() - hit;
        w->Frame();
    }
    ASSERT_TRUE(w->Until([&] { return !shown(mine); }));
    EXPECT_NEAR(local() - hit, 3.0, 0.15);
}

}  // namespace
