#include "game/actors/ActorWorld.h"

#include <memory>

#include "engine/core/Scene.h"

ActorWorld& ActorWorld::Of(engine::Scene& scene) {
    if (ActorWorld* world = scene.FindService<ActorWorld>()) return *world;
    return scene.SetService(std::make_shared<ActorWorld>());
}
