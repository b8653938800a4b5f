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
        Frame();
    }

    std::string Read(const std::string& relative) const { return workspace->ReadText(relative); }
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
    };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        const std::string before = Read(c.file);
        fs::permissions(workspace->Root() / c.file, readOnly);
        c.save();
        EXPECT_EQ(Read(c.file), before);
        EXPECT_EQ(Mode(c.file), readOnly);
        EXPECT_FALSE(fs::exists(workspace->Root() / (c.file + ".tmp")));
        EXPECT_FALSE(EditorFiles::LastSucceeded());
        EXPECT_EQ(EditorFiles::LastResult(), c.shown);
        fs::permissions(workspace->Root() / c.file, readOnly | fs::perms::owner_write);
    }
}
