/*
 * Checks how listeners are replaced, ordered and kept during a dispatch, using counters and a log
 * captured by reference.
 */
#include "engine/ui/UiEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::ui {
namespace {

TEST(UiEvent, SetListenerLeavesExactlyOneAction) {
    UiEvent<> click;
    int a = 0, b = 0;
    click.AddListener([&] { ++a; });
    click.AddListener([&] { ++a; });
    // Rebinds three times, as a window does every frame. Both earlier listeners are gone and a
    // single new one remains, so b ends at 1, not 3.
    for (int frame = 0; frame < 3; ++frame) click.SetListener([&] { ++b; });
    click.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(click.ListenerCount(), 1u);
}

TEST(UiEvent, ArgumentsReachListenersInOrder) {
    UiEvent<const std::string&> endEdit;
    std::string log;
    endEdit.AddListener([&](const std::string& t) { log += "1" + t; });
    endEdit.AddListener([&](const std::string& t) { log += "2" + t; });
    endEdit.Invoke("x");
    EXPECT_EQ(log, "1x2x");
}

TEST(UiEvent, RebindingDuringDispatchKeepsTheRunningListeners) {
    UiEvent<bool> changed;
    int first = 0, second = 0;
    changed.AddListener([&](bool) {
        ++first;
        changed.SetListener([&](bool) { ++second; });
    });
    changed.AddListener([&](bool) { ++first; });
    changed.Invoke(true);
    // The first listener replaces the whole list while it runs, yet the second old one is still
    // called, giving 2. The replacement first runs on the next Invoke.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    changed.Invoke(false);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace engine::ui
