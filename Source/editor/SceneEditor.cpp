/*
 * Draws the scene panel and the archetype panel, plus two modal forms that add scenes.
 * ShowSceneEditor lists the SceneSystem's scenes keyed by serial, removes or saves the chosen one
 * and passes its entity container to the editor system's entity editor. The create form builds an
 * empty named scene and inserts it at a chosen scene or adds it; the build form reads a scene file
 * into sceneBeingBuilt, which this object owns and keeps off the live component list until Finish
 * hands it to the SceneSystem, while Cancel and the destructor delete it. CancelBuild also
 * restores the background that was showing before the build.
 */
#include "editor/SceneEditor.h"

#include <vector>

#include <imgui.h>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/FileDirectory.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/Trace.h"
#include "editor/EditorFiles.h"
#include "editor/EditorSystem.h"
#include "editor/EditorWidgets.h"

namespace
{
std::vector<Scene*> SceneStack()
{
    // A copy of the SceneSystem's scenes, or none while no SceneSystem exists.
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return scenes ? scenes->GetScenes() : std::vector<Scene*>();
}

std::vector<std::string> NamesOf(const std::vector<Scene*>& scenes)
{
    std::vector<std::string> names;
    for (const Scene* scene : scenes)
        names.push_back(scene->GetName());
    return names;
}

// The scenes' serials, which no later scene reuses: the keys that keep a list's choice on its scene.
std::vector<unsigned long long> SerialsOf(const std::vector<Scene*>& scenes)
{
    std::vector<unsigned long long> serials;
    for (const Scene* scene : scenes)
        serials.push_back(scene->GetSerial());
    return serials;
}

// Back to the entry before, never below the first.
void StepBack(int& index)
{
    index = index > 0 ? index - 1 : 0;
}

const std::vector<std::string>& SceneFiles()
{
    // A static empty list keeps the returned reference valid when no FileDirectory exists.
    static const std::vector<std::string> none;
    const FileDirectory* files = FileDirectory::InstanceIfCreated();
    return files ? files->sceneFiles : none;
}
} // namespace

SceneEditor::~SceneEditor()
{
    // sceneBeingBuilt is owned here until Finish hands it on; deleting null does nothing.
    delete sceneBeingBuilt;
}

void SceneEditor::SaveScene(Scene& scene)
{
    // A name AcceptName refuses stops the save before any file name is built or dialog opened.
    if (!EditorFiles::AcceptName(scene.GetName(), "Scene"))
        return;
    // A scene named "Level1" saves to "scn_Level1.json", always built from the current name.
    const std::string fileName = "scn_" + scene.GetName() + ".json";
    std::vector<std::string> warnings;
    if (std::string warning = EditorFiles::OverwriteWarning(scene, fileName); !warning.empty())
        warnings.push_back(warning);
    // The editor writes the running game as it is; a scene in play holds what the run did to it.
    if (scene.HasBeenPlayed())
        warnings.push_back(scene.GetName() + " is being played: the run's state (spawned entities, spent actions) "
                                             "will be written into its file.");
    // Both warnings, when present, go into one confirmation; nothing is written unless Confirm
    // returns true.
    if (EditorFiles::Confirm(fileName, warnings))
        EditorFiles::SaveObject(scene, fileName, scene.GetName());
}

void SceneEditor::ShowSceneEditor(int flags)
{
    ImGui::BeginChild("Scene Editor", ImVec2(0.0f, editor.PanelHeight()), false, flags);
    // A local copy, so the removal below can erase from it and move the choice within the same
    // frame.
    std::vector<Scene*> stack = SceneStack();
    const std::vector<unsigned long long> keys = SerialsOf(stack);
    // -1 when the chosen scene is gone from the stack.
    int selected = EditorWidgets::ObjectList("Scenes", NamesOf(stack), keys, chosenScene, 200.0f);
    ImGui::SameLine();
    // The engine stops once the stack is empty, so the last scene stays: removing it would lose unsaved work.
    const bool lastScene = stack.size() == 1;
    ImGui::BeginDisabled(lastScene);
    const bool remove = EditorWidgets::Button("Remove Scene", 50.0f);
    ImGui::EndDisabled();
    // The size check also leaves the copy non-empty after the erase, so stack[selected] below
    // stays valid.
    if (remove && stack.size() > 1 && selected >= 0)
    {
        // Removed by identity: scenes may share a name, and the one selected is the one that goes.
        Scene* removed = stack[selected];
        Trace::Print("Scene: %s Removed through Scene Editor", removed->GetName().c_str());
        SceneSystem::GetInstance()->RemoveScene(removed);
        stack.erase(stack.begin() + selected);
        // With scenes A, B, C, removing B chooses A; removing A chooses B, which has moved to
        // place 0.
        StepBack(selected);
        chosenScene.Choose(stack[selected]->GetSerial());
    }
    ImGui::SameLine();
    // The save button gets the chosen scene's serial, or 0 when none is chosen.
    if (EditorFiles::SaveButton("Save Current Scene", 40.0f, selected < 0 ? 0 : keys[selected]) && selected >= 0)
        SaveScene(*stack[selected]);
    if (lastScene)
        EditorWidgets::Note("The last scene cannot be removed: the game stops without a scene.",
                            ImVec4(1.0f, 0.8f, 0.4f, 1.0f));
    ImGui::Indent(10.0f);
    // No chosen scene gives a null container, for which the entity editor draws nothing.
    editor.ShowEntityEditor(selected < 0 ? nullptr : &stack[selected]->GetEntities());
    ImGui::Unindent(10.0f);
    ShowCreateScene();
    ShowBuildScene();
    ImGui::EndChild();
}

void SceneEditor::ShowArchetypeEditor(int flags)
{
    ImGui::BeginChild("Archetype Editor", ImVec2(0.0f, editor.PanelHeight()), false, flags);
    ImGui::Text("Archetype Editor");
    std::vector<Entity*> archetypes;
    // No factory yet means no archetypes; null entries in the cache are skipped.
    if (const ObjectFactory* factory = ObjectFactory::InstanceIfCreated())
    {
        for (const auto& [fileName, archetype] : factory->GetArchetypes())
            if (archetype)
                archetypes.push_back(archetype);
    }
    Entity* selected = nullptr;
    if (!archetypes.empty())
    {
        std::vector<std::string> names;
        std::vector<unsigned long long> keys;
        for (const Entity* archetype : archetypes)
        {
            names.push_back(archetype->GetName());
            keys.push_back(static_cast<unsigned long long>(archetype->GetId()));
        }
        // Archetypes cached since the last frame may have reordered the cache; the choice follows its entity.
        const int place = EditorWidgets::ObjectList("Archetypes", names, keys, chosenArchetype, 200.0f);
        selected = place < 0 ? nullptr : archetypes[place];
        ImGui::SameLine();
        // An archetype is saved as an entity through the editor system.
        if (EditorFiles::SaveButton("Save Archtype Changes", 40.0f, place < 0 ? 0 : keys[place]) && selected)
            editor.SaveEntity(*selected);
    }
    editor.ShowAddComponent(selected);
    editor.ShowEntityInspector(selected);
    ImGui::EndChild();
}

Scene* SceneEditor::NewScene() const
{
    // The caller takes the new scene, named from the form's text.
    Scene* scene = Scene::Create();
    scene->SetName(sceneNameToCreate);
    return scene;
}

void SceneEditor::ShowCreateScene()
{
    if (EditorWidgets::Button("Create New Scene"))
    {
        // Reset on opening, so the target list starts on the first scene.
        createTarget = EditorWidgets::Chosen();
        ImGui::OpenPopup("New Scene");
    }
    if (!EditorWidgets::BeginModal("New Scene", ImGuiWindowFlags_AlwaysAutoResize))
        return;
    EditorWidgets::Text("Scene Name", sceneNameToCreate);
    const std::vector<Scene*> stack = SceneStack();
    const int target = EditorWidgets::ObjectList("Scenes", NamesOf(stack), SerialsOf(stack), createTarget, 200.0f);
    // Insert needs a scene to insert at; with none chosen the click does nothing and the dialog
    // stays open.
    if (EditorWidgets::Button("Insert Scene") && target >= 0)
    {
        Scene* scene = NewScene();
        // The stack refuses a target it no longer holds; the scene is then nobody's.
        if (!SceneSystem::GetInstance()->InsertScene(scene, stack[target]->GetName()))
            delete scene;
        ImGui::CloseCurrentPopup();
    }
    if (EditorWidgets::Button("Add Scene Front"))
    {
        // AddScene takes the new scene; the dialog closes after either path.
        SceneSystem::GetInstance()->AddScene(NewScene());
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (EditorWidgets::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void SceneEditor::CancelBuild()
{
    // The background is restored only while a build is pending, the only time
    // backgroundBeforeBuild was taken for it.
    if (sceneBeingBuilt)
        Scene::RestoreBackground(backgroundBeforeBuild);
    delete sceneBeingBuilt;
    sceneBeingBuilt = nullptr;
}

void SceneEditor::ShowBuildScene()
{
    const std::vector<std::string>& files = SceneFiles();
    EditorWidgets::List("Scene Files", files, selectedSceneFile, 200.0f);
    ImGui::SameLine();
    if (EditorWidgets::Button("Build Scene") && !files.empty())
    {
        // A build still pending from an earlier click is discarded first.
        CancelBuild();
        buildTarget = EditorWidgets::Chosen();
        // Recorded before building, so Cancel can put back the background that was showing.
        backgroundBeforeBuild = Scene::ShowingBackground();
        Object* built = ObjectFactory::GetInstance()->BuildFromFile("scene", files[selectedSceneFile]);
        sceneBeingBuilt = dynamic_cast<Scene*>(built);
        // A file that builds some other kind of object is deleted, leaving no build pending; the
        // modal then shows only Cancel.
        if (built && !sceneBeingBuilt)
            delete built;
        if (sceneBeingBuilt)
        {
            // Off the live list, so that nothing updates or draws the scene while it waits.
            for (const Entity* entity : sceneBeingBuilt->GetEntities().entities)
                ComponentManager::GetInstance()->RemoveEntityId(entity->GetId());
            // The name field edits this copy, written to the scene only when Text reports an edit.
            builtSceneName = sceneBeingBuilt->GetName();
        }
        ImGui::OpenPopup("SceneFileBuild");
    }
    if (!EditorWidgets::BeginModal("SceneFileBuild", 0))
        return;
    if (sceneBeingBuilt)
    {
        if (EditorWidgets::Text("Scene Name", builtSceneName))
            sceneBeingBuilt->SetName(builtSceneName);
        editor.ShowEntityEditor(&sceneBeingBuilt->GetEntities());
        const std::vector<Scene*> stack = SceneStack();
        const int target =
            EditorWidgets::ObjectList("Current Scenes", NamesOf(stack), SerialsOf(stack), buildTarget, 200.0f);
        // Insert needs a chosen target; Add needs none.
        const bool insert = EditorWidgets::Button("Finish And Insert") && target >= 0;
        const bool add = EditorWidgets::Button("Finish And Add");
        // Saved as it waits, as read and edited: once live, its own scripts start changing it.
        if (EditorFiles::SaveButton("Save Scene", 0.0f, sceneBeingBuilt->GetSerial()))
            SaveScene(*sceneBeingBuilt);
        if (insert || add)
        {
            // The entities go back on the live list before the scene is handed over.
            sceneBeingBuilt->RegisterEntities();
            SceneSystem* scenes = SceneSystem::GetInstance();
            // If the stack refuses the target, the scene is deleted; either way the pointer is
            // cleared, so CancelBuild and the destructor never delete a scene the SceneSystem
            // holds.
            if (insert && !scenes->InsertScene(sceneBeingBuilt, stack[target]->GetName()))
                delete sceneBeingBuilt;
            else if (add)
                scenes->AddScene(sceneBeingBuilt);
            sceneBeingBuilt = nullptr;
            ImGui::CloseCurrentPopup();
        }
    }
    // Cancel also closes the dialog when the build failed and no scene is pending.
    if (EditorWidgets::Button("Cancel"))
    {
        CancelBuild();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
