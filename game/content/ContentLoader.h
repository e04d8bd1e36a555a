#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Resources.h"
#include "game/content/ContentAsset.h"

// The content definitions' side of the engine's resources: makes every
// definition class loadable under its "type" name, and hands definitions out
// with their asset name set. Files, the path index, the bytewise folder order
// and the file-naming AssetError are the engine's.
class ContentLoader {
public:
    using Factory = std::function<std::unique_ptr<ContentAsset>()>;

    // Makes a "type" name loadable.
    static void RegisterType(const std::string& typeName, Factory factory);
    template <class T>
    static void RegisterType(const std::string& typeName) {
        RegisterType(typeName, [] { return std::make_unique<T>(); });
    }

    // The resources definitions load from: the engine's shared resources,
    // unless SetRoot pointed the loader elsewhere.
    static engine::Resources& Resources();
    // Points later loads at resources on another root (tests). Resources used
    // before are kept for the process, so definitions already loaded stay valid.
    // Dictionaries built from the old root are dropped (see OnRootChanged).
    static void SetRoot(const std::filesystem::path& root);

    // Registers a reset of a cache derived from loaded definitions; it runs
    // whenever SetRoot switches to another root, so no dictionary outlives
    // the content it was built from.
    static void OnRootChanged(std::function<void()> reset);

    // Every asset of class T (subclasses count) under the folder, repeated
    // names included, in bytewise order of the relative paths. A file that
    // cannot be read into its definition throws engine::AssetError naming it.
    template <class T>
    static std::vector<const T*> LoadFolder(std::string_view folder) {
        std::vector<const T*> result = Resources().LoadFolder<T>(folder);
        for (const T* asset : result) Named(asset);
        return result;
    }

    // The asset at a resource path, or none when there is no such file or it
    // is not a T.
    template <class T>
    static const T* LoadPath(std::string_view path) {
        const T* asset = Resources().LoadPath<T>(path);
        if (asset) Named(asset);
        return asset;
    }

    // A referenced asset named by the field key of an asset's JSON: none when
    // the field is absent, null or ""; a path that names no asset of class T
    // throws.
    template <class T>
    static const T* Reference(const nlohmann::json& json, const char* key) {
        std::string path = ReferencePath(json, key);
        if (path.empty()) return nullptr;
        const T* asset = LoadPath<T>(path);
        if (!asset) UnresolvedReference(key, path, Resources().Contains(path));
        return asset;
    }

private:
    static void Named(const engine::Asset* asset);
    static std::string ReferencePath(const nlohmann::json& json, const char* key);
    [[noreturn]] static void UnresolvedReference(const char* key, const std::string& path, bool exists);
};
