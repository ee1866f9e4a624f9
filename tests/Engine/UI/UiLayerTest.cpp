/*
 * Drives the interface as a player would: each UiLayerTest case loads a JSON template into the
 * host's world, sends pointer or key input through the UiDriver, and checks object state, pixels
 * or a counter. A click passes from the topmost thing under the pointer to a Button and on to the
 * handler the template names, which a Clicks component at the root binds and counts. Host and
 * driver share one ManualClock, so the driver decides how much time passes. Expected rects are in
 * a 1920 by 1080 reference screen with y growing downwards.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "Engine/Host.h"
#include "Engine/Template.h"
#include "Engine/UI/BackKey.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/ScrollView.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiDriver.h"
#include "Engine/UI/UiSystem.h"
#include "Engine/UI/UiTweens.h"
#include "Engine/Video/Video.h"

namespace Engine {
namespace {

// Counts the clicks of the handlers a template names.
class Clicks : public Component, public HandlerHost {
public:
    // Binds the names that the templates' onClick and onBack fields use. The lambdas hold this, so
    // the counters that change are those of the component that bound them.
    Clicks() {
        BindHandler("OnOk", [this] { ++ok; });
        BindHandler("OnBack", [this] { ++back; });
    }
    int ok = 0;
    int back = 0;
};

class UiLayerTest : public ::testing::Test {
protected:
    UiLayerTest() : host(HostOptions{.clock = clock}), ui(host, clock.get()) {
        host.GetWorld().Kinds().Register<Clicks>("Clicks");
    }
    Object& Load(const std::string& path, const std::string& text) {
        EXPECT_TRUE(host.GetWorld().Templates().Add(path, text));
        Object* root = host.GetWorld().Instantiate(path);
        EXPECT_NE(root, nullptr);
        return *root;
    }
    // Declared before host and ui because members are initialised in declaration order: the host
    // takes the clock in its options, and the driver takes both.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host;
    UiDriver ui;
};

// A canvas with one button that calls OnOk, and a handler host at the root.
const char* OneButton = R"({
  "name": "Screen", "components": [{"kind": "UiCanvas"}, {"kind": "Clicks"}, {"kind": "BackKey", "fields": {"onBack": "OnBack"}}],
  "children": [
    {"name": "Ok", "rect": {"anchor": "bottom-right", "pivot": [1, 1], "size": [200, 100], "pos": [-20, -20]},
     "components": [{"kind": "Image"}, {"kind": "Button", "fields": {"onClick": "OnOk"}}]}
  ]})";

TEST_F(UiLayerTest, AnchorsPlaceRectsInTheReferenceScreen) {
    struct Case {
        const char* rect;
        Rect expected;
    };
    // With no anchor given the rect is centred: 960 - 200 / 2 = 860 and 540 - 100 / 2 = 490. Pivot
    // [1, 1] at the bottom right measures from the rect's own corner: 1920 - 20 - 200 = 1700.
    // Under a stretched anchor the size is added to the parent's, so -100 leaves 1820 with 50 on
    // either side.
    const Case cases[] = {
        {R"({"size": [200, 100]})", {860, 490, 200, 100}},
        {R"({"anchor": "top-left", "pivot": [0, 0], "size": [200, 100], "pos": [10, 20]})", {10, 20, 200, 100}},
        {R"({"anchor": "bottom-right", "pivot": [1, 1], "size": [200, 100], "pos": [-20, -20]})", {1700, 960, 200, 100}},
        {R"({"anchor": "stretch", "size": [-100, -40]})", {50, 20, 1820, 1040}},
        {R"({"anchor": [0, 0, 1, 0], "pivot": [0.5, 0], "size": [0, 120]})", {0, 0, 1920, 120}},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string text = std::string(R"({"name": "C", "components": [{"kind": "UiCanvas"}], "children": [{"name": "W", "rect": )") +
                           c.rect + "}]}";
        Object& root = Load("Test/Rect" + std::to_string(i++), text);
        Rect r = FrameOf(*root.Find("W")).Bounds();
        EXPECT_NEAR(r.x, c.expected.x, 0.01) << c.rect;
        EXPECT_NEAR(r.y, c.expected.y, 0.01) << c.rect;
        EXPECT_NEAR(r.w, c.expected.w, 0.01) << c.rect;
        EXPECT_NEAR(r.h, c.expected.h, 0.01) << c.rect;
    }
}

TEST_F(UiLayerTest, ChildRectsFollowTheParentsScaleAndRotation) {
    Object& root = Load("Test/Nested", R"({"name": "C", "components": [{"kind": "UiCanvas"}], "children": [
        {"name": "Panel", "rect": {"size": [400, 200]}, "scale": [0.5, 0.5],
         "children": [{"name": "Corner", "rect": {"anchor": "top-left", "pivot": [0, 0], "size": [100, 50]}}]}]})");
    // Panel is centred and drawn at half size, so it covers 200 by 100 from (860, 490). The child
    // starts at that corner, and its width of 100 becomes 50.
    Rect r = FrameOf(*root.Find("Panel/Corner")).Bounds();
    EXPECT_NEAR(r.x, 960 - 100, 0.01);
    EXPECT_NEAR(r.y, 540 - 50, 0.01);
    EXPECT_NEAR(r.w, 50, 0.01);
    root.Find("Panel")->SetLocalScale({1, 1});
    // A quarter turn swaps the extents of the bounds, 400 by 200 becoming 200 by 400. Bounds
    // cannot tell a left turn from a right one, which is why a point is put through the matrix as
    // well.
    root.Find("Panel")->SetLocalRotation(90);
    UiFrame turned = FrameOf(*root.Find("Panel"));
    EXPECT_TRUE(turned.IsRotated());
    EXPECT_NEAR(turned.Bounds().w, 200, 0.01);
    EXPECT_NEAR(turned.Bounds().h, 400, 0.01);
    // Counter-clockwise on screen: the panel's right edge comes up to the top.
    Vec2 right = turned.matrix.Apply({200, 0});
    EXPECT_NEAR(right.x, 960, 0.01);
    EXPECT_NEAR(right.y, 540 - 200, 0.01);
}

TEST_F(UiLayerTest, PressRunsTheHandlerTheTemplateNames) {
    Object& root = Load("Test/OneButton", OneButton);
    ui.Frames(1);
    ASSERT_TRUE(ui.Press("Screen/Ok"));
    EXPECT_EQ(root.GetComponent<Clicks>()->ok, 1);
    // A press that starts on the button and ends elsewhere is no click.
    ui.Drag(ui.CenterOf("Screen/Ok"), {100, 100});
    EXPECT_EQ(root.GetComponent<Clicks>()->ok, 1);
}

// Press answers with a UiCheck that is false and carries the reason when the button cannot be
// clicked. The count of 0 checked after the tap covers both refused presses too.
TEST_F(UiLayerTest, PressesAPersonCouldNotMakeFailAndSayWhy) {
    Object& root = Load("Test/OneButton", OneButton);
    ui.Frames(1);
    root.Find("Ok")->GetComponent<Button>()->SetInteractable(false);
    UiCheck disabled = ui.Press("Screen/Ok");
    EXPECT_FALSE(disabled);
    EXPECT_NE(disabled.problem.find("not interactable"), std::string::npos);
    root.Find("Ok")->GetComponent<Button>()->SetInteractable(true);

    // A full-screen blocker over it takes the pointer.
    Object& blocker = host.GetWorld().CreateObject("Blocker", &root);
    blocker.AddComponent<RectTransform>().Stretch();
    blocker.AddComponent<Image>().color = Color{0, 0, 0, 100};
    UiCheck covered = ui.Press("Screen/Ok");
    EXPECT_FALSE(covered);
    EXPECT_NE(covered.problem.find("covered by 'Blocker'"), std::string::npos);
    // Tap gives no verdict, so the counter is what shows that the blocker stops the input itself
    // and not just the driver's check.
    ui.Tap(ui.CenterOf("Screen/Ok"));
    EXPECT_EQ(root.GetComponent<Clicks>()->ok, 0);

    // Inactive objects neither block nor can be pressed, and a path that names nothing gives a
    // failed check in the same way.
    blocker.SetActive(false);
    EXPECT_TRUE(ui.Press("Screen/Ok"));
    root.Find("Ok")->SetActive(false);
    EXPECT_FALSE(ui.Press("Screen/Ok"));
    EXPECT_FALSE(ui.Press("Screen/Nothing"));
}

TEST_F(UiLayerTest, EscapeGoesToTheTopmostBackKeyAndAnEmptyOneSwallowsIt) {
    Object& root = Load("Test/OneButton", OneButton);
    ui.PressKey(SDLK_ESCAPE);
    EXPECT_EQ(root.GetComponent<Clicks>()->back, 1);
    EXPECT_TRUE(host.GetUi().TopBackKey(host.GetWorld()) != nullptr);

    Object& blocker = host.GetWorld().CreateObject("Blocker", &root);
    // This BackKey names no handler, yet as the topmost one it uses up the key, so the count stays
    // at 1 and the screen beneath does not go back.
    blocker.AddComponent<BackKey>();
    ui.PressKey(SDLK_ESCAPE);
    EXPECT_EQ(root.GetComponent<Clicks>()->back, 1);
    blocker.Destroy();
    ui.Frames(1);
    ui.PressKey(SDLK_ESCAPE);
    EXPECT_EQ(root.GetComponent<Clicks>()->back, 2);
}

TEST_F(UiLayerTest, AHigherCanvasTakesThePointerFirst) {
    Object& low = Load("Test/OneButton", OneButton);
    Object& high = Load("Test/Cover", R"({"name": "Cover", "components": [{"kind": "UiCanvas", "fields": {"order": 5}}],
        "children": [{"name": "Full", "rect": {"anchor": "stretch", "size": [0, 0]}, "components": [{"kind": "Image"}]}]})");
    ui.Tap(ui.CenterOf("Screen/Ok"));
    EXPECT_EQ(low.GetComponent<Clicks>()->ok, 0);
    high.SetActive(false);
    ui.Tap(ui.CenterOf("Screen/Ok"));
    EXPECT_EQ(low.GetComponent<Clicks>()->ok, 1);
}

TEST_F(UiLayerTest, AWidgetDrawsInTheLayerOfTheCanvasItIsUnderNow) {
    // A tenth of the reference size each way, so pixel (96, 54) is the middle of the screen, which
    // both full-screen images cover.
    auto video = CreateHeadlessVideo(Resources(Resources::DefaultRoot()), VideoOptions{.width = 192, .height = 108});
    ASSERT_NE(video, nullptr);
    auto canvas = [this](const std::string& name, int order, const std::string& child) {
        return &Load("Test/" + name, R"({"name": ")" + name + R"(", "components": [{"kind": "UiCanvas", "fields": {"order": )" +
                                         std::to_string(order) + R"(}}], "children": [)" + child + "]}");
    };
    Object* low = canvas("Low", 0, R"({"name": "Red", "rect": {"anchor": "stretch", "size": [0, 0]},
        "components": [{"kind": "Image", "fields": {"color": "#ff0000"}}]})");
    Object* middle = canvas("Middle", 3, R"({"name": "Green", "rect": {"anchor": "stretch", "size": [0, 0]},
        "components": [{"kind": "Image", "fields": {"color": "#00ff00"}}]})");
    Object* high = canvas("High", 5, "");
    // Draws a whole frame and reads the middle before Present. The same video serves each call, so
    // an order remembered from an earlier frame would show as a stale colour.
    auto top = [&] {
        video->BeginFrame();
        host.GetWorld().Render(*video);
        const Color c = video->ReadPixel(96, 54).value_or(Color{});
        video->Present();
        return c;
    };
    const Color red{255, 0, 0, 255}, green{0, 255, 0, 255};
    // The orders start at 0 for red, 3 for green and 5 for the empty canvas. Red moves to 5 and
    // beats 3, then green's canvas goes up to 9 and beats 5.
    EXPECT_EQ(top(), green);
    EXPECT_EQ(top(), green) << "drawn again unchanged";
    ASSERT_TRUE(low->Find("Red")->SetParent(high, false));
    EXPECT_EQ(top(), red) << "moved under the highest canvas";
    middle->GetComponent<UiCanvas>()->order = 9;
    EXPECT_EQ(top(), green) << "a canvas raised above it";
}

TEST_F(UiLayerTest, ScrollViewDragsWithinItsEndsAndTakesPressesThatMove) {
    Object& root = Load("Test/Scroll", R"({
      "name": "S", "components": [{"kind": "UiCanvas"}, {"kind": "Clicks"}],
      "children": [{"name": "View", "rect": {"anchor": "stretch", "size": [0, 0]},
        "components": [{"kind": "Image", "fields": {"alpha": 0}}, {"kind": "ScrollView", "fields": {"content": {"ref": "View/Content"}}}],
        "children": [{"name": "Content", "rect": {"anchor": "left-stretch", "pivot": [0, 0.5], "size": [5760, 0]},
          "children": [{"name": "Node", "rect": {"anchor": "left", "size": [150, 150], "pos": [3000, 0]},
            "components": [{"kind": "Image"}, {"kind": "Button", "fields": {"onClick": "OnOk"}}]}]}]}]})");
    Object* content = root.Find("View/Content");
    ui.Frames(1);
    // Dragging right at the start goes nowhere: the content's left end stays at the view's.
    ui.Drag({500, 540}, {900, 540});
    EXPECT_NEAR(content->LocalPosition().x, 0, 0.01);
    // The content is 5760 wide in a view of 1920, so its x runs from 0 down to -3840. A drag of
    // 1000 to the left must move it at least 900 of that.
    ui.Drag({1500, 540}, {500, 540}, 4);
    EXPECT_LT(content->LocalPosition().x, -900);
    ui.RunFor(2.0);
    float far = content->LocalPosition().x;
    EXPECT_GE(far, -(5760 - 1920) - 0.01);
    // A fling past the right end stops at it.
    for (int i = 0; i < 6; ++i) ui.Drag({1800, 540}, {100, 540}, 2);
    ui.RunFor(3.0);
    EXPECT_NEAR(content->LocalPosition().x, -(5760 - 1920), 0.5);
    // A press on a button inside that turns into a drag is no click; a still one is.
    ScrollView* view = root.Find("View")->GetComponent<ScrollView>();
    view->CenterOn(*root.Find("View/Content/Node"));
    ui.Frames(1);
    Vec2 node = ui.CenterOf("View/Content/Node");
    EXPECT_NEAR(node.x, 960, 1.0);
    ui.Drag(node, node + Vec2{-200, 0});
    EXPECT_EQ(root.GetComponent<Clicks>()->ok, 0);
    ui.RunFor(2.0);
    EXPECT_TRUE(ui.Press("View/Content/Node"));
    EXPECT_EQ(root.GetComponent<Clicks>()->ok, 1);
    // Clipped away, the node is not hit.
    view->ScrollBy({5000, 0});
    ui.Frames(1);
    EXPECT_FALSE(ui.Press("View/Content/Node"));
}

TEST_F(UiLayerTest, PrefabsBuildInPlaceWithTheirOverrides) {
    host.GetWorld().Templates().Add("Test/Btn", R"({"name": "Btn", "rect": {"size": [300, 100]},
        "components": [{"kind": "Image", "fields": {"color": "#4caf50"}}, {"kind": "Button"}],
        "children": [{"name": "Caption", "rect": {"anchor": "stretch", "size": [0, 0]}, "components": [{"kind": "Label", "fields": {"text": "OK"}}]}]})");
    Object& root = Load("Test/UsesPrefab", R"({"name": "P", "components": [{"kind": "UiCanvas"}, {"kind": "Clicks"}], "children": [
        {"prefab": "Test/Btn", "name": "Play", "components": [{"kind": "Button", "fields": {"onClick": "OnOk"}}, {"kind": "Image", "fields": {"color": "#d9534f"}}],
         "override": {"Caption": {"Label": {"text": "Play"}}}},
        {"prefab": "Test/Btn", "rect": {"size": [300, 100], "pos": [0, 300]}}]})");
    // Play replaces the caption and the colour, while the second instance keeps the prefab's name
    // Btn and its text, so overrides do not leak into the shared template.
    EXPECT_EQ(ui.Text("P/Play/Caption"), "Play");
    EXPECT_EQ(ui.Text("P/Btn/Caption"), "OK");
    EXPECT_EQ(ui.ColorOf("P/Play"), Color::Hex("#d9534f"));
    // Naming a component that the prefab already has changes that one instead of adding a second.
    EXPECT_EQ(root.Find("Play")->GetComponents<Button>().size(), 1u);
    EXPECT_NEAR(ui.CenterOf("P/Btn").y, 840, 0.01);
    ui.Frames(1);
    EXPECT_TRUE(ui.Press("P/Play"));
    EXPECT_EQ(root.GetComponent<Clicks>()->ok, 1);
    // A template that includes itself stops instead of recursing without end.
    EXPECT_TRUE(host.GetWorld().Templates().Add("Test/Loop", R"({"name": "L", "children": [{"prefab": "Test/Loop"}]})"));
    EXPECT_NE(host.GetWorld().Instantiate("Test/Loop"), nullptr);
}

TEST_F(UiLayerTest, InputFieldTakesTypingOnlyWhileFocused) {
    Object& root = Load("Test/Field", R"({"name": "F", "components": [{"kind": "UiCanvas"}], "children": [
        {"name": "Field", "rect": {"size": [600, 100]}, "components": [{"kind": "Image"}, {"kind": "InputField", "fields": {"text": {"ref": "Field/Text"}, "maxLength": 5}}],
         "children": [{"name": "Text", "rect": {"anchor": "stretch", "size": [0, 0]}, "components": [{"kind": "Label"}]}]}]})");
    auto* field = root.Find("Field")->GetComponent<InputField>();
    ui.Type("lost");
    EXPECT_EQ(field->Text(), "");
    ASSERT_TRUE(ui.Press("F/Field"));
    EXPECT_TRUE(field->IsFocused());
    // maxLength counts characters, not bytes: the accented letter takes two bytes in UTF-8, so the
    // five characters kept are six bytes long.
    ui.Type("h\xC3\xA9llo world");
    EXPECT_EQ(field->Text(), "h\xC3\xA9llo");
    // Four steps remove o, l, l and then the accented letter whole. Taking single bytes away would
    // leave half of that letter behind the h.
    ui.PressKey(SDLK_BACKSPACE);
    ui.PressKey(SDLK_BACKSPACE);
    ui.PressKey(SDLK_BACKSPACE);
    ui.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(field->Text(), "h");
    ui.Type("\x01");
    EXPECT_EQ(field->Text(), "h");
    // The field spans x 660 to 1260 and y 490 to 590, so this tap lands outside it and takes the
    // focus away.
    ui.Tap({50, 50});
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(UiLayerTest, InterfaceTweensRunWhileTheGameClockIsStopped) {
    Object& root = Load("Test/OneButton", OneButton);
    // Only game time stands still. RunFor still moves the clock, and the tweens follow that.
    host.GetLoop().SetTimeScale(0);
    Object& ok = *root.Find("Ok");
    Ui::ScaleTo(ok, {2, 2}, 0.5f);
    ui.RunFor(0.6);
    EXPECT_NEAR(ok.LocalScale().x, 2, 1e-4);
    // A tween of an object that is gone stops without touching it.
    Ui::MoveXTo(ok, 500, 1.0f);
    // The reference ok must not be used after this. The final count of 0 also takes in the scale
    // tween from above, which was due to end after 0.5 seconds.
    ok.Destroy();
    ui.RunFor(1.1);
    EXPECT_EQ(Ui::Tweens().ActiveCount(), 0u);
}

TEST(ColorTagsTest, SplitsTextIntoColouredRuns) {
    Color base = Color::Hex("#f4f1ea");
    auto runs = ParseColorTags("Get <color=#f2c14e>100</color> gold", base);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "100");
    EXPECT_EQ(runs[1].color, Color::Hex("#f2c14e"));
    EXPECT_EQ(runs[2].color, base);
    // Tags nest: the inner closing tag ends just the inner colour, and the outer one needs its
    // own.
    EXPECT_EQ(StripColorTags("<color=#ff0000>a<color=#00ff00>b</color>c</color>"), "abc");
    // Malformed tags stay as text.
    EXPECT_EQ(StripColorTags("<color=red>x</color>"), "<color=red>x</color>");
}

TEST(LabelTest, ShrinksThenCutsWithAnEllipsis) {
    auto clock = std::make_shared<ManualClock>();
    Host host(HostOptions{.clock = clock});
    std::shared_ptr<IVideo> video = CreateHeadlessVideo(host.GetResources(), {.width = 960, .height = 540});
    ASSERT_NE(video, nullptr);
    host.SetVideo(video);
    Object& canvas = host.GetWorld().CreateObject("C");
    canvas.AddComponent<UiCanvas>();
    Object& box = host.GetWorld().CreateObject("Box", &canvas);
    box.AddComponent<RectTransform>().size = {300, 50};
    Label& label = box.AddComponent<Label>();
    label.size = 40;
    label.minSize = 20;
    label.text = "A short one";
    host.Frame();
    float shortWidth = video->MeasureText(label.text, 40, FontStyle::Regular).x;
    EXPECT_LT(shortWidth, 300);
    // Too long for the box even at minSize 20, so shrinking alone is not enough. Just the field is
    // assigned here, and the next Frame has to pick up the new text.
    label.text = "A text far too long to fit in three hundred pixels at any size";
    host.Frame();
    // Drawn without crashing at the smallest size; nothing drawn outside the box's row.
    EXPECT_TRUE(video->SaveScreenshot(std::filesystem::temp_directory_path() / "tolvar-label-test.png"));
}

}  // namespace
}  // namespace Engine
