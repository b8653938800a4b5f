/*
 * These tests drive the editor through EditorHarness frames, clicking, picking and typing into
 * widgets found by label. They check results in three ways: the workspace files read back from
 * disk, EditorFiles::LastResult and LastSucceeded, and trace lines. The File Editor tests start
 * with the box ticked and Data/notes.txt chosen but not loaded, so each save depends on an earlier
 * "Open File". Failed writes are forced by making Data unwritable around a single click. The Debug
 * window tests draw only that window in frames of their own and move the mouse through ImGui's IO
 * directly.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/FileDirectory.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "editor/EditorFiles.h"
#include "editor/EditorHarness.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "support/UnwritableFolder.h"

namespace fs = std::filesystem;

using EditorFrameEngineTest = EditorHarness;

TEST_F(EditorFrameEngineTest, HiddenAtStartAndToggledByViewDearImGuiOnly)
{
    EXPECT_FALSE(editor->IsVisible());
    MessageSystem::PostMessage(new ViewDearImGui());
    EXPECT_TRUE(editor->IsVisible());
    ViewDearImGui again;
    // HandleMessage returns false even for the message it acts on, yet the second ViewDearImGui
    // still hides the editor.
    EXPECT_FALSE(editor->HandleMessage(&again));
    EXPECT_FALSE(editor->IsVisible());
    DebugDraw other;
    // Any message other than ViewDearImGui leaves visibility alone, here shown with a DebugDraw.
    editor->HandleMessage(&other);
    EXPECT_FALSE(editor->IsVisible());
}

TEST_F(EditorFrameEngineTest, ConfiguresKeyboardAndGamepadNavigation)
{
    const ImGuiConfigFlags flags = ImGui::GetIO().ConfigFlags;
    EXPECT_TRUE(flags & ImGuiConfigFlags_NavEnableKeyboard);
    EXPECT_TRUE(flags & ImGuiConfigFlags_NavEnableGamepad);
    // The harness has no window, so the editor never sets up its back ends.
    EXPECT_FALSE(editor->HasBackends()) << "without a window there is nothing to draw the overlay with";
}

TEST_F(EditorFrameEngineTest, FirstShowHasOnlyTheSceneEditorTickedAndTheFileEditorOpensOnItsBox)
{
    Frame();
    ASSERT_TRUE(Shown("Save Active Scene"));
    EXPECT_TRUE(Shown("Scene Editor"));
    EXPECT_FALSE(Shown("Directory Path"));
    // "File Editor" is a toggle: the first click shows the path box and the Open File button, and
    // the second click hides them again.
    Click("File Editor");
    EXPECT_TRUE(Shown("Directory Path"));
    EXPECT_TRUE(Shown("Open File"));
    Click("File Editor");
    EXPECT_FALSE(Shown("Directory Path"));
}

// Frames of the test's own that leave the "Debug" window where the developer puts it.
class DebugWindowDragEngineTest : public EditorHarness
{
protected:
    // Only the Debug window is drawn in these frames, so nothing else covers it or is hovered in
    // its place.
    void FreeFrame()
    {
        ImGui::NewFrame();
        editor->ShowDebugWindow();
        ImGui::Render();
    }

    // Presses the left button at from, moves to to in steps, releases: a frame for each.
    void Drag(ImVec2 from, ImVec2 to)
    {
        ImGuiIO& io = ImGui::GetIO();
        // The pointer gets a frame of its own before the button goes down, so ImGui already sees
        // it over the window when the press arrives.
        io.MousePos = from;
        FreeFrame();
        io.MouseDown[0] = true;
        FreeFrame();
        for (int step = 1; step <= 8; ++step)
        {
            // t runs from 1/8 to 1, so the last step lands exactly on to; a 100 px drag moves in
            // 12.5 px steps.
            const float t = static_cast<float>(step) / 8.0f;
            io.MousePos = ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            FreeFrame();
        }
        io.MouseDown[0] = false;
        FreeFrame();
    }
};

TEST_F(DebugWindowDragEngineTest, TheDebugWindowMovesByItsTitleBarOrBodyAndResizesByItsCorner)
{
    ImGui::SetNextWindowSize(ImVec2(560.0f, 480.0f), ImGuiCond_FirstUseEver);
    // Two frames create the window and settle its position and size before they are read.
    FreeFrame();
    FreeFrame();
    const ImGuiWindow* debug = ImGui::FindWindowByName("Debug");
    ASSERT_NE(debug, nullptr);
    const ImVec2 start = debug->Pos;
    const ImVec2 size = debug->Size;

    // The grab point is halfway down the title bar, 200 px in from the left, and a drag of (100,
    // 50) must move the window by exactly that.
    Drag(ImVec2(start.x + 200.0f, start.y + debug->TitleBarHeight() * 0.5f),
         ImVec2(start.x + 300.0f, start.y + 50.0f + debug->TitleBarHeight() * 0.5f));
    EXPECT_FLOAT_EQ(debug->Pos.x, start.x + 100.0f);
    EXPECT_FLOAT_EQ(debug->Pos.y, start.y + 50.0f);

    // An empty part of the body, right of the panel's widgets.
    const ImVec2 moved = debug->Pos;
    // The grab point is 40 px in from the right edge at half height, an empty part of the body;
    // the drag of (30, 20) moves the window by the same amount.
    Drag(ImVec2(moved.x + size.x - 40.0f, moved.y + size.y * 0.5f),
         ImVec2(moved.x + size.x - 10.0f, moved.y + size.y * 0.5f + 20.0f));
    EXPECT_FLOAT_EQ(debug->Pos.x, moved.x + 30.0f);
    EXPECT_FLOAT_EQ(debug->Pos.y, moved.y + 20.0f);

    // The grab point is 3 px inside the bottom-right corner, on the resize grip, so a drag of (80,
    // 60) grows the window rather than moving it.
    const ImVec2 corner(debug->Pos.x + size.x - 3.0f, debug->Pos.y + size.y - 3.0f);
    Drag(corner, ImVec2(corner.x + 80.0f, corner.y + 60.0f));
    EXPECT_FLOAT_EQ(debug->Size.x, size.x + 80.0f);
    EXPECT_FLOAT_EQ(debug->Size.y, size.y + 60.0f);
}

class FileEditorEngineTest : public EditorHarness
{
protected:
    void SetUp() override
    {
        EditorHarness::SetUp();
        Frame();
        Click("File Editor");
        Pick("Data Files", "/notes.txt");
    }
    // This reads back what is on disk; the fixture's notes.txt is "first line\nsecond line" with
    // no final line end.
    std::string Notes() const { return workspace->ReadText("Data/notes.txt"); }
};

TEST_F(FileEditorEngineTest, OpenTwiceLoadsOnceAndATextEndingInALineEndGetsNoSecondOne)
{
    Click("Open File");
    // A second Open does not append the file again, and the save adds one "\n" to a text that
    // lacked it.
    Click("Open File");
    Click("Save Edits");
    EXPECT_EQ(Notes(), "first line\nsecond line\n");
    EXPECT_EQ(EditorFiles::LastResult(), "Saved " + (workspace->Root() / "Data/notes.txt").string());
    // After Clear, the reopened text already ends in "\n", and saving must not add another.
    Click("Clear");
    Click("Open File");
    Click("Save Edits");
    EXPECT_EQ(Notes(), "first line\nsecond line\n");
}

TEST_F(FileEditorEngineTest, OpenFileReplacesTextTypedBeforeIt)
{
    Type("input text", "typed first", false);
    // Open replaces the buffer, so the text typed before it is lost.
    Click("Open File");
    Click("Save Edits");
    EXPECT_EQ(Notes(), "first line\nsecond line\n");
}

TEST_F(FileEditorEngineTest, AJsonTextThatDoesNotParseIsRefusedWithTheParsersMessage)
{
    struct Case
    {
        std::string typed;
        std::string problem; // empty: the text parses and is saved
    };
    const Case cases[] = {
        {"{\"scene\": {\"name\": \"Lesson\"}}", ""},
        {"oops {\"scene\": {}}", "Invalid value. (line 1, column 1)"},
        {"{\n    \"scene\": {\n        \"name\" \"Lesson\"\n    }\n}",
         "Missing a colon after a name of object member. (line 3, column 16)"},
        {"{\"scene\": {}}\n{}", "The document root must not be followed by other values. (line 2, column 1)"},
    };
    const std::string path = (workspace->Root() / "Data/scn_Tutorial.json").string();
    Pick("Data Files", "/scn_Tutorial.json");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const std::string before = workspace->ReadText("Data/scn_Tutorial.json");
        // Each round reopens the file. The expected saved text equals exactly the typed text plus
        // "\n", which shows that Type replaces the buffer.
        Click("Open File");
        Type("input text", c.typed, false);
        Click("Save Edits");
        if (c.problem.empty())
        {
            EXPECT_EQ(workspace->ReadText("Data/scn_Tutorial.json"), c.typed + "\n");
            EXPECT_TRUE(EditorFiles::LastSucceeded());
        }
        else
        {
            // A refused save leaves the file exactly as it was read at the start of the round.
            EXPECT_EQ(workspace->ReadText("Data/scn_Tutorial.json"), before);
            EXPECT_FALSE(EditorFiles::LastSucceeded());
            const std::string shown = "Save refused, the file is kept: " + path + " would not parse: " + c.problem;
            EXPECT_EQ(EditorFiles::LastResult(), shown);
            EXPECT_TRUE(TraceHas("Editor Refused Unreadable JSON: " + path + ": " + c.problem));
        }
        // Clear empties the buffer so the next round starts from the file alone.
        Click("Clear");
    }
}

TEST_F(FileEditorEngineTest, TypedTextIsSaved)
{
    Click("Open File");
    Type("input text", "replaced", false);
    Click("Save Edits");
    EXPECT_EQ(Notes(), "replaced\n");
}

TEST_F(FileEditorEngineTest, SaveEditsWithNothingLoadedLeavesTheFileAlone)
{
    // With nothing loaded, the save writes nothing, and the file still lacks its final line end.
    Click("Save Edits");
    EXPECT_EQ(Notes(), "first line\nsecond line");
    // Choosing another file throws the loaded text away, so saving needs a new "Open File".
    Click("Open File");
    // Picking another file and then coming back discards the text that Open loaded.
    Pick("Data Files", "/scn_Tutorial.json");
    Pick("Data Files", "/notes.txt");
    Click("Save Edits");
    EXPECT_EQ(Notes(), "first line\nsecond line");
}

TEST_F(FileEditorEngineTest, AnEmptyFolderHasNothingToOpenOrSave)
{
    // As if ./Data/script had held no file at start-up.
    FileDirectory* files = FileDirectory::GetInstance();
    // Both lists are cleared together. With no file in the folder, Open loads nothing, the save
    // has no target, LastResult stays empty and no file named after the typed text appears.
    files->scriptNames.clear();
    files->scriptPaths.clear();
    Pick("Directory Path", "script");
    Click("Open File");
    Type("input text", "orphan", false);
    Click("Save Edits");
    EXPECT_TRUE(EditorFiles::LastResult().empty()) << "nothing was saved anywhere";
    EXPECT_EQ(Notes(), "first line\nsecond line");
    EXPECT_FALSE(fs::exists(workspace->Root() / "Data/script/orphan"));
}

TEST_F(FileEditorEngineTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    Click("Open File");
    Type("input text", "lost", false);
    {
        // No temporary file can be made beside it.
        const UnwritableFolder data(workspace->Root() / "Data");
        // The folder is unwritable only inside this block, so the file can be read afterwards.
        Click("Save Edits");
    }
    EXPECT_EQ(Notes(), "first line\nsecond line");
    EXPECT_FALSE(EditorFiles::LastSucceeded());
    EXPECT_NE(EditorFiles::LastResult().find("Save failed"), std::string::npos);
    EXPECT_TRUE(TraceHas("Editor Could Not Save: " + (workspace->Root() / "Data/notes.txt").string()));
}

TEST_F(EditorFrameEngineTest, SaveActiveSceneWritesTheBaseSceneFile)
{
    Frame();
    workspace->WriteText("Data/scn_SplashScreen.json.bak", workspace->ReadText("Data/scn_SplashScreen.json"));
    // The file is overwritten with "{}", so the scene name and "Crate" found afterwards can only
    // come from the save.
    workspace->WriteText("Data/scn_SplashScreen.json", "{}");
    Click("Save Active Scene");
    EXPECT_TRUE(TraceHas("Serilzation of File: SplashScreen.json"));
    const std::string saved = workspace->ReadText("Data/scn_SplashScreen.json");
    EXPECT_NE(saved.find("\"name\": \"SplashScreen\""), std::string::npos);
    EXPECT_NE(saved.find("Crate"), std::string::npos);
}

TEST_F(EditorFrameEngineTest, AFailedSceneSaveKeepsTheOldFile)
{
    Frame();
    const std::string before = workspace->ReadText("Data/scn_SplashScreen.json");
    {
        const UnwritableFolder data(workspace->Root() / "Data");
        Click("Save Active Scene");
    }
    EXPECT_EQ(workspace->ReadText("Data/scn_SplashScreen.json"), before);
    EXPECT_FALSE(EditorFiles::LastSucceeded());
    // A failed scene save names the file and says the old one is kept, and the file's contents are
    // unchanged.
    EXPECT_EQ(EditorFiles::LastResult(), "Save failed, the old file is kept: scn_SplashScreen.json");
}

TEST_F(EditorFrameEngineTest, EscapeThatClosesAnOpenListIsNotTakenByTheGame)
{
    editor->SetVisible(true);
    InputSystem* input = InputSystem::GetInstance();
    ASSERT_NE(input, nullptr);
    auto escape = [input](bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        event.key.keysym.sym = SDLK_ESCAPE;
        input->BeginEvents();
        input->HandleEvent(event);
    };
    Click("Scenes");
    // The popup of the "Scenes" list must be open for the first Escape to be held back from the
    // game.
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the list is open";
    escape(true);
    // While the list is open, the key-down goes to the editor and the game does not see Escape as
    // pressed.
    EXPECT_FALSE(input->IsPressed(Scancode::Escape)) << "the Escape that closes the list does not pause the game";
    // ImGui gets its own Escape, which closes the list once the following frame runs.
    PressKey(ImGuiKey_Escape);
    escape(false);
    Frame();
    ASSERT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "Escape closed the list";
    escape(true);
    // Once no popup is open, the same key-down reaches the game.
    EXPECT_TRUE(input->IsPressed(Scancode::Escape)) << "with nothing open, Escape is the game's";
    escape(false);
}

TEST_F(EditorFrameEngineTest, ASaveNoteStandsBesideTheObjectSavedAndLongNotesWrap)
{
    Click("Create New Scene");
    Type("Scene Name", "Other", false);
    // "Other" is added at the front, and the base scene stays last, as GetScenes().back().
    Click("Add Scene Front");
    Click("Save Current Scene");
    const std::string saved = "Saved scn_" + scenes->GetScenes().back()->GetName() + ".json";
    EXPECT_TRUE(Shown(saved)) << "the base scene stays chosen and was saved";
    Pick("Scenes", "Other");
    // The note shows only beside the scene it was saved for, and it comes back when that scene is
    // picked again.
    EXPECT_FALSE(Shown(saved)) << "another scene in the list is not the one saved";
    Pick("Scenes", scenes->GetScenes().back()->GetName());
    EXPECT_TRUE(Shown(saved));

    // A refusal that names a long name is read whole, within the window.
    const std::string longName(400, 'n');
    Pick("Scenes", "Other");
    // The name gets 400 characters plus a trailing "/". The "/" gets the save refused, and the
    // length forces the note to wrap.
    scenes->GetScenes().front()->SetName(longName + "/");
    Frame();
    Click("Save Current Scene");
    const std::string refused = "Save failed, the name could lead outside ./Data/: \"" + longName + "/\"";
    const EditorWidgets::Drawn* note = Find(refused);
    ASSERT_NE(note, nullptr);
    // The note must end within the display width and be taller than one and a half lines, which
    // proves it wrapped instead of running off the window.
    EXPECT_LE(note->max.x, ImGui::GetIO().DisplaySize.x);
    EXPECT_GT(note->max.y - note->min.y, ImGui::GetTextLineHeight() * 1.5f) << "the note takes more than one line";
}
