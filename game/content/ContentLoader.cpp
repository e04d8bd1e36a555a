#include "game/content/ContentLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "game/content/ContentErrors.h"
#include "game/content/ContentTypes.h"

namespace fs = std::filesystem;

namespace {

struct State {
    std::map<std::string, ContentLoader::Factory> factories;
    // Keyed by the file's path below the root, as loaded; assets never unload.
    std::map<std::string, std::unique_ptr<ContentAsset>> assets;
    fs::path root = ContentLoader::DefaultRoot();
    bool builtInsRegistered = false;
};

State& state() {
    static State instance;
    if (!instance.builtInsRegistered) {
        instance.builtInsRegistered = true;
        ContentTypes::RegisterAll();
    }
    return instance;
}

std::string Relative(const fs::path& file, const fs::path& root) {
    return fs::relative(file, root).generic_string();
}

const ContentAsset* LoadFile(const fs::path& file) {
    State& s = state();
    std::string key = (s.root / file).lexically_normal().generic_string();
    if (auto it = s.assets.find(key); it != s.assets.end()) return it->second.get();

    fs::path full = s.root / file;
    std::string shown = full.generic_string();
    nlohmann::json json;
    try {
        std::ifstream in(full, std::ios::binary);
        if (!in) throw AssetLoadError("cannot open " + shown);
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw AssetLoadError(shown + ": " + error.what());
    }
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string())
        throw AssetLoadError(shown + ": the asset has no \"type\" text");
    std::string typeName = json["type"].get<std::string>();
    auto factory = s.factories.find(typeName);
    if (factory == s.factories.end()) throw AssetLoadError(shown + ": unknown type \"" + typeName + "\"");

    std::unique_ptr<ContentAsset> asset = factory->second();
    asset->name = full.stem().string();
    ContentAsset* raw = asset.get();
    // Stored before its fields are read, so references back to it resolve.
    s.assets.emplace(key, std::move(asset));
    try {
        raw->Load(json);
    } catch (const std::exception& error) {
        s.assets.erase(key);
        throw AssetLoadError(shown + ": " + error.what());
    }
    return raw;
}

}  // namespace

void ContentLoader::RegisterType(const std::string& typeName, Factory factory) {
    state().factories[typeName] = std::move(factory);
}

fs::path ContentLoader::DefaultRoot() {
    if (const char* assets = std::getenv("HANEUL_ASSETS"); assets && *assets) return fs::path(assets) / "Resources";
    return fs::path("assets") / "Resources";
}

const fs::path& ContentLoader::Root() { return state().root; }

void ContentLoader::SetRoot(fs::path root) { state().root = std::move(root); }

std::vector<const ContentAsset*> ContentLoader::LoadFolderAssets(const std::string& folder) {
    const fs::path& root = state().root;
    fs::path base = root / folder;
    std::vector<std::string> files;
    std::error_code error;
    if (fs::is_directory(base, error)) {
        for (const auto& entry : fs::recursive_directory_iterator(base))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(Relative(entry.path(), root));
    }
    std::sort(files.begin(), files.end());
    std::vector<const ContentAsset*> result;
    result.reserve(files.size());
    for (const std::string& file : files) result.push_back(LoadFile(file));
    return result;
}

const ContentAsset* ContentLoader::LoadPathAsset(const std::string& path) {
    fs::path file = fs::path(path + ".json");
    std::error_code error;
    if (!fs::is_regular_file(state().root / file, error)) return nullptr;
    return LoadFile(file);
}

const ContentAsset* ContentLoader::ReferenceAsset(const nlohmann::json& json, const char* key,
                                                  const std::function<bool(const ContentAsset*)>& isWanted) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return nullptr;
    if (!it->is_string()) throw AssetLoadError(std::string("field '") + key + "' must be a resource path");
    std::string path = it->get<std::string>();
    if (path.empty()) return nullptr;
    const ContentAsset* asset = LoadPathAsset(path);
    if (!asset) throw AssetLoadError(std::string("field '") + key + "' names no asset \"" + path + "\"");
    if (!isWanted(asset))
        throw AssetLoadError(std::string("field '") + key + "' names \"" + path + "\" of the wrong type");
    return asset;
}
