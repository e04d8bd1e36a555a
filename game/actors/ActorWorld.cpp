/*
 * Makes a scene's actor tables on first request and runs the installers registered by then, in
 * name order; one set later reaches only tables made afterwards.
 */
#include "game/actors/ActorWorld.h"

#include <memory>

#include "engine/core/Scene.h"

namespace {
std::map<std::string, std::function<void(ActorWorld&)>>& Installers() {
    // Built on first use, so an installer can be set during the static initialisation of another
    // source file.
    static std::map<std::string, std::function<void(ActorWorld&)>> installers;
    return installers;
}
}  // namespace

ActorWorld& ActorWorld::Of(engine::Scene& scene) {
    if (ActorWorld* world = scene.FindService<ActorWorld>()) return *world;
    // Stored in the scene before the installers run, so an installer that calls Of for this scene
    // finds these tables.
    ActorWorld& world = scene.SetService(std::make_shared<ActorWorld>());
    for (const auto& [name, install] : Installers()) install(world);
    return world;
}

void ActorWorld::SetInstaller(const std::string& name, std::function<void(ActorWorld&)> installer) {
    Installers()[name] = std::move(installer);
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
