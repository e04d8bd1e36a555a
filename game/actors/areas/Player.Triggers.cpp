/*
 * Passes a player's contact with a trigger tagged QuestLocation on to his unfinished quests, on
 * the server only and after the base Entity reaction has run.
 */
#include "game/actors/Player.h"
#include "engine/core/GameObject.h"
#include "engine/net/NetworkGuard.h"
#include "engine/physics/Collider.h"

void Player::QuestsOnLocation(engine::physics::Collider2D& location) {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Player::QuestsOnLocation(UnityEngine.Collider2D)")) return;
    // Completed quests are skipped but still counted, so i stays the quest's position in the list.
    for (size_t i = 0; i < quests.Count(); ++i)
        if (!quests[i].GetCompleted()) quests[i].OnLocation(*this, static_cast<int32_t>(i), location);
}

void Player::OnTriggerEnter2D(engine::physics::Collider2D& other) {
    Entity::OnTriggerEnter2D(other);
    if (IsServer() && other.GetGameObject().Tag() == "QuestLocation") QuestsOnLocation(other);
}
