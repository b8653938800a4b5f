/*
 * Drives the Scene Editor's entity inspector and its creation forms through the harness by
 * picking, typing and clicking named widgets. Each test then checks the components
 * ComponentManager holds, the trace, or the files written under Data. The fixture selects Crate in
 * the Entities list at setup, so every test starts with its inspector shown.
 * CreationFormEngineTest reuses that setup for the New Entity, Build Entity and New Component
 * forms. Entities added from outside the editor go straight into the active scene's list, with a
 * frame drawn before they are picked. drawn, the widgets of the last frame with their labels and
 * rectangles, serves the order and position checks.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "editor/EditorFiles.h"
#include "editor/EditorHarness.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/Health.h"
#include "gameplay/HeldScript.h"
#include "gameplay/Physics.h"
#include "gameplay/Script.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"

namespace fs = std::filesystem;

// The Scene Editor on the base scene with "Crate" (box collider, attachment, health, physics) selected.
class EntityEditorEngineTest : public EditorHarness
{
protected:
    void SetUp() override
    {
        EditorHarness::SetUp();
        Frame();
        // The base scene's crate; the test stops here if it is missing.
        crate = scenes->GetEntityByName("Crate");
        ASSERT_NE(crate, nullptr);
        // The id is kept because several tests look components up after the entity itself is gone.
        crateId = crate->GetId();
        // The Entities list shows GetName, which may carry the id after the base name, so that is
        // the label picked.
        Pick("Entities", crate->GetName());
    }

    // A reference to the active scene's own list, so tests can push, insert and erase entities
    // there directly.
    std::vector<Entity*>& Entities() const { return scenes->GetActiveScene()->GetEntities().entities; }
    // An entity counts as live when ComponentManager lists its id; one built from a file has
    // components before it is live.
    bool IsLive(int id) const
    {
        const std::vector<int> ids = components->GetEntityIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    Entity* crate = nullptr;
    int crateId = 0;
};

TEST_F(EntityEditorEngineTest, RemovingAnEntityTakesItsComponentsAndLiveIdAtOnce)
{
    // No frame runs between the click and the checks: the components and the live id are gone
    // right after the click, and Player is the only entity left.
    Click("Remove Entity");
    EXPECT_TRUE(TraceHas("Entity: " + std::to_string(crateId) + " Removed through Entity Editor"));
    EXPECT_EQ(components->Get<Transform>(crateId), nullptr);
    EXPECT_EQ(components->Get<Health>(crateId), nullptr);
    EXPECT_FALSE(IsLive(crateId));
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0]->GetBaseName(), "Player");
}

TEST_F(EntityEditorEngineTest, SavingAnEntityWritesItsArchetypeFile)
{
    Click("Save Entity");
    // The trace names the entity with its id, while the file is named after the base name alone.
    EXPECT_TRUE(TraceHas("Serilzation of File: Crate#" + std::to_string(crateId) + ".json"));
    const std::string saved = workspace->ReadText("Data/ent_Crate.json");
    EXPECT_NE(saved.find("\"name\": \"Crate\""), std::string::npos);
    EXPECT_NE(saved.find("boxCollider"), std::string::npos);
}

TEST_F(EntityEditorEngineTest, AnArchetypeWhoseNameDiffersFromItsFileInCaseIsSavedToThatFile)
{
    // As the game's wave spawner: "waveSpawner" in ent_WaveSpawner.json. Names are case-exact here, so a second
    // file, ent_waveSpawner.json, would take the edits and no scene would read them.
    workspace->WriteText("Data/ent_WaveSpawner.json",
                         R"({"entity": {"name": "waveSpawner", "components": {"transform": {}}}})");
    auto* spawner = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_WaveSpawner.json"));
    ASSERT_NE(spawner, nullptr);
    // Pushed onto the scene's list from outside the editor, then a frame is drawn so the Entities
    // list offers it.
    Entities().push_back(spawner);
    components->Get<Transform>(spawner->GetId())->SetPosition(12.0f, 34.0f);
    Frame();
    Pick("Entities", spawner->GetName());
    Click("Save Entity");
    EXPECT_TRUE(EditorFiles::LastSucceeded()) << EditorFiles::LastResult();
    // On a case-sensitive file system ent_waveSpawner.json would be a separate file; none may
    // appear.
    EXPECT_FALSE(fs::exists(workspace->Root() / "Data/ent_waveSpawner.json"));
    const std::string saved = workspace->ReadText("Data/ent_WaveSpawner.json");
    EXPECT_NE(saved.find("\"name\": \"waveSpawner\""), std::string::npos) << saved;
    // The new position is in the saved text, so the save wrote the edited entity and not the
    // file's old content.
    EXPECT_NE(saved.find("12.0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("34.0"), std::string::npos) << saved;
}

TEST_F(EntityEditorEngineTest, AnyTypedEntityNameIsTakenAndOnlyItsSaveIsRefused)
{
    // The name is taken as typed, ../ included; only the save checks it.
    Type("Entity Name", "../Boss");
    EXPECT_EQ(crate->GetName(), "../Boss");
    Click("Save Entity");
    EXPECT_TRUE(TraceHas("Editor Refused Entity Name: \"../Boss\""));
    const std::string refused = "Save failed, the name could lead outside ./Data/: \"../Boss\"";
    // The refusal is looked up in the scope of the Save Entity button, where the test expects it
    // drawn.
    EXPECT_NE(Find(refused, 0, "Save Entity"), nullptr) << "the refusal stands beside the button";
    Type("Entity Name", "Boss");
    EXPECT_EQ(crate->GetName(), "Boss");
    // A plain name sets the base name too, and the save then writes ent_Boss.json.
    EXPECT_EQ(crate->GetBaseName(), "Boss");
    Click("Save Entity");
    EXPECT_NE(workspace->ReadText("Data/ent_Boss.json").find("\"name\": \"Boss\""), std::string::npos);
}

TEST_F(EntityEditorEngineTest, HealthKeepsItsMaximumAboveZeroAndCurrentWithinIt)
{
    Click("Health");
    Health* health = components->Get<Health>(crateId);
    // 0 is not taken as a maximum, and the previous 5 stays.
    Type("Max Health", "0", false);
    EXPECT_EQ(health->maxObjectHealth, 5);
    // 10 is above the maximum of 5, so the current health is held at 5.
    Type("Current Health", "10", false);
    EXPECT_EQ(health->objectHealth, 5);
    Type("Current Health", "2", false);
    EXPECT_EQ(health->objectHealth, 2);
    Click("Immortal");
    EXPECT_TRUE(health->immortal);
    // The typed script name gets the hs_ prefix.
    Type("Health Script", "missing");
    EXPECT_EQ(health->GetScript().GetName(), "hs_missing");
}

TEST_F(EntityEditorEngineTest, ClosingASectionRemovesThatComponentOnly)
{
    ASSERT_TRUE(Shown("Physics"));
    // Each closable section has a cross labelled "<kind> close", and clicking it removes that
    // component and no other.
    Click("Physics close");
    EXPECT_EQ(components->Get<Physics>(crateId), nullptr);
    EXPECT_NE(components->Get<Health>(crateId), nullptr);
    EXPECT_FALSE(Shown("Physics"));
    EXPECT_TRUE(Shown("Health"));
}

TEST_F(EntityEditorEngineTest, SectionsSharingALabelEditTheirOwnComponent)
{
    // Both sections are opened and both contain an Offset field; the scope argument picks the one
    // after the Attachment header.
    Click("Collider");
    Click("Attachment");
    auto* box = static_cast<BoxCollider*>(components->Get<Collider>(crateId));
    const Attachment* attachment = components->Get<Attachment>(crateId);
    Type("Offset", "9", false, 0, "Attachment");
    EXPECT_FLOAT_EQ(attachment->offset, 9.0f);
    // The collider's offset stays zero, so the typed 9 reached only the attachment.
    EXPECT_EQ(box->GetOffset(), glm::vec4(0.0f));
    Click("IsActive", 0, "Collider");
    EXPECT_FALSE(box->GetIsActive());
    // Fraction 0.1 lands in the first part of the Dimensions field, so x takes the 4.
    Type("Dimensions", "4", false, 0, "Collider", 0.1f);
    EXPECT_FLOAT_EQ(box->dimensions.x, 4.0f);
    Type("Collider Tag", "wall");
    EXPECT_EQ(box->GetColliderTag(), "wall");
}

// A negative x scale mirrors a sprite: the game's WallArt is drawn that way, and scripts turn a fighter round so.
TEST_F(EntityEditorEngineTest, AMirroredSpriteIsTakenAndItsHeightChangesWhileItStaysMirrored)
{
    // As the game's own WallArt is read.
    workspace->WriteText("Data/ent_WallArt.json", R"({"entity": {"name": "WallArt", "components": {
        "transform": {"position": [-604.0, 0.0, 0.0, 1.0], "scale": [-272.0, 600.0, 0.0, 0.0], "rotation": 0.0},
        "sprite": {"color": [1.0, 1.0, 1.0, 1.0]}}}})");
    auto* wallArt = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_WallArt.json"));
    ASSERT_NE(wallArt, nullptr);
    Entities().push_back(wallArt);
    const Entity* player = scenes->GetEntityByName("Player");
    ASSERT_NE(player, nullptr);
    Frame();
    // Opens the Transform section that follows the Entity Name field.
    Click("Transform", 0, "Entity Name");
    struct Case
    {
        const Entity* entity;
        const char* typed;
        // Where in the field: x lies in its left half, y in its right.
        float fraction;
        glm::vec2 scale;
    };
    // For Player, -48 typed in the left half sets x to -48 and y is expected at 48. For WallArt,
    // 300 typed in the right half sets y, and x stays at the -272 from its file.
    const std::vector<Case> cases{
        {player, "-48", 0.1f, {-48.0f, 48.0f}},
        {wallArt, "300", 0.75f, {-272.0f, 300.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.entity->GetName() + " " + test.typed);
        Pick("Entities", test.entity->GetName());
        Type("Scale", test.typed, false, 0, "Transform", test.fraction);
        const glm::vec4 scale = components->Get<Transform>(test.entity->GetId())->GetScale();
        EXPECT_EQ(glm::vec2(scale), test.scale);
        // Scale accepts a negative x, unlike Dimensions, where a negative value draws this note in
        // the next test.
        EXPECT_FALSE(Shown("Not taken: must not be below 0"));
    }
}

// A field over several values judges the values an edit changed; one it already held stops no edit of another.
TEST_F(EntityEditorEngineTest, AFieldOfSeveralValuesJudgesOnlyTheValueAnEditChanged)
{
    Click("Collider");
    Click("Physics");
    auto* box = static_cast<BoxCollider*>(components->Get<Collider>(crateId));
    auto* physics = components->Get<Physics>(crateId);
    struct Case
    {
        const char* field;
        float* held;
        float heldValue;
        const char* typed;
        float* edited;
        float kept;
        const char* note;
    };
    // The cases run in order on the same components: the second expects y to still hold the 3
    // typed in the first, and the fourth expects the 4 typed in the third.
    const std::vector<Case> cases{
        {"Dimensions", &box->dimensions.x, -1.0f, "3", &box->dimensions.y, 3.0f, nullptr},
        {"Dimensions", &box->dimensions.x, -1.0f, "-3", &box->dimensions.y, 3.0f, "Not taken: must not be below 0"},
        {"Velocity", &physics->velocity.x, std::nanf(""), "4", &physics->velocity.y, 4.0f, nullptr},
        // A float2 takes no exponent: only digits carry it past the largest float.
        {"Velocity", &physics->velocity.x, std::nanf(""), "9999999999999999999999999999999999999999",
         &physics->velocity.y, 4.0f, "Not taken: not a finite number"},
    };
    // Before each edit, x is set straight to a value the field would refuse, -1 or NaN, so the
    // edit of y goes through only when y is judged alone.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.field) + " " + test.typed);
        *test.held = test.heldValue;
        // The middle of the second value: the second third of a float3, the right half of a float2.
        Type(test.field, test.typed, false, 0, "", test.field == std::string("Dimensions") ? 0.5f : 0.75f);
        // y keeps 3 when -3 is typed, and keeps 4 when the forty-digit number, about 1e40 and past
        // the largest float of about 3.4e38, is typed.
        EXPECT_FLOAT_EQ(*test.edited, test.kept);
        // The note stands right after its field; another field's note may stand elsewhere.
        const auto field =
            std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.label == test.field; });
        ASSERT_NE(field, drawn.end());
        // The note must be the very next item drawn after the first item with the field's label;
        // when there is no note the expected text is empty.
        const bool noted = field + 1 != drawn.end() && (field + 1)->label.starts_with("Not taken");
        EXPECT_EQ(noted ? (field + 1)->label : "", test.note ? test.note : "");
    }
}

TEST_F(EntityEditorEngineTest, PhysicsFieldsAreEditedLive)
{
    Click("Physics");
    // Fraction 0.1 edits velocity x.
    Type("Velocity", "3", false, 0, "Physics", 0.1f);
    EXPECT_FLOAT_EQ(components->Get<Physics>(crateId)->velocity.x, 3.0f);
    Type("Mass", "2.5", false);
    EXPECT_FLOAT_EQ(components->Get<Physics>(crateId)->mass, 2.5f);
}

TEST_F(EntityEditorEngineTest, TheChosenEntityStaysChosenWhileOthersComeAndClearsWhenItIsGone)
{
    // A spawn lands in front of the chosen entity in the scene's list.
    std::unique_ptr<Object> built(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_Bomber.json"));
    ASSERT_NE(built, nullptr);
    // Ownership passes from the unique_ptr to the scene's list.
    auto* spawned = static_cast<Entity*>(built.release());
    // Inserted at the front, the spawn shifts every index by one, yet the chosen crate must still
    // be the entity removed.
    Entities().insert(Entities().begin(), spawned);
    Frames(2);
    Click("Remove Entity");
    EXPECT_TRUE(TraceHas("Entity: " + std::to_string(crateId) + " Removed through Entity Editor"));
    // The spawn is still in the list, exactly once.
    ASSERT_EQ(std::count(Entities().begin(), Entities().end(), spawned), 1);

    // The game deletes the chosen entity and another takes its place: the choice clears.
    Pick("Entities", spawned->GetName());
    const int spawnedId = spawned->GetId();
    // Removed from outside the editor: taken out of the list, out of ComponentManager, then
    // deleted.
    Entities().erase(std::find(Entities().begin(), Entities().end(), spawned));
    components->RemoveEntity(spawnedId);
    delete spawned;
    std::unique_ptr<Object> next(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_Bomber.json"));
    ASSERT_NE(next, nullptr);
    // Another entity takes the front of the list, where the chosen one stood.
    Entities().insert(Entities().begin(), static_cast<Entity*>(next.release()));
    const std::size_t count = Entities().size();
    Frames(2);
    EXPECT_FALSE(Shown("Entity Name")) << "no entity is inspected";
    Click("Remove Entity");
    // With nothing chosen, Remove Entity removes nothing.
    EXPECT_EQ(Entities().size(), count) << "nothing is chosen, nothing goes";
}

TEST_F(EntityEditorEngineTest, AClickAfterAClosedSectionDoesNotCloseTheHeaderThatSlidUnderThePointer)
{
    ASSERT_TRUE(Shown("Physics close"));
    // A copy of the cross's rectangle, kept because drawn changes with the next frame.
    const EditorWidgets::Drawn cross = *Find("Physics close");
    Click("Physics close");
    ASSERT_EQ(components->Get<Physics>(crateId), nullptr);
    // Which section's cross now lies where the Physics cross was.
    std::string slid;
    // A section's cross whose top lies within 2 pixels of where the Physics cross was has slid
    // under the pointer; if several match, the last one found wins.
    for (const EditorWidgets::Drawn& item : drawn)
        if (item.label.size() > 6 && item.label.substr(item.label.size() - 6) == " close" &&
            std::abs(item.min.y - cross.min.y) < 2.0f)
            slid = item.label.substr(0, item.label.size() - 6);
    ASSERT_FALSE(slid.empty()) << "no header slid up under the pointer";
    const std::size_t before = components->GetEntityIds().size();
    ImGuiIO& io = ImGui::GetIO();
    // The mouse is held down for one frame at the same spot and released over two more, as a
    // second click never aimed at the new cross.
    io.MouseDown[0] = true;
    Frame();
    io.MouseDown[0] = false;
    Frames(2);
    EXPECT_TRUE(Shown(slid + " close")) << "the second click of the same spot closed " << slid;
    // No entity was removed either.
    EXPECT_EQ(components->GetEntityIds().size(), before);
    // Aimed at anew, the cross closes its section.
    io.MousePos = ImVec2(0.0f, 0.0f);
    Frame();
    Click(slid + " close");
    EXPECT_FALSE(Shown(slid + " close"));
}

// Same setup as EntityEditorEngineTest, grouping the tests of the forms that create entities and
// components.
class CreationFormEngineTest : public EntityEditorEngineTest
{
};

TEST_F(CreationFormEngineTest, NewEntityFromTheFormIsLiveWithATransformAndThePickedComponents)
{
    const std::size_t before = Entities().size();
    Click("Create New Entity");
    // "Entity Name : " is the creation form's name field, and it also serves as the scope for the
    // form's other widgets.
    Type("Entity Name : ", "Bot", false);
    Pick("Components", "Health", 0, "Entity Name : ");
    Click("Add Comp", 0, "Entity Name : ");
    Click("Health", 0, "Entity Name : ");
    ASSERT_TRUE(Shown("Invulnerable"));
    Click("Finish Entity", 0, "Entity Name : ");
    ASSERT_EQ(Entities().size(), before + 1);
    const Entity* bot = Entities().back();
    const int id = bot->GetId();
    // A typed name gets # and the id after it, e.g. Bot#7 for id 7.
    EXPECT_EQ(bot->GetName(), "Bot#" + std::to_string(id));
    EXPECT_TRUE(TraceHas("Entity: Bot#" + std::to_string(id) + " Created through Entity Creator"));
    EXPECT_TRUE(IsLive(id));
    const Transform* transform = components->Get<Transform>(id);
    ASSERT_NE(transform, nullptr);
    // The new transform sits at the origin with w 1 and a zero scale; the picked Health starts at
    // 1 of 1, invulnerable as clicked, immortal, with hs_default.
    EXPECT_EQ(transform->position, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(transform->scale, glm::vec4(0.0f));
    const Health* health = components->Get<Health>(id);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->objectHealth, 1);
    EXPECT_EQ(health->maxObjectHealth, 1);
    EXPECT_TRUE(health->invulnerable);
    EXPECT_TRUE(health->immortal);
    EXPECT_EQ(health->GetScript().GetName(), "hs_default");
}

TEST_F(CreationFormEngineTest, AFormThatGrowsPastTheScreenScrollsAndItsFinishStaysInReach)
{
    ImGuiIO& io = ImGui::GetIO();
    // 720 pixels high, so five open component sections make the form taller than the screen.
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    Click("Create New Entity");
    for (const char* kind : {"Collider", "Physics", "Health", "ParticleEmitter", "Spawner"})
    {
        SCOPED_TRACE(kind);
        Pick("Components", kind, 0, "Entity Name : ");
        Click("Add Comp", 0, "Entity Name : ");
        // Opens the new kind's section, so its fields add to the form's height.
        Click(kind, 0, "Add Comp");
    }
    // Several frames are drawn before the form's window is measured.
    Frames(3);
    const ImGuiWindow* form = ImGui::FindWindowByName("New entity");
    ASSERT_NE(form, nullptr);
    EXPECT_LE(form->Pos.y + form->Size.y, io.DisplaySize.y) << "the form stays on the screen";
    // The wheel over the form brings its last row into view.
    io.MousePos = ImVec2(form->Pos.x + form->Size.x * 0.5f, form->Pos.y + form->Size.y * 0.5f);
    // Sixty frames of wheel -5 over the middle of the form scroll it down.
    for (int i = 0; i < 60; ++i)
    {
        io.MouseWheel = -5.0f;
        Frame();
    }
    io.MouseWheel = 0.0f;
    Frame();
    const EditorWidgets::Drawn* finish = Find("Finish Entity");
    ASSERT_NE(finish, nullptr);
    // The Finish button's bottom edge lies inside the form's window, so the click can reach it.
    EXPECT_LE(finish->max.y, form->Pos.y + form->Size.y);
    const std::size_t before = Entities().size();
    Click("Finish Entity");
    EXPECT_EQ(Entities().size(), before + 1);
}

TEST_F(CreationFormEngineTest, ANewEntityWithoutANameIsNamedByItsIdAlone)
{
    const std::size_t before = Entities().size();
    Click("Create New Entity");
    Click("Finish Entity", 0, "Entity Name : ");
    ASSERT_EQ(Entities().size(), before + 1);
    const int id = Entities().back()->GetId();
    // With no name typed, the name is the id alone, e.g. 7, while the trace shows #7.
    EXPECT_EQ(Entities().back()->GetName(), std::to_string(id));
    EXPECT_TRUE(TraceHas("Entity: #" + std::to_string(id) + " Created through Entity Creator"));
    EXPECT_TRUE(IsLive(id));
    EXPECT_FALSE(Shown("Entity Name : ")) << "the form closes";
}

TEST_F(CreationFormEngineTest, NewComponentOffersOnlyKindsTheEntityLacksAndAddsABoxCollider)
{
    Entity* player = scenes->GetEntityByName("Player");
    Pick("Entities", player->GetName());
    Click("Add New Component");
    Click("Components", 0, "Add New Component");
    // Sprite, first in the full offer list of the order test below, is missing from what is
    // offered for Player.
    EXPECT_EQ(Between("Components", "Add Comp"),
              (std::vector<std::string>{"Animation", "ActionList", "Attachment", "Physics", "Collider", "Health",
                                        "Spawner", "ParticleEmitter", "Time", "UIObject"}));
    Click("Collider", 0, "Components");
    Click("Add Comp");
    Click("Collider", 0, "Add Comp");
    Pick("Collider Type", "Box");
    Click("Finish");
    const auto* box = dynamic_cast<const BoxCollider*>(components->Get<Collider>(player->GetId()));
    ASSERT_NE(box, nullptr);
    // A new box collider is inactive, with zero dimensions, offset (0, 0, 0, 1) and script
    // cs_Default.
    EXPECT_FALSE(box->GetIsActive());
    EXPECT_EQ(box->dimensions, glm::vec3(0.0f));
    EXPECT_EQ(box->GetOffset(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(box->GetScript().GetName(), "cs_Default");
    // The inspector now shows the new section, and closing it takes the collider off again.
    Click("Collider close");
    EXPECT_EQ(components->Get<Collider>(player->GetId()), nullptr);
}

TEST_F(CreationFormEngineTest, NewComponentAddsAnAnimationAndAParticleEmitter)
{
    Click("Add New Component");
    for (const char* kind : {"Animation", "ParticleEmitter"})
    {
        SCOPED_TRACE(kind);
        // Each kind is picked, added and its section opened in turn before any field is typed.
        Pick("Components", kind, 0, "Add New Component");
        Click("Add Comp");
        Click(kind, 0, "Add Comp");
    }
    Type("Total Frames", "2", false, 0, "Add Comp");
    Type("Frame Duration", "1", false, 0, "Add Comp");
    Click("Particle Sprite", 0, "Add Comp");
    Type("P Fade", "0.5", false, 0, "Add Comp");
    Type("EmitterShape", "2", false, 0, "Add Comp");
    Type("LineVelocityX", "4", false, 0, "Add Comp");
    Type("EmitSpeed", "2", false, 0, "Add Comp");
    Click("Finish");

    const Animation* animation = components->Get<Animation>(crateId);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->count, 2);
    // Typing 2 total frames and a frame duration of 1 leaves the animation holding a duration of
    // 0.5.
    EXPECT_FLOAT_EQ(animation->duration, 0.5f);
    EXPECT_FALSE(animation->isLooping);
    EXPECT_TRUE(animation->isRunning);

    ParticleEmitter* emitter = components->Get<ParticleEmitter>(crateId);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetRenderer(), "CircleRender") << "the \"New Component\" default";
    EXPECT_FLOAT_EQ(emitter->GetFade(), 0.5f);
    EXPECT_EQ(emitter->emitterShape, 2);
    EXPECT_FALSE(emitter->isActive);
    // A line emitter sends its particles along the typed velocity.
    emitter->isActive = true;
    emitter->spawnRate = 1;
    emitter->emitMax = 1;
    emitter->particleDuration = 1.0f;
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    // 8 equals the typed LineVelocityX of 4 times the typed EmitSpeed of 2.
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].velocity.x, 8.0f);
    EXPECT_TRUE(Shown("ParticleEmitter")) << "the inspector shows the new emitter";
}

TEST_F(CreationFormEngineTest, ActionsAddedInTheFormAndTheInspectorRunInOrder)
{
    Click("Add New Component");
    Pick("Components", "ActionList", 0, "Add New Component");
    Click("Add Comp");
    Click("ActionList", 0, "Add Comp");
    // The action name typed in the form becomes the script as_wait.
    Type("Action Name", "wait", false);
    Click("PushBack Action");
    Click("Finish");
    auto* list = components->Get<ActionList>(crateId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetActions().size(), 1u);
    EXPECT_EQ(list->GetActions()[0]->GetScript().GetName(), "as_wait");

    Click("ActionList");
    Pick("Action Files", "fadeIn");
    // PushBack appends after the existing action, so as_fadeIn comes second.
    Click("PushBack");
    ASSERT_EQ(list->GetActions().size(), 2u);
    EXPECT_EQ(list->GetActions()[1]->GetScript().GetName(), "as_fadeIn");
    Pick("Remove Action", "as_wait");
    // Removing as_wait by name leaves as_fadeIn first.
    Click("RemoveByName");
    ASSERT_EQ(list->GetActions().size(), 1u);
    EXPECT_EQ(list->GetActions()[0]->GetScript().GetName(), "as_fadeIn");
}

TEST_F(CreationFormEngineTest, AnEntityBuiltFromAFileStaysOffTheLiveListUntilFinished)
{
    const std::size_t before = Entities().size();
    Pick("Entity Files", "ent_Bomber.json");
    Click("Build Entity");
    // The id of the entity just built: it has a transform, but ComponentManager does not list it
    // yet.
    const int id = Entity::LastId();
    ASSERT_NE(components->Get<Transform>(id), nullptr);
    EXPECT_FALSE(IsLive(id));
    // Typed in the Build Entity scope, the name is used as typed, with no id after it.
    Type("Entity Name", "Raider", true, 0, "Build Entity");
    Click("Finish Entity");
    ASSERT_EQ(Entities().size(), before + 1);
    EXPECT_EQ(Entities().back()->GetName(), "Raider");
    EXPECT_TRUE(IsLive(id));
}

TEST_F(CreationFormEngineTest, CancellingAnEntityBuiltFromAFileDeletesIt)
{
    const std::size_t before = Entities().size();
    Pick("Entity Files", "ent_Bomber.json");
    Click("Build Entity");
    const int id = Entity::LastId();
    // Cancel in the Build Entity scope deletes the built entity: its transform is gone and the
    // scene's list is unchanged.
    Click("Cancel", 0, "Build Entity");
    EXPECT_EQ(components->Get<Transform>(id), nullptr);
    EXPECT_FALSE(IsLive(id));
    EXPECT_EQ(Entities().size(), before);
}

TEST_F(CreationFormEngineTest, KindsAreOfferedDrawnAndInspectedInTheirFixedOrders)
{
    // The closable sections drawn last frame after the widget of that label, in drawing order.
    const auto sectionsAfter = [this](const std::string& label)
    {
        std::vector<std::string> sections;
        bool started = false;
        for (const EditorWidgets::Drawn& item : drawn)
        {
            // started stays true once set, so every later " close" label counts, including those
            // of windows drawn after.
            started = started || item.label == label;
            const std::string suffix = " close";
            if (started && item.label.size() > suffix.size() &&
                item.label.compare(item.label.size() - suffix.size(), suffix.size(), suffix) == 0)
                sections.push_back(item.label.substr(0, item.label.size() - suffix.size()));
        }
        return sections;
    };
    const std::vector<std::string> offered = {"Sprite",          "Animation", "ActionList", "Attachment",
                                              "Physics",         "Collider",  "Health",     "Spawner",
                                              "ParticleEmitter", "Time",      "UI"};
    Click("Create New Entity");
    Type("Entity Name : ", "Every", false);
    Click("Components", 0, "Entity Name : ");
    // The offer list has its own fixed order, with Sprite first.
    EXPECT_EQ(Between("Components", "Add Comp"), offered);
    // Sprite is chosen by clicking inside the open list; the other kinds are picked.
    Click("Sprite", 0, "Components");
    for (const std::string& kind : offered)
    {
        SCOPED_TRACE(kind);
        if (kind != offered.front())
            Pick("Components", kind, 0, "Entity Name : ");
        Click("Add Comp", 0, "Entity Name : ");
    }
    Frame();
    // The form draws the added sections in its own fixed order, not the order they were added in.
    EXPECT_EQ(sectionsAfter("Entity Name : "),
              (std::vector<std::string>{"Health", "Collider", "Physics", "Animation", "ActionList", "Sprite", "Spawner",
                                        "Attachment", "ParticleEmitter", "Time", "UI"}));
    Click("Finish Entity", 0, "Entity Name : ");

    const Entity* every = Entities().back();
    // Eleven kinds plus the transform a new entity gets: twelve components.
    EXPECT_EQ(components->GetComponents(every->GetId()).size(), offered.size() + 1) << "each kind and a transform";
    Pick("Entities", every->GetName());
    Frame();
    const EditorWidgets::Drawn* transform = Find("Transform", 0, "Entity Name");
    // The transform is drawn as a fixed section with no cross, so it marks where the inspector's
    // closable sections begin.
    EXPECT_NE(transform, nullptr) << "the transform's fixed section";
    // The inspector's order differs from both the offer list and the form's order.
    EXPECT_EQ(sectionsAfter("Transform"),
              (std::vector<std::string>{"Health", "Physics", "Collider", "Sprite", "Animation", "Attachment", "Spawner",
                                        "ActionList", "ParticleEmitter", "Time", "UI"}));
}
