#include "engine/physics/ColliderGrid.h"

#include <algorithm>

namespace engine::physics {

namespace {
// Enough for a map 2 km wide at 4 m a cell; an empty cell costs an empty array.
constexpr int64_t kMaxCells = int64_t(1) << 18;
// Beyond this a coordinate's cell would not fit the grid anyway.
constexpr float kMaxCoordinate = 1.0e6f;
// Room added on a side the grid grows towards (this many cells and half the
// grid again), so that walkers drifting out do not regrow it cell by cell.
constexpr int32_t kMinGrowth = 16;
}  // namespace

bool ColliderGrid::Fits(const b2AABB& box) const {
    // A little under a cell, so that rounding in the queries' reach cannot miss one.
    const float largest = cellSize * 0.999f;
    const b2Vec2 size = box.upperBound - box.lowerBound;
    return box.IsValid() && size.x <= largest && size.y <= largest && std::fabs(box.lowerBound.x) < kMaxCoordinate &&
           std::fabs(box.lowerBound.y) < kMaxCoordinate;
}

bool ColliderGrid::Place(int32_t slot, const b2AABB& box) {
    const int32_t cx = CellOf(box.lowerBound.x);
    const int32_t cy = CellOf(box.lowerBound.y);
    if (!Reach(cx, cy)) {
        Remove(slot);
        return false;
    }
    const int32_t cell = (cy - originY) * width + (cx - originX);
    const float size = std::max(box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y);
    // A little over the largest size held, as the whole-cell reach once had it.
    reach = std::min(cellSize, std::max(reach, size + cellSize * 0.001f));
    if (static_cast<size_t>(slot) >= where.size()) where.resize(static_cast<size_t>(slot) + 1);
    Where& w = where[static_cast<size_t>(slot)];
    if (w.cell == cell) {
        At(cell, w.index).box = box;
        return true;
    }
    // Into another cell, keeping what it was told.
    const Tag tag = w.cell >= 0 ? At(w.cell, w.index).tag : Tag{};
    Remove(slot);
    Cell& into = cells[static_cast<size_t>(cell)];
    w = Where{cell, into.count};
    if (into.count < kInline) {
        into.first[into.count] = Item{box, slot, tag};
    } else {
        overflow[static_cast<size_t>(cell)].push_back(Item{box, slot, tag});
    }
    ++into.count;
    occupied[static_cast<size_t>(cell)] = 1;
    return true;
}

void ColliderGrid::Retag(int32_t slot, const Tag& tag) {
    if (!Holds(slot)) return;
    const Where& w = where[static_cast<size_t>(slot)];
    At(w.cell, w.index).tag = tag;
}

void ColliderGrid::Remove(int32_t slot) {
    if (!Holds(slot)) return;
    Where& w = where[static_cast<size_t>(slot)];
    Cell& from = cells[static_cast<size_t>(w.cell)];
    const int32_t last = from.count - 1;
    Item& gap = At(w.cell, w.index);
    gap = At(w.cell, last);
    where[static_cast<size_t>(gap.slot)].index = w.index;
    if (last >= kInline) overflow[static_cast<size_t>(w.cell)].pop_back();
    --from.count;
    occupied[static_cast<size_t>(w.cell)] = from.count > 0 ? 1 : 0;
    w = Where{};
}

bool ColliderGrid::Reach(int32_t cx, int32_t cy) {
    if (width > 0 && cx >= originX && cx < originX + width && cy >= originY && cy < originY + height) return true;
    int32_t x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    if (width > 0) {
        x0 = std::min(originX, cx);
        x1 = std::max(originX + width - 1, cx);
        y0 = std::min(originY, cy);
        y1 = std::max(originY + height - 1, cy);
    }
    const int32_t growX = kMinGrowth + width / 2, growY = kMinGrowth + height / 2;
    const int32_t roomyX0 = width > 0 && x0 == originX ? x0 : x0 - growX;
    const int32_t roomyX1 = width > 0 && x1 == originX + width - 1 ? x1 : x1 + growX;
    const int32_t roomyY0 = width > 0 && y0 == originY ? y0 : y0 - growY;
    const int32_t roomyY1 = width > 0 && y1 == originY + height - 1 ? y1 : y1 + growY;
    auto area = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
        return (int64_t(a1) - a0 + 1) * (int64_t(b1) - b0 + 1);
    };
    if (area(roomyX0, roomyX1, roomyY0, roomyY1) <= kMaxCells) {
        x0 = roomyX0, x1 = roomyX1, y0 = roomyY0, y1 = roomyY1;
    } else if (area(x0, x1, y0, y1) > kMaxCells) {
        return false;
    }
    const int32_t newWidth = x1 - x0 + 1, newHeight = y1 - y0 + 1;
    const size_t newCount = static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight);
    std::vector<Cell> grown(newCount);
    std::vector<std::vector<Item>> grownOverflow(newCount);
    std::vector<uint8_t> grownOccupied(newCount, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t old = y * width + x;
            const int32_t cell = (y + originY - y0) * newWidth + (x + originX - x0);
            for (int32_t i = 0; i < cells[static_cast<size_t>(old)].count; ++i)
                where[static_cast<size_t>(At(old, i).slot)].cell = cell;
            grown[static_cast<size_t>(cell)] = cells[static_cast<size_t>(old)];
            grownOverflow[static_cast<size_t>(cell)] = std::move(overflow[static_cast<size_t>(old)]);
            grownOccupied[static_cast<size_t>(cell)] = occupied[static_cast<size_t>(old)];
        }
    }
    cells = std::move(grown);
    overflow = std::move(grownOverflow);
    occupied = std::move(grownOccupied);
    originX = x0, originY = y0, width = newWidth, height = newHeight;
    return true;
}

}  // namespace engine::physics
