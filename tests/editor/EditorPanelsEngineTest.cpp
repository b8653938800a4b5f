/*
 * Loads the Workshop scene on the editor fixture and drives the Debug window through Click, Type
 * and Pick, then reads components, spawner, action list and UI tree back from the engine to see
 * each edit land. Every test starts from its own load. The UI inspector fixture also selects the
 * Panel entity and opens its UI section, so its tests edit that entity's UIObject tree.
 */
#include <gtest/gtest.h>

#include "core/Entity.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "editor/EditorHarness.h"
#include "gameplay/ActionList.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Physics.h"
#include "gameplay/Script.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

// Every panel, section and modal drawn at least once with ImGui's assertions live; the harness also checks in
// every frame that no two widgets share an id.
class EditorPanelsEngineTest : public EditorHarness
{
protected:
    void SetUp() override
    {
        EditorHarness::SetUp();
        // The frame after the load draws the new scene before the first Find; id then keys every
        // component lookup.
        scenes->LoadScene("Workshop");
        Frame();
        everything = scenes->GetEntityByName("Everything");
        ASSERT_NE(everything, nullptr);
        id = everything->GetId();
    }

    Entity* everything = nullptr;
    int id = 0;
};

TEST_F(EditorPanelsEngineTest, EveryComponentSectionOpensAndEditsItsComponent)
{
    ASSERT_EQ(Find("Entities")->label, "Entities");
    // Searching after Entity Name takes the first header of that label below the entity's name
    // field, and opened headers stay open for the edits below.
    for (const char* section : {"Transform", "Health", "Physics", "Collider", "Rigidbody", "Sprite", "Animation",
                                "Attachment", "Spawner", "ActionList", "ParticleEmitter", "ParticleSprite", "Time"})
    {
        SCOPED_TRACE(section);
        Click(section, 0, "Entity Name");
    }
    ASSERT_TRUE(Shown("Lerp Time"));

    // With enter false the value must be taken without Enter; Type still ends the edit by clicking
    // the display's far corner.
    Type("Radius", "3.5", false);
    EXPECT_FLOAT_EQ(static_cast<CircleCollider*>(components->Get<Collider>(id))->radius, 3.5f);
    // The checkbox flips on the click, so IsTrigger starts unset; IsLooping below starts set.
    Click("IsTrigger");
    EXPECT_TRUE(components->Get<Collider>(id)->GetRigidbody().isTrigger);
    Type("Render Option:", "CircleRender");
    EXPECT_EQ(components->Get<Sprite>(id)->renderer, "CircleRender");
    Type("Target", "0.25", false);
    EXPECT_FLOAT_EQ(components->Get<Time>(id)->target, 0.25f);
    Click("IsLooping");
    EXPECT_FALSE(components->Get<Animation>(id)->isLooping);
    Type("SpawnRate", "7", false);
    EXPECT_EQ(components->Get<ParticleEmitter>(id)->spawnRate, 7);
    Type("P SpriteSource", "");
    EXPECT_EQ(components->Get<ParticleEmitter>(id)->GetSpriteSourceName(), "");

    auto* spawner = components->Get<Spawner>(id);
    // One Add yielding two Bombers shows the spawner already held one Bomber and that this file
    // gives the type Bomber.
    Pick("Entity Files", "ent_Bomber.json", 0, "Spawn Script");
    Click("Add", 0, "Spawn Script");
    EXPECT_EQ(spawner->GetEntityTypes(), (std::vector<std::string>{"Bomber", "Bomber"}));
    // Occurrence 1 is the second row, so only the appended entry is renamed; emptying row 0 then
    // removes it.
    Type("Entity Type", "Raider", true, 1);
    EXPECT_EQ(spawner->GetEntityTypes(), (std::vector<std::string>{"Bomber", "Raider"}));
    Type("Entity Type", "", true, 0);
    EXPECT_EQ(spawner->GetEntityTypes(), (std::vector<std::string>{"Raider"}));

    auto* list = components->Get<ActionList>(id);
    Pick("Action Files", "fadeIn");
    // Insert opens a choice of place; InsertAfter at as_wait queues one pending action and closes
    // the choice, and PushFront queues a second.
    Click("Insert");
    ASSERT_TRUE(Shown("InsertBefore"));
    Pick("Insert At Action", "as_wait");
    Click("InsertAfter");
    EXPECT_EQ(list->PendingCount(), 1u);
    EXPECT_FALSE(Shown("InsertBefore"));
    Click("PushFront");
    EXPECT_EQ(list->PendingCount(), 2u);
}

TEST_F(EditorPanelsEngineTest, NumberFieldsRefuseWhatIsNotFiniteAndSizesBelowZeroAndSayWhy)
{
    Click("Collider", 0, "Entity Name");
    Click("Physics", 0, "Entity Name");
    Click("Transform", 0, "Entity Name");
    const Transform* transform = components->Get<Transform>(id);
    const std::string notFinite = "Not taken: not a finite number";
    const std::string negative = "Not taken: must not be below 0";
    auto* circle = static_cast<CircleCollider*>(components->Get<Collider>(id));
    auto* physics = components->Get<Physics>(id);
    struct Case
    {
        const char* field;
        const char* typed;
        float fraction;
        const float* value;
        float kept;
        const char* note;
    };
    // Cases run in order on the same components: Radius, 2 before, refuses 1e41 and -3, then takes
    // 3. Mass is read here, before any typing. A fraction of 0.1 aims at the x field of a
    // two-field row, and a negative scale, position or velocity is taken.
    const std::vector<Case> cases{
        {"Radius", "1e41", 0.5f, &circle->radius, 2.0f, notFinite.c_str()},
        {"Radius", "-3", 0.5f, &circle->radius, 2.0f, negative.c_str()},
        {"Radius", "3", 0.5f, &circle->radius, 3.0f, nullptr},
        {"Mass", "-1e39", 0.5f, &physics->mass, physics->mass, notFinite.c_str()},
        {"Scale", "-2", 0.1f, &transform->scale.x, -2.0f, nullptr},
        {"Position", "-2", 0.1f, &transform->position.x, -2.0f, nullptr},
        {"Velocity", "-4", 0.1f, &physics->velocity.x, -4.0f, nullptr},
    };
    // Typed text holds only digits, signs, points and exponents: a value out of range is how a field meets infinity.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.field) + " " + test.typed);
        Type(test.field, test.typed, false, 0, "", test.fraction);
        EXPECT_FLOAT_EQ(*test.value, test.kept);
        // What is drawn right after the field, on its line.
        const auto field =
            std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.label == test.field; });
        ASSERT_NE(field, drawn.end());
        ASSERT_NE(field + 1, drawn.end());
        // The candidate note is the widget drawn right after the field; rfind at 0 tests that its
        // label starts with Not taken, and a top above the field's bottom puts it on the field's
        // own line.
        const bool noted = (field + 1)->label.rfind("Not taken", 0) == 0 && (field + 1)->min.y < field->max.y;
        if (test.note)
        {
            EXPECT_TRUE(noted) << "a note stands beside the field";
            EXPECT_EQ((field + 1)->label, test.note);
        }
        else
            EXPECT_FALSE(noted) << "the note goes once a value is taken";
    }
}

TEST_F(EditorPanelsEngineTest, EveryWindowAndModalDraws)
{
    Click("File Editor");
    Click("Archetype Editor");
    Click("Create New Scene");
    ASSERT_TRUE(Shown("Add Scene Front"));
    Click("Cancel");
    Pick("Scene Files", "scn_Broken.json");
    Click("Build Scene");
    ASSERT_TRUE(Shown("Cancel"));
    EXPECT_FALSE(Shown("Finish And Add")) << "a file that does not build leaves only Cancel";
    Click("Cancel");

    const std::size_t live = components->GetEntityIds().size();
    Click("Create New Entity");
    // Each kind is picked and added below the form's name field, then its new header is opened
    // below Add Comp.
    for (const char* kind : {"Sprite", "Animation", "ActionList", "Attachment", "Physics", "Collider", "Health",
                             "Spawner", "ParticleEmitter", "Time", "UI"})
    {
        SCOPED_TRACE(kind);
        Pick("Components", kind, 0, "Entity Name : ");
        Click("Add Comp", 0, "Entity Name : ");
        Click(kind, 0, "Add Comp");
    }
    // Reopening Components shows no entries left between it and Add Comp; the second click closes
    // the list.
    Click("Components", 0, "Entity Name : ");
    EXPECT_TRUE(Between("Components", "Add Comp").empty()) << "every kind is picked";
    Click("Components", 0, "Entity Name : ");
    Click("Transform", 0, "Entity Name : ");
    Click("Particle Sprite", 0, "Entity Name : ");
    EXPECT_TRUE(Shown("Spawner Location"));
    EXPECT_TRUE(Shown("P Texture"));
    // The blueprint's own fields for each kind, and a child's, drawn once each.
    Pick("UI Type", "Button", 0, "Entity Name : ");
    ASSERT_TRUE(Shown("OnRelease"));
    Pick("UI Type", "Text", 0, "Entity Name : ");
    ASSERT_TRUE(Shown("Anchor"));
    Pick("Anchor", "Bottom", 0, "Entity Name : ");
    // Opening Child 0 draws the child's own Add Child, found as occurrence 1 after the root's.
    Click("Add Child", 0, "Entity Name : ");
    Click("Child 0", 0, "Entity Name : ");
    EXPECT_NE(Find("Add Child", 1, "Entity Name : "), nullptr);
    Click("Cancel", 0, "Entity Name : ");
    EXPECT_FALSE(Shown("Entity Name : "));
    EXPECT_EQ(components->GetEntityIds().size(), live) << "Cancel creates nothing";

    // This modal acts on Everything: its list offers only UIObject, so the entity lacks no other
    // kind.
    Click("Add New Component");
    Click("Components", 0, "Add New Component");
    EXPECT_EQ(Between("Components", "Add Comp"), (std::vector<std::string>{"UIObject"}))
        << "the entity has every other kind the form offers";
    Click("Components", 0, "Add New Component");
    Click("Cancel", 0, "Add Comp");
}

class UIInspectorEngineTest : public EditorPanelsEngineTest
{
protected:
    void SetUp() override
    {
        EditorPanelsEngineTest::SetUp();
        // Panel's UIObject is the root whose edits the tests read back; selecting Panel and
        // opening UI shows its inspector.
        const Entity* panel = scenes->GetEntityByName("Panel");
        ASSERT_NE(panel, nullptr);
        root = components->Get<UIObject>(panel->GetId());
        ASSERT_NE(root, nullptr);
        Pick("Entities", panel->GetName());
        Click("UI", 0, "Entity Name");
    }

    // The last widget of that label: the root's own buttons come after its children's.
    int Last(const std::string& label) const
    {
        // Probes Find with rising occurrences: with three Push Child buttons, 0 to 2 succeed,
        // count becomes 3 and 2 is returned; with none the result is -1, which Find never matches.
        int count = 0;
        while (Find(label, count))
            ++count;
        return count - 1;
    }

    UIObject* root = nullptr;
};

TEST_F(UIInspectorEngineTest, ButtonActionsAreLookedUpByName)
{
    EXPECT_TRUE(Shown("UI Color"));
    EXPECT_FALSE(Shown("OnClick")) << "the root is a plain node";
    Click("Child 0");
    auto* button = static_cast<UIButton*>(root->GetChild(0));
    // The typed text is resolved by name through UISystem::GetAction into onClick.
    Type("OnClick", "quit", false);
    EXPECT_EQ(button->onClick, UISystem::GetAction("quit"));
    Click("Change Color");
    EXPECT_FALSE(button->changeColor);
}

TEST_F(UIInspectorEngineTest, AMistypedActionNameStaysInTheFieldWithANoteAndTheOldActionStays)
{
    Click("Child 0");
    auto* button = static_cast<UIButton*>(root->GetChild(0));
    Type("OnClick", "enterName", false);
    ASSERT_EQ(button->onClick, UISystem::GetAction("enterName"));

    // An unknown name keeps the enterName action and draws a note after the field quoting the
    // typed text.
    Type("OnClick", "zzz", false);
    EXPECT_EQ(button->onClick, UISystem::GetAction("enterName")) << "the button still does what it did";
    EXPECT_NE(Find("No action is named \"zzz\"", 0, "OnClick"), nullptr) << "the note stands beside the field";
    // Typing on at the end of the field shows that it still holds what was typed.
    Click("OnClick");
    ImGui::GetIO().AddInputCharactersUTF8("z");
    Frame();
    EXPECT_TRUE(Shown("No action is named \"zzzz\""));
    EXPECT_EQ(button->onClick, UISystem::GetAction("enterName"));

    Type("OnClick", "quit", false);
    EXPECT_EQ(button->onClick, UISystem::GetAction("quit"));
    EXPECT_FALSE(Shown("No action is named \"zzzz\""));
    // An emptied field empties the slot.
    Type("OnClick", "", false);
    EXPECT_EQ(button->onClick, nullptr);
    EXPECT_FALSE(Shown("No action is named \"\""));
}

TEST_F(UIInspectorEngineTest, ATextSizeBelowZeroIsRefusedAndNotSaved)
{
    Click("Push Child", Last("Push Child"));
    Click("UIText");
    auto* text = static_cast<UIText*>(root->GetChild(1));
    // The old size is kept, so a refused -5 must leave exactly this value.
    const std::uint32_t size = text->size;
    Click("Child 1");
    Type("Size", "-5", false);
    EXPECT_EQ(text->size, size);
    EXPECT_TRUE(Shown("Not taken: must not be below 0"));
    Type("Size", "40", false);
    EXPECT_EQ(text->size, 40u);
    EXPECT_FALSE(Shown("Not taken: must not be below 0"));
}

TEST_F(UIInspectorEngineTest, FadeReachesTheWholeTreeAndChildrenArePushedAndPopped)
{
    // Fade is found after Enabled and aimed at 0.2 across; setting it on the root sets child 0
    // too.
    Type("Fade", "0.5", false, 0, "Enabled", 0.2f);
    EXPECT_FLOAT_EQ(root->fade, 0.5f);
    EXPECT_FLOAT_EQ(root->GetChild(0)->fade, 0.5f);

    Click("Push Child", Last("Push Child"));
    ASSERT_TRUE(Shown("UIText"));
    Click("UIText");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    const UIObject* text = root->GetChild(1);
    // The pushed node is a Text child of root sharing its entity id, with the us_default script.
    EXPECT_EQ(text->GetUIType(), UITYPE::Text);
    EXPECT_EQ(text->GetParent(), root);
    EXPECT_EQ(text->GetId(), root->GetId());
    EXPECT_EQ(text->GetScript().GetName(), "us_default");
    Click("Child 1");
    EXPECT_TRUE(Shown("Alignment"));
    // No second Scale Offset means the opened text child draws none of its own.
    EXPECT_EQ(Find("Scale Offset", 1), nullptr) << "a text node has no scale offset";

    // Last is recomputed before each pop because a removed child's buttons go with it. Two
    // children become one, the next pop empties the list, and the third pops an empty list, which
    // must leave it empty.
    Click("Pop Child", Last("Pop Child"));
    EXPECT_EQ(root->GetChildren().size(), 1u);
    Click("Pop Child", Last("Pop Child"));
    Click("Pop Child", Last("Pop Child"));
    EXPECT_TRUE(root->GetChildren().empty());
}
