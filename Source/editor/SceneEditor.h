// The editor's Scene Editor and Archetype Editor: the stack of active scenes (remove, save, new, build from a
// file and insert) and the cached archetypes (save), with the entity editor of the chosen scene or archetype.
#pragma once

#include <string>

#include "editor/EditorWidgets.h"
#include "core/Scene.h"

class EditorSystem;
class Entity;

class SceneEditor
{
public:
    explicit SceneEditor(EditorSystem& editor) : editor(editor) {}
    // Deletes a scene built from a file and never finished.
    ~SceneEditor();
    SceneEditor(const SceneEditor&) = delete;
    SceneEditor& operator=(const SceneEditor&) = delete;

    void ShowSceneEditor(int flags);
    void ShowArchetypeEditor(int flags);
    void ShowCreateScene();
    void ShowBuildScene();

    // The scene built from a file that waits off the stack, or null.
    const Scene* BuiltScene() const { return sceneBeingBuilt; }

    // Saves the scene as scn_<name>.json; a name that could leave ./Data/ is refused.
    static void SaveScene(Scene& scene);

private:
    // A new empty scene of the typed name, which may be empty: nothing is written until it is saved.
    Scene* NewScene() const;
    void CancelBuild();

    EditorSystem& editor;
    EditorWidgets::Chosen chosenScene;
    // Its place in the cache's order may change when others are cached.
    EditorWidgets::Chosen chosenArchetype;
    std::string sceneNameToCreate;
    // The scene a new one goes in front of: it stays chosen while scenes above it come and go.
    EditorWidgets::Chosen createTarget;
    int selectedSceneFile = 0;
    Scene* sceneBeingBuilt = nullptr;
    // What showed before the waiting scene read its background into the game; put back when it is dropped.
    Scene::Background backgroundBeforeBuild;
    std::string builtSceneName;
    EditorWidgets::Chosen buildTarget;
};
