/*
 * Keeps the table of content type factories and passes it to whichever engine resources are in
 * use: the shared instance, or one for each root given to SetRoot. Types and resources may arrive
 * in either order, since a new type goes to the known resources and new resources receive the
 * known types. All of it hangs on one state object, whose first use registers the built-in types.
 */
#include "game/content/ContentLoader.h"

#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/ContentTypes.h"

namespace fs = std::filesystem;

namespace {

struct State {
    // Kept so that resources created later can still be given the types registered earlier.
    std::map<std::string, ContentLoader::Factory> factories;
    // Resources on other roots, by root; never dropped, their assets stay in use.
    std::map<fs::path, std::unique_ptr<engine::Resources>> byRoot;
    engine::Resources* current = nullptr;  // none: the engine's shared resources
    // The shared instance the types were last registered into.
    engine::Resources* sharedRegistered = nullptr;
    std::vector<std::function<void()>> rootChanged;
};

State& state() {
    static State instance;
    static bool builtInsRegistered = false;
    if (!builtInsRegistered) {
        // Set before the call because RegisterAll comes back here through RegisterType; set
        // afterwards, the recursion would not end.
        builtInsRegistered = true;
        ContentTypes::RegisterAll();
    }
    return instance;
}

void RegisterInto(engine::Resources& resources, const std::string& typeName, const ContentLoader::Factory& factory) {
    // The factory is captured by value, since the loader function outlives this call.
    resources.RegisterType(typeName, [factory](const nlohmann::json& json, engine::Resources&) {
        std::unique_ptr<ContentAsset> asset = factory();
        // Must exist before Load runs, so that it sees which keys are read; a key left unread,
        // such as a misspelt one, is then refused.
        AssetJson::KeyLog keys;
        asset->Load(json);
        keys.RejectUnread(json);
        return std::unique_ptr<engine::Asset>(std::move(asset));
    });
}

void RegisterAllInto(engine::Resources& resources) {
    for (const auto& [typeName, factory] : state().factories) RegisterInto(resources, typeName, factory);
}

}  // namespace

void ContentLoader::RegisterType(const std::string& typeName, Factory factory) {
    State& s = state();
    s.factories[typeName] = factory;
    for (auto& [root, resources] : s.byRoot) RegisterInto(*resources, typeName, factory);
    if (s.sharedRegistered) RegisterInto(*s.sharedRegistered, typeName, factory);
}

engine::Resources& ContentLoader::Resources() {
    State& s = state();
    if (s.current) return *s.current;
    // Tests of other modules may replace the shared instance.
    engine::Resources& shared = engine::Resources::Shared();
    // Registers again just when the instance has changed, not on each load.
    if (s.sharedRegistered != &shared) {
        s.sharedRegistered = &shared;
        RegisterAllInto(shared);
    }
    return shared;
}

void ContentLoader::SetRoot(const fs::path& root) {
    State& s = state();
    auto& slot = s.byRoot[root];
    if (!slot) {
        slot = std::make_unique<engine::Resources>(root);
        RegisterAllInto(*slot);
    }
    // Choosing the current root again keeps the caches built from it.
    if (s.current == slot.get()) return;
    s.current = slot.get();
    // Runs after the switch, so a reset that loads content already sees the new root.
    for (const auto& reset : s.rootChanged) reset();
}

void ContentLoader::OnRootChanged(std::function<void()> reset) { state().rootChanged.push_back(std::move(reset)); }

void ContentLoader::Named(const engine::Asset* asset) {
    // Definitions are created mutable by their factory; only the name, which
    // the engine knows once the file is loaded, is filled in here.
    if (auto* definition = const_cast<ContentAsset*>(dynamic_cast<const ContentAsset*>(asset));
        definition && definition->name.empty())
        definition->name = asset->Name();
}

std::string ContentLoader::ReferencePath(const nlohmann::json& json, const char* key) {
    const nlohmann::json* it = AssetJson::Find(json, key);
    if (!it) return "";
    if (!it->is_string()) throw std::invalid_argument(std::string("field '") + key + "' must be a resource path");
    return it->get<std::string>();
}

void ContentLoader::UnresolvedReference(const char* key, const std::string& path, bool exists) {
    if (exists)
        throw std::invalid_argument(std::string("field '") + key + "' names \"" + path + "\" of the wrong type");
    // Tells a path with no file apart from one whose asset has another class.
    throw std::invalid_argument(std::string("field '") + key + "' names no asset \"" + path + "\"");
}
