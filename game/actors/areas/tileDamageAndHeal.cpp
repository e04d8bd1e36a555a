/*
 * Runs a floor tile from two sides. On the server, trigger contacts keep the set of players
 * standing on the tile, and StandingOn and Admit judge a player's command by that set and by the
 * times of his earlier actions. On the client, the same contacts start and stop three repeating
 * timers, which draw a random amount and send it as a command of the local player. The amounts are
 * drawn from the same minimum and maximum fields that Admit tests.
 */
#include "game/actors/areas/tileDamageAndHeal.h"

#include <exception>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void tileDamageAndHeal::DeclareFields(engine::FieldTable& fields) {
    fields.Field("minHp", &tileDamageAndHeal::minHp);
    fields.Field("maxHp", &tileDamageAndHeal::maxHp);
    fields.Field("startInHp", &tileDamageAndHeal::startInHp);
    fields.Field("betweenActionHp", &tileDamageAndHeal::betweenActionHp);
    fields.Field("minMana", &tileDamageAndHeal::minMana);
    fields.Field("maxMana", &tileDamageAndHeal::maxMana);
    fields.Field("startInMana", &tileDamageAndHeal::startInMana);
    fields.Field("betweenActionMana", &tileDamageAndHeal::betweenActionMana);
    fields.Field("minGold", &tileDamageAndHeal::minGold);
    fields.Field("maxGold", &tileDamageAndHeal::maxGold);
    fields.Field("startInGold", &tileDamageAndHeal::startInGold);
    fields.Field("betweenActionGold", &tileDamageAndHeal::betweenActionGold);
    // An unset Teleport is written as JSON null. Whether it holds a value decides which gold
    // command the tile sends and which one the server accepts for it.
    fields.Custom<tileDamageAndHeal>(
        "Teleport", [](tileDamageAndHeal& self, const nlohmann::json& j) { self.Teleport = j.get<engine::Vector3>(); },
        [](const tileDamageAndHeal& self) {
            return self.Teleport ? nlohmann::json(*self.Teleport) : nlohmann::json();
        });
    fields.Field("damageHealth", &tileDamageAndHeal::damageHealth);
    fields.Field("damageMana", &tileDamageAndHeal::damageMana);
    fields.Field("takeGold", &tileDamageAndHeal::takeGold);
}

// ---- Server

tileDamageAndHeal* tileDamageAndHeal::StandingOn(const Player& player) {
    // If tiles overlap, the first one found that holds the player counts, so a command is judged
    // by a single tile.
    for (tileDamageAndHeal* tile : player.GetScene().FindObjectsOfType<tileDamageAndHeal>())
        if (tile->standing.count(player.NetId())) return tile;
    return nullptr;
}

// A true result also records the action's time, so call this once per command and after the checks
// that cost nothing. Health, mana and gold are timed separately for each player.
bool tileDamageAndHeal::Admit(const Player& who, Kind kind, int32_t amount) {
    const auto [low, high, interval] = kind == Kind::Hp     ? std::tuple(minHp, maxHp, betweenActionHp)
                                       : kind == Kind::Mana ? std::tuple(minMana, maxMana, betweenActionMana)
                                                            : std::tuple(minGold, maxGold, betweenActionGold);
    // The upper limit is exclusive: with 1 and 5, the amounts 1 to 4 pass.
    if (amount < low || amount >= high) return false;
    const double now = GetScene().GetTime().EngineTime();
    // Inserts the current time only if there is no entry yet; first is then true and the action
    // passes without a wait. Otherwise last points to the earlier time.
    auto [last, first] = lastAction.try_emplace({who.NetId(), kind}, now);
    // The epsilon lets through a command that is a rounding error short of the interval. A refusal
    // keeps the old time, so early requests do not push the next admitted one back.
    if (!first && now - last->second < static_cast<double>(interval) - engine::Time::kEpsilon) return false;
    last->second = now;
    return true;
}

void tileDamageAndHeal::Track(engine::GameObject& entering, bool inside) {
    auto* who = entering.GetComponent<Player>();
    // Ignores client copies of a player, so only the server's own players enter the set.
    if (!who || !who->IsServer()) return;
    if (inside) {
        standing.insert(who->NetId());
    } else {
        // Each kind has its own entry, so all three are erased; no times of departed players stay
        // behind.
        standing.erase(who->NetId());
        lastAction.erase({who->NetId(), Kind::Hp});
        lastAction.erase({who->NetId(), Kind::Mana});
        lastAction.erase({who->NetId(), Kind::Gold});
    }
}

// ---- Client

bool tileDamageAndHeal::IsLocalPlayer(const std::string& objectName) {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    // Stored even when the names differ. The Send methods read the local player from here when a
    // timer fires.
    player = local;
    return local && objectName == local->GetGameObject().Name();
}

void tileDamageAndHeal::OnTriggerEnter2D(engine::physics::Collider2D& other) {
    Track(other.GetGameObject(), true);
    if (IsLocalPlayer(other.GetGameObject().Name())) StartTimers();
}

void tileDamageAndHeal::OnTriggerExit2D(engine::physics::Collider2D& other) {
    Track(other.GetGameObject(), false);
    if (IsLocalPlayer(other.GetGameObject().Name())) StopTimers();
}

// The 3D reactions go to the root object, as the collider may sit on a child while Track looks for
// the Player on exactly the object it is given.
void tileDamageAndHeal::OnTriggerEnter(engine::physics::Collider& other) {
    Track(other.GetGameObject().Root(), true);
    if (IsLocalPlayer(other.GetGameObject().Root().Name())) StartTimers();
}

void tileDamageAndHeal::OnTriggerExit(engine::physics::Collider& other) {
    Track(other.GetGameObject().Root(), false);
    if (IsLocalPlayer(other.GetGameObject().Root().Name())) StopTimers();
}

void tileDamageAndHeal::StartTimers() {
    try {
        // The first run comes after the startIn delay and later ones at the interval that Admit
        // also enforces.
        ScheduleRepeating(hpTimer, startInHp, betweenActionHp, [this] { SendHp(); });
        ScheduleRepeating(manaTimer, startInMana, betweenActionMana, [this] { SendMana(); });
        ScheduleRepeating(goldTimer, startInGold, betweenActionGold, [this] { SendGold(); });
    } catch (const std::exception&) {
        engine::Log::Warning("Something went wrong!");
    }
}

void tileDamageAndHeal::StopTimers() {
    try {
        Cancel(hpTimer);
        Cancel(manaTimer);
        Cancel(goldTimer);
    } catch (const std::exception&) {
        engine::Log::Warning("Something went wrong!");
    }
}

void tileDamageAndHeal::SendHp() {
    if (Player* local = player.Get()) local->CmdTileDamageHp(damageHealth, engine::Random::Range(minHp, maxHp));
}

void tileDamageAndHeal::SendMana() {
    if (Player* local = player.Get()) local->CmdTileDamageMana(damageMana, engine::Random::Range(minMana, maxMana));
}

void tileDamageAndHeal::SendGold() {
    Player* local = player.Get();
    if (!local) return;
    int32_t amount = engine::Random::Range(minGold, maxGold);
    // The choice has to match the server's: the plain gold handler refuses a tile with a teleport,
    // and the teleport handler refuses one without.
    if (Teleport)
        local->CmdTileTakeGoldTP(takeGold, amount, *Teleport);
    else
        local->CmdTileTakeGold(takeGold, amount);
}
