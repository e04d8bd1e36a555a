/*
 * Ties a navigation world to a scene: the service is created on demand, bakes from the scene
 * file's section and runs as a system in the Tick phase. Enabled components register themselves
 * here as plain pointers, which Update walks to bring poses in and positions out.
 */
#include "engine/nav/SceneNavigation.h"

#include <algorithm>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"

namespace engine::nav {

namespace {
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

SceneNavigation& SceneNavigation::Of(Scene& scene) {
    if (SceneNavigation* existing = scene.FindService<SceneNavigation>()) return *existing;
    return scene.SetService(std::make_shared<SceneNavigation>(scene));
}

void SceneNavigation::LoadSceneSection(Scene& scene, const nlohmann::json& section) {
    // Malformed JSON throws before Build is entered, so the mesh baked earlier stays in place.
    Of(scene).Build(NavMeshSource::FromJson(section));
}

void SceneNavigation::RegisterSceneSection(SceneLoader& loader) {
    loader.RegisterSection(std::string(kSceneSection), [](Scene& scene, const nlohmann::json& section,
                                                          const std::string&) { LoadSceneSection(scene, section); });
}

SceneNavigation::SceneNavigation(Scene& scene) : scene(scene) {
    // The callback captures this, so the destructor has to remove the system again.
    system = scene.Systems().Add(FramePhase::Tick, "navigation", [this](Scene& s) { Update(s.GetTime().DeltaTime()); });
}

SceneNavigation::~SceneNavigation() {
    // The scene destroys its objects (and so these components) before its
    // services.
    scene.Systems().Remove(system);
}

void SceneNavigation::Add(NavMeshAgent& agent) { agents.push_back(&agent); }
void SceneNavigation::Remove(NavMeshAgent& agent) { Erase(agents, &agent); }
void SceneNavigation::Add(NavMeshObstacle& obstacle) { obstacles.push_back(&obstacle); }
void SceneNavigation::Remove(NavMeshObstacle& obstacle) { Erase(obstacles, &obstacle); }

void SceneNavigation::Update(float dt) {
    // Poses go in before the world advances and agent positions come out after it, so both belong
    // to the same frame.
    for (NavMeshObstacle* o : obstacles) o->SyncPose();
    world.Update(dt);
    for (NavMeshAgent* a : agents) a->CopyPositionToObject();
}

}  // namespace engine::nav
