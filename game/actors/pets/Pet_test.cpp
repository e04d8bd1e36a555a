/*
 * Tests pets in a small combat world: where they stand, whom they attack, how they level, cast and
 * die, and what they leave in the owner's item. The fixture spawns an owner, then a pet bound to
 * it, and can add the item that names the pet. Many tests set protected state such as _health or
 * _state directly and then call one method or step the world, so that one rule is seen alone. Time
 * is moved by hand through time.now. Table tests spawn a fresh owner and pet per case into the
 * same world.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/TextLabel.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestNpc.h"
#include "game/testing/content/TestPet.h"

namespace {

// An owner facing right with a one-unit body, so the pet's place is one unit
// to its left; pets walk on the wall layout's open top (y above 14).
class Pets : public CombatWorld {
public:
    // The default spot (3, 17) puts the pet's place at (2, 17), and level 10 leaves a low-level
    // pet room to grow.
    TestPlayer& Owner(engine::Vector2 at = {3, 17}, int32_t level = 10) {
        TestPlayer& owner = Spawn<TestPlayer>("Owner", at);
        owner._level = level;
        return owner;
    }
    TestPet& PetOf(TestPlayer& owner, engine::Vector2 at, int32_t health = 300) {
        engine::nav::SceneNavigation& navigation = engine::nav::SceneNavigation::Of(world.scene);
        // A test may ask for several pets, but the navigation is built only for the first of them.
        if (!built) navigation.Build(engine::nav::testing::WallLayout());
        built = true;
        engine::GameObject& object = world.scene.CreateObject("Pet");
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        object.AddComponent<NavMeshAgent2D>();
        TestPet& pet = object.AddComponent<TestPet>();
        pet._healthMax = {health, 0};
        pet._health = health;
        pet._manaMax = {1000, 0};
        pet._mana = 1000;
        // The owner is set before the spawn, so the pet already has one when it appears on the
        // server.
        pet.SetOwner(&owner);
        server.Spawn(object);
        return pet;
    }
    // The pet's item in the owner's first slot, naming the pet as summoned.
    void Carry(TestPlayer& owner, const TestPet& pet, const char* item, int32_t amount = 1) {
        ItemSlot slot;
        slot.item = Item(*ContentLoader::LoadPath<ScriptableItem>(std::string("Designs/Datas/Items/") + item));
        // SyncToOwnerItem finds the slot by this id, so the pet must have been spawned before it
        // is carried.
        slot.item.summoned = pet.NetId();
        slot.amount = amount;
        owner.inventory.Add(slot);
    }
    // Adds the skill at level 1. On a caster with no skills yet it gets index 0, which the casting
    // test relies on.
    static void Learn(Entity& caster, const std::string& name) {
        Skill skill(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/" + name));
        skill.level = 1;
        caster.skills.Add(skill);
    }
    static engine::Vector2 At(const Entity& entity) { return entity.GetTransform().Position().XY(); }
    bool built = false;
};

TEST_F(Pets, ThePlaceIsOneBodyWidthBehindTheOwner) {
    TestPlayer& owner = Owner({10, 4});
    // The owner's right is (1, 0) and its width 1, so the place is 10 - 1 = 9 on x.
    EXPECT_EQ(owner.petDestination(), engine::Vector2(9, 4));
    owner.GetTransform().SetEulerAngles({0, 0, 180});
    // Turned by 180 degrees, right points to -x and the place moves to 10 + 1 = 11. The tolerance
    // covers the float rounding of the rotation.
    EXPECT_NEAR(owner.petDestination().x, 11.0f, 1e-5f);
    EXPECT_NEAR(owner.petDestination().y, 4.0f, 1e-5f);
}

// Checks three distances, all measured from the place at (2, 17): pet to place for warping and for
// walking back, and target to place for dropping the target. In the third case the target is 10
// from the pet but 11 from the place. The cases only bracket the limits; for targets the limit
// lies between 9 and 11.
TEST_F(Pets, FarFromItsPlaceItWarpsFartherWalksBackAndItDropsATargetFarFromThePlace) {
    struct Case {
        const char* name;
        engine::Vector2 pet;
        engine::Vector2 target;
        const char* next;
        bool keepsTarget;
        bool warped;
    };
    // The owner stands at (3, 17): the place is (2, 17).
    const Case cases[] = {
        {"16 from the place: warps there", {18, 17}, {19, 17}, "IDLE", true, true},
        {"6 from the place: walks back, target dropped", {8, 17}, {9, 17}, "MOVING", false, false},
        {"near, target 11 from the place: dropped", {3, 17}, {13, 17}, "MOVING", false, false},
        {"near, target 9 from the place: kept", {3, 17}, {11, 17}, "IDLE", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer& owner = Owner();
        TestPet& pet = PetOf(owner, c.pet);
        TestMonster& wolf = Spawn<TestMonster>("Wolf", c.target);
        pet.SetTarget(&wolf);
        engine::LogCapture log;
        // UpdateServer is called directly and returns the next state; it is compared without a
        // world step that could move the pet first.
        EXPECT_EQ(pet.UpdateServer(), c.next);
        EXPECT_EQ(pet.target() == &wolf, c.keepsTarget);
        if (c.warped) {
            // The warp puts the pet exactly on the place, so no tolerance is needed. Its target is
            // kept although it stands 17 from there.
            EXPECT_EQ(At(pet), engine::Vector2(2, 17));
        }
        if (std::string(c.next) == "MOVING") {
            // One step lets the returned state take effect; after it the agent must be heading for
            // the owner's place and not for the dropped target.
            world.Step();
            EXPECT_LT((pet.agent->destination() - engine::Vector2(2, 17)).Magnitude(), 0.01f);
        }
    }
}

TEST_F(Pets, ItAttacksMonstersAndOtherPlayersOnly) {
    TestPlayer& owner = Owner();
    TestPet& pet = PetOf(owner, {2, 17});
    TestPlayer& stranger = Spawn<TestPlayer>("Stranger", {4, 17});
    TestMonster& wolf = Spawn<TestMonster>("Wolf", {5, 17});
    // The last argument is the health, so this monster is dead from the start.
    TestMonster& deadWolf = Spawn<TestMonster>("DeadWolf", {5, 18}, 0);
    TestNpc& npc = Spawn<TestNpc>("Merchant", {6, 17});
    // Belongs to the stranger, who may be attacked himself, and yet the pet is refused.
    TestPet& otherPet = PetOf(stranger, {3, 18});
    struct Case {
        const char* name;
        Entity* entity;
        bool attacks;
    };
    for (const Case& c :
         {Case{"its owner", &owner, false}, Case{"another player", &stranger, true}, Case{"a monster", &wolf, true},
          Case{"a dead monster", &deadWolf, false}, Case{"an NPC", &npc, false}, Case{"another pet", &otherPet, false},
          Case{"nothing", nullptr, false}}) {
        EXPECT_EQ(pet.CanAttack(c.entity), c.attacks) << c.name;
    }
    // What it may not attack never becomes its target.
    pet.OnAggro(&owner);
    // The owner fails CanAttack inside OnAggro, so the target stays empty and the next call takes
    // the wolf without comparing distances.
    EXPECT_EQ(pet.target(), nullptr);
    pet.OnAggro(&wolf);
    EXPECT_EQ(pet.target(), &wolf);
}

TEST_F(Pets, ExperienceLevelsThePetUpToItsMaximumAndItsOwnersLevelWritingTheItemPerLevel) {
    struct Case {
        const char* name;
        int32_t maxLevel, ownerLevel, level;
        int64_t experience;
        int32_t wantLevel;
        int64_t wantExperience;
        int wantWrites;
    };
    // The wanted values follow from costs of 10, 20 and 30 at levels 1, 2 and 3. In the second
    // case 1000 - 10 - 20 leaves 970 at level 3, where the owner's level ends the loop and the
    // rest is cut to 30, after two item writes. In the third, 25 - 20 leaves 5, less than the 30
    // needed next.
    const Case cases[] = {
        {"maxLevel 1 never levels; the rest is cut", 1, 10, 1, 500, 1, 10, 0},
        {"stops at the owner's level 3, cut to 30", 10, 3, 1, 1000, 3, 30, 2},
        {"25 at level 2 reaches 3 with 5", 10, 5, 2, 25, 3, 5, 1},
        {"a loss goes no lower than 0", 10, 5, 2, -7, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer& owner = Owner({3, 17}, c.ownerLevel);
        TestPet& pet = PetOf(owner, {2, 17});
        Carry(owner, pet, "Whistle");
        pet.maxLevel = c.maxLevel;
        // Set directly, so reaching the starting level adds nothing to the writes counted below.
        pet._level = c.level;
        pet.SetExperience(c.experience);
        EXPECT_EQ(pet.level(), c.wantLevel);
        EXPECT_EQ(pet.experience(), c.wantExperience);
        EXPECT_EQ(pet.itemWrites, c.wantWrites);
        // Without a level-up nothing was written, so the item would still hold the level it was
        // created with.
        if (c.wantWrites > 0) {
            EXPECT_EQ(owner.inventory[0].item.summonedLevel, c.wantLevel);
        }
    }
}

TEST_F(Pets, APetsKillGivesItsOwnerTheRewardsOnce) {
    TestPlayer& owner = Owner({3, 17}, 1);
    TestPet& pet = PetOf(owner, {2, 17});
    // Two links are needed: the pet's owner receives the damage callback, while the reward code
    // pays the experience to the owner's active pet.
    owner.SetActivePet(&pet);
    // With 10 health the wolf survives the first hit of 5 and dies from the second of 50.
    TestMonster& wolf = Spawn<TestMonster>("Wolf", {1, 17}, 10);
    pet.DealDamageAt(wolf, "Bite", 5, 0, 0, 1, 0.0f, 0.0f);
    EXPECT_EQ(owner.experience(), 0);  // a hit that does not kill rewards nothing
    pet.DealDamageAt(wolf, "Bite", 50, 0, 0, 1, 0.0f, 0.0f);
    ASSERT_EQ(wolf.health(), 0);
    // Only compared with the values after the third hit, so the test does not depend on the size
    // of the reward.
    const int64_t rewarded = owner.experience();
    const int64_t petRewarded = pet.experience();
    EXPECT_GT(rewarded, 0);
    EXPECT_GT(petRewarded, 0);
    // A later hit on the corpse gives nothing twice.
    pet.DealDamageAt(wolf, "Bite", 50, 0, 0, 1, 0.0f, 0.0f);
    // The third hit finds the wolf dead before the damage, so the owner's callback is not called
    // again.
    EXPECT_EQ(owner.experience(), rewarded);
    EXPECT_EQ(pet.experience(), petRewarded);
}

TEST_F(Pets, AfterACastThePetStaysCastingUntilTheAttackTimeEndsAndAStunOrALostTargetEndsItEarlier) {
    for (const char* ending : {"attack time", "stun", "target gone"}) {
        SCOPED_TRACE(ending);
        // Each ending starts at the same time: the cast ends at 102.0 and the attack time at
        // 102.5.
        time.now = 100.0;
        TestPlayer& owner = Owner();
        TestPet& pet = PetOf(owner, {2, 17});
        TestMonster& wolf = Spawn<TestMonster>("Wolf", {1, 17});
        Learn(pet, "Strike");  // cast 2 s, then 0.5 s of attack time
        pet.SetTarget(&wolf);
        EXPECT_EQ(pet.UpdateServer(), "IDLE");  // aggro: picks the skill
        ASSERT_EQ(pet.currentSkill(), 0);
        EXPECT_EQ(pet.UpdateServer(), "CASTING");
        // UpdateServer returned the state without storing it, so the test stores it before the
        // next call.
        pet._state = "CASTING";
        time.now = 102.0;
        EXPECT_EQ(pet.UpdateServer(), "CASTING");  // the cast is applied
        // The skill is no longer current though the state is still CASTING; only the attack time
        // is left to wait for.
        EXPECT_EQ(pet.currentSkill(), -1);
        EXPECT_EQ(pet.lastSkill, 0);
        // A tenth of a second before the attack time ends, so a change of state here can only come
        // from the stun or the missing target.
        time.now = 102.4;
        if (std::string(ending) == "stun") {
            // Any end later than 102.4 counts as a running stun.
            pet.stunTimeEnd = 103.0;
            EXPECT_EQ(pet.UpdateServer(), "STUNNED");
        } else if (std::string(ending) == "target gone") {
            pet.SetTarget(nullptr);
            EXPECT_EQ(pet.UpdateServer(), "IDLE");
        } else {
            EXPECT_EQ(pet.UpdateServer(), "CASTING");
            time.now = 102.5;
            EXPECT_EQ(pet.UpdateServer(), "IDLE");
            EXPECT_EQ(pet.lastSkill, 0);  // the next choice continues after it
        }
    }
}

TEST_F(Pets, ADeadPetIsRemovedAfterTwoSecondsAndAnItemItsDeathUsesUpLosesOne) {
    TestPlayer& owner = Owner();
    TestPet& pet = PetOf(owner, {2, 17});
    // Two units make a double loss visible: one death must leave 1, a second withdrawal would
    // leave 0.
    Carry(owner, pet, "Egg", 2);
    const uint32_t id = pet.NetId();
    // Only the health is changed; the world step has to notice it and run the death.
    pet._health = 0;
    world.Step();
    EXPECT_EQ(pet.state(), "DEAD");
    EXPECT_EQ(owner.inventory[0].amount, 1);
    EXPECT_EQ(owner.inventory[0].item.summonedHealth, 0);
    // Just short of the two seconds, so the pet must still be there; 102.0 reaches the end
    // exactly.
    time.now = 101.9;
    world.Step();
    EXPECT_NE(server.FindSpawned(id), nullptr);
    time.now = 102.0;
    world.Step();
    EXPECT_EQ(server.FindSpawned(id), nullptr);
    // Its removal does not take a second unit for the same death.
    EXPECT_EQ(owner.inventory[0].amount, 1);
}

TEST_F(Pets, ARemovedPetLeavesItsStateInItsItemAndAPetWithoutOwnerGoes) {
    TestPlayer& owner = Owner();
    TestPet& pet = PetOf(owner, {2, 17});
    Carry(owner, pet, "Whistle");
    pet._level = 4;
    pet._health = 123;
    pet._experience = 7;
    // The pet is alive, so its OnStopServer writes the item; the three values above were set
    // directly and wrote nothing themselves.
    server.Destroy(pet.GetGameObject());
    // Taken after the removal, so it refers to the slot's content as written by the pet.
    const Item& item = owner.inventory[0].item;
    EXPECT_EQ(item.summonedHealth, 123);
    EXPECT_EQ(item.summonedLevel, 4);
    EXPECT_EQ(item.summonedExperience, 7);

    TestPet& stray = PetOf(owner, {2, 18});
    // Copied while the pet exists, because the final lookup must not touch a pet that may be gone.
    const uint32_t id = stray.NetId();
    server.Destroy(owner.GetGameObject());
    world.Step();
    world.Step();
    EXPECT_EQ(server.FindSpawned(id), nullptr);
}

TEST_F(Pets, ADeltaWhereOnlyDefendOwnerChangedWritesBothFieldsOfItsBit) {
    TestPlayer& owner = Owner();
    TestPet& pet = PetOf(owner, {2, 17});
    pet.hashRealm = 7;
    // Drops the marks left by the setup, so the mask holds only what SetDefendOwner adds.
    pet.ClearAllDirtyBits();
    pet.SetDefendOwner(false);
    engine::net::NetworkWriter writer;
    ASSERT_TRUE(pet.WriteFields(writer, false));
    // Each level writes the mask 0x4; the entity's field of the bit is
    // hashRealm (7, zigzag 14), the pet's is defendOwner.
    const std::vector<uint8_t> expected{0x04, 0x0E, 0x04, 0x04, 0x00};
    // The third byte is the mask of the level between entity and pet; no field follows it because
    // the owner did not change.
    const std::vector<uint8_t> bytes(writer.Data().begin(), writer.Data().end());
    EXPECT_EQ(bytes, expected);

    TestPet copy;
    engine::net::NetworkReader reader(writer.Data());
    copy.ReadFields(reader, false);
    EXPECT_FALSE(copy.defendOwner());
    EXPECT_EQ(copy.hashRealm, 7);
    // Nothing may be left over: all three masks and both fields were consumed, so reader and
    // writer agree on the layout.
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST_F(Pets, TheOwnerLabelNamesTheOwnerColouredByItsMarksOrTheLocalPlayersParty) {
    TestPlayer& owner = Owner();
    TestPet& pet = PetOf(owner, {2, 17});
    auto& label = pet.GetGameObject().AddComponent<engine::render::TextLabel>();
    pet.ownerNameOverlay = &label;
    TestPlayer& local = Spawn<TestPlayer>("Local", {5, 17});
    Player::localPlayer = &local;
    struct Forget {
        // localPlayer is static and would outlive this test; the destructor clears it even when
        // the test ends early.
        ~Forget() { Player::localPlayer = nullptr; }
    } forget;
    world.Step();
    EXPECT_EQ(label.text, "Owner");
    EXPECT_EQ(label.style.color, owner.nameOverlayDefaultColor);
    local.party.partyId = 3;
    // The party is set on the local player only, because the label's colour follows the viewer's
    // member list.
    local.party.members = std::vector<std::string>{"Local", "Owner"};
    world.Step();
    EXPECT_EQ(label.style.color, owner.nameOverlayPartyColor);
    // An owner's marks come before the party.
    const auto mark = [](const char* name) {
        return dynamic_cast<const BuffSkill*>(
            ContentLoader::LoadPath<ScriptableSkill>(std::string("Skills/Casting/Buffs/") + name));
    };
    // Both buffs are assigned before either mark starts, and they are loaded from the ordinary
    // skill data.
    owner.murdererBuff = mark("Ward");
    owner.offenderBuff = mark("Shield");
    owner.StartOffender();
    world.Step();
    EXPECT_EQ(label.style.color, owner.nameOverlayOffenderColor);
    // The test does not end the offender mark first, so the murderer colour has to win by its
    // place in the order.
    owner.StartMurderer();
    world.Step();
    EXPECT_EQ(label.style.color, owner.nameOverlayMurdererColor);
    pet.SetOwner(nullptr);
    world.Step();
    // Only the text is checked here: without an owner the colour is left as it was.
    EXPECT_EQ(label.text, "?");
}

TEST_F(Pets, OnlyAPetAndItsOwnerStandingOrWalkingCanBeUnsummoned) {
    struct Case {
        const char* owner;
        const char* pet;
        bool can;
    };
    for (const Case& c :
         {Case{"IDLE", "MOVING", true}, Case{"MOVING", "IDLE", true}, Case{"CASTING", "IDLE", false},
          Case{"TRADING", "IDLE", false}, Case{"IDLE", "CASTING", false}, Case{"IDLE", "DEAD", false}}) {
        TestPlayer& owner = Owner();
        TestPet& pet = PetOf(owner, {2, 17});
        owner.SetActivePet(&pet);
        // The states are written directly and no step follows, so the world cannot replace them
        // before the check.
        owner._state = c.owner;
        pet._state = c.pet;
        EXPECT_EQ(owner.CanUnsummonPet(), c.can) << c.owner << " " << c.pet;
    }
    TestPlayer& alone = Owner();
    // Without an active pet the answer is no, whatever the owner's state.
    EXPECT_FALSE(alone.CanUnsummonPet());
}

}  // namespace
