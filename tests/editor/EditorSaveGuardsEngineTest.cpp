/*
 * Checks three guards on the editor's saves. A file whose mode forbids writing is refused and left
 * as it was. A save over an existing file the editor did not read from asks first. A save back to
 * the file a scene was read from asks nothing. Each test drives the editor through the harness's
 * Click, Pick and Type calls, then compares file text, permission bits, leftover temporary files
 * and the message EditorFiles reports. The table-driven cases run in order on one fixture, and the
 * first test gives each file its write bit back after its case.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Scene.h"
#include "editor/EditorFiles.h"
#include "editor/EditorHarness.h"

namespace fs = std::filesystem;

class EditorSaveGuardsEngineTest : public EditorHarness
{
protected:
    void SetUp() override
    {
        EditorHarness::SetUp();
        // Draws one frame after the harness is set up, so every test starts from an editor that
        // has been drawn once.
        Frame();
    }

    std::string Read(const std::string& relative) const { return workspace->ReadText(relative); }
    // Permission bits of the file under the workspace root; fs::status follows a symbolic link to
    // its target.
    fs::perms Mode(const std::string& relative) const { return fs::status(workspace->Root() / relative).permissions(); }
};

TEST_F(EditorSaveGuardsEngineTest, AFileWhoseModeForbidsWritingIsRefusedAndLeftAsItWas)
{
    struct Case
    {
        std::string file;
        std::function<void()> save;
        std::string shown;
    };
    // The File Editor's message names the file by this absolute path, while the scene cases name
    // the file alone, as their expected texts show.
    const std::string notes = (workspace->Root() / "Data/notes.txt").string();
    const Case cases[] = {
        {"Data/scn_SplashScreen.json", [this] { Click("Save Active Scene"); },
         "Save failed, the file is read-only: scn_SplashScreen.json"},
        {"Data/scn_SplashScreen.json", [this] { Click("Save Current Scene"); },
         "Save failed, the file is read-only: scn_SplashScreen.json"},
        {"Data/notes.txt",
         [this]
         {
             Click("File Editor");
             Pick("Data Files", "/notes.txt");
             Click("Open File");
             Type("input text", "changed", false);
             Click("Save Edits");
             Click("File Editor");
         },
         "Save failed, the file is read-only: " + notes},
        // A scene built from its file and saved while it waits.
        {"Data/scn_Tutorial.json",
         [this]
         {
             Pick("Scene Files", "scn_Tutorial.json");
             Click("Build Scene");
             Click("Save Scene");
             // The refusal is checked only after Cancel in the Save Scene dialog, so the read-only
             // message must still stand after the cancel.
             Click("Cancel", 0, "Save Scene");
         },
         "Save failed, the file is read-only: scn_Tutorial.json"},
    };
    // 0444: read for owner, group and others with every write bit cleared, so the save cannot open
    // the file for writing.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // Taken before the mode changes, so the comparison after the save is against the untouched
        // text.
        const std::string before = Read(c.file);
        fs::permissions(workspace->Root() / c.file, readOnly);
        c.save();
        EXPECT_EQ(Read(c.file), before);
        // The save must not change the mode, for example by setting the write bit back.
        EXPECT_EQ(Mode(c.file), readOnly);
        // No leftover temporary file: rfind(prefix, 0) returns 0 only when the name starts with
        // prefix, so for scn_SplashScreen.json any entry named scn_SplashScreen.json.tmp or longer
        // fails the check.
        for (const fs::directory_entry& file : fs::directory_iterator(workspace->Root() / "Data"))
            EXPECT_NE(file.path().filename().string().rfind(fs::path(c.file).filename().string() + ".tmp", 0), 0u)
                << file.path();
        EXPECT_FALSE(EditorFiles::LastSucceeded());
        EXPECT_EQ(EditorFiles::LastResult(), c.shown);
        // Gives the owner its write bit back (0644), so the second scn_SplashScreen.json case and
        // anything after the loop can change the file.
        fs::permissions(workspace->Root() / c.file, readOnly | fs::perms::owner_write);
    }
}

TEST_F(EditorSaveGuardsEngineTest, ASaveOverAnotherExistingFileAsksFirstAndCancelLeavesItAsItWas)
{
    struct Case
    {
        std::string file;
        std::function<void()> prepare;
        std::string saveButton;
    };
    const Case cases[] = {
        // A new scene given the name of an existing one.
        {"Data/scn_Tutorial.json",
         [this]
         {
             Click("Create New Scene");
             Type("Scene Name", "Tutorial", false);
             Click("Add Scene Front");
             Pick("Scenes", "Tutorial");
         },
         "Save Current Scene"},
        // An entity of a scene renamed after an archetype it was not read from.
        {"Data/ent_Bomber.json",
         [this]
         {
             Pick("Scenes", "SplashScreen");
             Type("Entity Name", "Bomber");
         },
         "Save Entity"},
        // A scene built from a file and given the name of another before it is saved; the modal stays open.
        {"Data/scn_Workshop.json",
         [this]
         {
             Pick("Scene Files", "scn_Tutorial.json");
             Click("Build Scene");
             Type("Scene Name", "Workshop", false);
         },
         "Save Scene"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string fileName = fs::path(c.file).filename().string();
        const std::string question = fileName + " already exists and was not read into this: saving replaces it.";
        // Read before prepare, so the file is compared with what it held before the editor touched
        // anything.
        const std::string before = Read(c.file);
        c.prepare();
        Click(c.saveButton);
        // The first save only asks; the file stays as it was while the question shows.
        EXPECT_TRUE(Shown(question));
        EXPECT_EQ(Read(c.file), before);
        // Cancel is looked up in the scope of the question, so it is that dialog's button that is
        // pressed.
        Click("Cancel", 0, question);
        EXPECT_FALSE(Shown(question));
        EXPECT_EQ(Read(c.file), before) << "byte for byte";
        // Cancelling leaves a message that names the kept file.
        EXPECT_EQ(EditorFiles::LastResult(), "Not saved, the file is kept: " + fileName);

        // Asked again and answered with Save Anyway, the save goes through and the file's text
        // changes.
        Click(c.saveButton);
        Click("Save Anyway");
        EXPECT_FALSE(Shown(question));
        EXPECT_EQ(EditorFiles::LastResult(), "Saved " + fileName);
        EXPECT_NE(Read(c.file), before);
        // The file now holds what was saved, so saving there again asks nothing.
        Click(c.saveButton);
        EXPECT_FALSE(Shown(question));
        EXPECT_EQ(EditorFiles::LastResult(), "Saved " + fileName);
    }
}

TEST_F(EditorSaveGuardsEngineTest, ASceneOrArchetypeSavedToTheFileItWasReadFromAsksNothing)
{
    // The base scene SplashScreen was read from scn_SplashScreen.json, so saving it there raises
    // no Save Anyway question.
    Click("Save Current Scene");
    EXPECT_FALSE(Shown("Save Anyway"));
    EXPECT_EQ(EditorFiles::LastResult(), "Saved scn_SplashScreen.json");
    // A scene built from scn_Tutorial.json and finished into the scene list keeps that file as its
    // source, so its save also asks nothing.
    Pick("Scene Files", "scn_Tutorial.json");
    Click("Build Scene");
    Click("Finish And Add");
    Pick("Scenes", "Tutorial");
    Click("Save Current Scene");
    EXPECT_FALSE(Shown("Save Anyway"));
    EXPECT_EQ(EditorFiles::LastResult(), "Saved scn_Tutorial.json");
}
