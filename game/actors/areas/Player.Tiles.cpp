/*
 * Carries a tile's effects on health, mana and gold from a client's request to the server and back
 * to the display. Each Cmd method forwards its arguments to the matching OnCmd handler, and
 * RegisterTileCalls ties those handlers to their call names. A handler looks up the tile the
 * server has recorded under the player, has it admit the amount, changes the value and then
 * announces it through RpcShowPlayer. Of the sender's arguments only the amount counts; direction
 * and teleport point come from the tile.
 */
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/actors/areas/tileDamageAndHeal.h"

using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;
using Kind = tileDamageAndHeal::Kind;

namespace {

bool ServerActive(const char* command) {
    if (engine::net::NetworkServer::AnyActive()) return true;
    engine::Log::Warning(std::string("Command ") + command + " called on client.");
    return false;
}

// The tile the player stands on, when he is alive and it admits the amount now.
tileDamageAndHeal* AdmittingTile(Player& player, Kind kind, int32_t amount) {
    // Checked before Admit, which records the time of an admitted action: a dead player's request
    // uses up no interval.
    if (player.health() <= 0) return nullptr;
    tileDamageAndHeal* tile = tileDamageAndHeal::StandingOn(player);
    return tile && tile->Admit(player, kind, amount) ? tile : nullptr;
}

}  // namespace

void Player::RegisterTileCalls() {
    constexpr RemoteCallKind cmd = RemoteCallKind::Command;
    RemoteCallRegistry::Register<&Player::OnCmdTileDamageHp>(cmd, "Player", "CmdTileDamageHp");
    RemoteCallRegistry::Register<&Player::OnCmdTileDamageMana>(cmd, "Player", "CmdTileDamageMana");
    RemoteCallRegistry::Register<&Player::OnCmdTileTakeGold>(cmd, "Player", "CmdTileTakeGold");
    RemoteCallRegistry::Register<&Player::OnCmdTileTakeGoldTP>(cmd, "Player", "CmdTileTakeGoldTP");
    RemoteCallRegistry::Register<&Player::OnRpcShowPlayer>(RemoteCallKind::ClientRpc, "Player", "RpcShowPlayer");
}

void Player::CmdTileDamageHp(bool healDamage, int32_t hpInt) { Command<&Player::OnCmdTileDamageHp>(healDamage, hpInt); }
void Player::CmdTileDamageMana(bool healDamage, int32_t manaInt) {
    Command<&Player::OnCmdTileDamageMana>(healDamage, manaInt);
}
void Player::CmdTileTakeGold(bool takeGold, int32_t goldInt) { Command<&Player::OnCmdTileTakeGold>(takeGold, goldInt); }
void Player::CmdTileTakeGoldTP(bool takeGold, int32_t goldInt, engine::Vector3 Teleport) {
    Command<&Player::OnCmdTileTakeGoldTP>(takeGold, goldInt, Teleport);
}
void Player::RpcShowPlayer(const std::string& attribute, bool damageHeal, int32_t amount) {
    Rpc<&Player::OnRpcShowPlayer>(attribute, damageHeal, amount);
}

// The flag a command carries is ignored: the tile's own flag decides.

void Player::OnCmdTileDamageHp(bool, int32_t hpInt) {
    if (!ServerActive("CmdTileDamageHp")) return;
    tileDamageAndHeal* tile = AdmittingTile(*this, Kind::Hp, hpInt);
    if (!tile) return;
    // A heal stops at the maximum, but the call below still reports the full amount: at 99 of 100
    // a heal of 4 sets 100 and shows 4.
    SetHealth(tile->damageHealth ? health() - hpInt : std::min(health() + hpInt, healthMax()));
    RpcShowPlayer("hp", tile->damageHealth, hpInt);
}

void Player::OnCmdTileDamageMana(bool, int32_t manaInt) {
    if (!ServerActive("CmdTileDamageMana")) return;
    tileDamageAndHeal* tile = AdmittingTile(*this, Kind::Mana, manaInt);
    if (!tile) return;
    SetMana(tile->damageMana ? mana() - manaInt : std::min(mana() + manaInt, manaMax()));
    RpcShowPlayer("mana", tile->damageMana, manaInt);
}

namespace {

// Takes (never below 0) or gives gold; false for a gift past the cap, which changes nothing.
bool ChangeGold(Player& player, bool take, int32_t amount) {
    if (take) {
        // Holding 2 and losing 4 gives max(0, -2), so 0 is stored. The explicit 64-bit type lets
        // the literal 0 and the difference be compared as one type.
        player.SetGold(std::max<int64_t>(0, player.gold() - amount));
        return true;
    }
    // Tested before anything is stored: one below the cap, a gift of 1 passes and a gift of 2 is
    // refused whole.
    if (player.gold() + amount > Entity::GoldMax) return false;
    player.SetGold(player.gold() + amount);
    return true;
}

}  // namespace

void Player::OnCmdTileTakeGold(bool, int32_t goldInt) {
    if (!ServerActive("CmdTileTakeGold")) return;
    if (health() <= 0) return;
    tileDamageAndHeal* tile = tileDamageAndHeal::StandingOn(*this);
    // A teleport tile's gold goes with its teleport.
    if (!tile || tile->Teleport) return;
    // Admit runs first, so a gift refused at the cap has still used the interval, and nothing is
    // shown for it.
    if (!tile->Admit(*this, Kind::Gold, goldInt) || !ChangeGold(*this, tile->takeGold, goldInt)) return;
    RpcShowPlayer("gold", tile->takeGold, goldInt);
}

void Player::OnCmdTileTakeGoldTP(bool, int32_t goldInt, engine::Vector3) {
    if (!ServerActive("CmdTileTakeGoldTP")) return;
    if (health() <= 0) return;
    tileDamageAndHeal* tile = tileDamageAndHeal::StandingOn(*this);
    if (!tile || !tile->Teleport) return;
    if (!tile->Admit(*this, Kind::Gold, goldInt) || !ChangeGold(*this, tile->takeGold, goldInt)) return;
    // Reached only once the gold has changed, so a refused gift also means no teleport. Without an
    // agent the player stays put, while the gold change and its display stand.
    if (agent) agent->Warp({tile->Teleport->x, tile->Teleport->y});
    RpcShowPlayer("gold", tile->takeGold, goldInt);
}
