#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

// An integer cell of a square grid.
struct GridCell {
    int32_t x = 0;
    int32_t y = 0;
    friend auto operator<=>(const GridCell&, const GridCell&) = default;
    GridCell operator+(GridCell o) const { return {x + o.x, y + o.y}; }
};

template <>
struct std::hash<GridCell> {
    size_t operator()(const GridCell& c) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) |
                                     static_cast<uint32_t>(c.y));
    }
};

// Values by grid cell, for neighbourhood lookups that cost nine cells
// whatever the number of values. A cell exists only while it holds a value.
template <class T>
class Grid2D {
public:
    using Set = std::unordered_set<T>;

    static constexpr std::array<GridCell, 9> neighorOffsets{
        {{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}}};

    std::unordered_map<GridCell, Set> grid;

    void Add(GridCell cell, const T& value) { grid[cell].insert(value); }

    void Remove(GridCell cell, const T& value) {
        auto it = grid.find(cell);
        if (it == grid.end()) return;
        it->second.erase(value);
        if (it->second.empty()) grid.erase(it);
    }

    // The cell's values; an empty cell is not created.
    const Set& Get(GridCell cell) const {
        static const Set empty;
        auto it = grid.find(cell);
        return it == grid.end() ? empty : it->second;
    }

    Set GetWithNeighbours(GridCell cell) const {
        Set result;
        ForEachWithNeighbours(cell, [&](const T& value) { result.insert(value); });
        return result;
    }

    // Visits the values of the cell and its eight neighbours, in the offsets' order.
    template <class F>
    void ForEachWithNeighbours(GridCell cell, F&& visit) const {
        for (GridCell offset : neighorOffsets) {
            auto it = grid.find(cell + offset);
            if (it == grid.end()) continue;
            for (const T& value : it->second) visit(value);
        }
    }
};
