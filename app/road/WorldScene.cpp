/*
 * Loads a scene file into the given scene and returns its network manager still inactive, for the
 * caller to configure. The navigation and collider sections are registered before the load, so
 * that the loader knows them when it meets them. A throw does not take back what was already
 * loaded.
 */
#include "app/road/WorldScene.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/physics/ColliderSection.h"
#include "game/login/NetworkManagerMMO.h"

NetworkManagerMMO& WorldScene::Load(engine::Scene& scene, const std::string& name,
                                    const std::filesystem::path& scenesRoot) {
    engine::SceneLoader loader(engine::Resources::Shared(), scenesRoot);
    engine::nav::SceneNavigation::RegisterSceneSection(loader);
    engine::physics::ColliderSection::Register(loader);
    loader.Load(scene, name);
    // The search has to include inactive objects, the state in which the manager must come.
    auto* manager = scene.FindObjectOfType<NetworkManagerMMO>(true);
    if (!manager) throw std::runtime_error("the scene '" + name + "' has no NetworkManagerMMO");
    // An active one was made with the file's values and may have started already.
    if (manager->GetGameObject().ActiveSelf())
        throw std::runtime_error("the scene '" + name + "' must hold its NetworkManagerMMO's object inactive");
    return *manager;
}

NetworkManagerMMO& WorldScene::Load(engine::Scene& scene, const std::string& name) {
    return Load(scene, name, engine::SceneLoader::DefaultScenesRoot());
}
