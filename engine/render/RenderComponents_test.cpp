/*
 * Checks that the drawing components survive the trip between template JSON and live objects. The
 * fixture registers the components, loads JSON through template files and instantiates the result
 * in a stepped scene. The tests cover authored values, defaults for fields left out, a capture
 * that is written and loaded again, and the error text for malformed fields. The last one ties
 * into the messages thrown by the JSON conversions, so rewording those means updating the table
 * here.
 */
#include "engine/render/RenderComponents.h"

#include <gtest/gtest.h>

#include "engine/core/AssetError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TemplateFiles.h"

namespace engine::render {
namespace {

// Templates read from files, as the game loads them, so errors name the file.
class RenderComponentsTest : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so no registration carries over. It has to come
    // before the first Load, because the component names must be known by then.
    void SetUp() override { RegisterRenderComponents(registry); }
    const Template* Load(const std::string& name, nlohmann::json root) { return files.Load(name, std::move(root)); }
    // The load error of a template holding one component entry.
    std::string ErrorOf(const std::string& name, const nlohmann::json& component) {
        // json::array makes the one-element list explicit; plain braces around a single json value
        // can end up as a copy of that value instead of an array.
        return files.LoadError(name, {{"components", nlohmann::json::array({component})}});
    }

    // Must be declared before files, which is constructed from it; members are initialised in
    // declaration order.
    ComponentRegistry registry;
    testing::TemplateFiles files{registry};
    testing::SteppedScene s;
};

// Sets fields across all three components and mixes the accepted spellings: colours as hex and as
// arrays, a sorting layer by name and by number, a rect as an object. The children are found by
// name afterwards, so the nesting of the template is checked along the way.
TEST_F(RenderComponentsTest, ATemplateInstantiatesEveryComponentWithItsAuthoredValues) {
    const Template* t = Load("Signpost", nlohmann::json::parse(R"({
      "components": [
        {"type": "SpriteRenderer", "sprite": "Sheets/Props#Sign_2", "color": "#FF000080",
         "drawMode": "Sliced", "size": [3, 1.5], "sortingLayer": "Weapons", "sortingOrder": -4}
      ],
      "children": [
        {"name": "Label", "components": [
          {"type": "TextLabel", "text": "하늘 마을", "boxSize": [200, 40], "sortingLayer": 5, "sortingOrder": 2,
           "fontSize": 24, "fontStyle": "Bold", "color": [0, 0.5, 1], "alignment": "LowerRight",
           "richText": false, "wrap": false, "bestFit": true, "bestFitMin": 12, "bestFitMax": 30,
           "lineSpacing": 1.25}
        ]},
        {"name": "Minimap", "components": [
          {"type": "Camera", "orthographicSize": 20, "rect": {"x": 0.5, "y": 0, "w": 0.5, "h": 0.25},
           "depth": 3, "clearFlags": "Nothing", "backgroundColor": [0.1, 0.2, 0.3, 0.5],
           "cullingMask": 256, "nearClipPlane": 0.5, "targetWidth": 256, "targetHeight": 128}
        ]}
      ]
    })"));
    // ASSERT ends the test here, since the next line dereferences the pointer.
    ASSERT_NE(t, nullptr);
    GameObject& post = s.scene.Instantiate(*t);

    auto* sprite = post.GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->spritePath, "Sheets/Props#Sign_2");
    EXPECT_EQ(sprite->sprite, nullptr);  // resolved when first drawn
    // The last hex pair is alpha: 80 in hex is 128, while FF gives 255 for red.
    EXPECT_EQ(sprite->color, Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(sprite->drawMode, SpriteDrawMode::Sliced);
    EXPECT_EQ(sprite->size, Vector2(3, 1.5f));
    EXPECT_EQ(sprite->sortingLayer, SortingLayer::Weapons);
    EXPECT_EQ(sprite->sortingOrder, -4);

    auto* label = post.FindChild("Label")->GetComponent<TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "하늘 마을");
    EXPECT_EQ(label->boxSize, Vector2(200, 40));
    // Authored as the number 5. Counting from 0 through Ground, BackgroundEffect, Default, Weapons
    // and ForegroundEffect, 5 lands on WorldUI.
    EXPECT_EQ(label->sortingLayer, SortingLayer::WorldUI);
    EXPECT_EQ(label->sortingOrder, 2);
    EXPECT_EQ(label->style.fontSize, 24);
    EXPECT_EQ(label->style.style, FontStyle::Bold);
    // The template gives three channels, so alpha comes from the reader's default of 1.
    EXPECT_EQ(label->style.color, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(label->style.alignment, TextAnchor::LowerRight);
    EXPECT_FALSE(label->style.richText);
    EXPECT_FALSE(label->style.wrap);
    EXPECT_TRUE(label->style.bestFit);
    EXPECT_EQ(label->style.bestFitMin, 12);
    EXPECT_EQ(label->style.bestFitMax, 30);
    EXPECT_FLOAT_EQ(label->style.lineSpacing, 1.25f);

    auto* camera = post.FindChild("Minimap")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 20);
    EXPECT_EQ(camera->rect, (RectF{0.5f, 0, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(camera->depth, 3);
    EXPECT_EQ(camera->clearFlags, CameraClear::Nothing);
    EXPECT_EQ(camera->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    // 256 is 1 << 8, so this camera draws objects on layer 8 and skips the others.
    EXPECT_EQ(camera->cullingMask, 256u);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_EQ(camera->targetWidth, 256);
    EXPECT_EQ(camera->targetHeight, 128);
}

// A null sprite must read as an empty path, not as an error, and a component entry with nothing
// but its type must load. The two components share one object, which has no children.
TEST_F(RenderComponentsTest, UnsetFieldsKeepTheirDefaultsAndNullClearsTheSprite) {
    const Template* t = Load("Plain", nlohmann::json::parse(R"({
      "components": [{"type": "SpriteRenderer", "sprite": null}, {"type": "Camera"}]
    })"));
    ASSERT_NE(t, nullptr);
    GameObject& o = s.scene.Instantiate(*t);
    // Colour and draw mode are compared with a freshly built component, so changing those defaults
    // does not break the test. The sorting layer, orthographic size and target width are pinned to
    // fixed values, and changing them does.
    const SpriteRenderer defaults;
    auto* sprite = o.GetComponent<SpriteRenderer>();
    EXPECT_TRUE(sprite->spritePath.empty());
    EXPECT_EQ(sprite->sortingLayer, SortingLayer::Default);
    EXPECT_EQ(sprite->color, defaults.color);
    EXPECT_EQ(sprite->drawMode, defaults.drawMode);
    EXPECT_FLOAT_EQ(o.GetComponent<Camera>()->orthographicSize, 5.0f);
    // Zero means no texture target: RenderWorld draws a camera to the screen unless both target
    // sizes are above 0.
    EXPECT_EQ(o.GetComponent<Camera>()->targetWidth, 0);
}

// Builds an object in code, captures it as a template, sends that through a file and instantiates
// it again. A field that is written in a form its reader rejects, or not written at all, shows up
// as a failed load or a default value on the copy.
TEST_F(RenderComponentsTest, ACloneCarriesTheAuthoredValues) {
    auto& o = s.scene.CreateObject("Chest");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.spritePath = "Sheets/Props#Chest";
    // Quarters and halves are exact in binary, so the colour can be compared with EXPECT_EQ after
    // going through text. The camera rect below uses such values for the same reason.
    sprite.color = {0.25f, 0.5f, 0.75f, 1};
    sprite.drawMode = SpriteDrawMode::Tiled;
    sprite.sortingLayer = SortingLayer::ForegroundEffect;
    auto& label = o.AddComponent<TextLabel>();
    label.text = "상자";
    label.style.style = FontStyle::BoldAndItalic;
    label.style.alignment = TextAnchor::MiddleCenter;
    auto& camera = o.AddComponent<Camera>();
    camera.rect = {0.25f, 0.25f, 0.5f, 0.5f};
    camera.clearFlags = CameraClear::Nothing;
    // Clear has alpha 0, which catches a writer that drops the fourth channel: three channels
    // would read back with alpha 1.
    camera.backgroundColor = Color::Clear();

    // Capture needs the same registry that loading uses, as both go by the registered components.
    auto copy = Template::Capture(o, registry);
    // What is written reads back through a file.
    const Template* t = Load("Chest", copy->Root());
    ASSERT_NE(t, nullptr);
    GameObject& c = s.scene.Instantiate(*t);
    EXPECT_EQ(c.GetComponent<SpriteRenderer>()->spritePath, "Sheets/Props#Chest");
    EXPECT_EQ(c.GetComponent<SpriteRenderer>()->color, sprite.color);
    EXPECT_EQ(c.GetComponent<SpriteRenderer>()->drawMode, SpriteDrawMode::Tiled);
    EXPECT_EQ(c.GetComponent<SpriteRenderer>()->sortingLayer, SortingLayer::ForegroundEffect);
    EXPECT_EQ(c.GetComponent<TextLabel>()->text, "상자");
    EXPECT_EQ(c.GetComponent<TextLabel>()->style.style, FontStyle::BoldAndItalic);
    EXPECT_EQ(c.GetComponent<TextLabel>()->style.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(c.GetComponent<Camera>()->rect, camera.rect);
    EXPECT_EQ(c.GetComponent<Camera>()->clearFlags, CameraClear::Nothing);
    EXPECT_EQ(c.GetComponent<Camera>()->backgroundColor, Color::Clear());
}

// Each row breaks one field of one component, and the load error has to lead an author to it:
// file, component, field and what was wrong. The rows run in one loop with EXPECT, so one failure
// does not hide the rest.
TEST_F(RenderComponentsTest, BadValuesAreErrorsNamingTheFileTheComponentAndTheField) {
    struct Case {
        const char* component;
        const char* field;
        // Matched as a substring, so a row may give just the telling part of the message.
        const char* problem;
    };
    // Rows sit at the edges of the rules. Layer 6 is one past the last of six, anchor 9 one past
    // the last of nine. [255, 0, 0] has the right shape but byte-sized channels, while [1, "0", 0]
    // fails on the type of one channel and so gives a different message. The rect with "width" has
    // four keys, yet lacks "w". The camera's "fieldOfView" is valid JSON under a name the
    // component does not have.
    const Case cases[] = {
        {R"({"type": "SpriteRenderer", "sortingLayer": "Sky"})", "sortingLayer",
         "unknown sorting layer \"Sky\" (known: Ground, BackgroundEffect, Default, Weapons, ForegroundEffect, "
         "WorldUI)"},
        {R"({"type": "SpriteRenderer", "sortingLayer": 6})", "sortingLayer", "sorting layer 6 is not in 0..5"},
        {R"({"type": "SpriteRenderer", "sortingLayer": true})", "sortingLayer", "must be a name or a number"},
        {R"({"type": "SpriteRenderer", "sortingOrder": "front"})", "sortingOrder", "type must be number"},
        {R"({"type": "SpriteRenderer", "sprite": 12})", "sprite", "a sprite must be a reference"},
        {R"({"type": "SpriteRenderer", "color": [255, 0, 0]})", "color", "a colour must be"},
        {R"({"type": "SpriteRenderer", "color": "#GG0000"})", "color", "a colour must be"},
        {R"({"type": "SpriteRenderer", "color": [1, "0", 0]})", "color", "must hold numbers"},
        {R"({"type": "SpriteRenderer", "drawMode": "Stretched"})", "drawMode", "unknown draw mode \"Stretched\""},
        {R"({"type": "SpriteRenderer", "size": 3})", "size", "a vector must be"},
        {R"({"type": "TextLabel", "text": 5})", "text", "type must be string"},
        {R"({"type": "TextLabel", "fontSize": 0})", "fontSize", "a font size must be a whole number in 1..1000"},
        {R"({"type": "TextLabel", "bestFitMax": 1e9})", "bestFitMax", "a font size must be"},
        {R"({"type": "TextLabel", "fontStyle": "Heavy"})", "fontStyle", "unknown font style \"Heavy\""},
        {R"({"type": "TextLabel", "alignment": 9})", "alignment", "text anchor 9 is not in 0..8"},
        {R"({"type": "TextLabel", "wrap": "yes"})", "wrap", "type must be boolean"},
        {R"({"type": "Camera", "orthographicSize": 0})", "orthographicSize", "above 0"},
        {R"({"type": "Camera", "rect": [0, 0, 1]})", "rect", "a rect must be"},
        {R"({"type": "Camera", "rect": {"x": 0, "y": 0, "width": 1, "h": 1}})", "rect", "a rect must be"},
        {R"({"type": "Camera", "clearFlags": "Skybox"})", "clearFlags", "unknown clear mode \"Skybox\""},
        {R"({"type": "Camera", "targetWidth": -5})", "targetWidth", "a target size must be"},
        {R"({"type": "Camera", "targetHeight": 100000})", "targetHeight", "in 0..8192"},
        {R"({"type": "Camera", "backgroundColor": {"r": 1}})", "backgroundColor", "a colour must be"},
        {R"({"type": "Camera", "fieldOfView": 60})", "fieldOfView", "unknown field"},
    };
    for (const Case& c : cases) {
        nlohmann::json component = nlohmann::json::parse(c.component);
        std::string error = ErrorOf("Bad", component);
        // Taken from the parsed entry, so the expected component name cannot drift from the row.
        std::string type = component["type"].get<std::string>();
        EXPECT_NE(error.find("Prefabs/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("component '" + type + "'"), std::string::npos) << error;
        // The quotes matter: "size" in quotes does not match the word size in running text, nor
        // the tail of a longer field name.
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
        // Prints the row's JSON as well, because the template name is "Bad" for all rows and would
        // not tell which one failed.
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.component << " -> " << error;
    }
}

}  // namespace
}  // namespace engine::render
