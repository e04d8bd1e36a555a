#include "engine/core/FieldTable.h"

#include <algorithm>

namespace engine {

const FieldTable::Entry* FieldTable::Find(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

void FieldTable::Put(Entry entry) {
    // A subclass re-declaring a name replaces the inherited entry in place.
    for (auto& e : entries_) {
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

}  // namespace engine
