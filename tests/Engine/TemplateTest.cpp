/*
 * Checks how JSON templates become objects with components. A template is added under a name or
 * read from the assets folder, and instantiating it builds the object tree, fills component fields
 * through the functions registered for each kind, and links references between parts before
 * components wake. Kinds therefore have to be registered before a template that uses them is
 * instantiated. Bad templates are refused when added, while bad field values and unknown kinds
 * show up as logged errors on instantiation.
 */
#include "Engine/Template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

class Fill : public Component {
public:
    float width = 0;
};

// Has one field for each sort of value a template can supply here: number, text, vector, flag,
// component reference and object reference.
class HealthBar : public Component {
public:
    double maxHealth = 0;
    std::string label;
    Vec2 offset;
    bool hideWhenFull = false;
    Fill* fill = nullptr;
    Object* text = nullptr;
    bool fieldsSetAtAwake = false;

protected:
    // Records what was already filled in at this moment, so a test can later tell whether fields
    // and references came before waking.
    void Awake() override { fieldsSetAtAwake = fill != nullptr && maxHealth > 0; }
};

// References are paths of child names starting below the object that holds the component. The
// health bar on the root points to children described later in the text, so its references can be
// resolved only once those children exist. One target is inactive, which must not stop it from
// being found.
const char* UnitTemplate = R"({
  "name": "Unit",
  "position": [1, 2],
  "scale": [-1, 1],
  "components": [
    { "kind": "HealthBar", "fields": { "maxHealth": 120, "label": "Hoplite", "offset": [0, 1.5],
                                       "hideWhenFull": true,
                                       "fill": { "ref": "Bar/Fill" }, "text": { "ref": "Bar/Damage" } } }
  ],
  "children": [
    { "name": "Bar", "position": [0, 2], "children": [
        { "name": "Fill", "components": [ { "kind": "Fill", "fields": { "width": 0.8 } } ] },
        { "name": "Damage", "active": false }
    ] }
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    // The members declared below are initialized before this body runs, so the world is ready for
    // registration.
    TemplateTest() {
        auto& kinds = world.Kinds();
        kinds.Register<HealthBar>("HealthBar", [](HealthBar& bar, const TemplateFields& f) {
            bar.maxHealth = f.Number("maxHealth");
            bar.label = f.String("label");
            bar.offset = f.Vector("offset");
            bar.hideWhenFull = f.Bool("hideWhenFull");
            bar.fill = f.ComponentRef<Fill>("fill");
            bar.text = f.ObjectRef("text");
        });
        kinds.Register<Fill>("Fill", [](Fill& fill, const TemplateFields& f) {
            // The second argument is the width used when the template leaves the field out.
            fill.width = static_cast<float>(f.Number("width", 1.0));
        });
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    World& world = host.GetWorld();
};

TEST_F(TemplateTest, InstantiateSetsTransformsFieldsAndInternalReferences) {
    ASSERT_TRUE(world.Templates().Add("Prefabs/Unit", UnitTemplate));
    Object& parent = world.CreateObject("View");
    // Moves the parent away from the origin so that local and world positions differ: local x
    // stays 1 while world x becomes 10 + 1 = 11.
    parent.SetLocalPosition({10, 0});
    Object* unit = world.Instantiate("Prefabs/Unit", &parent);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Name(), "Unit");
    EXPECT_EQ(unit->Parent(), &parent);
    EXPECT_EQ(unit->LocalPosition(), (Vec2{1, 2})) << "local values come from the template";
    EXPECT_EQ(unit->LocalScale(), (Vec2{-1, 1}));

    auto* bar = unit->GetComponent<HealthBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->maxHealth, 120);
    EXPECT_EQ(bar->label, "Hoplite");
    EXPECT_EQ(bar->offset, (Vec2{0, 1.5f}));
    EXPECT_TRUE(bar->hideWhenFull);
    EXPECT_TRUE(bar->fieldsSetAtAwake) << "references are resolved before any Awake";
    ASSERT_NE(bar->fill, nullptr);
    EXPECT_EQ(&bar->fill->GetObject(), unit->Find("Bar/Fill"));
    EXPECT_FLOAT_EQ(bar->fill->width, 0.8f);
    ASSERT_NE(bar->text, nullptr);
    EXPECT_FALSE(bar->text->IsActiveSelf());
    EXPECT_TRUE(bar->IsActiveAndEnabled());
    // Mirrored: the bar at local (0, 2) sits at world x 11 - 0, y 4.
    EXPECT_EQ(unit->Find("Bar")->WorldPosition(), (Vec2{11, 4}));

    Object* second = world.Instantiate("Prefabs/Unit");
    ASSERT_NE(second, nullptr);
    // A reference tied to the template rather than to the copy would make both bars share one
    // fill.
    EXPECT_NE(second->GetComponent<HealthBar>()->fill, bar->fill) << "each copy references its own parts";
}

TEST_F(TemplateTest, LoadsFromTheAssetsFolder) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    auto root = std::filesystem::temp_directory_path() / ("tolvar-templates-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Prefabs");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(root / "Prefabs" / "Unit.json") << UnitTemplate;
    Host local{HostOptions{.clock = clock, .assetsRoot = root}};
    // This host has its own world, so the kinds are registered again. No field functions are
    // given, as only the presence of the parts is checked.
    local.GetWorld().Kinds().Register<Fill>("Fill");
    local.GetWorld().Kinds().Register<HealthBar>("HealthBar");
    Object* unit = local.GetWorld().Instantiate("Prefabs/Unit");
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit->Find("Bar/Fill")->GetComponent<Fill>(), nullptr);
    std::filesystem::remove_all(root);
}

TEST_F(TemplateTest, MissingTemplateAnswersNoneWithAnError) {
    LogCapture log;
    EXPECT_EQ(world.Instantiate("Prefabs/UI/NoSuchDialog"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefabs/UI/NoSuchDialog"));
    // A failed instantiation must not leave an empty object behind.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Each expected text is a piece of the logged message that locates the fault: a path from the
// root, an index such as components[0], or the name of the child that holds the field.
TEST_F(TemplateTest, MalformedTemplatesAreRejectedNamingTheField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"name": 5})", "root.name"},
        {R"({"position": [1]})", "position"},
        {R"({"components": [{"fields": {}}]})", "components[0].kind"},
        {R"({"children": [{"name": "A", "active": "yes"}]})", "A).active"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_FALSE(world.Templates().Add("Prefabs/Bad", c.text));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << log.Entries().size();
    }
}

// The template is well formed, so adding it succeeds and the faults appear only on instantiation.
// The unknown kind is skipped, leaving one component; the text given for a number reads as 0, and
// the unresolved reference stays null. Each fault is logged, and the object is still made.
TEST_F(TemplateTest, BadFieldsAndUnknownKindsFallBackWithErrors) {
    ASSERT_TRUE(world.Templates().Add("Prefabs/Odd", R"({
      "name": "Odd",
      "components": [
        { "kind": "Mystery" },
        { "kind": "HealthBar", "fields": { "maxHealth": "lots", "fill": { "ref": "Nowhere" } } }
      ]
    })"));
    LogCapture log;
    Object* odd = world.Instantiate("Prefabs/Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->Components().size(), 1u);
    auto* bar = odd->GetComponent<HealthBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->maxHealth, 0);
    EXPECT_EQ(bar->fill, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown component kind 'Mystery'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HealthBar.maxHealth: expected a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no object at 'Nowhere'"));
}

TEST_F(TemplateTest, InactiveTemplateRootWaitsForActivation) {
    ASSERT_TRUE(world.Templates().Add("Prefabs/Sleeper", R"({
      "name": "Sleeper", "active": false,
      "components": [ { "kind": "Fill", "fields": { "width": 2 } } ] })"));
    Object* o = world.Instantiate("Prefabs/Sleeper");
    ASSERT_NE(o, nullptr);
    auto* fill = o->GetComponent<Fill>();
    EXPECT_FALSE(fill->IsAwake());
    // Activation wakes the component within this call; no frame is run in between.
    o->SetActive(true);
    EXPECT_TRUE(fill->IsAwake());
    EXPECT_FLOAT_EQ(fill->width, 2);
}

}  // namespace
}  // namespace Engine
