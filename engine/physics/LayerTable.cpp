#include "engine/physics/LayerTable.h"

#include <stdexcept>
#include <utility>

namespace engine::physics {

namespace {

void CheckLayer(int layer) {
    if (layer < 0 || layer >= LayerTable::kCount) {
        throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
    }
}

}  // namespace

LayerTable::LayerTable() {
    names[kDefault] = "Default";
    names[kIgnoreRaycast] = "Ignore Raycast";
    collisionMasks.fill(kAllLayers);
}

void LayerTable::SetLayersCollide(int a, int b, bool collide) {
    CheckLayer(a);
    CheckLayer(b);
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        uint32_t& mask = collisionMasks[static_cast<size_t>(from)];
        mask = collide ? (mask | (1u << to)) : (mask & ~(1u << to));
    }
}

bool LayerTable::LayersCollide(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (collisionMasks[static_cast<size_t>(a)] & (1u << b)) != 0;
}

void LayerTable::SetName(int layer, std::string name) {
    CheckLayer(layer);
    if (!name.empty()) {
        const int owner = NameToLayer(name);
        if (owner >= 0 && owner != layer) {
            throw std::invalid_argument("layer name \"" + name + "\" already names layer " + std::to_string(owner));
        }
    }
    names[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& LayerTable::Name(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names[static_cast<size_t>(layer)] : none;
}

int LayerTable::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

uint32_t LayerTable::Mask(std::initializer_list<std::string_view> wanted) const {
    uint32_t mask = 0;
    for (std::string_view name : wanted) mask |= MaskOf(NameToLayer(name));
    return mask;
}

}  // namespace engine::physics
