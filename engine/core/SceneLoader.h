#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AsyncOperation.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

class Resources;
class Scene;

// Scene files: assets/Scenes/<Name>.json.
//   {
//     "type": "Scene",                               optional
//     "objects": [ template node, ... ],             roots, as in Template.h (may name templates)
//     "<section>": ...                               handled by a registered section handler
//   }
// Loading a scene destroys the non-persistent objects (end of frame), builds
// the objects, then runs the section handlers in the order they were
// registered. Modules register handlers for their own sections:
//
//   loader.RegisterSection("walkableAreas", [nav](engine::Scene& s, const nlohmann::json& v,
//                                                  const std::string& file) { nav->Build(v); });
//
// A section handler throws on bad data; the load then fails with an AssetError
// naming the file and the section. A section no handler knows is logged as a
// warning and skipped.
class SceneLoader {
public:
    using SectionHandler = std::function<void(Scene&, const nlohmann::json& section, const std::string& file)>;

    explicit SceneLoader(Resources& resources, std::filesystem::path scenesRoot = DefaultScenesRoot(),
                         const ComponentRegistry& registry = ComponentRegistry::Global());

    // Resources::AssetsRoot()/Scenes.
    static std::filesystem::path DefaultScenesRoot();

    void RegisterSection(std::string key, SectionHandler handler);

    // Loads at once (server start, tests).
    void Load(Scene& scene, const std::string& name);

    // Reads and parses off the main thread; the objects are made on the main
    // thread in a later frame's Input phase. Poll the operation (or wait for it
    // in a routine with WaitAsync).
    class Operation : public AsyncOperation {
    public:
        bool IsDone() const override { return done_.load(); }
        // 0 while reading, 0.9 once parsed, 1 when the scene is in place.
        float Progress() const override { return progress_.load(); }
        bool Failed() const { return failed_.load(); }
        // The failure, when failed (also logged as an error).
        const std::string& Error() const { return error_; }

    private:
        friend class SceneLoader;
        std::atomic<bool> done_{false};
        std::atomic<bool> failed_{false};
        std::atomic<float> progress_{0.0f};
        std::string error_;
    };
    std::shared_ptr<const Operation> LoadAsync(Scene& scene, const std::string& name);

    // Runs the reading and parsing of LoadAsync and returns a future that is
    // ready once it has run. The default runs it on a thread of its own; a
    // test runs it inline, or when it chooses, so no frame count depends on scheduling.
    using Executor = std::function<std::future<void>(std::function<void()> task)>;
    void SetExecutor(Executor executor) { executor_ = std::move(executor); }

private:
    struct Parsed {
        std::string name;
        std::string file;
        nlohmann::json json;
    };
    Parsed Parse(const std::string& name) const;
    void Apply(Scene& scene, const Parsed& parsed);

    Resources& resources_;
    std::filesystem::path scenesRoot_;
    const ComponentRegistry& registry_;
    std::vector<std::pair<std::string, SectionHandler>> sections_;
    Executor executor_ = [](std::function<void()> task) { return std::async(std::launch::async, std::move(task)); };
};

}  // namespace engine
