#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/actors/Player.h"
#include "game/content/Item.h"
#include "game/testing/content/TestEntity.h"

// A thin player for tests:
//
//   engine::testing::SteppedScene s;
//   TestPlayer& player = TestPlayer::Create(s.scene);
//   player._level = 5;
class TestPlayer : public TestEntityOf<Player> {
public:
    // A pet held without the network, for objects that are not spawned.
    Pet* pet = nullptr;
    // Where the pet should stand, when set; otherwise the player's own rule.
    std::optional<engine::Vector2> petPlace;
    // What TargetShowTextState was sent, in order.
    std::vector<std::string> shownTexts;
    // Where VOK_Warp was sent, in order.
    std::vector<engine::Vector2> warps;
    // The counts the player-count hook saw, in order.
    std::vector<int32_t> propertyChanges;
    // The dying targets the damage numbers reported, in order.
    std::vector<Entity*> deadAutoTargets;
    // The tile commands sent and the changes shown, as "<call> <flag> <amount>", in order.
    std::vector<std::string> tileCalls;
    // Set from inside the hook when not -1.
    int32_t setFromHook = -1;
    // The calls into the party, guild, coin-order and equipment-sprite
    // features, as "<call> <argument>", in order.
    std::vector<std::string> featureCalls;
    // Tests of skill and effect mechanics may keep the entity's attack rule
    // (alive, of another class) and cast range: the player's rule counts no
    // plain actor as a target, and its range needs a weapon.
    bool entityCombatRules = false;
    // The popup texts and the level-up effects sent to the owner, in order.
    std::vector<std::string> popups;
    int levelUpEffects = 0;
    // The item names announced as used, and those whose announcement this side received, in order.
    std::vector<std::string> usedItemsSent, usedItemsReceived;

    // On a new object of the scene, with a network identity.
    static TestPlayer& Create(engine::Scene& scene, std::string name = "Player");
    static void DeclareFields(engine::FieldTable& fields) { Player::DeclareFields(fields); }

    Pet* activePet() const override { return pet ? pet : Player::activePet(); }
    void SetActivePet(PetBase* value) override {
        // A spawned pet is held by the real reference, which lets go when it is gone.
        pet = value && value->NetId() == 0 ? dynamic_cast<Pet*>(value) : nullptr;
        Player::SetActivePet(value);
    }
    engine::Vector2 petDestination() const override { return petPlace.value_or(Player::petDestination()); }
    void TargetShowTextState(const std::string& message) override {
        shownTexts.push_back(message);
        Player::TargetShowTextState(message);
    }
    void CmdTileDamageHp(bool flag, int32_t amount) override {
        TileCall("CmdTileDamageHp", flag, amount);
        Player::CmdTileDamageHp(flag, amount);
    }
    void CmdTileDamageMana(bool flag, int32_t amount) override {
        TileCall("CmdTileDamageMana", flag, amount);
        Player::CmdTileDamageMana(flag, amount);
    }
    void CmdTileTakeGold(bool flag, int32_t amount) override {
        TileCall("CmdTileTakeGold", flag, amount);
        Player::CmdTileTakeGold(flag, amount);
    }
    void CmdTileTakeGoldTP(bool flag, int32_t amount, engine::Vector3 to) override {
        TileCall("CmdTileTakeGoldTP", flag, amount);
        Player::CmdTileTakeGoldTP(flag, amount, to);
    }
    void RpcShowPlayer(const std::string& attribute, bool flag, int32_t amount) override {
        TileCall("RpcShowPlayer " + attribute, flag, amount);
        Player::RpcShowPlayer(attribute, flag, amount);
    }
    bool CanAttack(Entity* entity) override {
        return entityCombatRules ? Entity::CanAttack(entity) : Player::CanAttack(entity);
    }
    float addCastRange() const override { return entityCombatRules ? Entity::addCastRange() : Player::addCastRange(); }
    // The real state machine, counted.
    std::string UpdateServer() override {
        ++updateServerCalls;
        return Player::UpdateServer();
    }
    void Target_VOK_ShowPopup(engine::net::NetworkConnection* connection, const std::string& message, uint8_t iconId,
                              uint8_t soundId) override {
        popups.push_back(message);
        Player::Target_VOK_ShowPopup(connection, message, iconId, soundId);
    }
    void TargetEffectLevelUp() override {
        ++levelUpEffects;
        Player::TargetEffectLevelUp();
    }
    void PartyDismiss() override { featureCalls.push_back("PartyDismiss"); }
    void PartyLeave() override { featureCalls.push_back("PartyLeave"); }
    void SetGuildOnline(bool online) override {
        featureCalls.push_back(std::string("SetGuildOnline ") + (online ? "true" : "false"));
    }
    void ProcessCoinOrders() override { featureCalls.push_back("ProcessCoinOrders"); }
    void RefreshLocation(int32_t index) override { featureCalls.push_back("RefreshLocation " + std::to_string(index)); }
    void RpcUsedItem(const Item& item) override {
        usedItemsSent.push_back(item.data() ? item.name() : "?");
        Player::RpcUsedItem(item);
    }
    void OnRpcUsedItem(Item item) override {
        usedItemsReceived.push_back(item.data() ? item.name() : "?");
        Player::OnRpcUsedItem(item);
    }
    void SetDeadAutoTargetMonster(Entity* targetEntity) override { deadAutoTargets.push_back(targetEntity); }
    // Client control: the target, skill and cancel commands sent, as "<call> <net id or index>", in order.
    std::vector<std::string> controlCalls;
    void CmdSetTarget(engine::net::NetworkIdentity* ni) override {
        controlCalls.push_back("CmdSetTarget " + (ni ? std::to_string(ni->NetId()) : std::string("-")));
        Player::CmdSetTarget(ni);
    }
    void CmdUseSkill(int32_t skillIndex, engine::Vector2 direction) override {
        controlCalls.push_back("CmdUseSkill " + std::to_string(skillIndex));
        Player::CmdUseSkill(skillIndex, direction);
    }
    void CmdCancelAction() override {
        controlCalls.push_back("CmdCancelAction");
        Player::CmdCancelAction();
    }
    void VOK_Warp(engine::Vector2 position) override { warps.push_back(position); }
    void OnPropertyChanged(int32_t numPlayers) override {
        propertyChanges.push_back(numPlayers);
        if (setFromHook != -1) SetNumPlayers(setFromHook);
    }

private:
    void TileCall(const std::string& call, bool flag, int32_t amount) {
        tileCalls.push_back(call + " " + (flag ? "true" : "false") + " " + std::to_string(amount));
    }
};
