#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/actors/Entity.h"
#include "game/actors/areas/TelePortInfo.h"
#include "game/actors/npcs/NPCTalkBox.h"
#include "game/content/Advance.h"
#include "game/content/Reincarnation.h"
#include "game/content/ScriptableQuestOffer.h"
#include "game/content/SyncLists.h"

namespace engine::render {
class TextLabel;
}

class Player;
class ScriptableItem;
class ScriptableQuest;

// A pedlar's random stock: per tier a chance and a count of rolls, at levels
// drawn from [minLevel, maxLevel).
struct PedlarShop {
    bool isPedlarShop = false;
    std::string selectName;
    int32_t minLevel = 1;
    int32_t maxLevel = 80;
    int32_t MagicDropCount = 10;
    float MagicDropProb = 1.0f;
    int32_t RareDropCount = 5;
    float RareDropProb = 0.6f;
    int32_t UniqueDropCount = 2;
    float UniqueDropProb = 0.2f;
};

// The town character: it offers services to players, wanders between its
// waypoints or around its post while no player stands near, and restocks
// its pedlar shop when it picks a waypoint.
class Npc : public Entity {
public:
    static constexpr uint64_t AccessingPlayersBit = 0x8000;
    static constexpr uint64_t UniqueIdBit = 0x10000;

    enum class NPCCartegory : int32_t {
        none = 0,
        potion = 1,
        weapon = 2,
        armor = 3,
        teleport = 4,
        bank = 5,
        guild = 6,
        alchemist = 7,
        auction = 8
    };

    Npc();

    static void DeclareFields(engine::FieldTable& fields);

    bool offersAuctionHouse = false;
    int32_t _accessingPlayers = 0;
    bool offersPlayerWarehouse = false;
    bool IsWalk = true;
    float moveDistance = 10.0f;
    // Waypoint objects, whose positions the walks head for.
    std::vector<engine::Handle<engine::GameObject>> waypoints;
    float WaypointToRandomRatio = 0.0f;
    float playerDetectionRadius = 3.0f;
    int32_t destPoint = -1;
    engine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    // UTC seconds at which the current idle or walk period began.
    double lastMoveTime = 0.0;
    int32_t randomSec = 0;
    bool wayPointMoving = false;
    std::optional<std::string> _uniqueId;
    bool defaultLeftDirection = false;
    NPCCartegory npcCategory = NPCCartegory::none;
    engine::Handle<engine::render::TextLabel> questOverlay;
    std::string welcome;
    std::vector<const ScriptableItem*> saleItems;
    std::vector<NPCTalkBox> TalkBoxs;
    std::vector<ScriptableQuestOffer> quests;
    std::vector<TelePortInfo> teleportTo;
    bool offersGuildManagement = true;
    bool offersSummonableRevive = true;
    Reincarnation reincarnation;
    std::vector<Advance> advance;
    PedlarShop pedlarShop;
    SyncListNpcShop pedlarSaleItems;
    // Read by nothing yet.
    float speechBubbleDelay = 30.0f;
    std::vector<std::string> speechBubbleDialogues;
    float _speechBubbleDelta = 0.0f;
    // Where the late tick last saw the NPC (clients).
    engine::Vector2 _prevPosition{0.0f, 0.0f};
    engine::Handle<engine::render::TextLabel> categoryOverlay;

    int32_t accessingPlayers() const { return _accessingPlayers; }
    void SetAccessingPlayers(int32_t value);
    const std::optional<std::string>& UniqueId() const { return _uniqueId; }
    void SetUniqueId(std::optional<std::string> value);

    // The offered quests the player can accept here or has active to hand in here, in offer order.
    std::vector<const ScriptableQuest*> QuestsVisibleFor(const Player& player) const;
    // Whether the NPC has anything at all to offer that player: the NPC button shows only then.
    bool HasNPCDialogue(const Player& player) const;
    // The marker over the NPC for that player: "?" to hand one in wins over "!" to accept one; else "".
    std::string QuestMarker(const Player& player) const;
    // "[" + the category's name + "]", or "" without a category.
    std::string CategoryLabel() const;

    // An NPC attacks nothing.
    bool CanAttack(Entity* entity) override;

    bool GetPlayersNearby(float fRadius);
    void GotoRandomPoint();
    void GotoNextWayPoint();
    void SetPedlarShop();
    bool EventMoveEnd() const;

    // The walking state machine; public so tests can drive it.
    std::string UpdateServer() override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStartServer() override;
    void OnStartClient() override;
    void LateTick() override;
    void UpdateClient() override;
    void UpdateOverlays() override;
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    std::string UpdateServer_IDLE();
    std::string UpdateServer_MOVING();
    double Now() const;
    void ChooseWayPoint();
    void StopAgent();

    void UpdateCategoryOverlay();

    std::array<engine::physics::Collider2D*, 7> colliders_GetPlayersNearby{};
};
