#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/FrameSystems.h"
#include "engine/nav/NavWorld.h"

namespace engine {
class Scene;
class SceneLoader;
}  // namespace engine

namespace engine::nav {

class NavMeshAgent;
class NavMeshObstacle;

// The navigation of a scene, held as a scene service. Its frame system runs
// in the Tick phase, after the components' Tick: obstacles take their
// objects' poses, the mesh is carved, agents advance and their objects take
// the agents' positions.
class SceneNavigation {
public:
    // Name of the scene-file section holding walkable areas and obstacles
    // (see NavMeshSource::FromJson).
    static constexpr std::string_view kSceneSection = "navigation";

    // The scene's navigation, made (empty mesh, frame system added) on first use.
    static SceneNavigation& Of(Scene& scene);
    // Bakes the mesh from a scene file's section; malformed input throws.
    static void LoadSceneSection(Scene& scene, const nlohmann::json& section);
    // Lets the loader bake the mesh of every scene file with the section.
    static void RegisterSceneSection(SceneLoader& loader);

    explicit SceneNavigation(Scene& scene);
    ~SceneNavigation();
    SceneNavigation(const SceneNavigation&) = delete;
    SceneNavigation& operator=(const SceneNavigation&) = delete;

    bool Build(const NavMeshSource& source) { return world.Build(source); }
    NavWorld& World() { return world; }
    NavMesh& Mesh() { return world.Mesh(); }
    NavCrowd& Crowd() { return world.Crowd(); }

    // Called by the components while they are enabled.
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    void Add(NavMeshObstacle& obstacle);
    void Remove(NavMeshObstacle& obstacle);

private:
    void Update(float dt);

    Scene& scene;
    NavWorld world;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    FrameSystems::SystemId system = 0;
};

}  // namespace engine::nav
