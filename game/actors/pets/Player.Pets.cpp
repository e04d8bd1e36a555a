/*
 * Gives a player control over the active pet and tells the pet where to stand. Each Cmd method
 * sends a command, and its OnCmd partner, bound in RegisterPetCalls, carries it out on the server
 * for the pet that is active at that moment.
 */
#include "game/actors/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/physics/Collider.h"
#include "game/actors/Pet.h"

using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;

namespace {

bool StandsOrWalks(const std::string& state) { return state == "IDLE" || state == "MOVING"; }

}  // namespace

void Player::RegisterPetCalls() {
    constexpr RemoteCallKind cmd = RemoteCallKind::Command;
    RemoteCallRegistry::Register<&Player::OnCmdPetSetAutoAttack>(cmd, "Player", "CmdPetSetAutoAttack");
    RemoteCallRegistry::Register<&Player::OnCmdPetSetDefendOwner>(cmd, "Player", "CmdPetSetDefendOwner");
    RemoteCallRegistry::Register<&Player::OnCmdPetUnsummon>(cmd, "Player", "CmdPetUnsummon");
}

engine::Vector2 Player::petDestination() const {
    // Without a collider the width is 0 and the place is the owner's own position.
    const float width = collider ? collider->GetBounds().Size().x : 0.0f;
    return GetTransform().Position().XY() - GetTransform().Right().XY() * width;
}

bool Player::CanUnsummonPet() const {
    const Pet* pet = activePet();
    return pet && StandsOrWalks(state()) && StandsOrWalks(pet->state());
}

void Player::CmdPetSetAutoAttack(bool value) { Command<&Player::OnCmdPetSetAutoAttack>(value); }
void Player::CmdPetSetDefendOwner(bool value) { Command<&Player::OnCmdPetSetDefendOwner>(value); }
void Player::CmdPetUnsummon() { Command<&Player::OnCmdPetUnsummon>(); }

void Player::OnCmdPetSetAutoAttack(bool value) {
    if (Pet* pet = activePet()) pet->SetAutoAttack(value);
}

void Player::OnCmdPetSetDefendOwner(bool value) {
    if (Pet* pet = activePet()) pet->SetDefendOwner(value);
}

void Player::OnCmdPetUnsummon() {
    // Checked on arrival, since either state may have changed while the command was travelling.
    // Passing also means activePet() is not null below.
    if (!CanUnsummonPet()) return;
    engine::net::NetworkServer* server = Identity().Server();
    // Destroying a living pet makes its OnStopServer save its state into the item.
    if (server) server->Destroy(activePet()->GetGameObject());
}
