// The server actions of the target commands.

#include "game/actors/Player.h"
#include "engine/net/NetworkIdentity.h"

// Only what the sender's client is shown may become its target.
void Player::OnCmdSetTarget(engine::net::NetworkIdentity* ni) {
    Entity* entity = ni ? ni->GetGameObject().GetComponent<Entity>() : nullptr;
    if (!entity || !IsVisualObject(ni->NetId())) return;
    if (ni->forceHidden || entity->invisible() == 1) return;
    SetTarget(entity);
}

void Player::OnCmdClearTarget() { SetTarget(nullptr); }
