/*
 * Checks how positions are projected to cells, and that Grid2D drops emptied cells and visits
 * exactly a 3 by 3 block. The projection needs only a bare checker; the other tests use plain
 * integers as values.
 */
#include "game/actors/interest/Grid2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/actors/Entity.h"
#include "game/actors/interest/NetworkProximityGridChecker.h"

namespace {

TEST(ProximityGrid, PositionsFallIntoCellsOfTheVisibilityRangeWithHalvesToEven) {
    struct Case {
        float at;
        int32_t cell;
    };
    // Divided by the cell size 10, 5 gives 0.5 and rounds to 0, 15 gives 1.5 and rounds to 2, and
    // 25 gives 2.5 and also rounds to 2.
    const std::vector<Case> cases = {{4.9f, 0}, {5.1f, 1}, {5.0f, 0}, {15.0f, 2}, {-5.0f, 0}, {-5.1f, -1}, {25.0f, 2}};
    ASSERT_EQ(Entity::VisRange(), 10);  // the cell size
    NetworkProximityGridChecker checker;
    for (const Case& c : cases) {
        // The 99 stands on the axis the method ignores: z in 2D, y in 3D.
        EXPECT_EQ(checker.ProjectToGrid({c.at, c.at, 99.0f}), (GridCell{c.cell, c.cell})) << c.at;
        checker.checkMethod = NetworkProximityGridChecker::CheckMethod::Physics3D;
        EXPECT_EQ(checker.ProjectToGrid({c.at, 99.0f, c.at}), (GridCell{c.cell, c.cell})) << c.at;
        checker.checkMethod = NetworkProximityGridChecker::CheckMethod::Physics2D;
    }
}

TEST(ProximityGrid, CellsExistOnlyWhileTheyHoldValues) {
    Grid2D<int> grid;
    // Neither a lookup nor a removal in a missing cell may create it.
    EXPECT_TRUE(grid.Get({3, 4}).empty());
    EXPECT_TRUE(grid.grid.empty());
    grid.Remove({3, 4}, 1);
    EXPECT_TRUE(grid.grid.empty());

    grid.Add({0, 0}, 1);
    grid.Add({0, 0}, 2);
    grid.Remove({0, 0}, 1);
    EXPECT_EQ(grid.Get({0, 0}), (Grid2D<int>::Set{2}));
    grid.Remove({0, 0}, 2);
    EXPECT_TRUE(grid.grid.empty());
}

TEST(ProximityGrid, TheNeighbourhoodIsTheCellAndItsEightNeighbours) {
    Grid2D<int> grid;
    int value = 0;
    for (GridCell offset : Grid2D<int>::neighorOffsets) grid.Add(GridCell{10, -3} + offset, ++value);
    // Both cells lie two steps away, just outside the block.
    grid.Add({12, -3}, 100);
    grid.Add({10, -1}, 101);
    EXPECT_EQ(grid.GetWithNeighbours({10, -3}), (Grid2D<int>::Set{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<int> order;
    // With one value per cell the order depends on the offsets alone, not on the set's own order.
    grid.ForEachWithNeighbours({10, -3}, [&](int v) { order.push_back(v); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
