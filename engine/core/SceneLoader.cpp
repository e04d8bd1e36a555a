/*
 * Turns a scene file into live objects, either at once or with the parse on another thread. Both
 * ways share two stages: Parse touches only the file and the JSON, while Apply changes the scene
 * and has to run on the thread that runs its frames. LoadAsync joins the stages through a future,
 * polled by a temporary Input system that removes itself when the result is ready. A failure in
 * either stage is thrown by Load but stored in the Operation by LoadAsync.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/AssetError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace engine {

SceneLoader::SceneLoader(Resources& resources, std::filesystem::path scenesRoot, const ComponentRegistry& registry)
    : resources_(resources), scenesRoot_(std::move(scenesRoot)), registry_(registry) {}

std::filesystem::path SceneLoader::DefaultScenesRoot() { return Resources::AssetsRoot() / "Scenes"; }

// Registering a key again replaces its handler but keeps its place in the running order. The two
// refused keys are read by Parse and Apply themselves.
void SceneLoader::RegisterSection(std::string key, SectionHandler handler) {
    if (key == "type" || key == "objects") throw std::invalid_argument(fmt::format("\"{}\" is not a section", key));
    for (auto& [k, h] : sections_) {
        if (k == key) {
            h = std::move(handler);
            return;
        }
    }
    sections_.emplace_back(std::move(key), std::move(handler));
}

SceneLoader::Parsed SceneLoader::Parse(const std::string& name) const {
    // A name may contain folders: "Town/Inn" becomes Town/Inn.json under the scenes root. A
    // leading slash is refused because joining an absolute path would drop the root; ".." is
    // refused anywhere in the name.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw AssetError(name, "is not a scene name");
    std::filesystem::path file = scenesRoot_ / (name + ".json");
    std::string shown = file.generic_string();
    nlohmann::json j = Resources::ReadJsonFile(file, shown);
    if (!j.is_object()) throw AssetError(shown, "a scene must be a JSON object");
    if (j.contains("type") && j["type"] != "Scene") throw AssetError(shown, "\"type\" must be \"Scene\"");
    if (j.contains("objects") && !j["objects"].is_array()) throw AssetError(shown, "\"objects\" must be an array");
    return {name, shown, std::move(j)};
}

void SceneLoader::Apply(Scene& scene, const Parsed& parsed) {
    // Every object is checked before the scene changes.
    std::vector<std::unique_ptr<Template>> objects;
    if (auto list = parsed.json.find("objects"); list != parsed.json.end()) {
        for (size_t i = 0; i < list->size(); ++i) {
            try {
                objects.push_back(Template::FromJson((*list)[i], &resources_, registry_));
            } catch (const std::exception& e) {
                throw AssetError(parsed.file, fmt::format("object {}: {}", i, e.what()));
            }
        }
    }
    // Some faults show only while objects are made (a template reference that
    // names nothing) or sections are read: the old objects are therefore
    // destroyed only after all of it succeeded, and a failure destroys what
    // this load made instead, leaving the scene's objects as they were.
    std::vector<GameObject*> before = scene.Roots();
    std::string oldName = scene.Name();
    scene.SetName(parsed.name);
    try {
        for (size_t i = 0; i < objects.size(); ++i) {
            try {
                scene.Instantiate(*objects[i]);
            } catch (const std::exception& e) {
                throw AssetError(parsed.file, fmt::format("object {}: {}", i, e.what()));
            }
        }
        for (const auto& [key, handler] : sections_) {
            auto section = parsed.json.find(key);
            if (section == parsed.json.end()) continue;
            try {
                handler(scene, *section, parsed.file);
            } catch (const std::exception& e) {
                throw AssetError(parsed.file, fmt::format("section \"{}\": {}", key, e.what()));
            }
        }
    } catch (...) {
        // Only roots need comparing, as children go with them. The destruction itself waits for
        // the end of the frame.
        for (GameObject* root : scene.Roots())
            if (std::find(before.begin(), before.end(), root) == before.end()) scene.Destroy(*root);
        scene.SetName(oldName);
        throw;
    }
    // DestroyNonPersistent would not do here, since it would also take the objects just made.
    for (GameObject* root : before)
        if (!root->IsPersistent()) scene.Destroy(*root);
    for (const auto& [key, value] : parsed.json.items()) {
        if (key == "type" || key == "objects") continue;
        bool known = false;
        for (const auto& s : sections_) known = known || s.first == key;
        if (!known) Log::Warning(fmt::format("{}: no handler for section \"{}\"", parsed.file, key));
    }
}

void SceneLoader::Load(Scene& scene, const std::string& name) { Apply(scene, Parse(name)); }

std::shared_ptr<const SceneLoader::Operation> SceneLoader::LoadAsync(Scene& scene, const std::string& name) {
    auto op = std::make_shared<Operation>();
    // The packaged task stores an exception from Parse in the future, and get() throws it again in
    // the frame system. It is shared because std::function needs a copyable callable and a
    // packaged task can only be moved.
    auto task = std::make_shared<std::packaged_task<Parsed()>>([this, name, op] {
        Parsed parsed = Parse(name);
        op->progress_.store(0.9f);
        return parsed;
    });
    auto parsing = std::make_shared<std::future<Parsed>>(task->get_future());
    // Kept with the frame system: a thread's future waits for the task when
    // the system goes before the parse is done, so `this` outlives the task.
    auto running = std::make_shared<std::future<void>>(executor_([task] { (*task)(); }));
    // The id is known only once Add has returned, but the lambda needs it to remove itself, hence
    // the shared slot.
    auto id = std::make_shared<FrameSystems::SystemId>(0);
    *id = scene.Systems().Add(FramePhase::Input, "scene load " + name, [this, op, parsing, running, id](Scene& s) {
        if (parsing->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // Done before Apply, so that a failing load is not tried again in the next frame; get()
        // can be called only once.
        s.Systems().Remove(*id);
        try {
            Apply(s, parsing->get());
        } catch (const std::exception& e) {
            // The text is written before the atomic flags, so a reader that sees failed_ or done_
            // set finds it complete.
            op->error_ = e.what();
            op->failed_.store(true);
            Log::Error(fmt::format("scene load failed: {}", e.what()));
        }
        op->progress_.store(1.0f);
        op->done_.store(true);
    });
    return op;
}

}  // namespace engine
