#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/render/Color.h"
#include "game/actors/Entity.h"
#include "game/actors/Pet.h"
#include "game/actors/base/PlayerBase.h"
#include "game/actors/base/PlayerRecords.h"
#include "game/content/Advance.h"
#include "game/content/Guild.h"
#include "game/content/LevelBasedLong.h"
#include "game/content/Party.h"

class AutoSelectTarget;
class BuffSkill;
class Monster;
class Npc;
class PlayerChat;
class ItemDrop;
class ScriptableQuest;
class UIManagement;
class VOK_Tmpl_DailyRewards;
class VOK_Tmpl_ReturnRewards;

namespace engine {
class GameObject;
class Template;
}  // namespace engine
namespace engine::render {
struct Sprite;
}

// The 32-bit integers of a player's trade offer.
class SyncListInt32 : public engine::net::SyncList<int32_t> {
protected:
    void SerializeItem(engine::net::NetworkWriter& writer, const int32_t& item) const override {
        writer.WritePackedInt32(item);
    }
    int32_t DeserializeItem(engine::net::NetworkReader& reader) const override { return reader.ReadPackedInt32(); }
};

// The player actor: the entity with the player's 37 synchronised fields
// (dirty bits 15 to 51), four more lists, its construction defaults and the
// registry of its remote calls. Its behaviour comes with the Parts that own
// it; what is still only declared stays pure virtual.
class Player : public Entity, public PlayerBase {
public:
    static constexpr uint64_t PlayerWarehouseGoldBit = 1ull << 15;
    static constexpr uint64_t PlayerWarehouseLevelBit = 1ull << 16;
    static constexpr uint64_t InAreaOpenPvpBit = 1ull << 17;
    static constexpr uint64_t InAreaRealmPvpBit = 1ull << 18;
    static constexpr uint64_t InAreaPartyPvpBit = 1ull << 19;
    static constexpr uint64_t InAreaGuildPvpBit = 1ull << 20;
    static constexpr uint64_t NumPlayersBit = 1ull << 21;
    static constexpr uint64_t AccessBit = 1ull << 22;
    static constexpr uint64_t MutedBit = 1ull << 23;
    static constexpr uint64_t PVPUserBit = 1ull << 24;
    static constexpr uint64_t ClassNameBit = 1ull << 25;
    static constexpr uint64_t PvpPointBit = 1ull << 26;
    static constexpr uint64_t AbilityTankerBit = 1ull << 27;
    static constexpr uint64_t AbilityDPSBit = 1ull << 28;
    static constexpr uint64_t AbilityHealerBit = 1ull << 29;
    static constexpr uint64_t SkillTankerBit = 1ull << 30;
    static constexpr uint64_t SkillDPSBit = 1ull << 31;
    static constexpr uint64_t SkillHealerBit = 1ull << 32;
    static constexpr uint64_t ReincarnationBit = 1ull << 33;
    static constexpr uint64_t AdvanceJobBit = 1ull << 34;
    static constexpr uint64_t StrengthBit = 1ull << 35;
    static constexpr uint64_t DexterityBit = 1ull << 36;
    static constexpr uint64_t IntelligenceBit = 1ull << 37;
    static constexpr uint64_t ExperienceBit = 1ull << 38;
    static constexpr uint64_t SkillExperienceBit = 1ull << 39;
    static constexpr uint64_t TrashBit = 1ull << 40;
    static constexpr uint64_t TradeRequestFromBit = 1ull << 41;
    static constexpr uint64_t TradeStatusBit = 1ull << 42;
    static constexpr uint64_t TradeOfferGoldBit = 1ull << 43;
    static constexpr uint64_t CoinsBit = 1ull << 44;
    static constexpr uint64_t GuildInviteFromBit = 1ull << 45;
    static constexpr uint64_t GuildBit = 1ull << 46;
    static constexpr uint64_t PartyBit = 1ull << 47;
    static constexpr uint64_t PartyInviteFromBit = 1ull << 48;
    static constexpr uint64_t ActivePetBit = 1ull << 49;
    static constexpr uint64_t NextRiskyActionTimeBit = 1ull << 50;
    static constexpr uint64_t NextTargetBit = 1ull << 51;
    static constexpr uint64_t PlayerBits = ((1ull << 52) - 1) & ~EntityBits;

    // A constant of the experience rewards, not a setting.
    static constexpr float EXPBonusPercent = 0.0f;
    static constexpr int32_t AttributesSpendablePerLevel = 3;

    // localPlayer: in PlayerBase

    Player();
    ~Player() override;

    static void DeclareFields(engine::FieldTable& fields);
    static void RegisterHooks(HookRegistrar<Player>& hooks);

    // ---- Construction defaults (the template may override them)
    int32_t auctionHouse_SellIndice = -1;
    std::vector<DurationFee> auctionHouse_DurationFee{{1, 0.1f}, {3, 0.2f}, {5, 0.3f}};
    float auctionHouse_FinalValueFee = 0.1f;
    int32_t auctionHouse_ItemsPerPage = 20;
    int32_t dailyRewardCounter = -1;
    double dailyRewardReset = 0.0;
    const VOK_Tmpl_DailyRewards* DailyRewards = nullptr;
    const VOK_Tmpl_ReturnRewards* ReturnRewards = nullptr;
    std::string upgradeLabel = "Warehouse upgraded!";
    engine::render::Color defaultColor = engine::render::Color::White();
    // Authored on a 0 to 255 scale with alpha 1, as they stand.
    engine::render::Color healHp{0.0f, 255.0f, 0.0f, 1.0f};
    engine::render::Color damageMana{199.0f, 0.0f, 255.0f, 1.0f};
    engine::render::Color healMana{0.0f, 128.0f, 255.0f, 1.0f};
    engine::render::Color takeGold = engine::render::Color::FromBytes(225, 168, 0, 255);
    engine::render::Color giveGold = engine::render::Color::FromBytes(216, 255, 0, 255);
    float pickupRange = 4.0f;
    engine::input::Key pickupKey = SDLK_f;
    int32_t itemMask = 0;
    int32_t dropRestCount = 0;
    double saveTime;
    double macroTime;
    int64_t CharNo = -1;
    int64_t UserNo = -1;
    int32_t KeepAliveCount = 7;
    bool EffectOnOff = true;
    std::string guildOverlayPrefix;
    std::string guildOverlaySuffix;
    engine::render::Color nameOverlayDefaultColor = engine::render::Color::White();
    engine::render::Color nameOverlayOffenderColor = engine::render::Color::Magenta();
    engine::render::Color nameOverlayMurdererColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::render::Color nameOverlayPartyColor{0.341f, 0.965f, 0.702f, 1.0f};
    int32_t lastSkill = -1;
    // The experience a level needs: its base and per-level numbers (read by experienceMax()).
    LevelBasedLong _experienceMax{10, 10};
    int32_t inventorySize = 30;
    // What a new character of the class carries, slot by slot from the first.
    std::vector<ScriptableItemAndAmount> defaultItems;
    std::vector<engine::input::Key> inventorySplitKeys{SDLK_LSHIFT, SDLK_RSHIFT};
    // equipmentInfo, skillbar: in PlayerBase
    int32_t activeQuestLimit = 10;
    float interactionRange = 1.0f;
    engine::input::Key targetNearestKey = SDLK_TAB;
    bool localPlayerClickThrough = true;
    engine::input::Key cancelActionKey = SDLK_ESCAPE;
    float couponWaitSeconds = 3.0f;
    float guildInviteWaitSeconds = 3.0f;
    float partyInviteWaitSeconds = 3.0f;
    float partyMemberPositionLineMaxTime = 2.0f;
    float partyMemberPositionLineDeltaTime = 0.0f;
    float attackToMoveRangeRatio = 0.8f;
    float deathExperienceLossPercent = 0.05f;
    int32_t useSkillWhenCloser = -1;
    int32_t pendingSkill = -1;
    std::set<std::string> cmdEvents;
    const engine::render::Sprite* classIcon = nullptr;
    const engine::render::Sprite* portraitIcon = nullptr;
    Npc* targetNpcEntity = nullptr;
    std::vector<ItemMallCategory> itemMallCategories;
    engine::Vector2 JoyStickMoveDirection{0.0f, 0.0f};
    engine::Handle<Entity> LootTarget;
    AutoSelectTarget* autoSelectTarget = nullptr;
    PlayerChat* chat = nullptr;
    const BuffSkill* murdererBuff = nullptr;
    const BuffSkill* offenderBuff = nullptr;
    bool autoRetaliation = false;
    // The skill the retaliation hook uses.
    int32_t skillIndex = 0;
    VOK_PopupClass travelroutePopup;
    VOK_PopupClass levelUpNotice;
    // The game-master window whose online list the player count refreshes.
    UIManagement* manager = nullptr;
    std::vector<engine::Handle<engine::GameObject>> partyMemberPositionLines;

    // ---- Synchronised lists, registered after the entity's
    SyncListVOK_TravelrouteClass VOK_travelroutes;
    SyncListItemSlot VOK_playerWarehouse;
    // quests: in PlayerBase
    SyncListInt32 tradeOfferItems;

    // ---- Synchronised fields, bits 15 to 51
    int64_t _playerWarehouseGold = 0;
    int32_t _playerWarehouseLevel = 0;
    bool inAreaOpenPvp = false;
    bool inAreaRealmPvp = false;
    bool inAreaPartyPvp = false;
    bool inAreaGuildPvp = false;
    int32_t _numPlayers = 0;
    int32_t _access = 0;
    int32_t _muted = 0;
    bool PVPUser = false;
    std::string className;
    int32_t PvpPoint = 0;
    int32_t AbilityTanker = 0;
    int32_t AbilityDPS = 0;
    int32_t AbilityHealer = 0;
    int32_t SkillTanker = 0;
    int32_t SkillDPS = 0;
    int32_t SkillHealer = 0;
    int32_t Reincarnation = 0;
    int32_t AdvanceJob = 0;
    int32_t strength = 0;
    int32_t dexterity = 0;
    int32_t intelligence = 0;
    int64_t _experience = 0;
    // Bit 39, `skillExperience`: stored with an underscore because its
    // property carries the plain name.
    int64_t _skillExperience = 0;
    ItemSlot trash;
    std::string _tradeRequestFrom;
    TradeStatus tradeStatus = TradeStatus::Free;
    int64_t tradeOfferGold = 0;
    int64_t coins = 0;
    std::string guildInviteFrom;
    Guild guild;
    Party party;
    std::string partyInviteFrom;
    engine::net::NetworkReference _activePet;
    double _nextRiskyActionTime = 0.0;
    engine::net::NetworkReference _nextTarget;

    // ---- Setters: store and mark only on a change (records field by field,
    // references by object).
    void SetPlayerWarehouseGold(int64_t value);
    void SetPlayerWarehouseLevel(int32_t value);
    void SetInAreaOpenPvp(bool value);
    void SetInAreaRealmPvp(bool value);
    void SetInAreaPartyPvp(bool value);
    void SetInAreaGuildPvp(bool value);
    // Through the change hook first on a host.
    void SetNumPlayers(int32_t value);
    void SetAccess(int32_t value);
    void SetMuted(int32_t value);
    void SetPVPUser(bool value);
    void SetClassName(const std::string& value);
    void SetPvpPoint(int32_t value);
    void SetAbilityTanker(int32_t value);
    void SetAbilityDPS(int32_t value);
    void SetAbilityHealer(int32_t value);
    void SetSkillTanker(int32_t value);
    void SetSkillDPS(int32_t value);
    void SetSkillHealer(int32_t value);
    void SetReincarnation(int32_t value);
    void SetAdvanceJob(int32_t value);
    void SetStrength(int32_t value) override;
    void SetDexterity(int32_t value) override;
    void SetIntelligence(int32_t value) override;
    int64_t experience() const override { return _experience; }
    int64_t skillExperience() const override { return _skillExperience; }
    void SetSkillExperience(int64_t value) override;
    void SetTrash(const ItemSlot& value);
    const std::string& tradeRequestFrom() const { return _tradeRequestFrom; }
    void SetTradeRequestFrom(const std::string& value);
    void SetTradeStatus(TradeStatus value);
    void SetTradeOfferGold(int64_t value);
    void SetCoins(int64_t value);
    void SetGuildInviteFrom(const std::string& value);
    void SetGuild(const Guild& value);
    void SetParty(const Party& value);
    void SetPartyInviteFrom(const std::string& value);
    // Virtual so the content tests' stand-ins can hold a pet without spawning.
    Pet* activePet() const override;
    void SetActivePet(PetBase* value) override;
    double nextRiskyActionTime() const override { return _nextRiskyActionTime; }
    void SetNextRiskyActionTime(double value) override;
    Entity* nextTarget() const;
    void SetNextTarget(Entity* value);

    // The change hook of the player count; refreshes the administration
    // window's online list, which comes with that window.
    virtual void OnPropertyChanged(int32_t numPlayers);

    // ---- Stats, experience and levels
    // Recomputed on every read from the equipment, attribute and role points
    // and the advancement; "base" is the entity's value of the same getter.
    int32_t healthMax() const override;
    int32_t manaMax() const override;
    int32_t healthRecoveryRate() const override;
    int32_t manaRecoveryRate() const override;
    int32_t physicalAtk() const override;
    int32_t magicalAtk() const override;
    int32_t physicalDefense() const override;
    int32_t magicalDefense() const override;
    int32_t addFixedDamage() const override;
    int32_t addSkillLevel() const override;
    float addSkillTime() const override;
    float elementalAtk() const override;
    float castSpeed() const override;
    float addCastRange() const override;
    float addPhysicalDamage() const override;
    float addMagicalDamage() const override;
    float manaDrainBonus() const override;
    float healthDrainBonus() const override;
    int32_t coolDownBonus() const override;
    float coolDownReset() const override;
    float doubleCasting() const override;
    float blockChance() const override;
    float criticalChance() const override;
    float speed() const override;
    // The worn items' cast-time bonus; nothing reads it.
    float equipCastTimeBonus() const;
    // The total attributes: worn bonuses, options, per-level bonuses and spent points.
    int32_t TotalStrength() const;
    int32_t TotalWisdom() const;
    int32_t TotalDexterity() const;

    // The level cap grows with each reincarnation, to 80 at most.
    int32_t maxLevel() const;
    int64_t experienceMax() const;
    float ExperiencePercent() const;
    // Server: a gain may raise the level (to maxLevel), a loss never lowers it.
    void SetExperience(int64_t value) override;
    // Server: the level-up popup and effect on the owner's client.
    void LevelUpNotice();
    // The reward shrinks by a step for every five levels between the two.
    static int64_t BalanceExpReward(int64_t reward, int32_t attackerLevel, int32_t victimLevel);
    // Every member gets the whole balanced reward plus a capped bonus.
    static int64_t CalculatePartyExperienceShare(int64_t total, int32_t memberCount, float bonusPercentagePerMember,
                                                 int32_t memberLevel, int32_t killedLevel);
    // Server: the rewards of the hit that killed the monster.
    void OnDamageDealtToMonster(Monster& monster);
    // Server: every quest not completed, in list order, hears of the kill.
    void QuestsOnKilled(Entity& victim);
    // Server to a connection: an add-on popup's text, icon and sound.
    virtual void Target_VOK_ShowPopup(engine::net::NetworkConnection* connection, const std::string& message,
                                      uint8_t iconId, uint8_t soundId);
    void OnTarget_VOK_ShowPopup(engine::net::NetworkConnection* connection, std::string message, uint8_t iconId,
                                uint8_t soundId);
    static void RegisterProgressionCalls();

    // ---- Life cycle and the server state machine
    // The next state, from the state function of the current one; public so
    // tests can drive it tick by tick.
    std::string UpdateServer() override;
    // The one-shot events and the state tests of the machine.
    bool EventDied() const;
    bool EventStunned() const;
    bool EventCancelAction();
    bool EventRespawn();
    bool EventTradeStarted();
    bool EventTradeDone() const;
    bool EventMoveStart() const;
    bool EventMoveEnd() const;
    bool EventSkillRequest() const;
    bool EventSkillFinished() const;
    bool EventSkillCastFinished() const;
    bool EventTargetDisappeared() const;
    bool EventTargetDied() const;
    void UseNextTargetIfAny();
    // Server: the entity's death step, then the experience loss or, for a PVP
    // participant in an open PVP area, the waiting-room line.
    void OnDeath() override;
    // Server: the hit, then the victim's class decides what the kill gives.
    void DealDamageAt(Entity& entity, const std::string& skillName, int32_t physicalAtk, int32_t magicalAtk,
                      int32_t addDamage, int32_t hitDiv, float stunChance, float stunTime) override;
    // Server: a pet that defends its owner takes on the aggressor; the player itself does nothing.
    void OnAggro(Entity* entity) override;
    // The skill request that arrived during a cast, set when the cast ends; -1 for none.
    int32_t pendingCastSkill = -1;

    // ---- Trading, PVP marks and points
    // Server: the online player this one asked to trade with, or none.
    Player* FindPlayerFromTradeInvitation();
    // Server: empties the offer and ends the request.
    void TradeCleanup();
    bool CanAttack(Entity* entity) override;
    // Server: the PVP points of a kill in an open PVP area.
    void OnDamageDealtToPlayer(Player& victim);
    // Server: the marks of hitting or killing a pet.
    void OnDamageDealtToPet(Pet& pet);
    void StartMurderer();
    void StartOffender();
    bool IsMurderer() const;
    bool IsOffender() const;

    // ---- The party, guild, coin-order and equipment-sprite steps the life
    // cycle calls; virtual so test doubles can record them.
    // Server: the party table's dismiss or leave with the party id and own name.
    virtual void PartyDismiss();
    virtual void PartyLeave();
    // Server: reports name, level and presence to the guild table when in a guild.
    virtual void SetGuildOnline(bool online);
    // Server, every 5 s: credits the character's pending coin orders.
    virtual void ProcessCoinOrders();
    // Server: takes the pending orders from the store and credits each one.
    void CreditCoinOrders();
    // Client: shows the worn item of an equipment slot on its sprite layer.
    virtual void RefreshLocation(int32_t index);

protected:
    void OnCreate() override;
    void OnStartServer() override;
    void OnStartClient() override;
    std::string UpdateServer_IDLE();
    std::string UpdateServer_MOVING();
    std::string UpdateServer_CASTING();
    std::string UpdateServer_STUNNED();
    std::string UpdateServer_TRADING();
    std::string UpdateServer_DEAD();
    // The identity forgets its side before the object is destroyed.
    bool startedOnServer = false;

public:
    // ---- Party
    // In a party: the synchronised party's id is above 0.
    bool InParty() const { return party.partyId > 0; }
    // In a guild: the synchronised guild's name is neither missing nor blank.
    bool InGuild() const;
    // Server: the party members among the players behind this player's
    // observer connections (itself when its own connection observes it).
    std::vector<Player*> GetPartyMembersInProximity() const;

    // Client: hands a dying monster that is this player's target to the
    // automatic targeting, so that it chooses the next one without it.
    virtual void SetDeadAutoTargetMonster(Entity* targetEntity);

    // ---- Skill bar, skill and attribute points, advancement, anti-macro request
    // The preference key of skill-bar entry i.
    std::string SkillbarKey(int32_t i) const;
    // Client: fills the bar from the preferences, else from the learned skills.
    void LoadSkillbar();
    // Writes all ten entries to the preferences and saves them.
    void SaveSkillbar();
    bool HasLearnedSkill(const std::string& skillName) const;
    bool HasLearnedSkillWithLevel(const std::string& skillName, int32_t skillLevel) const;
    // The learn and upgrade rule for the step to the skill's next level.
    bool CanUpgradeSkill(const Skill& skill) const;
    bool CanAdvanceSkill(const Skill& skill, AdvanceType advanceType) const;
    // Points of the player's own advance kind count three times.
    int32_t AdvancePoint(AdvanceType type, int32_t point) const;
    // Unspent attribute points; negative when more were spent than granted.
    int32_t AttributesSpendable() const;
    // Server: when this player was last sent the anti-macro test, and when it
    // last asked for one of another player (network time).
    double macroTestedAt = -1e300;
    double macroRequestedAt = -1e300;

    // ---- Client control and targeting of the local player
    // What waits for the end of the running cast.
    engine::Vector2 pendingDestination{0.0f, 0.0f};
    bool pendingDestinationValid = false;
    engine::Vector3 pendingVelocity{0.0f, 0.0f, 0.0f};
    bool pendingVelocityValid = false;
    // The input steps of the local player, by state.
    void UpdateClient() override;
    void SelectionHandling();
    void WASDHandling();
    void TargetNearest();
    // The client's skill request with its checks; a refusal shows the first
    // failing check's message when showFailPopup is set.
    void TryUseSkill(int32_t skillIndex, bool ignoreState, bool showFailPopup);
    // Replays at most one of the destination, velocity and skill queued during the cast.
    void OnSkillCastFinished(const Skill& skill);
    bool VOK_SelectionHandling_Npc(Entity* entity) const;
    bool VOK_SelectionHandling_DeadMonster(Entity* entity);
    // The auto-target button's call: does nothing.
    void SetAutoTargetMonster();
    // Client: the game masters' world pick under the pointer.
    void RayHit();

    // Server: every quest not completed, in list order, hears of the location.
    void QuestsOnLocation(engine::physics::Collider2D& location);
    // The safe-zone handling, then on the server a "QuestLocation" trigger's quests.
    void OnTriggerEnter2D(engine::physics::Collider2D& other) override;

    // The floor tile's requests, sent every tick while the local player stands
    // on one; virtual so test doubles can record them. The server takes the
    // flags and the teleport point from the tile it tracks the player on.
    virtual void CmdTileDamageHp(bool healDamage, int32_t hpInt);
    virtual void CmdTileDamageMana(bool healDamage, int32_t manaInt);
    virtual void CmdTileTakeGold(bool takeGold, int32_t goldInt);
    virtual void CmdTileTakeGoldTP(bool takeGold, int32_t goldInt, engine::Vector3 Teleport);
    // Server to every observer: a change of "hp", "mana" or "gold" to show.
    virtual void RpcShowPlayer(const std::string& attribute, bool damageHeal, int32_t amount);
    void OnCmdTileDamageHp(bool healDamage, int32_t hpInt);
    void OnCmdTileDamageMana(bool healDamage, int32_t manaInt);
    void OnCmdTileTakeGold(bool takeGold, int32_t goldInt);
    void OnCmdTileTakeGoldTP(bool takeGold, int32_t goldInt, engine::Vector3 Teleport);
    // Clients show the number above the player (Player.Presentation.cpp).
    virtual void OnRpcShowPlayer(std::string attribute, bool damageHeal, int32_t amount);
    static void RegisterTileCalls();

    // ---- Quest offers: what the player may do with a quest an NPC offers.
    // The active quest limit, the required level, no record of that name yet, and a completed predecessor.
    bool CanAcceptQuest(const ScriptableQuest& quest) const;
    // A record of that name, not completed, fulfilled or completable without fulfilment.
    bool CanCompleteQuest(const std::string& questName) const;
    // A record of that name that is neither deleted nor completed.
    bool HasActiveQuest(const std::string& questName) const;

    // ---- Pick-up shares (server): false when the ground item stays.
    // Gold: the picker's, or split evenly among the party members nearby when the party shares gold.
    bool PickUpGold(const ItemDrop& drop);
    // An item: the picker's, or a monster's loot to one random member nearby with room when the party shares items.
    bool PickUpItem(const ItemDrop& drop, const ScriptableItem& data);

    // Client: asks for a landed ground item near the moving local player.
    void SetTargetItem(ItemDrop* item);
    virtual void CmdItemPickup(engine::net::NetworkIdentity* item);
    // Server: the owner's pick-up, when the item resolves, the player lives,
    // stands or walks and is within reach; it is taken from the corpse too.
    void OnCmdItemPickup(engine::net::NetworkIdentity* item);
    static void RegisterLootCalls();

    // ---- Pets, item use and the add-on target helpers
    // One body width behind the player along its facing.
    engine::Vector2 petDestination() const override;
    // An active pet, and both the player and the pet standing or walking.
    bool CanUnsummonPet() const;
    // Commands of the pet panel; virtual so test doubles can record them.
    virtual void CmdPetSetAutoAttack(bool value);
    virtual void CmdPetSetDefendOwner(bool value);
    virtual void CmdPetUnsummon();
    // Server: the active pet's flag; nothing without a pet.
    void OnCmdPetSetAutoAttack(bool value);
    void OnCmdPetSetDefendOwner(bool value);
    // Server: when CanUnsummonPet holds, the pet is destroyed on the network
    // and its state returns to its item.
    void OnCmdPetUnsummon();
    static void RegisterPetCalls();

    // Standing, walking, casting, or trading with the offer still free.
    bool InventoryOperationsAllowed() const;
    virtual void CmdUseInventoryItem(int32_t index);
    // Server to every observer: the item that was used.
    virtual void RpcUsedItem(const Item& item);
    // Server: a valid index, a living player whose inventory may change, and
    // a usable item the definition lets the player use; anything else is
    // ignored. Then the use, and its announcement.
    void OnCmdUseInventoryItem(int32_t index);
    // Client: the definition's OnUsed. Virtual so test doubles can record it.
    virtual void OnRpcUsedItem(Item item);
    static void RegisterItemCalls();

    // True for a missing or empty list, else when one of the player templates
    // is of this player's class. Compared by class name: the class icon is
    // not authored on templates, so every class would look alike by it.
    bool VOK_checkHasClass(const std::vector<const engine::Template*>* classes) const;
    // Players only, through a box fRadius wide and high that sees at most
    // the first seven colliders.
    std::vector<Entity*> VOK_GetCorrectedTargetsInSphere(engine::Transform& origin, float fRadius, bool deadOnly,
                                                         bool affectSelf, bool affectOwnParty, bool affectOwnGuild,
                                                         bool affectOwnRealm, bool reverseTargets) override;
    bool VOK_SameCheck(Player* p, bool bSelf, bool bParty, bool bGuild, bool bRealm, bool bReverse);
    bool VOK_SameParty(const Player* p) const;
    bool VOK_SameGuild(const Player* p) const;
    std::vector<engine::physics::Collider2D*> colliders_VOK_GetCorrectedTargetsInSphere;

    // ---- Presentation: the late tick's animation flags, facing, jump effect and party lines; the overlays
    engine::Vector2 _prevPosition{0.0f, 0.0f};
    // The first late tick only takes the position: no jump from nowhere.
    bool _prevPositionKnown = false;
    engine::Handle<engine::render::TextLabel> advanceOverlay;
    engine::Handle<engine::render::TextLabel> guildOverlay;
    // The advance overlay's text: "" before the first reincarnation, then the
    // advance number, then the class line of the advanced job.
    std::string AdvanceText() const;
    // Client to server: where a party member this client does not see stands.
    virtual void CmdPartyPosition(const std::string& member);
    // Server to the asking client: that member's position, for a direction line.
    virtual void TargetPartyPosition(engine::Vector2 position);
    void OnCmdPartyPosition(std::string member);
    void OnTargetPartyPosition(engine::Vector2 position);
    // Server to one client: a shrink step of the PVP zone's border, shown on
    // the scene's border when there is one.
    virtual void TargetPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range, float tickSec);
    void OnTargetPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range, float tickSec);
    static void RegisterPresentationCalls();
    void LateTick() override;
    void UpdateOverlays() override;
    void UpdatePartyMemberPositionLines();

    // Server: puts the player's navigation agent at the point at once.
    void VOK_Warp(engine::Vector2 position) override;

    // ---- Remote calls of this subsystem. Senders are one call of the layer;
    // a command on the host's own player runs its action at once.
    void CmdEffectOnOff(bool onOff);
    void CmdKeepAliveReset();
    // Senders of the player's other calls; virtual so test doubles can
    // record what a client sends.
    virtual void CmdUseSkill(int32_t skillIndex, engine::Vector2 direction);
    virtual void CmdUpgradeSkill(int32_t skillIndex);
    virtual void CmdAdvanceSkill(int32_t skillIndex, AdvanceType advanceType, SkillAdvanceType skillType);
    virtual void CmdAdvanceSkillReset(int32_t skillIndex);
    virtual void CmdIncreaseStrengths(int32_t addValue);
    virtual void CmdIncreaseDexteritys(int32_t addValue);
    virtual void CmdIncreaseIntelligences(int32_t addValue);
    virtual void CmdIncreaseStrength();
    virtual void CmdIncreaseDexterity();
    virtual void CmdIncreaseIntelligence();
    virtual void CmdIncreaseTanker();
    virtual void CmdIncreaseDPS();
    virtual void CmdIncreaseHealer();
    virtual void CmdAdvance(int32_t advance);
    virtual void CmdReinCarn();
    virtual void CmdMacroAttackSend(engine::net::NetworkIdentity* ni);
    virtual void CmdRespawn();
    virtual void CmdCancelAction();
    virtual void CmdSetTarget(engine::net::NetworkIdentity* ni);
    virtual void CmdClearTarget();
    virtual void TargetFollowRequest(engine::Vector2 goalPosition);
    virtual void TargetEffectLevelUp();
    virtual void TargetMacroAttack();
    // Server to the owner's client: a short state text. Virtual so test
    // doubles can record it.
    void TargetShowTextState(const std::string& message) override;

    // Receivers of the calls whose actions are built here.
    void OnCmdEffectOnOff(bool onOff);
    void OnTargetShowTextState(std::string message);

    // Receivers of the other calls of this subsystem: they take their
    // arguments; their actions come with the Parts that own them.
    virtual void OnCmdUseSkill(int32_t skillIndex, engine::Vector2 direction);
    virtual void OnCmdUpgradeSkill(int32_t skillIndex);
    virtual void OnCmdAdvanceSkill(int32_t skillIndex, AdvanceType advanceType, SkillAdvanceType skillType);
    virtual void OnCmdAdvanceSkillReset(int32_t skillIndex);
    virtual void OnCmdIncreaseStrengths(int32_t addValue);
    virtual void OnCmdIncreaseDexteritys(int32_t addValue);
    virtual void OnCmdIncreaseIntelligences(int32_t addValue);
    virtual void OnCmdIncreaseStrength();
    virtual void OnCmdIncreaseDexterity();
    virtual void OnCmdIncreaseIntelligence();
    virtual void OnCmdIncreaseTanker();
    virtual void OnCmdIncreaseDPS();
    virtual void OnCmdIncreaseHealer();
    virtual void OnCmdAdvance(int32_t advance);
    virtual void OnCmdReinCarn();
    virtual void OnCmdMacroAttackSend(engine::net::NetworkIdentity* ni);
    virtual void OnCmdKeepAliveReset();
    virtual void OnCmdRespawn();
    virtual void OnCmdCancelAction();
    virtual void OnCmdSetTarget(engine::net::NetworkIdentity* ni);
    virtual void OnCmdClearTarget();
    virtual void OnTargetFollowRequest(engine::Vector2 goalPosition);
    virtual void OnTargetEffectLevelUp(engine::net::NetworkConnection* connection);
    virtual void OnTargetMacroAttack();

    // Registers this subsystem's calls once per process; a clash of wire ids throws.
    static void RegisterCalls();
    // The names of this subsystem's calls, in registration order.
    static const std::vector<std::string>& CallNames();

protected:
    void Start() override;
    void OnDestroy() override;
    void OnStartLocalPlayer() override;

    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    bool inPropertyChanged = false;
    bool registeredOnline = false;
    std::string onlineName;
};
