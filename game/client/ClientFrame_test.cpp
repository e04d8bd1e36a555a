/*
 * Builds a small scene, renders it offscreen and checks by colour where three things land on the
 * screen. The health bar, the cast indicator and the damage number each have a colour the others
 * do not match, so one captured frame serves all the checks. Expected boxes follow from 16 pixels
 * a unit, with screen y running downwards.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/DamageType.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientDamageEffectController.h"
#include "game/client/ClientHealthBar.h"
#include "game/client/ClientSkillCastArea.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestMonster.h"

namespace {

using engine::render::PixelBox;
using engine::render::Rgba8;

// One frame of the shipped sheets and templates, drawn offscreen: a monster
// with its bar at half health, a magical damage number and a cast indicator,
// seen at 16 pixels a unit with world (0, 0) at pixel (640, 360).
TEST(ClientFrame, TheBarTheNumberAndTheIndicatorAreWhereTheLayoutPutsThem) {
    // Both registrations come before the template is instantiated further down, since its
    // components are looked up by name.
    engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
    RegisterClientComponents(engine::ComponentRegistry::Global());
    const std::filesystem::path root = engine::testing::SourceTree::Path("assets/Resources");
    engine::render::Window window(engine::testing::OffscreenWindow());
    // Sprites are named from the asset root, as the program draws them.
    engine::render::Graphics graphics(window, engine::testing::SourceTree::Path("assets").string());
    engine::testing::SteppedScene world;
    engine::render::RenderWorld::Attach(world.scene, graphics, false);
    auto& cameraObject = world.scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // With x and y at 0 the camera puts the world origin at the middle of the picture.
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.orthographicSize = engine::render::CameraView::OrthographicSizeFor(16, 1);
    camera.backgroundColor = engine::render::Color::Black();

    engine::GameObject& monster = world.scene.CreateObject("Wolf");
    engine::GameObject& bar = world.scene.CreateObject("HPBar", &monster);
    // The bar starts half a unit left of the monster, at pixel 640 - 8 = 632. Its centre lies at
    // 360 - 24 = 336, and a height of 0.25 units is 4 pixels, so its top is 334.
    bar.GetTransform().SetLocalPosition({-0.5f, 1.5f, 0});
    bar.GetTransform().SetLocalScale({1, 0.25f, 1});
    engine::GameObject& fill = world.scene.CreateObject("Fill", &bar);
    auto& fillSprite = fill.AddComponent<engine::render::SpriteRenderer>();
    fillSprite.spritePath = "Sprites/Sheets/Bar";
    fillSprite.color = {0.9f, 0.1f, 0.1f, 1};
    fillSprite.sortingLayer = engine::render::SortingLayer::WorldUI;
    auto& hp = bar.AddComponent<ClientHealthBar>();
    hp.FillTransform = &fill;
    // Half health halves the full width of 16 pixels to the expected 8.
    hp.SetHealthPoint(50, 100);

    engine::Resources resources(root);
    engine::GameObject& area =
        world.scene.Instantiate(*resources.LoadPath<engine::Template>("CenterRectSkillArea"), {0, 0, 0}, {}, &monster);
    // A size of 4 units covers 64 pixels around the monster at the origin, so the box starts at
    // 640 - 32 = 608 and 360 - 32 = 328.
    area.GetComponent<SkillCastArea>()->OnInitialized({0, 0}, &monster.GetTransform(), &monster.GetTransform(), 4, 0,
                                                      true, Skill::SkillPivot::Center, nullptr);

    engine::GameObject& numbers = world.scene.CreateObject("Numbers");
    numbers.GetTransform().SetPosition({3, 1, 0});
    auto& damage = numbers.AddComponent<ClientDamageEffectController>();
    // With no physical damage, one hit and no fixed damage, a single entry is queued. Its magical
    // number takes the lone place, 0.06 to the right with no rise, in the yellow of normal magic.
    damage.AddDamageEffectInfo(0, 1, "", 0, 120, DamageType::Normal, DamageType::Normal, {1, 0}, 0);
    world.Step();
    // Takes the entry off the queue and creates the number; the step after it runs the scene with
    // the number present before the frame is captured.
    damage.OnUpdate();
    world.Step();

    engine::render::FrameCapture frame(graphics.GetRenderer());
    // The fill colour of 0.9, 0.1, 0.1 is about 230, 25, 25 in bytes, well inside these limits.
    // The faint red below stops at 80, so the bar cannot count as part of the indicator.
    const auto red = [](Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    const auto yellow = [](Rgba8 p) { return p.r > 150 && p.g > 130 && p.b < 90; };
    const auto faintRed = [](Rgba8 p) { return p.r > 15 && p.r < 80 && p.r > p.g + 10 && p.g == p.b; };
    // The bar: from x -0.5 to 0, half of one unit, a quarter unit high around y 1.5.
    EXPECT_EQ(frame.Find(red), (PixelBox{632, 334, 8, 4}));
    // The indicator: 4 x 4 units around the monster, in the damage colour.
    EXPECT_EQ(frame.Find(faintRed), (PixelBox{608, 328, 64, 64}));
    // The number: yellow for magic, centred on (3 + 0.06, 1).
    auto number = frame.Find(yellow);
    // Stops the test when no yellow pixel was found, as the lines below read the box.
    ASSERT_TRUE(number);
    // The expected centre is 640 + 48.96, about 689. The tolerance allows for glyphs that do not
    // fill their text box evenly.
    EXPECT_NEAR(number->x + number->w / 2.0f, 640 + 3.06f * 16, 3.0f);
    // One unit up is 16 pixels less, so the centre is expected near 344.
    EXPECT_NEAR(number->y + number->h / 2.0f, 360 - 16, 4.0f);
}

}  // namespace
