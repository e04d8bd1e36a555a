#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/AssetError.h"

namespace engine {

// Content loading by resource path (relative to the content root, '/'
// separators, no extension, case-sensitive). JSON files name their class in
// "type"; other files load by extension when a module registered a loader for
// it (e.g. ".png"), and are skipped otherwise. Each file loads once and its
// asset lives as long as this Resources. A bad file (unreadable, broken JSON,
// unknown "type", a missing or malformed field) throws AssetError naming it.
//
//   engine::Resources& res = engine::Resources::Shared();
//   res.RegisterType("Buff", [](const nlohmann::json& j, engine::Resources&) {
//       return std::make_unique<BuffDef>(j);            // throw on a missing field
//   });
//   const BuffDef* b = res.LoadPath<BuffDef>("Skills/Buffs/Haste");   // nullptr on a miss
//   for (const ItemDef* i : res.LoadFolder<ItemDef>("Designs/Datas/Items/")) ...
class Resources {
public:
    using JsonFactory = std::function<std::unique_ptr<Asset>(const nlohmann::json&, Resources&)>;
    using FileFactory = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, Resources&)>;

    // The content root; the path index is built from it on first use. Type
    // "Template" is registered from the start.
    explicit Resources(std::filesystem::path root = DefaultRoot());

    // $HANEUL_ASSETS when set, else "assets" below the working directory.
    static std::filesystem::path AssetsRoot();
    // AssetsRoot()/Resources.
    static std::filesystem::path DefaultRoot();
    // The process-wide instance on DefaultRoot(), made on first use.
    static Resources& Shared();
    // Replaces the process-wide instance with one on another root (tests).
    static void ResetShared(std::filesystem::path root = DefaultRoot());

    const std::filesystem::path& Root() const { return root_; }

    void RegisterType(std::string typeName, JsonFactory factory);
    // T has `static std::unique_ptr<T> FromJson(const nlohmann::json&, Resources&)`.
    template <class T>
    void RegisterType(std::string typeName) {
        RegisterType(std::move(typeName),
                     [](const nlohmann::json& j, Resources& r) -> std::unique_ptr<Asset> { return T::FromJson(j, r); });
    }
    // For non-JSON files, e.g. ".png".
    void RegisterExtension(std::string extension, FileFactory factory);

    // The asset of class T (subclasses count) at the path, or nullptr.
    template <class T>
    const T* LoadPath(std::string_view path);
    // Every asset of class T under the folder, recursively, ordered by relative
    // path bytewise; repeated names are all returned.
    template <class T>
    std::vector<const T*> LoadFolder(std::string_view folder);
    // A file exists at the resource path (any extension).
    bool Contains(std::string_view path);
    // Rebuilds the path index (files added after the first use).
    void Rescan();

    // Reads a JSON file; AssetError naming the file when unreadable or broken.
    static nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shownName);

private:
    const Asset* LoadFile(const std::string& relativeFile);
    std::vector<const Asset*> LoadAt(std::string_view path);
    std::vector<const Asset*> LoadUnder(std::string_view folder);
    void EnsureIndex();

    std::filesystem::path root_;
    bool indexed_ = false;
    // Resource path -> files with that path (different extensions), sorted.
    std::map<std::string, std::vector<std::string>> index_;
    std::map<std::string, JsonFactory> types_;
    std::map<std::string, FileFactory> extensions_;
    std::map<std::string, std::unique_ptr<Asset>> loaded_;
    std::set<std::string> loading_;
};

template <class T>
const T* Resources::LoadPath(std::string_view path) {
    for (const Asset* a : LoadAt(path)) {
        if (auto* t = dynamic_cast<const T*>(a)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<const T*> Resources::LoadFolder(std::string_view folder) {
    std::vector<const T*> out;
    for (const Asset* a : LoadUnder(folder)) {
        if (auto* t = dynamic_cast<const T*>(a)) out.push_back(t);
    }
    return out;
}

}  // namespace engine
