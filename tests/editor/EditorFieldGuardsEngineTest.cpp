// The number fields of the entity inspector, UI objects' fields included, judged by the editor's own guard on the
// game's own data: nothing the game ships is refused, a mirrored sprite included, and what a value cannot be by
// its meaning still is.
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "core/ComponentKind.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "editor/EditorHarness.h"
#include "support/GameDataFolder.h"

namespace
{
class EditorFieldGuardsEngineTest : public EditorHarness
{
protected:
    void BeforeStart() override { CopyGameData(workspace->Root()); }

    // The headers of the inspector: each component's section, the fixed sections inside them and a UI node's
    // children.
    static bool IsHeader(const std::string& label)
    {
        if (label == "Transform" || label == "Rigidbody" || label == "ParticleSprite" || label.starts_with("Child "))
            return true;
        for (const ComponentKind* kind : ComponentKindsBy(&ComponentKind::inspectorRank))
        {
            if (label == kind->editorLabel)
                return true;
        }
        return false;
    }

    // Draws the inspector of the entity, opening each header it shows, until no header is left closed; the number
    // fields of the last frame, each with the range the editor gave it.
    std::vector<EditorWidgets::Drawn> NumberFieldsOf(Entity& entity)
    {
        std::vector<EditorWidgets::Drawn> fields;
        bool opened = true;
        while (opened)
        {
            opened = false;
            fields.clear();
            EditorWidgets::SetProbe(
                [&](const EditorWidgets::Drawn& drawn)
                {
                    if (!drawn.values.empty())
                        fields.push_back(drawn);
                    // Open from the next frame on, as after a click on the header.
                    ImGuiStorage* storage = ImGui::GetStateStorage();
                    if (drawn.id != 0 && IsHeader(drawn.label) && storage->GetInt(drawn.id, 0) == 0)
                    {
                        storage->SetInt(drawn.id, 1);
                        opened = true;
                    }
                });
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Inspector");
            editor->ShowEntityInspector(&entity);
            ImGui::End();
            ImGui::Render();
        }
        return fields;
    }

    // Every number field of the entity, checked against the guard with the field's own range.
    void CheckFieldsOf(Entity& entity)
    {
        SCOPED_TRACE(entity.GetName());
        for (const EditorWidgets::Drawn& field : NumberFieldsOf(entity))
        {
            SCOPED_TRACE(field.label);
            seen.insert(field.label);
            for (const double value : field.values)
                EXPECT_EQ(EditorWidgets::Refusal(value, field.range), "") << value;
            for (const double value :
                 {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
                EXPECT_EQ(EditorWidgets::Refusal(value, field.range), "Not taken: not a finite number") << value;
            // Only a length or a size cannot be negative by its meaning; a scale below 0 mirrors.
            const bool length = field.label == "Radius" || field.label == "Dimensions" || field.label == "Size";
            EXPECT_EQ(EditorWidgets::Refusal(-1.0, field.range), length ? "Not taken: must not be below 0" : "");
        }
    }

    std::set<std::string> seen;
};

TEST_F(EditorFieldGuardsEngineTest, NoNumberOfTheGamesScenesOrArchetypesIsRefusedAndOnlyLengthsRefuseBelowZero)
{
    ObjectFactory* factory = ObjectFactory::GetInstance();
    const std::vector<std::string> scenes = GameDataFiles("scn_");
    ASSERT_FALSE(scenes.empty());
    for (const std::string& file : scenes)
    {
        SCOPED_TRACE(file);
        std::unique_ptr<Scene> scene(dynamic_cast<Scene*>(factory->BuildFromFile("scene", file)));
        ASSERT_NE(scene, nullptr);
        for (Entity* entity : scene->GetEntities().entities)
            CheckFieldsOf(*entity);
    }
    // The Archetype Editor shows the cached archetype through the same inspector.
    const std::vector<std::string> archetypes = GameDataFiles("ent_");
    ASSERT_FALSE(archetypes.empty());
    for (const std::string& file : archetypes)
    {
        SCOPED_TRACE(file);
        Entity* clone = dynamic_cast<Entity*>(factory->BuildFromFile("entity", file));
        ASSERT_NE(clone, nullptr);
        Entity* archetype = factory->GetArchetype(file);
        ASSERT_NE(archetype, nullptr);
        CheckFieldsOf(*archetype);
        Entity::DeleteWithComponents(clone);
    }
    // The walk reached every kind of field that has a range of its own, the UI objects' among them.
    for (const char* label : {"Scale", "Radius", "Dimensions", "ParticleScale", "Scale Offset", "Size"})
        EXPECT_TRUE(seen.contains(label)) << label;
}
} // namespace
