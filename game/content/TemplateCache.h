#pragma once

#include <string>

#include "game/content/ResourceCache.h"

namespace engine {
class Template;
}

// A definition class's table of templates by resource path, loaded through
// the content resources.
class TemplateCache {
public:
    const engine::Template* Get(const std::string& path);

private:
    ResourceCache<const engine::Template*> templates;
};
