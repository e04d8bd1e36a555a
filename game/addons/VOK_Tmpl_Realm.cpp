/*
 * Loads the realm definitions into a dictionary keyed by name hash and answers lookups from it.
 * The dictionary is built on demand, kept in a function-local cache and dropped when the content
 * root changes.
 */
#include "game/addons/VOK_Tmpl_Realm.h"

#include "game/content/ContentLoader.h"
#include "game/content/DefinitionDictionary.h"

namespace {

std::optional<VOK_Tmpl_Realm::Dictionary>& Cache() {
    static std::optional<VOK_Tmpl_Realm::Dictionary> cache;
    // A static initializer runs once, so the reset callback is registered a single time however
    // often Cache is called.
    static const bool resetOnRootChange = [] {
        ContentLoader::OnRootChanged([] { cache.reset(); });
        return true;
    }();
    (void)resetOnRootChange;
    return cache;
}

}  // namespace

const VOK_Tmpl_Realm::Dictionary* VOK_Tmpl_Realm::dict() {
    if (!Cache()) Cache() = BuildDictionary(ContentLoader::LoadFolder<VOK_Tmpl_Realm>(folder));
    // The pointer leads into the cache, so callers must not keep it across a change of root.
    return Cache() ? &*Cache() : nullptr;
}

std::optional<VOK_Tmpl_Realm::Dictionary> VOK_Tmpl_Realm::BuildDictionary(
    const std::vector<const VOK_Tmpl_Realm*>& realms) {
    return DefinitionDictionary::ByNameHash(realms, "VOK_Tmpl_Realm", "Kingdom");
}

const ContentAsset* VOK_Tmpl_Realm::Find(int32_t nameHash) {
    const Dictionary* realms = dict();
    if (!realms) return nullptr;
    auto found = realms->find(nameHash);
    return found == realms->end() ? nullptr : found->second;
}

void VOK_Tmpl_Realm::Load(const nlohmann::json&) {}
