#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/ContentAsset.h"

// Loads content definitions from JSON assets below a content root: one file
// per asset, the file stem is the asset's name, "type" names its class. Each
// file loads once and its asset lives for the process; folders list their
// assets in bytewise order of the relative paths, subfolders included.
class ContentLoader {
public:
    using Factory = std::function<std::unique_ptr<ContentAsset>()>;

    // Makes a "type" name loadable.
    static void RegisterType(const std::string& typeName, Factory factory);
    template <class T>
    static void RegisterType(const std::string& typeName) {
        RegisterType(typeName, [] { return std::make_unique<T>(); });
    }

    // $HANEUL_ASSETS/Resources, else assets/Resources below the working directory.
    static std::filesystem::path DefaultRoot();
    static const std::filesystem::path& Root();
    // Points later loads at another root; assets already loaded stay.
    static void SetRoot(std::filesystem::path root);

    // Every asset of class T (subclasses count) under the folder, repeated
    // names included. A file that cannot be read into its definition throws
    // AssetLoadError naming the file.
    template <class T>
    static std::vector<const T*> LoadFolder(const std::string& folder) {
        std::vector<const T*> result;
        for (const ContentAsset* asset : LoadFolderAssets(folder))
            if (auto typed = dynamic_cast<const T*>(asset)) result.push_back(typed);
        return result;
    }

    // The asset at a resource path (relative, '/' separators, no extension),
    // or none when there is no such file or it is not a T.
    template <class T>
    static const T* LoadPath(const std::string& path) {
        return dynamic_cast<const T*>(LoadPathAsset(path));
    }

    // A referenced asset named by the field key of an asset's JSON: none when
    // the field is absent, null or ""; a path that names no asset of class T
    // throws.
    template <class T>
    static const T* Reference(const nlohmann::json& json, const char* key) {
        return dynamic_cast<const T*>(ReferenceAsset(json, key, [](const ContentAsset* asset) {
            return dynamic_cast<const T*>(asset) != nullptr;
        }));
    }

private:
    static std::vector<const ContentAsset*> LoadFolderAssets(const std::string& folder);
    static const ContentAsset* LoadPathAsset(const std::string& path);
    static const ContentAsset* ReferenceAsset(const nlohmann::json& json, const char* key,
                                              const std::function<bool(const ContentAsset*)>& isWanted);
};
