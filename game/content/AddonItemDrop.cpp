/*
 * Serves the ground-item template from one function-local cache shared by all callers.
 */
#include "game/content/AddonItemDrop.h"

#include "game/content/TemplateCache.h"

const engine::Template* AddonItemDrop::itemPrefab() {
    static TemplateCache cache;
    return cache.Get("Item");
}
