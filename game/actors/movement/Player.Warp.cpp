/*
 * Warps the player through its agent; without one, nothing happens.
 */
#include "game/actors/Player.h"
#include "game/actors/NavMeshAgent2D.h"

void Player::VOK_Warp(engine::Vector2 position) {
    if (agent) agent->Warp(position);
}
