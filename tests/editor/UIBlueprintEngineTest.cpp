/*
 * Checks that UI blueprints build the UIObject trees they describe, both directly and through the
 * editor's component forms. A default blueprint of either record type builds a plain object node
 * with no children. A filled blueprint builds a fresh typed tree on each call and is left
 * unchanged for the next build. The derived fixture loads the Workshop scene and opens the
 * add-component form for its Everything entity, where a button tree is filled in and finished. A
 * separate test makes a new entity with an animation, a particle emitter and a UI window, then
 * checks their values and one step of each.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Scene.h"
#include "editor/EditorHarness.h"
#include "editor/EntityUIObjectBlueprint.h"
#include "editor/UIObjectBlueprint.h"
#include "gameplay/Script.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

// The fixture adds one template check, shared by both blueprint record types.
class UIBlueprintEngineTest : public EditorHarness
{
protected:
    // A default blueprint of either record builds the same plain node.
    template <class Record> void ExpectDefaultBuild()
    {
        const Record blueprint;
        // Build returns an owned raw pointer, which the unique_ptr takes.
        std::unique_ptr<UIObject> node(blueprint.Build());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetUIType(), UITYPE::Object);
        // The cast to UIWindow must fail, so the default builds no window.
        EXPECT_EQ(dynamic_cast<UIWindow*>(node.get()), nullptr);
        EXPECT_EQ(node->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(node->renderer, "SolidRender");
        EXPECT_EQ(node->frame, 0u);
        EXPECT_FLOAT_EQ(node->fade, 1.0f);
        EXPECT_EQ(node->GetScript().GetName(), "us_default");
        EXPECT_EQ(node->GetPosOffset(), glm::vec3(0.0f));
        EXPECT_EQ(node->GetScaleOffset(), glm::vec3(1.0f, 1.0f, 0.0f));
        EXPECT_TRUE(node->IsEnabled());
        EXPECT_TRUE(node->GetChildren().empty());
    }
};

TEST_F(UIBlueprintEngineTest, DefaultBlueprintsBuildAPlainNode)
{
    {
        SCOPED_TRACE("UIObjectBlueprint");
        ExpectDefaultBuild<UIObjectBlueprint>();
    }
    {
        SCOPED_TRACE("EntityUIObjectBlueprint");
        ExpectDefaultBuild<EntityUIObjectBlueprint>();
    }
}

TEST_F(UIBlueprintEngineTest, BuildingLeavesTheBlueprintForTheNextTree)
{
    UIObjectBlueprint blueprint;
    // The casts below check what these uiType codes build: 3 gives the root UIText and 1 gives the
    // child UIWindow.
    blueprint.uiType = 3;
    blueprint.text = "Score";
    blueprint.size = 12;
    blueprint.alignment = 7;
    blueprint.children.emplace_back();
    blueprint.children.back().uiType = 1;
    // The child names a script that doesn't exist, and the build still succeeds.
    blueprint.children.back().script = "missing";
    std::unique_ptr<UIObject> first(blueprint.Build());
    std::unique_ptr<UIObject> second(blueprint.Build());
    // After two builds the blueprint still holds its one child, so Build leaves the blueprint
    // unchanged.
    ASSERT_EQ(blueprint.children.size(), 1u);
    for (const UIObject* root : {first.get(), second.get()})
    {
        const auto* text = dynamic_cast<const UIText*>(root);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Score");
        EXPECT_EQ(text->size, 12u);
        EXPECT_EQ(text->alignment, 7) << "an out-of-range value is passed on unchanged";
        ASSERT_EQ(root->GetChildren().size(), 1u);
        EXPECT_NE(dynamic_cast<const UIWindow*>(root->GetChild(0)), nullptr);
        // Each built child points back to its own root.
        EXPECT_EQ(root->GetChild(0)->GetParent(), root);
    }
    // Each build makes new child objects; the two trees share none.
    EXPECT_NE(first->GetChild(0), second->GetChild(0));
}

// "New Component" on the workshop's "Everything", which has every kind but a UI tree.
class NewComponentUIEngineTest : public UIBlueprintEngineTest
{
protected:
    void SetUp() override
    {
        UIBlueprintEngineTest::SetUp();
        scenes->LoadScene("Workshop");
        Frame();
        everything = scenes->GetEntityByName("Everything");
        ASSERT_NE(everything, nullptr);
        // Every test in this fixture starts with the add-component form open.
        Click("Add New Component");
    }

    Entity* everything = nullptr;
};

TEST_F(NewComponentUIEngineTest, AButtonTreeIsBuiltFromTheFormsBlueprint)
{
    Click("Components", 0, "Add New Component");
    // Everything already has every kind of component but a UI tree, so UIObject is the only choice
    // between the two labels.
    ASSERT_EQ(Between("Components", "Add Comp"), (std::vector<std::string>{"UIObject"}));
    Click("UIObject", 0, "Components");
    Click("Add Comp");
    Click("UI", 0, "Add Comp");
    ASSERT_TRUE(Shown("Fade")) << "the \"New Component\" blueprint has a fade";

    Type("Fade", "0.5", false, 0, "Add Comp");
    Pick("UI Type", "Button", 0, "Add Comp");
    ASSERT_TRUE(Shown("OnClick"));
    Type("OnClick", "quit", false, 0, "Add Comp");
    // An unknown action name is accepted here; the empty onHover below shows what it yields.
    Type("OnHover", "no such action", false, 0, "Add Comp");
    Click("Add Child", 0, "Add Comp");
    Click("Add Child", 0, "Add Comp");
    // Two children are added and one is popped, leaving only Child 0.
    Click("Pop Child", 0, "Add Comp");
    EXPECT_FALSE(Shown("Child 1"));
    Click("Child 0", 0, "Add Comp");
    // Index 1 is the second "UI Type" after "Add Comp", which belongs to the child.
    Pick("UI Type", "Text", 1, "Add Comp");
    Type("Text", "Hello", false, 0, "Child 0");
    // Another kind hides the text field; choosing Text again brings the typed text back.
    Pick("UI Type", "Window", 1, "Add Comp");
    EXPECT_EQ(Find("Text", 0, "Child 0"), nullptr);
    Pick("UI Type", "Text", 1, "Add Comp");
    EXPECT_NE(Find("Text", 0, "Child 0"), nullptr);
    Click("Finish");

    const int id = everything->GetId();
    auto* root = dynamic_cast<UIButton*>(components->Get<UIObject>(id));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetUIType(), UITYPE::Button);
    EXPECT_EQ(root->GetId(), id);
    // onClick is resolved by name through UISystem::GetAction.
    EXPECT_EQ(root->onClick, UISystem::GetAction("quit"));
    EXPECT_NE(root->onClick, nullptr);
    EXPECT_EQ(root->onHover, nullptr) << "a name that is no action leaves the slot empty";
    // Neither flag was set in the form, so both come from the button's blueprint.
    EXPECT_TRUE(root->selectable);
    EXPECT_TRUE(root->changeColor);
    EXPECT_FLOAT_EQ(root->fade, 0.5f);
    ASSERT_EQ(root->GetChildren().size(), 1u);
    const auto* text = dynamic_cast<const UIText*>(root->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(text->GetParent(), root);
    // The child carries the same entity id as its root.
    EXPECT_EQ(text->GetId(), id);
    EXPECT_FLOAT_EQ(text->fade, 1.0f) << "a child keeps its own blueprint's fade";
    EXPECT_EQ(text->GetScript().GetName(), "us_default");

    // The new tree is the entity's "UI" section now.
    EXPECT_FALSE(Shown("Finish"));
    // With the form closed, the entity's own "UI" section shows the new tree's controls.
    Click("UI", 0, "Entity Name");
    EXPECT_TRUE(Shown("Push Child"));
}

// "New entity" in the splash scene with an animation, a particle emitter and a UI window.
TEST_F(UIBlueprintEngineTest, NewEntityGetsAnimationParticlesAndAUIWindow)
{
    Frame();
    Click("Create New Entity");
    Type("Entity Name : ", "Gauge", false);
    // Each pass picks a kind, adds it and opens its section, all searched after the name field.
    for (const char* kind : {"Animation", "ParticleEmitter", "UI"})
    {
        SCOPED_TRACE(kind);
        Pick("Components", kind, 0, "Entity Name : ");
        Click("Add Comp", 0, "Entity Name : ");
        Click(kind, 0, "Add Comp");
    }
    Click("Particle Sprite", 0, "Entity Name : ");
    ASSERT_TRUE(Shown("P Render Option"));
    EXPECT_FALSE(Shown("P Fade"));
    ASSERT_TRUE(Shown("UI Type"));
    EXPECT_FALSE(Shown("Fade")) << "the \"New entity\" blueprint has no fade";

    Click("IsLooping", 0, "Entity Name : ");
    // Four frames sharing a typed duration of 2 give 2 / 4 = 0.5 per frame, which the check below
    // expects.
    Type("Total Frames", "4", false, 0, "Entity Name : ");
    Type("Frame Duration", "2", false, 0, "Entity Name : ");
    Click("IsActive", 0, "Entity Name : ");
    Type("SpawnRate", "3", false, 0, "Entity Name : ");
    Type("emitMax", "10", false, 0, "Entity Name : ");
    Type("ParticleDuration", "1", false, 0, "Entity Name : ");
    Pick("UI Type", "Window", 0, "Entity Name : ");
    Click("Finish Entity", 0, "Entity Name : ");

    // The new entity is the last one in the active scene.
    const Entity* gauge = scenes->GetActiveScene()->GetEntities().entities.back();
    ASSERT_EQ(gauge->GetBaseName(), "Gauge");
    const int id = gauge->GetId();

    Animation* animation = components->Get<Animation>(id);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetId(), id);
    EXPECT_EQ(animation->count, 4);
    EXPECT_TRUE(animation->isLooping);
    EXPECT_TRUE(animation->isRunning);
    EXPECT_FLOAT_EQ(animation->duration, 0.5f) << "the time is spread over the frames";
    // A step of 0.6 passes one frame's 0.5, so the index moves from 0 to 1.
    animation->Step(0.6f);
    EXPECT_EQ(animation->index, 1);

    ParticleEmitter* emitter = components->Get<ParticleEmitter>(id);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetRenderer(), "SolidRender");
    EXPECT_FLOAT_EQ(emitter->GetFade(), 1.0f);
    EXPECT_EQ(emitter->GetParticleColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(emitter->GetParticleSprite()->GetId(), id);
    // With a spawn rate of 3, this one update must leave 3 particles.
    emitter->Update(0.016f);
    EXPECT_EQ(emitter->GetParticles().size(), 3u) << "the emitter sprays at the typed rate";

    UIObject* root = components->Get<UIObject>(id);
    ASSERT_NE(dynamic_cast<UIWindow*>(root), nullptr);
    EXPECT_EQ(root->GetUIType(), UITYPE::Window);
    EXPECT_EQ(root->GetId(), id);
    EXPECT_FLOAT_EQ(root->fade, 1.0f);
}
