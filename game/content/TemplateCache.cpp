/*
 * Fetches templates by path through a ResourceCache, giving it ContentLoader::LoadPath as the
 * loader.
 */
#include "game/content/TemplateCache.h"

#include "engine/core/Template.h"
#include "game/content/ContentLoader.h"

const engine::Template* TemplateCache::Get(const std::string& path) {
    return templates.Get(path, [](const std::string& p) { return ContentLoader::LoadPath<engine::Template>(p); });
}
