/*
 * Checks the layout arithmetic by exact numbers, without a scene: a test fills a settings record,
 * passes child sizes or a child count, and reads back placements or asked sizes. Placements are
 * measured right and down from the group's upper-left corner with the padding included, so y grows
 * downwards. Grid tests pass only a count because the cells share one size.
 */
#include "engine/ui/LayoutCalculator.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using Corner = GridLayoutSettings::Corner;
using Constraint = GridLayoutSettings::Constraint;

// Minimum and preferred equal the present size and flexible is 0, so the child has no range to
// shrink in and claims no surplus.
LayoutChild Fixed(float w, float h) {
    LayoutChild c;
    c.size = {w, h};
    c.axis[0] = {w, w, 0};
    c.axis[1] = {h, h, 0};
    return c;
}

TEST(LayoutCalculator, GridFillsRowsFromTheUpperLeft) {
    GridLayoutSettings s;
    s.cellSize = {50, 40};
    s.spacing = {10, 5};
    s.padding = {4, 4, 6, 6};
    s.constraint = Constraint::FixedColumnCount;
    s.constraintCount = 3;
    auto p = LayoutCalculator::Grid(s, 7, {300, 200});
    ASSERT_EQ(p.size(), 7u);
    struct Cell {
        int index;
        float x, y;
    };
    // Steps are cell plus spacing, 60 across and 45 down: index 6 is column 0 of row 2, so y is 6
    // + 2 * 45 = 96.
    const Cell cells[] = {{0, 4, 6}, {1, 64, 6}, {2, 124, 6}, {3, 4, 51}, {6, 4, 96}};
    for (const Cell& c : cells) {
        EXPECT_FLOAT_EQ(p[c.index].x, c.x) << c.index;
        EXPECT_FLOAT_EQ(p[c.index].y, c.y) << c.index;
        EXPECT_FLOAT_EQ(p[c.index].width, 50);
        EXPECT_FLOAT_EQ(p[c.index].height, 40);
    }
    // Content fitting: three rows tall, three columns wide.
    EXPECT_FLOAT_EQ(LayoutCalculator::GridSizes(s, 7, 1, 300).preferred, 12 + 3 * 45 - 5);
    // The gap after the last column comes off: 8 + 180 - 10 = 178.
    EXPECT_FLOAT_EQ(LayoutCalculator::GridSizes(s, 7, 0, 300).preferred, 8 + 3 * 60 - 10);
}

TEST(LayoutCalculator, FlexibleGridWrapsAtTheWidthAndCorners) {
    GridLayoutSettings s;
    s.cellSize = {100, 100};
    // 250 wide holds two cells per row.
    EXPECT_FLOAT_EQ(LayoutCalculator::GridSizes(s, 5, 1, 250).preferred, 300);
    s.startCorner = Corner::LowerRight;
    auto p = LayoutCalculator::Grid(s, 3, {250, 300});
    // Two columns, two rows used; the first child sits at the lower right.
    EXPECT_FLOAT_EQ(p[0].x, 100);
    // The corner reverses the order only within the used 200 by 200 block, which stays at the
    // upper left by the default alignment; hence 100, not 200.
    EXPECT_FLOAT_EQ(p[0].y, 100);
    EXPECT_FLOAT_EQ(p[1].x, 0);
    EXPECT_FLOAT_EQ(p[2].y, 0);
}

TEST(LayoutCalculator, GridCentresWhatItUses) {
    GridLayoutSettings s;
    s.cellSize = {100, 100};
    s.alignment = ChildAlignment::MiddleCenter;
    auto p = LayoutCalculator::Grid(s, 1, {300, 300});
    // Only the one used cell is centred, not the three that fit across: (300 - 100) * 0.5 = 100.
    EXPECT_FLOAT_EQ(p[0].x, 100);
    EXPECT_FLOAT_EQ(p[0].y, 100);
    EXPECT_TRUE(LayoutCalculator::Grid(s, 0, {300, 300}).empty());
}

TEST(LayoutCalculator, VerticalListStacksChildrenAndFitsItsContent) {
    LinearLayoutSettings s;
    s.vertical = true;
    s.spacing = 2;
    s.padding = {1, 1, 3, 3};
    s.controlWidth = true;
    s.controlHeight = false;
    s.forceExpandHeight = false;
    std::vector<LayoutChild> kids = {Fixed(30, 20), Fixed(40, 10), Fixed(10, 30)};
    auto p = LayoutCalculator::Linear(s, kids, {100, 200});
    EXPECT_FLOAT_EQ(p[0].y, 3);
    // 3 + 20 + 2 = 25, using the child's present height because controlHeight is off.
    EXPECT_FLOAT_EQ(p[1].y, 25);
    EXPECT_FLOAT_EQ(p[2].y, 37);
    EXPECT_FLOAT_EQ(p[2].height, 30);
    // Width is controlled and expanded to the inner width.
    EXPECT_FLOAT_EQ(p[0].x, 1);
    EXPECT_FLOAT_EQ(p[1].width, 98);
    EXPECT_FLOAT_EQ(LayoutCalculator::LinearSizes(s, kids, 1).preferred, 6 + 60 + 4);
    // Across the list the widest child counts, not the sum: 40 + 2 = 42.
    EXPECT_FLOAT_EQ(LayoutCalculator::LinearSizes(s, kids, 0).preferred, 42);
}

TEST(LayoutCalculator, HorizontalRowSharesSurplusByFlexibility) {
    LinearLayoutSettings s;
    s.vertical = false;
    s.forceExpandWidth = false;
    s.forceExpandHeight = false;
    std::vector<LayoutChild> kids = {Fixed(20, 10), Fixed(20, 10)};
    kids[1].axis[0].flexible = 1;
    auto p = LayoutCalculator::Linear(s, kids, {100, 10});
    EXPECT_FLOAT_EQ(p[0].width, 20);
    EXPECT_FLOAT_EQ(p[1].x, 20);
    // The surplus of 100 - 40 = 60 goes wholly to the only flexible child.
    EXPECT_FLOAT_EQ(p[1].width, 80);
}

TEST(LayoutCalculator, RowWithoutFlexibilityIsPlacedByAlignment) {
    LinearLayoutSettings s;
    s.vertical = false;
    s.forceExpandWidth = false;
    s.forceExpandHeight = false;
    s.alignment = ChildAlignment::LowerRight;
    std::vector<LayoutChild> kids = {Fixed(20, 10), Fixed(30, 10)};
    auto p = LayoutCalculator::Linear(s, kids, {100, 40});
    // All the free space, 100 - 50, comes before the first child.
    EXPECT_FLOAT_EQ(p[0].x, 50);
    EXPECT_FLOAT_EQ(p[1].x, 70);
    EXPECT_FLOAT_EQ(p[0].y, 30);
}

TEST(LayoutCalculator, ShortOfRoomChildrenShrinkTowardsTheirMinimum) {
    LinearLayoutSettings s;
    s.vertical = false;
    s.forceExpandWidth = false;
    std::vector<LayoutChild> kids(2);
    kids[0].axis[0] = {10, 30, 0};
    kids[1].axis[0] = {10, 30, 0};
    auto p = LayoutCalculator::Linear(s, kids, {40, 10});
    // 40 lies halfway between the minimum total 20 and the preferred total 60, so each child gets
    // 10 + 0.5 * 20.
    EXPECT_FLOAT_EQ(p[0].width, 20);
    EXPECT_FLOAT_EQ(p[1].x, 20);
}

}  // namespace
}  // namespace engine::ui
