// The in-game editor overlay on Dear ImGui: the "Debug" window with the File Editor, the scene, archetype and
// entity editors. Its render step is also the frame's present: it swaps the window buffers every frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include "core/System.h"

class CreationForms;
class Entity;
class EntityContainer;
class EntityEditor;
class SceneEditor;
class UIObject;

class EditorSystem : public SingletonSystem<EditorSystem>
{
public:
    EditorSystem();
    // Destroys the ImGui context; the back ends are gone by then (see ReleaseBackends).
    ~EditorSystem() override;

    // Hides the overlay and creates the ImGui context; with a window and GL context it also starts the SDL2
    // and OpenGL 3 back ends. Always true.
    bool Initialize() override;
    void Update(float) override {}
    // The overlay frame when shown (and the back ends run), then the buffer swap, shown or not.
    void Render() override;
    // ViewDearImGui shows or hides the overlay; always false.
    bool HandleMessage(Message* message) override;

    // One ImGui frame of the overlay drawn through the back ends into the current frame; nothing without them.
    void DrawOverlay();
    // The "Debug" window and everything ticked inside it, for a frame someone else has started.
    void ShowDebugWindow();
    void ShowFileEditor(int flags);
    void ShowSceneEditor(int flags);
    void ShowArchetypeEditor(int flags);
    void ShowCreateScene();
    void ShowBuildScene();
    // The entity list of a scene, or of a scene built from a file that waits off the stack; nothing for null.
    void ShowEntityEditor(EntityContainer* container);
    // Every component of the entity, edited in place; nothing for null.
    void ShowEntityInspector(Entity* entity);
    // One node of a UI tree and, recursively, its children.
    void ShowUIObjectInspector(UIObject*& node);
    void ShowAddComponent(Entity* entity);
    void ShowCreateEntity(EntityContainer* container);
    void ShowBuildEntity(EntityContainer* container);
    // Saves the entity as ent_<base name>.json in ./Data/.
    void SaveEntity(Entity& entity);

    // The height each ticked panel of "Debug" gets: with one panel ticked it fills the window (0), with more
    // they share it, so that a panel drawn first cannot squeeze the others out of sight.
    float PanelHeight() const { return panelHeight; }

    bool IsVisible() const { return visible; }
    // Whether the shown overlay takes the mouse (the pointer over one of its windows, or a drag begun in one) or
    // the keyboard (a text field being edited): the game must then not see that input.
    static bool WantsMouse();
    static bool WantsKeyboard();
    // Whether the shown overlay uses Escape now: to close an open list or menu, or to leave the item being edited.
    static bool WantsEscape();
    void SetVisible(bool shown) { visible = shown; }
    bool HasBackends() const { return backendsRunning; }
    // Whether the mouse was over one of the overlay's windows, or over an ImGui item in its last frame or the
    // one before, when the overlay last drew; false while it is hidden and before its first frame.
    bool IsOverlayHovered() const { return overlayHovered; }

    // Overlay shown.
    bool visible = true;

private:
    // Shuts the OpenGL 3 and SDL2 back ends down while the context and SDL still exist; the platform calls it
    // first thing when it closes.
    static void ReleaseBackends();
    static void ForwardEvent(const SDL_Event& event);
    void SaveActiveScene();
    // The selected file of the selected folder, or null when that folder lists nothing.
    const std::string* SelectedPath() const;
    void OpenSelectedFile();
    void ForgetFileText();
    // Between the back end's frame and ImGui's: a press that comes in the frame the pointer moved reaches ImGui a
    // frame later, at the same place.
    void HoldPressesThatMoved();
    // After the frame: the key releases held back in ForwardEvent reach ImGui, and the next poll starts afresh.
    void GiveHeldKeyReleases();

    SDL_Window* window = nullptr;
    std::string lineBuffer;
    std::string fileText;
    int windowFlags = 0;
    int textFlags = 0;
    int fileLoaded = 0;

    bool showFileEditor = false;
    bool showSceneEditor = true;
    bool showArchetypeEditor = false;
    int selectedFolder = 0;
    int selectedDataFile = 0;
    int selectedScriptFile = 0;
    float panelHeight = 0.0f;

    std::unique_ptr<SceneEditor> sceneEditor;
    std::unique_ptr<EntityEditor> entityEditor;
    std::unique_ptr<CreationForms> creationForms;

    bool ownsContext = false;
    bool backendsRunning = false;
    bool overlayHovered = false;
    // The pointer and buttons ImGui was given last frame, and the presses held back from it.
    float pointerGivenX = 0.0f;
    float pointerGivenY = 0.0f;
    bool buttonsGiven[3] = {};
    bool pressesHeld[3] = {};
    // Keys pressed in the poll being read, and releases of those keys held back until a frame has seen them down.
    std::vector<int> keysPressedThisPoll;
    std::vector<SDL_Event> keyReleasesHeld;
};
