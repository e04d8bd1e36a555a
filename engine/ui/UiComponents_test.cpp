/*
 * Loads a login window from JSON through the component registry, instantiates it in a test scene
 * and operates it with simulated input. This covers the whole path from authored fields to working
 * widgets: layout, references between objects, group rules, text entry and scrolling. Small
 * helpers build the JSON nodes. The expected numbers follow from the sizes in the window
 * description, so a change there has to be carried into the checks.
 */
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using nlohmann::json;

// Takes the fields by value and adds the type to that copy. An empty argument works too: a null
// JSON value turns into an object when its first key is written.
json RectNode(json fields) {
    fields["type"] = "RectTransform";
    return fields;
}

// A node has a name, a list of components and a list of children; leaving out the children gives
// an empty array, not null.
json Node(const std::string& name, json components, json children = json::array()) {
    return {{"name", name}, {"components", components}, {"children", children}};
}

json LabelNode(const std::string& name, const std::string& text) {
    // The anchors span the parent, so sizeDelta is a difference from the parent's size: -16 makes
    // the label 16 units narrower. In the account field, 400 wide, it is 384 wide.
    return Node(name, {RectNode({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-16, 0}}}),
                       {{"type", "Label"}, {"text", text}, {"raycastTarget", false}, {"alignment", "MiddleLeft"}}});
}

// A login window as a content author writes it.
json LoginWindow() {
    // Five rows that state a preferred height of 40 and no size of their own; the vertical layout
    // group on the content places them.
    json rows = json::array();
    for (int i = 0; i < 5; ++i) {
        rows.push_back(Node("Server " + std::to_string(i),
                            {RectNode({}), {{"type", "Image"}}, {{"type", "LayoutElement"}, {"preferredHeight", 40}}}));
    }
    // References between objects are written as paths that start below the window, even when the
    // target is close by: the account field names its own child as Account/Text, and the button
    // names its own object as OK.
    return Node(
        "LoginWindow",
        {RectNode({{"sizeDelta", {600, 400}}}),
         {{"type", "Image"}, {"color", "#404050"}},
         {{"type", "CanvasGroup"}, {"alpha", 0.9}},
         {{"type", "ToggleGroup"}, {"allowSwitchOff", false}}},
        {Node("Title",
              {RectNode({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 60}}}),
               {{"type", "Label"},
                {"text", "로그인"},
                {"fontSize", 30},
                {"alignment", "MiddleCenter"},
                {"fontStyle", "Bold"}}}),
         Node("Account",
              {RectNode({{"sizeDelta", {400, 50}}, {"anchoredPosition", {0, 60}}}),
               {{"type", "Image"}},
               {{"type", "InputField"},
                {"textComponent", "Account/Text"},
                {"placeholder", "Account/Placeholder"},
                {"characterLimit", 8}}},
              {LabelNode("Text", ""), LabelNode("Placeholder", "계정")}),
         Node("Fast",
              {RectNode({{"sizeDelta", {150, 40}}, {"anchoredPosition", {-100, 0}}}),
               {{"type", "Image"}},
               {{"type", "Toggle"}, {"group", ""}, {"graphic", "Fast/Check"}}},
              {Node("Check", {RectNode({{"sizeDelta", {20, 20}}}), {{"type", "Image"}, {"raycastTarget", false}}})}),
         Node("Safe",
              {RectNode({{"sizeDelta", {150, 40}}, {"anchoredPosition", {100, 0}}}),
               {{"type", "Image"}},
               {{"type", "Toggle"}, {"group", ""}, {"graphic", "Safe/Check"}}},
              {Node("Check", {RectNode({{"sizeDelta", {20, 20}}}), {{"type", "Image"}, {"raycastTarget", false}}})}),
         Node("OK",
              {RectNode({{"sizeDelta", {200, 60}}, {"anchoredPosition", {0, -150}}}),
               {{"type", "Image"}, {"color", {0.9, 0.7, 0.1, 1}}},
               {{"type", "Button"}, {"targetGraphic", "OK"}}},
              {LabelNode("Label", "확인")}),
         Node(
             "Servers",
             {RectNode({{"sizeDelta", {200, 100}}, {"anchoredPosition", {0, -70}}}),
              {{"type", "ScrollRect"},
               {"content", "Servers/Viewport/Content"},
               {"viewport", "Servers/Viewport"},
               {"horizontal", false}}},
             {Node(
                 "Viewport", {RectNode({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}})},
                 {Node("Content",
                       {RectNode(
                            {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 0}}}),
                        {{"type", "VerticalLayoutGroup"},
                         {"spacing", 5},
                         {"padding", {0, 0, 0, 0}},
                         {"childForceExpandHeight", false}},
                        {{"type", "ContentSizeFitter"}, {"verticalFit", "PreferredSize"}}},
                       rows)})})});
}

class UiComponentsTest : public ::testing::Test {
protected:
    UiComponentsTest() {
        // The types have to be registered before the JSON is read, since the template looks them
        // up by name in this registry.
        RegisterUiComponents(registry);
        window = Template::FromJson(LoginWindow(), nullptr, registry);
    }
    ComponentRegistry registry;
    std::unique_ptr<Template> window;
    UiTestScene t;
};

TEST_F(UiComponentsTest, AWindowTemplateBuildsWorkingWidgets) {
    GameObject& w = t.scene.Instantiate(*window, &t.root);
    // One frame lets the components start and the layout settle; the checks below depend on both.
    t.driver.Step();

    // The window is 600 wide and centred, so a left edge at 340 puts its centre at x = 640.
    EXPECT_EQ(w.GetComponent<RectTransform>()->ScreenRect().x, 340);
    EXPECT_FLOAT_EQ(w.GetComponent<CanvasGroup>()->Alpha(), 0.9f);
    // The colour was written as #404050, whose red part is 0x40, or 64 of 255, about 0.251.
    EXPECT_FLOAT_EQ(w.GetComponent<Image>()->GetColor().r, 0x40 / 255.0f);
    Label& title = *ElementPath::Get(w, "Title").GetComponent<Label>();
    EXPECT_EQ(title.Text(), "로그인");
    EXPECT_EQ(title.Alignment(), render::TextAnchor::MiddleCenter);
    EXPECT_EQ(title.GetFontStyle(), render::FontStyle::Bold);
    // The title hangs from the window's top edge. With the window 400 tall and centred at y = 360,
    // that edge is at 360 + 200 = 560, as y grows upwards.
    EXPECT_FLOAT_EQ(title.Rect().ScreenRect().YMax(), 560);

    Button& ok = *ElementPath::Get(w, "OK").GetComponent<Button>();
    int clicks = 0;
    ok.onClick.SetListener([&] { ++clicks; });
    t.driver.Click(UiDriver::CenterOf(ok.GetGameObject()));
    EXPECT_EQ(clicks, 1);

    InputField& account = *ElementPath::Get(w, "Account").GetComponent<InputField>();
    // The click gives the field focus so that it receives the committed text. Focus alone does not
    // hide the placeholder; text does.
    t.driver.Click(UiDriver::CenterOf(account.GetGameObject()));
    EXPECT_TRUE(ElementPath::Get(w, "Account/Placeholder").GetComponent<Label>()->Enabled());
    t.driver.Commit("haneul_player");
    // The commit has 13 characters and the limit is 8, so the rest is cut off and the field keeps
    // the first eight.
    EXPECT_EQ(account.Text(), "haneul_p");
    EXPECT_EQ(ElementPath::Get(w, "Account/Text").GetComponent<Label>()->Text(), "haneul_p");
    EXPECT_FALSE(ElementPath::Get(w, "Account/Placeholder").GetComponent<Label>()->Enabled());

    // The group of the two toggles turned the first on; the second takes over.
    Toggle& fast = *ElementPath::Get(w, "Fast").GetComponent<Toggle>();
    Toggle& safe = *ElementPath::Get(w, "Safe").GetComponent<Toggle>();
    EXPECT_TRUE(fast.IsOn());
    EXPECT_TRUE(ElementPath::Get(w, "Fast/Check").GetComponent<Image>()->Enabled());
    EXPECT_FALSE(ElementPath::Get(w, "Safe/Check").GetComponent<Image>()->Enabled());
    t.driver.Click(UiDriver::CenterOf(safe.GetGameObject()));
    EXPECT_TRUE(safe.IsOn());
    EXPECT_FALSE(fast.IsOn());

    // The list's content grew to its five rows; the view scrolls within it.
    ScrollRect& servers = *ElementPath::Get(w, "Servers").GetComponent<ScrollRect>();
    // Five rows of 40 and four gaps of 5 make 220. The content was authored with height 0, so the
    // size fitter supplied all of it.
    EXPECT_FLOAT_EQ(servers.Content()->Size().y, 5 * 40 + 4 * 5);
    servers.SetVerticalNormalizedPosition(0);
    // Position 0 is the bottom end. Content of 220 in a viewport of 100 overflows by 120, so its
    // top edge now lies 120 above the viewport's. The tolerance absorbs float rounding.
    EXPECT_NEAR(servers.Content()->ScreenRect().YMax() - servers.Viewport()->ScreenRect().YMax(), 120, 1e-3);
}

TEST_F(UiComponentsTest, InstantiatingAtAPointPlacesTheBoxThere) {
    // Here the position is a point in screen space and not an offset from the parent's centre. It
    // moves the window's centre, and the authored width of 600 is kept.
    GameObject& w = t.scene.Instantiate(*window, {300, 500, 0}, {}, &t.root);
    t.driver.Step();
    Rect r = w.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.Center().x, 300);
    EXPECT_FLOAT_EQ(r.Center().y, 500);
    EXPECT_FLOAT_EQ(r.width, 600);
}

TEST_F(UiComponentsTest, BadValuesAreErrorsThatSayWhatWasExpected) {
    // Sideways is not a known fill method. The error is expected while the template loads, before
    // anything is instantiated.
    json bad = Node("Bad", {RectNode({}), {{"type", "Image"}, {"fillMethod", "Sideways"}}});
    try {
        Template::FromJson(bad, nullptr, registry);
        // Reached when loading succeeds. FAIL records the failure and returns from the test, so
        // the handler below does not see it.
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        // Looking for one accepted value shows that the message lists the choices, without tying
        // the test to its full wording.
        EXPECT_NE(std::string(e.what()).find("Radial360"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine::ui
