#include "engine/physics/LayerTable.h"

#include <stdexcept>

namespace engine::physics {

LayerTable::LayerTable() {
  names[kDefault] = "Default";
  names[kIgnoreRaycast] = "Ignore Raycast";
}

void LayerTable::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
  }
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
