#include "game/login/NetworkStartPositionForClass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/login/NetworkManagerMMO.h"

void NetworkStartPositionForClass::Start() {
    auto* manager = GetScene().FindObjectOfType<NetworkManagerMMO>();
    if (!manager) return;
    for (engine::GameObject* registered : manager->StartPositions())
        if (registered == &GetGameObject()) return;
    manager->RegisterStartPosition(GetGameObject());
}

void NetworkStartPositionForClass::OnDestroy() {
    if (auto* manager = GetScene().FindObjectOfType<NetworkManagerMMO>())
        manager->UnregisterStartPosition(GetGameObject());
}
