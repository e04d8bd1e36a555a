#pragma once

#include <box2d/b2_collision.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::physics {

// A uniform grid for the many small colliders (walkers' boxes, aggro circles):
// each sits in the one cell that holds its lower corner, so a move within the
// cell only rewrites its bounds, and a query reads a few cells' arrays instead
// of descending a tree. Colliders larger than a cell, or beyond the cells the
// grid may reach, are refused: the caller keeps those elsewhere.
class ColliderGrid {
public:
    static constexpr float kCellSize = 4.0f;  // the walkers' grid

    // `cellSize` a power of two, so that dividing by it is exact.
    explicit ColliderGrid(float cellSize = kCellSize) : cellSize(cellSize) {}

    // What a query may weigh of a held collider before its owner reads
    // anything else of it; kept by the owner (Retag) as it changes.
    struct Tag {
        uint32_t layerBit = ~0u;
        bool planar = true;
        bool axisBox = false;  // the collider is its bounds
    };

    // Whether bounds this size go into this grid at all.
    bool Fits(const b2AABB& box) const;

    bool Holds(int32_t slot) const {
        return static_cast<size_t>(slot) < where.size() && where[static_cast<size_t>(slot)].cell >= 0;
    }
    // Puts `slot` in (or moves it to) the cell of `box`; false when the cell is
    // out of reach, the slot then being out of the grid.
    bool Place(int32_t slot, const b2AABB& box);
    void Remove(int32_t slot);
    // A held slot's tag (a new one has the default until told); nothing for one not held.
    void Retag(int32_t slot, const Tag& tag);

    // fn(slot, bounds, tag) for every held slot whose bounds touch `box`.
    template <class Fn>
    void Query(const b2AABB& box, Fn&& fn) const;
    // fn(slot, bounds, tag) for every held slot whose bounds touch the segment's bounds, near the segment.
    template <class Fn>
    void Segment(b2Vec2 from, b2Vec2 to, Fn&& fn) const;
    // Every held slot, cell by cell in rows: neighbours come together.
    template <class Out>
    void AppendHeld(Out& out) const {
        for (size_t c = 0; c < cells.size(); ++c) {
            if (occupied[c] == 0) continue;
            const Cell& cell = cells[c];
            for (int32_t i = 0; i < cell.count && i < kInline; ++i) out.push_back(cell.first[i].slot);
            if (cell.count <= kInline) continue;
            for (const Item& item : overflow[c]) out.push_back(item.slot);
        }
    }

private:
    struct Item {
        b2AABB box;
        int32_t slot;
        Tag tag;
    };
    // A cell's first two colliders in place, in one cache line, so that a
    // query reads one line a cell; the rest in the cell's overflow.
    static constexpr int32_t kInline = 2;
    struct alignas(64) Cell {
        Item first[kInline];
        int32_t count = 0;
    };
    struct Where {
        int32_t cell = -1;
        int32_t index = 0;
    };

    int32_t CellOf(float v) const { return static_cast<int32_t>(std::floor(v / cellSize)); }
    // Grows the grid to take cell (cx, cy); false when that would make it too large.
    bool Reach(int32_t cx, int32_t cy);
    template <class Fn>
    void Row(int32_t cy, int32_t fromX, int32_t toX, const b2AABB& box, Fn& fn) const;

    // How far below and left of what it touches a held collider's lower corner
    // may lie: the largest size held so far (never less, a little over for
    // rounding), at most a cell. Walkers' unit boxes make queries read about
    // half the cells a whole cell's reach would.
    float cellSize;
    float reach = 0.0f;
    int32_t originX = 0, originY = 0;  // the first cell
    int32_t width = 0, height = 0;     // in cells
    Item& At(int32_t cell, int32_t index) {
        return index < kInline ? cells[static_cast<size_t>(cell)].first[index]
                               : overflow[static_cast<size_t>(cell)][static_cast<size_t>(index - kInline)];
    }

    std::vector<Cell> cells;
    std::vector<uint8_t> occupied;            // by cell: whether it holds any
    std::vector<std::vector<Item>> overflow;  // by cell
    std::vector<Where> where;                 // by slot
};

template <class Fn>
void ColliderGrid::Row(int32_t cy, int32_t fromX, int32_t toX, const b2AABB& box, Fn& fn) const {
    if (cy < originY || cy >= originY + height) return;
    const int32_t x0 = fromX > originX ? fromX : originX;
    const int32_t x1 = toX < originX + width - 1 ? toX : originX + width - 1;
    if (x0 > x1) return;
    const size_t rowStart = static_cast<size_t>(cy - originY) * static_cast<size_t>(width);
    for (size_t c = rowStart + static_cast<size_t>(x0 - originX); c <= rowStart + static_cast<size_t>(x1 - originX);
         ++c) {
        // Most cells are empty: their flag, a byte in a short array, spares
        // reading the cell itself.
        if (occupied[c] == 0) continue;
        const Cell& cell = cells[c];
        for (int32_t i = 0; i < cell.count && i < kInline; ++i) {
            if (b2TestOverlap(cell.first[i].box, box)) fn(cell.first[i].slot, cell.first[i].box, cell.first[i].tag);
        }
        if (cell.count <= kInline) continue;
        for (const Item& item : overflow[c]) {
            if (b2TestOverlap(item.box, box)) fn(item.slot, item.box, item.tag);
        }
    }
}

template <class Fn>
void ColliderGrid::Query(const b2AABB& box, Fn&& fn) const {
    if (width == 0) return;
    // A held collider's lower corner lies less than its size below and left of
    // anything it touches.
    const int32_t x0 = CellOf(box.lowerBound.x - reach), x1 = CellOf(box.upperBound.x);
    const int32_t y0 = CellOf(box.lowerBound.y - reach), y1 = CellOf(box.upperBound.y);
    for (int32_t cy = (y0 > originY ? y0 : originY); cy <= y1 && cy < originY + height; ++cy) Row(cy, x0, x1, box, fn);
}

template <class Fn>
void ColliderGrid::Segment(b2Vec2 from, b2Vec2 to, Fn&& fn) const {
    if (width == 0) return;
    const b2AABB box{b2Min(from, to), b2Max(from, to)};
    const b2Vec2 d = to - from;
    const int32_t y0 = CellOf(box.lowerBound.y - reach), y1 = CellOf(box.upperBound.y);
    for (int32_t cy = (y0 > originY ? y0 : originY); cy <= y1 && cy < originY + height; ++cy) {
        // The row's colliders lie within a cell and their size from its bottom:
        // only the part of the segment crossing that band can touch them.
        float xa = box.lowerBound.x, xb = box.upperBound.x;
        if (d.y != 0.0f) {
            const float bandLo = static_cast<float>(cy) * cellSize - 0.01f;
            const float bandHi = static_cast<float>(cy + 1) * cellSize + reach + 0.01f;
            float t0 = (bandLo - from.y) / d.y, t1 = (bandHi - from.y) / d.y;
            if (t0 > t1) std::swap(t0, t1);
            t0 = t0 > 0.0f ? t0 : 0.0f;
            t1 = t1 < 1.0f ? t1 : 1.0f;
            if (t0 > t1) continue;
            xa = from.x + t0 * d.x;
            xb = from.x + t1 * d.x;
            if (xa > xb) std::swap(xa, xb);
            xa -= 0.01f;
            xb += 0.01f;
        }
        Row(cy, CellOf(xa - reach), CellOf(xb), box, fn);
    }
}

}  // namespace engine::physics
