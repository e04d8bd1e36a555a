#pragma once

namespace engine {
class Template;
}

// The ground-item template that monsters' drops and dropped equipment are made from.
class AddonItemDrop {
public:
    // The template at the resource path "Item", loaded on first use and kept;
    // none while it is missing (looked for again next time).
    static const engine::Template* itemPrefab();
};
