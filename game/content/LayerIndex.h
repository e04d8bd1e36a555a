#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// A designer-chosen single layer, kept with its bit mask. Only 1..31 are
// accepted (layer 0 is the default layer and never chosen on purpose); any
// other index leaves the holder as it was.
class LayerIndex {
public:
    int32_t Index() const { return index_; }
    void Set(int32_t index) {
        if (index >= 1 && index <= 31) index_ = index;
    }
    // 1 << index; layer 31 gives the sign bit.
    int32_t Mask() const { return static_cast<int32_t>(1u << static_cast<uint32_t>(index_)); }

private:
    int32_t index_ = 0;
};

// Authored as {"index": n}; an index outside 1..31 is ignored like in Set.
inline void to_json(nlohmann::json& json, const LayerIndex& layer) { json = {{"index", layer.Index()}}; }
inline void from_json(const nlohmann::json& json, LayerIndex& layer) {
    if (auto index = json.find("index"); index != json.end()) layer.Set(index->get<int32_t>());
}
