/*
 * Looks up the scene's manager at both ends of the component's life and does nothing when the
 * scene has none.
 */
#include "game/login/NetworkStartPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/login/NetworkManagerMMO.h"

void NetworkStartPosition::Start() {
    auto* manager = GetScene().FindObjectOfType<NetworkManagerMMO>();
    if (!manager) return;
    // An object already in the list is not registered a second time.
    for (engine::GameObject* registered : manager->StartPositions())
        if (registered == &GetGameObject()) return;
    manager->RegisterStartPosition(GetGameObject());
}

void NetworkStartPosition::OnDestroy() {
    if (auto* manager = GetScene().FindObjectOfType<NetworkManagerMMO>())
        manager->UnregisterStartPosition(GetGameObject());
}
