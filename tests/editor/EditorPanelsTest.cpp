/*
 * Loads the Workshop scene on the editor fixture and, through the harness's clicks and typing,
 * opens each component section of its Everything entity, edits a field in several and checks the
 * component through ComponentManager's per-kind getters. It then opens every window and modal and
 * cancels entity creation, checking no entity is made.
 */
#include <gtest/gtest.h>

#include "core/Entity.h"
#include "core/Time.h"
#include "editor/EditorHarness.h"
#include "gameplay/ActionList.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Spawner.h"
#include "graphics/Sprite.h"

// Every panel, section and modal drawn at least once with ImGui's assertions live; the harness also checks in
// every frame that no two widgets share an id.
class EditorPanelsTest : public EditorHarness
{
protected:
    void SetUp() override
    {
        // The frame after the load draws the scene's entities before the test's first lookup.
        EditorHarness::SetUp();
        scenes->LoadScene("Workshop");
        Frame();
        everything = scenes->GetEntityByName("Everything");
        ASSERT_NE(everything, nullptr);
        id = everything->GetId();
    }

    Entity* everything = nullptr;
    int id = 0;
};

TEST_F(EditorPanelsTest, EveryComponentSectionOpensAndEditsItsComponent)
{
    ASSERT_EQ(Find("Entities")->label, "Entities");
    for (const char* section : {"Transform", "Health", "Physics", "Collider", "Rigidbody", "Sprite", "Attachment",
                                "Spawner", "ActionList", "Time"})
    {
        SCOPED_TRACE(section);
        Click(section, 0, "Entity Name");
    }
    ASSERT_TRUE(Shown("Lerp Time"));

    Type("Radius", "3.5", false);
    // Radius belongs to a circle collider, so Everything's collider is read through
    // CircleCollider.
    EXPECT_FLOAT_EQ(static_cast<CircleCollider*>(components->GetCollider(id))->radius, 3.5f);
    Click("IsTrigger");
    EXPECT_TRUE(components->GetCollider(id)->GetRigidbody().isTrigger);
    Type("Render Option:", "CircleRender");
    EXPECT_EQ(components->GetSprite(id)->renderer, "CircleRender");
    Type("Target", "0.25", false);
    EXPECT_FLOAT_EQ(components->GetTime(id)->target, 0.25f);

    auto* spawner = components->GetSpawner(id);
    // One Add giving two Bombers shows the spawner held one before; row 1 is then renamed and an
    // emptied row 0 removed.
    Pick("Entity Files", "ent_Bomber.json", 0, "Spawn Script");
    Click("Add", 0, "Spawn Script");
    EXPECT_EQ(spawner->GetEntityTypes(), (std::vector<std::string>{"Bomber", "Bomber"}));
    Type("Entity Type", "Raider", true, 1);
    EXPECT_EQ(spawner->GetEntityTypes(), (std::vector<std::string>{"Bomber", "Raider"}));
    Type("Entity Type", "", true, 0);
    EXPECT_EQ(spawner->GetEntityTypes(), (std::vector<std::string>{"Raider"}));

    auto* list = components->Get<ActionList>(id);
    Pick("Action Files", "fadeIn");
    // Insert opens the choice of place; InsertAfter at as_wait queues one pending action and
    // closes it, and PushFront queues another.
    Click("Insert");
    ASSERT_TRUE(Shown("InsertBefore"));
    Pick("Insert At Action", "as_wait");
    Click("InsertAfter");
    EXPECT_EQ(list->PendingCount(), 1u);
    EXPECT_FALSE(Shown("InsertBefore"));
    Click("PushFront");
    EXPECT_EQ(list->PendingCount(), 2u);
}

TEST_F(EditorPanelsTest, EveryWindowAndModalDraws)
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

    // Counted before the form opens, so Cancel can be shown to create no entity.
    const std::size_t live = components->GetEntityIds().size();
    Click("Create New Entity");
    // Each kind is picked below the form's name field, added, then its new header opened below Add
    // Comp.
    for (const char* kind : {"Sprite", "ActionList", "Attachment", "Physics", "Collider", "Health", "Spawner", "Time"})
    {
        SCOPED_TRACE(kind);
        Pick("Components", kind, 0, "Entity Name : ");
        Click("Add Comp", 0, "Entity Name : ");
        Click(kind, 0, "Add Comp");
    }
    // Every kind offered has been added, so no entries remain between Components and Add Comp.
    EXPECT_TRUE(Between("Components", "Add Comp").empty());
    Click("Transform", 0, "Entity Name : ");
    EXPECT_TRUE(Shown("Spawner Location"));
    Click("Cancel", 0, "Entity Name : ");
    EXPECT_FALSE(Shown("Entity Name : "));
    EXPECT_EQ(components->GetEntityIds().size(), live) << "Cancel creates nothing";

    Click("Add New Component");
    EXPECT_TRUE(Between("Components", "Add Comp").empty()) << "the entity has every kind the form offers";
    // Cancel is searched below Add Comp, so the one in this modal is hit.
    Click("Cancel", 0, "Add Comp");
}
