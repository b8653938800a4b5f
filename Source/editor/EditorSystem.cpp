#include "editor/EditorSystem.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/FileDirectory.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "editor/CreationForms.h"
#include "editor/EditorFiles.h"
#include "editor/EditorWidgets.h"
#include "editor/EntityEditor.h"
#include "editor/SceneEditor.h"
#include "editor/UIObjectInspector.h"
#include "platform/PlatformSystem.h"

EditorSystem::EditorSystem()
    : sceneEditor(std::make_unique<SceneEditor>(*this)), entityEditor(std::make_unique<EntityEditor>(*this)),
      creationForms(std::make_unique<CreationForms>(*this))
{
    name = "EditorSystem";
}

EditorSystem::~EditorSystem()
{
    creationForms.reset();
    sceneEditor.reset();
    ReleaseBackends();
    PlatformSystem::SetEventHook(nullptr);
    PlatformSystem::SetCloseHook(nullptr);
    if (ownsContext && ImGui::GetCurrentContext())
        ImGui::DestroyContext();
}

bool EditorSystem::Initialize()
{
    visible = false;
    if (!ImGui::GetCurrentContext())
    {
        ImGui::CreateContext();
        ownsContext = true;
    }
    ImGuiIO& io = ImGui::GetIO();
    // This ImGui has no docking, so only the two navigation switches are set.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    ImGui::StyleColorsDark();
    // The layout file is read here, as every game file is (a regular file of bounded size), rather than by ImGui
    // at its first frame; marked as loaded even when there is none to read, so ImGui does not read it again. One
    // that was refused is not written either: writing into a pipe would block the game's exit.
    if (io.IniFilename && !ImGui::GetCurrentContext()->SettingsLoaded)
    {
        std::string layout;
        if (FileDirectory::ReadWholeFile(io.IniFilename, layout) == FileDirectory::ReadResult::Refused)
            io.IniFilename = nullptr;
        ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
    }

    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    if (platform && platform->GetWindow() && platform->GetGLContext())
    {
        window = platform->GetWindow();
        backendsRunning = ImGui_ImplSDL2_InitForOpenGL(window, platform->GetGLContext());
        if (backendsRunning && !ImGui_ImplOpenGL3_Init(nullptr))
        {
            ImGui_ImplSDL2_Shutdown();
            backendsRunning = false;
        }
        PlatformSystem::SetEventHook(&EditorSystem::ForwardEvent);
        PlatformSystem::SetCloseHook(&EditorSystem::ReleaseBackends);
    }
    return true;
}

void EditorSystem::ReleaseBackends()
{
    EditorSystem* editor = InstanceIfCreated();
    if (!editor || !editor->backendsRunning)
        return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    editor->backendsRunning = false;
    editor->window = nullptr;
}

void EditorSystem::ForwardEvent(const SDL_Event& event)
{
    EditorSystem* editor = InstanceIfCreated();
    if (!editor || !editor->backendsRunning)
        return;
    // ImGui looks at a key once a frame: a quick tap on a slow frame, pressed and let go in one poll, would never
    // be seen down. Its release waits for the end of the frame.
    std::vector<int>& pressed = editor->keysPressedThisPoll;
    if (event.type == SDL_KEYDOWN)
        pressed.push_back(event.key.keysym.scancode);
    else if (event.type == SDL_KEYUP &&
             std::find(pressed.begin(), pressed.end(), event.key.keysym.scancode) != pressed.end())
    {
        editor->keyReleasesHeld.push_back(event);
        return;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void EditorSystem::GiveHeldKeyReleases()
{
    keysPressedThisPoll.clear();
    std::vector<SDL_Event> held;
    held.swap(keyReleasesHeld);
    if (!backendsRunning)
        return;
    for (SDL_Event& event : held)
        ImGui_ImplSDL2_ProcessEvent(&event);
}

bool EditorSystem::HandleMessage(Message* message)
{
    if (message && message->Is(MessageType::ViewDearImGui))
        visible = !visible;
    return false;
}

void EditorSystem::DrawOverlay()
{
    if (!backendsRunning)
        return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    HoldPressesThatMoved();
    ImGui::NewFrame();
    // Without a saved layout the window would fit only its first lines and squeeze the panels out of sight.
    ImGui::SetNextWindowSize(ImVec2(560.0f, 480.0f), ImGuiCond_FirstUseEver);
    ShowDebugWindow();
    overlayHovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || ImGui::IsAnyItemHovered();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void EditorSystem::HoldPressesThatMoved()
{
    // A header with a close button takes a press only over a frame that already found the pointer on it, when the
    // pointer was on another item before. A move and a press (and often the release) read in one poll would give
    // that frame both, and the click would only highlight the header.
    ImGuiIO& io = ImGui::GetIO();
    const bool moved = io.MousePos.x != pointerGivenX || io.MousePos.y != pointerGivenY;
    for (int button = 0; button < 3; ++button)
    {
        bool& down = io.MouseDown[button];
        if (pressesHeld[button])
        {
            // Shown now even if the button is already up again, so that the click is not lost.
            down = true;
            pressesHeld[button] = false;
        }
        else if (down && !buttonsGiven[button] && moved)
        {
            down = false;
            pressesHeld[button] = true;
        }
        buttonsGiven[button] = down;
    }
    pointerGivenX = io.MousePos.x;
    pointerGivenY = io.MousePos.y;
}

void EditorSystem::Render()
{
    if (visible)
        DrawOverlay();
    else
        overlayHovered = false;
    GiveHeldKeyReleases();
    // Everything drawn this frame is handed on for showing here, overlay or not.
    if (PlatformSystem* platform = PlatformSystem::InstanceIfCreated())
        platform->QueuePresent();
}

void EditorSystem::ShowDebugWindow()
{
    ImGui::Begin("Debug", nullptr, windowFlags);
    const float framerate = ImGui::GetIO().Framerate;
    ImGui::Text("Application average %.3f ms/frame (%.1f FPS)", framerate > 0.0f ? 1000.0f / framerate : 0.0f,
                framerate);
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const Scene* active = scenes ? scenes->GetActiveScene() : nullptr;
    if (EditorFiles::SaveButton("Save Active Scene", 0.0f, active ? active->GetSerial() : 0))
        SaveActiveScene();
    EditorWidgets::Check("File Editor", showFileEditor);
    EditorWidgets::Check("Scene Editor", showSceneEditor);
    EditorWidgets::Check("Archetype Editor", showArchetypeEditor);
    const int ticked = int(showFileEditor) + int(showSceneEditor) + int(showArchetypeEditor);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    panelHeight = ticked > 1 ? (ImGui::GetContentRegionAvail().y - spacing * float(ticked - 1)) / float(ticked) : 0.0f;
    if (showFileEditor)
        ShowFileEditor(windowFlags);
    if (showSceneEditor)
        ShowSceneEditor(windowFlags);
    if (showArchetypeEditor)
        ShowArchetypeEditor(windowFlags);
    ImGui::End();
}

void EditorSystem::ShowSceneEditor(int flags)
{
    sceneEditor->ShowSceneEditor(flags);
}

void EditorSystem::ShowArchetypeEditor(int flags)
{
    sceneEditor->ShowArchetypeEditor(flags);
}

void EditorSystem::ShowCreateScene()
{
    sceneEditor->ShowCreateScene();
}

void EditorSystem::ShowBuildScene()
{
    sceneEditor->ShowBuildScene();
}

void EditorSystem::ShowEntityEditor(EntityContainer* container)
{
    entityEditor->ShowEntityEditor(container);
}

void EditorSystem::ShowEntityInspector(Entity* entity)
{
    entityEditor->ShowEntityInspector(entity);
}

void EditorSystem::ShowUIObjectInspector(UIObject*& node)
{
    if (node)
        UIObjectInspector::Show(*node);
}

void EditorSystem::ShowAddComponent(Entity* entity)
{
    creationForms->ShowAddComponent(entity);
}

void EditorSystem::ShowCreateEntity(EntityContainer* container)
{
    creationForms->ShowCreateEntity(container);
}

void EditorSystem::ShowBuildEntity(EntityContainer* container)
{
    creationForms->ShowBuildEntity(container);
}

void EditorSystem::SaveEntity(Entity& entity)
{
    EntityEditor::SaveEntity(entity);
}

void EditorSystem::SaveActiveScene()
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    Scene* scene = scenes ? scenes->GetActiveScene() : nullptr;
    if (scene)
        SceneEditor::SaveScene(*scene);
}

const std::string* EditorSystem::SelectedPath() const
{
    const FileDirectory* files = FileDirectory::InstanceIfCreated();
    if (!files)
        return nullptr;
    const std::vector<std::string>& paths = selectedFolder == 0 ? files->dataPaths : files->scriptPaths;
    const int index = selectedFolder == 0 ? selectedDataFile : selectedScriptFile;
    if (index < 0 || index >= static_cast<int>(paths.size()))
        return nullptr;
    return &paths[index];
}

void EditorSystem::ForgetFileText()
{
    fileText.clear();
    fileLoaded = 0;
}

void EditorSystem::OpenSelectedFile()
{
    const std::string* path = SelectedPath();
    if (!path)
        return;
    // The file's text replaces whatever was typed into the empty box.
    fileText.clear();
    // A pipe or a device among the data files would block the game or never end.
    std::string text;
    if (FileDirectory::ReadWholeFile(*path, text) == FileDirectory::ReadResult::Read)
    {
        std::istringstream lines(text);
        while (std::getline(lines, lineBuffer))
            fileText += lineBuffer + "\n";
    }
    // A file that cannot be read still counts as loaded, so Clear is needed before trying again.
    ++fileLoaded;
}

void EditorSystem::ShowFileEditor(int flags)
{
    ImGui::BeginChild("File Editor", ImVec2(0.0f, panelHeight), false, flags);
    const FileDirectory* files = FileDirectory::InstanceIfCreated();
    static const std::vector<std::string> noEntries;
    const std::vector<std::string>& folders = files ? files->folders : noEntries;
    if (EditorWidgets::List("Directory Path", folders, selectedFolder))
        ForgetFileText();
    const bool dataFolder = selectedFolder == 0;
    const std::vector<std::string>& names = !files ? noEntries : dataFolder ? files->dataNames : files->scriptNames;
    if (EditorWidgets::List("Data Files", names, dataFolder ? selectedDataFile : selectedScriptFile))
        ForgetFileText();
    ImGui::SameLine();
    if (EditorWidgets::Button("Open File") && fileLoaded == 0)
        OpenSelectedFile();
    EditorWidgets::MultilineText("input text", fileText, ImVec2(700.0f, 700.0f), textFlags);
    // Saving without a loaded file would replace the file with one empty line, so it waits for "Open File".
    const std::string* path = SelectedPath();
    if (EditorFiles::SaveButton("Save Edits", 0.0f, path ? std::hash<std::string>()(*path) : 0) && fileLoaded > 0 &&
        path)
        EditorFiles::SaveText(*path, fileText.ends_with('\n') ? fileText : fileText + "\n");
    ImGui::SameLine();
    if (EditorWidgets::Button("Clear"))
        ForgetFileText();
    ImGui::EndChild();
}

bool EditorSystem::WantsMouse()
{
    const EditorSystem* editor = InstanceIfCreated();
    return editor && editor->visible && ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

bool EditorSystem::WantsKeyboard()
{
    const EditorSystem* editor = InstanceIfCreated();
    return editor && editor->visible && ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
}

bool EditorSystem::WantsEscape()
{
    const EditorSystem* editor = InstanceIfCreated();
    if (!editor || !editor->visible || !ImGui::GetCurrentContext())
        return false;
    const ImGuiContext& g = *GImGui;
    // A modal stays open on Escape; only a list, menu or other plain popup closes.
    const bool closesPopup = !g.OpenPopupStack.empty() && g.OpenPopupStack.back().Window &&
                             !(g.OpenPopupStack.back().Window->Flags & ImGuiWindowFlags_Modal);
    return closesPopup || g.ActiveId != 0 || ImGui::GetIO().WantTextInput;
}
