#include "game/actors/ActorWorld.h"

#include <memory>

#include "engine/core/Scene.h"

ActorWorld& ActorWorld::Of(engine::Scene& scene) {
    if (ActorWorld* world = scene.FindService<ActorWorld>()) return *world;
    return scene.SetService(std::make_shared<ActorWorld>());
}

void ActorWorld::SetUserBoard(int32_t kind, std::string text) {
    for (auto& [setKind, setText] : ResetUserBoard) {
        if (setKind == kind) {
            setText = std::move(text);
            return;
        }
    }
    ResetUserBoard.emplace_back(kind, std::move(text));
}
