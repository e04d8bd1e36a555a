#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/physics/TriggerListener.h"

class Player;

// A floor tile that hurts or heals a player's health or mana and takes or
// gives gold while he stands on it. The local player's client asks through
// the player's tile commands on three repeating timers; the server tracks who
// stands on which tile and checks each command against that tile, since the
// flags, the amount and the teleport point of a command are the client's word.
class tileDamageAndHeal : public engine::Component, public engine::physics::TriggerListener {
public:
    enum class Kind { Hp, Mana, Gold };

    static constexpr const char* hpTimer = "doTileDamageHealHP";
    static constexpr const char* manaTimer = "doTileDamageHealMana";
    static constexpr const char* goldTimer = "doTileGiveTakeGold";

    int32_t minHp = 1;
    int32_t maxHp = 5;
    float startInHp = 0.1f;
    float betweenActionHp = 0.1f;
    int32_t minMana = 1;
    int32_t maxMana = 5;
    float startInMana = 0.1f;
    float betweenActionMana = 0.1f;
    int32_t minGold = 1;
    int32_t maxGold = 5;
    float startInGold = 0.1f;
    float betweenActionGold = 0.1f;
    std::optional<engine::Vector3> Teleport;
    bool damageHealth = false;
    bool damageMana = false;
    bool takeGold = false;
    // The local player it acts for, taken on entering.
    engine::Handle<Player> player;

    static void DeclareFields(engine::FieldTable& fields);

    // Server: the first tile of the scene whose trigger holds the player's collider.
    static tileDamageAndHeal* StandingOn(const Player& player);
    // Server: whether an action of that kind and amount may run now for the
    // player, which then counts as its action of this interval.
    bool Admit(const Player& player, Kind kind, int32_t amount);

    void OnTriggerEnter2D(engine::physics::Collider2D& other) override;
    void OnTriggerExit2D(engine::physics::Collider2D& other) override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;

private:
    // Network ids of the server's players standing in the trigger.
    std::set<uint32_t> standing;
    // Engine time of each player's last admitted action, per kind.
    std::map<std::pair<uint32_t, Kind>, double> lastAction;

    void Track(engine::GameObject& entering, bool inside);
    bool IsLocalPlayer(const std::string& objectName);
    void StartTimers();
    void StopTimers();
    void SendHp();
    void SendMana();
    void SendGold();
};
