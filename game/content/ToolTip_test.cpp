/*
 * Pins the exact text of skill and item tooltips, together with the skill self-check, option
 * validation and slot amounts. Skills and items are mostly built in memory with their fields set
 * by hand; one sword is loaded from the content. Colour tags, spaces and line breaks belong to the
 * expected strings, so a change in wording or rounding shows up here. Equipment tooltips also
 * depend on Player::localPlayer, which a small guard sets and clears.
 */
#include <gtest/gtest.h>

#include "engine/testing/SteppedScene.h"
#include "game/actors/Player.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/content/DamageSkill.h"
#include "game/content/EquipmentItem.h"
#include "game/content/HealSkill.h"
#include "game/content/ItemSlot.h"
#include "game/content/PassiveSkill.h"
#include "game/content/ScriptableItem.h"
#include "game/content/Skill.h"
#include "game/content/UsableItem.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/TestPlayer.h"
#include "game/testing/content/TestSkills.h"

namespace {

// Sets the global local player for one scope and clears it on exit, also when a fatal assertion
// returns early, so no later test sees a pointer to a destroyed player. Declare it after the scene
// that holds the player, so that it is cleared first. It resets to null and not to an earlier
// value, so it does not nest.
class LocalPlayer {
public:
    explicit LocalPlayer(TestPlayer& player) { Player::localPlayer = &player; }
    ~LocalPlayer() { Player::localPlayer = nullptr; }
};

// The fixed 30 is the skill's trigger chance, which comes back in the last line of the equipment
// tooltip.
ItemSlot Slot(int32_t optionBonus, int32_t enchantStat, std::optional<std::string> skillName) {
    return ItemSlot(Item{}, std::move(skillName), 30, optionBonus, 0, 1, enchantStat, false, false);
}

}  // namespace

TEST(SkillToolTip, PlaceholdersAreReplacedAtTheLevel) {
    TestDamageSkill skill;
    skill.name = "Slash";
    // {NAME} stands at both ends to show that repeated placeholders are all replaced.
    skill.toolTip =
        "{NAME} {LEVEL} {CASTTIME}|{COOLDOWN}|{CASTRANGE}|{MANACOSTS}|{PHYSICALDAMAGE}|{MAGICALDAMAGE}|"
        "{STUNCHANCE}|{STUNTIME}|{HITDIV} {NAME}";
    skill.castTime = {1.5f, 0};
    // The pairs hold the value at level 1 and the change for each further level: {90, -30} gives
    // 90 seconds at level 1, 60 at level 2 and 0 at level 4.
    skill.cooldown = {90, -30};
    skill.castRange = {1, 1.0f / 3.0f};
    skill.manaCosts = {10, 5};
    skill.physicalDamage = {1.5f, 0.25f};
    skill.magicalDamage = {0, 0};
    // Shown as a whole percentage with halves going to even: 12.5 becomes 12 at level 1, 37.5
    // becomes 38 at level 2 and 87.5 becomes 88 at level 4.
    skill.stunChance = {0.125f, 0.25f};
    // One decimal is shown, and 1.25 is an exact tie in binary, so it comes out as 1.2.
    skill.stunTime = {1.25f, 0};
    skill.HitDiv = 3;
    struct Case {
        int32_t level;
        const char* text;
    };
    for (const Case& c : {
             Case{1, "Slash 1  1.5s| 1m 30s|1|10|1.5|0|12|1.2|3 Slash"},
             Case{2, "Slash 2  1.5s| 1m|1.333333|15|1.75|0|38|1.2|3 Slash"},
             Case{4, "Slash 4  1.5s|0s|2|25|2.25|0|88|1.2|3 Slash"},
         })
        EXPECT_EQ(skill.ToolTip(c.level, false), c.text) << c.level;
}

TEST(SkillToolTip, RequirementLinesShowLevelExperienceAndPredecessor) {
    TestDamageSkill first;
    first.name = "Slash";
    TestDamageSkill skill;
    skill.name = "Cleave";
    // A four-digit level also shows that numbers get no thousands separator.
    skill.requiredLevel = {1003, 0};
    EXPECT_EQ(skill.ToolTip(1, true),
              "\n<color=#A566FF>필요레벨: 1003</color>\n<color=#FAED7D>필요 스킬경험치: 15</color>\n");
    // The predecessor line appears only once a predecessor is set, and follows the other two.
    skill.predecessor = &first;
    skill.predecessorLevel = 2;
    EXPECT_EQ(skill.ToolTip(1, true),
              "\n<color=#A566FF>필요레벨: 1003</color>\n<color=#FAED7D>필요 스킬경험치: 15</color>\n"
              "<color=#F29661>필요 스킬: Slash Lv. 2 </color>\n");
}

// The amount is the attack value times the multiplier, shared out over HitDiv hits: 100 x 1.5 =
// 150 gives 50 x 3. A multiplier of 0 yields no line, which is why magic damage is missing from
// the first text.
TEST(SkillToolTip, DamageEffectLinesSplitByHits) {
    TestDamageSkill skill;
    skill.physicalDamage = {1.5f, 0};
    skill.magicalDamage = {0, 0};
    skill.HitDiv = 3;
    EXPECT_EQ(skill.EffectToolTip(1, 100, 100), "<color=#FAF4C0>50 x 3</color> 물리 데미지를 입힌다.\n");
    // Dash and back step each put a line ahead of the damage. The magic part is 9 x 0.5 = 4.5,
    // which over 3 hits shows as 1.
    skill.isDash = true;
    skill.backStepRange = 1;
    skill.magicalDamage = {0.5f, 0};
    EXPECT_EQ(
        skill.EffectToolTip(1, 100, 9),
        "<color=#B2CCFF>적에게 도약하며</color>\n<color=#B2CCFF>뒤로 회피하며</color>\n"
        "<color=#FAF4C0>50 x 3</color> 물리 데미지를 입힌다.\n<color=#D4F4FA>1 x 3</color> 마법 데미지를 입힌다.\n");
    // An extreme multiplier stops at the largest amount instead of wrapping.
    skill.isDash = false;
    skill.backStepRange = 0;
    // The product is capped at 2147483647 before it is divided, and a third of that is 715827882.
    skill.physicalDamage = {1e30f, 0};
    EXPECT_EQ(skill.EffectToolTip(1, 100, 0), "<color=#FAF4C0>715827882 x 3</color> 물리 데미지를 입힌다.\n");
}

// The placeholders show the bare multipliers, whereas the effect line works out the amount: 51 x 2
// = 102 over 2 hits is 51 each. Mana has a multiplier of 0 and gets no line.
TEST(SkillToolTip, HealEffectLinesOnlyForPositiveAmounts) {
    TestHealSkill skill;
    skill.toolTip = "{HEALSHEALTH}/{HEALSMANA}/{HITDIV}";
    skill.healsHealth = {2, 0};
    skill.healsMana = {0, 0};
    skill.HitDiv = 2;
    EXPECT_EQ(skill.ToolTip(1, false), "2/0/2");
    EXPECT_EQ(skill.EffectToolTip(1, 51, 100), "<color=#FAF4C0>51 x 2</color> 체력을 회복시킨다.\n");
}

// The same bonus reads differently in the two texts. A critical chance of 0.155 is 16 as a
// placeholder but 15% in the effect line. A skill time of 2.5 is 2 in one and 250% in the other,
// and a speed of 0.5 is 0.50 against 0.5.
TEST(SkillToolTip, BonusPlaceholdersRoundWhileEffectLinesTruncate) {
    PassiveSkill skill;
    skill.toolTip = "{BONUSCRITICALCHANCE}|{BONUSSKILLTIME}|{BONUSSPEED}|{BONUSHEALTHMAX}";
    skill.bonusCriticalChance = {0.155f, 0};
    skill.bonusSkillTime = {2.5f, 0};
    skill.bonusSpeed = {0.5f, 0};
    skill.bonusHealthMax = {50, 10};
    EXPECT_EQ(skill.ToolTip(1, false), "16|2|0.50|50");
    EXPECT_EQ(skill.EffectToolTip(1, 0, 0),
              "최대체력을 <color=#B2CCFF>50</color> 증가시킵니다.\n"
              "모든 지속되는 시간을 <color=#B2CCFF>250%</color> 늘립니다.\n"
              "치명타 확률을 <color=#B2CCFF>15%</color> 증가 시킵니다.\n"
              "이동속도를 <color=#B2CCFF>0.5</color> 증가 시킵니다.\n");
    // Zero and negative bonuses get no line; block chance never does.
    PassiveSkill quiet;
    quiet.bonusHealthMax = {0, 0};
    quiet.bonusManaMax = {-5, 0};
    quiet.bonusBlockChance = {0.5f, 0};
    EXPECT_EQ(quiet.EffectToolTip(1, 0, 0), "");
}

TEST(SkillToolTip, BuffTimeAndSpiritLine) {
    TestBuffSkill buff;
    buff.toolTip = "{BUFFTIME}";
    EXPECT_EQ(buff.ToolTip(1, false), " 1m");
    // At level 2 this makes 3601 seconds. The zero minutes are left out, and each unit shown
    // brings its own leading space.
    buff.buffTime = {3600, 1};
    EXPECT_EQ(buff.ToolTip(2, false), " 1h 1s");
    EXPECT_EQ(buff.EffectToolTip(1, 0, 0), "");
    // No line appears here until spawnBuff is set; after that spawnMove chooses which of the two
    // texts is shown.
    buff.spawnMove = false;
    EXPECT_EQ(buff.EffectToolTip(1, 0, 0), "");
    buff.spawnBuff = true;
    EXPECT_EQ(buff.EffectToolTip(1, 0, 0), "<color=#B2CCFF>정령의 기운을 신체에 깃들게합니다.</color>\n");
    buff.spawnMove = true;
    EXPECT_EQ(buff.EffectToolTip(1, 0, 0), "<color=#B2CCFF>정령을 소환합니다.</color>\n");
}

// Reaches the item dictionary for the equipped weapon.
class SkillCheckSelf : public ContentTest {};

// With 5 in dps_Wis, 6 mana passes and 5 does not, while 10 in dps_Str does not stop a caster with
// 1 health. Zero health fails even with 100 mana.
TEST_F(SkillCheckSelf, CostsOfTheAdvancePoints) {
    TestDamageSkill skill;
    engine::testing::SteppedScene world;
    TestPlayer& caster = TestPlayer::Create(world.scene);
    struct Case {
        int32_t health, mana, dps_Str, dps_Wis;
        bool passes;
    };
    for (const Case& c : {Case{100, 100, 10, 0, true}, Case{1, 100, 10, 0, true}, Case{20, 6, 0, 5, true},
                          Case{20, 5, 0, 5, false}, Case{0, 100, 0, 0, false}}) {
        caster._health = c.health;
        caster._mana = c.mana;
        EXPECT_EQ(skill.CheckSelf(caster, 1, c.dps_Str, c.dps_Wis), c.passes)
            << c.health << " " << c.mana << " " << c.dps_Str << " " << c.dps_Wis;
    }
    // The last row left health at 0 and mana at 100. Restoring health leaves the cost of 101, one
    // more than the mana, as the reason for the refusal.
    caster._health = 100;
    skill.manaCosts = {101, 0};
    EXPECT_FALSE(skill.CheckSelf(caster, 1, 0, 0));
    // With the cost gone the weapon rule decides alone, and a caster with nothing equipped is
    // refused.
    skill.manaCosts = {0, 0};
    skill.requiredWeaponCategory = "WeaponSw";
    EXPECT_FALSE(skill.CheckSelf(caster, 1, 0, 0));
    // The category "WeaponSword" begins with the required one.
    const auto* sword = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Weapons/Sword");
    ASSERT_NE(sword, nullptr);
    caster.equipment.Add(ItemSlot(Item(*sword), std::nullopt, 0, 0, 0.0f, 1, 0, false, false));
    EXPECT_TRUE(skill.CheckSelf(caster, 1, 0, 0));
}

// Option 0 adds nothing to the name. The other options add a space and a coloured part, which is
// empty for 12. The prefix needs a skill name that is not empty, and an enchant of 0 shows no
// number.
TEST(ItemTitle, OptionColourEnchantLevelAndSkillPrefix) {
    ScriptableItem sword;
    sword.name = "검";
    struct Case {
        int32_t option, enchant;
        std::optional<std::string> skill;
        const char* title;
    };
    for (const Case& c : {
             Case{0, 0, std::nullopt, "검"},
             Case{1, 3, std::string("번개"), "HNL' <color=#7D78FF>힘의</color>검 +3"},
             Case{12, 0, std::string(""), " <color=#7D78FF></color>검"},
             Case{35, 20, std::nullopt, " <color=#7D78FF>요정의</color>검 +20"},
         })
        EXPECT_EQ(sword.ToolTipName(Slot(c.option, c.enchant, c.skill)), c.title) << c.option;
    // A blank name empties the whole title, even with an option and an enchant on the slot.
    sword.name = " ";
    EXPECT_EQ(sword.ToolTipName(Slot(1, 3, std::nullopt)), "");
}

// Each option kind accepts its own bonus numbers: 27 goes with IncreaseWIS and 26 with
// IncreaseDEX.
TEST(ItemOption, TypeValidationByKind) {
    EXPECT_TRUE(ScriptableItem::OptionTypeValidate(ItemOptionBonusType::IncreaseWIS, 27));
    EXPECT_FALSE(ScriptableItem::OptionTypeValidate(ItemOptionBonusType::IncreaseWIS, 26));
    EXPECT_TRUE(ScriptableItem::OptionTypeValidate(ItemOptionBonusType::IncreaseDEX, 26));
    EXPECT_FALSE(ScriptableItem::OptionTypeValidate(static_cast<ItemOptionBonusType>(11), 11));
    EXPECT_EQ(ScriptableItem::OptionString(ItemOptionBonus::Fixed_1), "빛나는");
    EXPECT_EQ(ScriptableItem::OptionValueString(ItemOptionBonus::DrainHP_2), "체력흡수(%)이");
    // High and End have no text and give an empty string instead of an error.
    EXPECT_EQ(ScriptableItem::OptionString(ItemOptionBonus::High), "");
    EXPECT_EQ(ScriptableItem::OptionValueString(ItemOptionBonus::End), "");
}

// An enchant of 20 brings the line that no further enchanting is possible. The destroy, sell and
// trade flags are unset, so each adds its own line, yet the sell price is still printed.
TEST(ItemToolTip, BaseLinesInOrder) {
    ScriptableItem ore;
    ore.name = "철광석";
    ore.buyPrice = 20;
    ore.sellPrice = 5;
    ore.IsCraftingItem = true;
    ore.CraftingClassName = {craftingClass::전사, craftingClass::도적};
    EXPECT_EQ(ore.ToolTip(Slot(0, 20, std::nullopt)),
              "철광석 +20\n<color=#F2CB61>더이상 강화가 불가능한 아이템.</color>\n"
              "<color=#FF5A5A>파괴 할수 없는 아이템.</color>\n<color=#FF5A5A>판매 할수 없는 아이템.</color>\n"
              "<color=#FF5A5A>거래 할수 없는 아이템.</color>\n<color=#BCE55C>제작 가능 직업</color> [전사] [도적] \n"
              "구매 가격 : <color=#F2CB61>20</color>\n판매 가격 : <color=#86E57F>5</color>\n");
}

TEST(ItemToolTip, UsableAndEquipmentNeedALocalPlayer) {
    EquipmentItem helmet;
    helmet.name = "투구";
    helmet.sellable = helmet.tradable = helmet.destroyable = true;
    helmet.minLevel = 5;
    helmet.PhysicalAtkBonus = 10;
    EXPECT_EQ(helmet.ToolTip(Slot(0, 0, std::nullopt)), "");

    engine::testing::SteppedScene world;
    TestPlayer& player = TestPlayer::Create(world.scene);
    // One below minLevel, so the required level is printed in red; at level 5 the colour is gone.
    // In both texts the enchant of 3 adds 6 to the attack bonus of 10.
    player._level = 4;
    LocalPlayer local(player);
    const std::string head = "투구 +3\n구매 가격 : <color=#F2CB61>0</color>\n판매 가격 : <color=#86E57F>0</color>\n";
    EXPECT_EQ(helmet.ToolTip(Slot(0, 3, std::nullopt)),
              head + "사용 가능레벨 : <color=#C90000>5</color>\n물리 공격력 : <color=#FAF4C0>16</color> (10 + 6)\n");
    player._level = 5;
    helmet.manaBonus = 30;
    helmet.castAddRange = 1.5f;
    helmet.criticalChanceBonus = 0.125f;
    // The skill name adds the title prefix as well as the two closing lines with the name and its
    // chance. Option 16 takes its number from optionValue, set to 2.5 next.
    ItemSlot slot = Slot(16, 3, std::string("번개"));
    slot.optionValue = 2.5f;
    EXPECT_EQ(helmet.ToolTip(slot),
              "HNL' <color=#7D78FF>빛나는</color>투구 +3\n구매 가격 : <color=#F2CB61>0</color>\n"
              "판매 가격 : <color=#86E57F>0</color>\n사용 가능레벨 : 5\n"
              "물리 공격력 : <color=#FAF4C0>16</color> (10 + 6)\n마력 증가량: <color=#B2CCFF>30</color>\n"
              "치명타 증가량 : <color=#F2CB61>12</color>\n고정데미지가 2.5 부여됩니다.\n"
              "사거리 : <color=#FF5E00>150%</color>\nHNL : <color=#FF5E00>번개</color>\n"
              "발동 확률 : <color=#FF5E00>30</color>\n");
}

// DecreaseAmount returns what was really taken: asking 3 for 5 gives 3 and leaves 0. A negative
// request counts as 0, yet still marks the slot as changed. A slot with amount 0 has an empty
// tooltip.
TEST(ItemSlotAmounts, DecreaseAndIncreaseClamp) {
    ItemSlot slot;
    slot.amount = 3;
    EXPECT_EQ(slot.DecreaseAmount(5), 3);
    EXPECT_EQ(slot.amount, 0);
    slot.changed = false;
    EXPECT_EQ(slot.DecreaseAmount(-1), 0);
    EXPECT_TRUE(slot.changed);
    EXPECT_EQ(slot.ToolTip(), "");
    // A slot below zero has nothing to give.
    slot.amount = -2;
    EXPECT_EQ(slot.DecreaseAmount(3), 0);
    EXPECT_EQ(slot.amount, -2);
}
