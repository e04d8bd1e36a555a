/*
 * Checks the easing shares directly, then whole fades in a test scene, where an image and a canvas
 * group advance by quarter-second frames and their opacities are compared after each one. The last
 * part interrupts running fades with the immediate setters.
 */
#include "engine/ui/AlphaTween.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

TEST(AlphaTween, LinearAndEaseInCircularCurves) {
    struct Case {
        Easing easing;
        float t, share;
    };
    // Progress outside 0..1 is clamped, so 1.5 gives 1 and -1 gives 0. At 0.8 the circular share
    // is 1 - sqrt(1 - 0.64) = 0.4.
    const Case cases[] = {
        {Easing::Linear, 0.0f, 0.0f},     {Easing::Linear, 0.25f, 0.25f},         {Easing::Linear, 1.0f, 1.0f},
        {Easing::InCircular, 0.0f, 0.0f}, {Easing::InCircular, 0.5f, 0.1339746f},  // 1 - sqrt(0.75): slow at first
        {Easing::InCircular, 0.8f, 0.4f}, {Easing::InCircular, 1.0f, 1.0f},       {Easing::InCircular, 1.5f, 1.0f},
        {Easing::Linear, -1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(AlphaTween::Ease(c.easing, c.t), c.share, 1e-6) << c.t;

    AlphaTween t;
    t.Start(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(t.Step(0.1f), 0.0f);  // no duration: there at once
    EXPECT_FALSE(t.Running());
}

TEST(AlphaTween, GraphicsCrossFadeAndGroupsFadeFrameByFrame) {
    UiTestScene t;
    Image& icon = UiBuilder::CreateImage(t.root, "Icon", {0, 0}, {50, 50});
    CanvasGroup& panel = t.root.AddComponent<CanvasGroup>();

    icon.SetRendererAlpha(0.01f);
    icon.CrossFadeAlpha(1.0f, 1.0f);
    panel.FadeAlpha(0.0f, 1.0f, Easing::InCircular);
    // Going from 0.01 to 1, each frame adds 0.99 / 4 = 0.2475. The fifth entry checks that the
    // value holds after the end.
    const float icons[] = {0.2575f, 0.505f, 0.7525f, 1.0f, 1.0f};
    // The group falls from 1 to 0, so it shows 1 minus the circular share at 0.25, 0.5 and 0.75.
    const float panels[] = {1 - 0.0317542f, 1 - 0.1339746f, 1 - 0.3385622f, 0.0f, 0.0f};
    for (size_t i = 0; i < std::size(icons); ++i) {
        t.driver.Step({}, 0.25);
        EXPECT_NEAR(icon.RendererAlpha(), icons[i], 1e-5) << "frame " << i + 1;
        EXPECT_NEAR(panel.Alpha(), panels[i], 1e-5) << "frame " << i + 1;
    }

    // Setting the opacity at once stops a fade in its course.
    panel.FadeAlpha(1.0f, 1.0f);
    t.driver.Step({}, 0.25);
    panel.SetAlpha(0.5f);
    // A fade still running would overwrite the set value in this frame.
    t.driver.Step({}, 0.25);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.5f);
    icon.CrossFadeAlpha(0.0f, 1.0f);
    icon.SetRendererAlpha(0.3f);
    t.driver.Step({}, 0.25);
    EXPECT_FLOAT_EQ(icon.RendererAlpha(), 0.3f);
}

}  // namespace
}  // namespace engine::ui
