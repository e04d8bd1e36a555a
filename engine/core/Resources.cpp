/*
 * Indexes the files under a content root by path without extension, then turns them into assets on
 * demand. EnsureIndex fills index_ on the first lookup; LoadAt and LoadUnder pick files from it
 * and pass each to LoadFile, which runs the factory registered for the JSON "type" or the
 * extension and keeps the result in loaded_. Factories get this object back, so loading can
 * recurse into referenced files, with loading_ catching cycles. Types and extensions must be
 * registered before files that need them are loaded.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Template.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Shared and ResetShared both work on this one slot, built on the first call. Replacing its
// content destroys the previous Resources, so references to it and asset pointers from it end
// there.
std::unique_ptr<Resources>& SharedSlot() {
    static std::unique_ptr<Resources> shared;
    return shared;
}

}  // namespace

Resources::Resources(fs::path root) : root_(std::move(root)) {
    // Template::FromJson takes a pointer to the Resources, so it needs this adapter; the
    // RegisterType template passes a reference.
    RegisterType("Template", [](const nlohmann::json& j, Resources& r) -> std::unique_ptr<Asset> {
        return Template::FromJson(j, &r);
    });
}

fs::path Resources::AssetsRoot() {
    if (const char* env = std::getenv("HANEUL_ASSETS"); env && *env) return fs::path(env);
    return fs::path("assets");
}

fs::path Resources::DefaultRoot() { return AssetsRoot() / "Resources"; }

Resources& Resources::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<Resources>();
    return *slot;
}

void Resources::ResetShared(fs::path root) { SharedSlot() = std::make_unique<Resources>(std::move(root)); }

void Resources::RegisterType(std::string typeName, JsonFactory factory) {
    types_[std::move(typeName)] = std::move(factory);
}

void Resources::RegisterExtension(std::string extension, FileFactory factory) {
    extensions_[std::move(extension)] = std::move(factory);
}

// Only the index is rebuilt: loaded_ stays, so asset pointers remain valid and a changed file that
// was already loaded is not read again.
void Resources::Rescan() {
    indexed_ = false;
    EnsureIndex();
}

void Resources::EnsureIndex() {
    if (indexed_) return;
    // Set before the directory check, so a missing root leaves an empty index and is not looked
    // for again until Rescan.
    indexed_ = true;
    index_.clear();
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string relative = fs::relative(it->path(), root_, ec).generic_string();
        if (ec) continue;
        fs::path rel(relative);
        // Skills/a.json gives the key Skills/a, and an a.png beside it joins the same entry.
        std::string key = (rel.parent_path() / rel.stem()).generic_string();
        index_[key].push_back(relative);
    }
    for (auto& [key, files] : index_) std::sort(files.begin(), files.end());
}

bool Resources::Contains(std::string_view path) {
    EnsureIndex();
    return index_.count(std::string(path)) > 0;
}

nlohmann::json Resources::ReadJsonFile(const fs::path& file, const std::string& shownName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(shownName, "cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(shownName, fmt::format("broken JSON: {}", e.what()));
    }
}

const Asset* Resources::LoadFile(const std::string& relativeFile) {
    if (auto it = loaded_.find(relativeFile); it != loaded_.end()) return it->second.get();
    fs::path rel(relativeFile);
    std::string extension = rel.extension().string();
    std::string shown = (root_ / rel).generic_string();
    // If A loads B and B loads A, A is still in loading_ here; without this check the recursion
    // would not end.
    if (loading_.count(relativeFile)) throw AssetError(shown, "refers back to itself while loading");

    std::unique_ptr<Asset> asset;
    loading_.insert(relativeFile);
    try {
        if (extension == ".json") {
            nlohmann::json j = ReadJsonFile(root_ / rel, shown);
            auto type = j.is_object() ? j.find("type") : j.end();
            if (type == j.end() || !type->is_string()) throw AssetError(shown, "has no \"type\" text");
            auto factory = types_.find(type->get<std::string>());
            if (factory == types_.end())
                throw AssetError(shown, fmt::format("unknown type \"{}\"", type->get<std::string>()));
            asset = factory->second(j, *this);
        } else if (auto factory = extensions_.find(extension); factory != extensions_.end()) {
            asset = factory->second(root_ / rel, *this);
        }
    } catch (const AssetError& e) {
        loading_.erase(relativeFile);
        // Errors of referenced files already name theirs.
        if (e.File() == shown) throw;
        throw AssetError(shown, e.what());
    } catch (const std::exception& e) {
        // A factory's plain exception gets the file name here; erasing the entry lets a later call
        // try again.
        loading_.erase(relativeFile);
        throw AssetError(shown, e.what());
    }
    loading_.erase(relativeFile);
    // Either no loader exists for this extension or a factory returned null; nothing is cached.
    if (!asset) return nullptr;
    asset->name_ = rel.stem().string();
    asset->resourcePath_ = (rel.parent_path() / rel.stem()).generic_string();
    const Asset* raw = asset.get();
    loaded_.emplace(relativeFile, std::move(asset));
    return raw;
}

std::vector<const Asset*> Resources::LoadAt(std::string_view path) {
    EnsureIndex();
    std::vector<const Asset*> out;
    auto it = index_.find(std::string(path));
    if (it == index_.end()) return out;
    for (const auto& file : it->second) {
        if (const Asset* a = LoadFile(file)) out.push_back(a);
    }
    return out;
}

std::vector<const Asset*> Resources::LoadUnder(std::string_view folder) {
    EnsureIndex();
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // The slash keeps Skills from matching SkillsExtra; an empty folder leaves the prefix empty
    // and takes in everything.
    if (!prefix.empty()) prefix += '/';
    // Ordered by file path, so repeated names in different folders all appear.
    std::vector<std::string> files;
    for (auto it = index_.lower_bound(prefix); it != index_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        files.insert(files.end(), it->second.begin(), it->second.end());
    }
    // Key order is not file order: key a sorts before a-b, but a-b.json sorts before a.json
    // because '-' is below '.'.
    std::sort(files.begin(), files.end());
    std::vector<const Asset*> out;
    for (const auto& f : files) {
        if (const Asset* a = LoadFile(f)) out.push_back(a);
    }
    return out;
}

}  // namespace engine
