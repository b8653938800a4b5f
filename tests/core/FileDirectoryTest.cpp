/*
 * Checks FileDirectory against a small tree built in a temporary workspace. Initialize lists the
 * Data and Data/script folders, sorts the names, picks entity, scene and action-script names out
 * of them, pairs each name with its full path, and creates the save folder named by the
 * environment. Each test calls MakeFixture before it constructs and initializes a FileDirectory,
 * because only Initialize fills the lists. Failures are judged by the single trace line they
 * leave, and ReadWholeFile and the singleton accessors are tested on their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/FileDirectory.h"
#include "support/TempWorkspace.h"

namespace
{
using Names = std::vector<std::string>;

// Fixture that owns the temporary workspace; the Data tree that Initialize lists lives under its
// root.
class FileDirectoryTest : public ::testing::Test
{
protected:
    // Made out of order, so that the sorted lists cannot come from creation order.
    void MakeFixture()
    {
        // Covers both prefixes, ent_ and scn_, plus entourage.json, which is lower case and still
        // starts with ent, and capitalised names that match neither prefix.
        const char* dataFiles[] = {"scn_Menu.json", "ent_Player.json", "Entity.json",       "entourage.json",
                                   "scn_Level1.json", "AssetLibrary.json", "ent_Enemy.json"};
        for (const char* name : dataFiles)
            folder.WriteText(folder.Root() / "Data" / name, "{}");
        // Tests the action-script rule with names that start with as or as_, a bare as that is too
        // short for the rule, and cs_ and us_ names that must be left out.
        const char* scriptFiles[] = {"us_menu.lua", "as_fadeIn.lua", "assets.lua", "cs_hit.lua",
                                     "asX.lua",     "as",            "as_ab"};
        for (const char* name : scriptFiles)
            folder.WriteText(folder.Root() / "Data" / "script" / name, "");
    }

    TempWorkspace folder;
};

TEST_F(FileDirectoryTest, ListsTheFixtureSortedAndPaired)
{
    MakeFixture();
    FileDirectory directory;
    // The name is fixed at construction, before any listing.
    EXPECT_EQ(directory.GetName(), "System");
    ASSERT_TRUE(directory.Initialize());

    // Only the two folder names are kept here, not their paths.
    EXPECT_EQ(directory.folders, (Names{"Data", "script"}));
    // The entity rule is a case-sensitive ent prefix: entourage.json is in, Entity.json is out.
    EXPECT_EQ(directory.entityFiles, (Names{"ent_Enemy.json", "ent_Player.json", "entourage.json"}));
    EXPECT_EQ(directory.sceneFiles, (Names{"scn_Level1.json", "scn_Menu.json"}));
    // Names are in byte order, not creation order: upper case sorts before lower case, so
    // AssetLibrary.json and Entity.json lead, and the script subfolder is listed among the Data
    // names.
    const Names dataNames{"/AssetLibrary.json", "/Entity.json",     "/ent_Enemy.json", "/ent_Player.json",
                          "/entourage.json",    "/scn_Level1.json", "/scn_Menu.json",  "/script"};
    EXPECT_EQ(directory.dataNames, dataNames);
    // In byte order 'X' sorts before '_' and '_' before 's', which gives as, asX.lua, as_ab,
    // as_fadeIn.lua, assets.lua.
    const Names scriptNames{"/as",         "/asX.lua",    "/as_ab",      "/as_fadeIn.lua",
                            "/assets.lua", "/cs_hit.lua", "/us_menu.lua"};
    // Action names follow that sorted order: the first three characters and the .lua ending are
    // dropped, so asX.lua gives an empty name, as_ab gives ab and assets.lua gives ets.
    EXPECT_EQ(directory.scriptNames, scriptNames);
    // "as" is too short for the name rule and gives no action name at all.
    EXPECT_EQ(directory.actionScripts, (Names{"", "ab", "fadeIn", "ets"}));

    // Expected paths are plain strings joined with /, so each slash-led name is appended directly
    // to the Data folder under the workspace root.
    const std::string data = folder.Root().string() + "/Data";
    // Sizes are asserted first so the loop below never indexes past either vector.
    ASSERT_EQ(directory.dataPaths.size(), dataNames.size());
    for (std::size_t i = 0; i < dataNames.size(); ++i)
        EXPECT_EQ(directory.dataPaths[i], data + dataNames[i]);
    ASSERT_EQ(directory.scriptPaths.size(), scriptNames.size());
    for (std::size_t i = 0; i < scriptNames.size(); ++i)
    {
        EXPECT_EQ(directory.scriptPaths[i], data + "/script" + scriptNames[i]);
        // The paired paths must name real files, not just well-formed strings.
        EXPECT_TRUE(std::filesystem::exists(directory.scriptPaths[i]));
    }
}

TEST_F(FileDirectoryTest, CreatesTheSaveFolderWithItsParents)
{
    MakeFixture();
    // LOCALAPPDATA points two levels below folders that do not exist yet, so Initialize has to
    // create every missing parent.
    folder.SetEnvironment("LOCALAPPDATA", (folder.Root() / "deep" / "er").string());
    const std::filesystem::path saveFolder = folder.Root() / "deep" / "er" / "Quarrelwick" / "Saved";
    ASSERT_FALSE(std::filesystem::exists(folder.Root() / "deep"));
    {
        FileDirectory directory;
        EXPECT_TRUE(directory.Initialize());
    }
    EXPECT_TRUE(std::filesystem::is_directory(saveFolder));

    // A second start finds the folder and keeps what is in it.
    folder.WriteText(saveFolder / "sys_Settings.json", "{}");
    // Initializing again over an existing save folder must succeed and must not empty it.
    FileDirectory again;
    EXPECT_TRUE(again.Initialize());
    EXPECT_TRUE(std::filesystem::exists(saveFolder / "sys_Settings.json"));
}

TEST_F(FileDirectoryTest, NoSaveFolderToNameStillStarts)
{
    MakeFixture();
    // With no variable naming a save location, Initialize skips the save folder, still succeeds,
    // creates nothing and traces nothing.
    folder.ClearSaveFolderEnvironment();
    TraceCapture trace(folder);
    FileDirectory directory;
    EXPECT_TRUE(directory.Initialize());
    EXPECT_FALSE(std::filesystem::exists(folder.Root() / "Quarrelwick"));
    EXPECT_TRUE(trace.Lines().empty());
}

TEST_F(FileDirectoryTest, MissingFoldersStopStartUpWithOneTraceLine)
{
    struct Case
    {
        const char* name;
        void (*breakIt)(const TempWorkspace& workspace);
        const char* tracePrefix;
    };
    // Each case breaks one thing Initialize needs and names the prefix of the one trace line it
    // must leave. In the last case a plain file at localappdata/Quarrelwick stands where a folder
    // is needed, so creating the save folder below it fails.
    const Case cases[] = {
        {"no Data", [](const TempWorkspace& workspace) { std::filesystem::remove_all(workspace.Root() / "Data"); },
         "Failed to List Folder: "},
        {"no script folder",
         [](const TempWorkspace& workspace) { std::filesystem::remove_all(workspace.Root() / "Data" / "script"); },
         "Failed to List Folder: "},
        {"Data is a file",
         [](const TempWorkspace& workspace)
         {
             std::filesystem::remove_all(workspace.Root() / "Data");
             // A plain file named Data stands where the folder should be, so listing it fails the
             // same way a missing folder does.
             workspace.WriteText("Data", "");
         },
         "Failed to List Folder: "},
        {"save folder blocked by a file",
         [](const TempWorkspace& workspace) { workspace.WriteText("localappdata/Quarrelwick", "not a folder"); },
         "Failed to Create Save Folder: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tree and the save area are wiped and rebuilt for every case, so one case's damage
        // never reaches the next.
        std::filesystem::remove_all(folder.Root() / "Data");
        std::filesystem::remove_all(folder.Root() / "localappdata");
        MakeFixture();
        c.breakIt(folder);
        TraceCapture trace(folder);
        FileDirectory directory;
        EXPECT_FALSE(directory.Initialize());
        const Names lines = trace.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can only match at the start, so this is a starts-with test on the
        // traced line.
        EXPECT_EQ(lines[0].rfind(c.tracePrefix, 0), 0u) << lines[0];
    }
}

// A game file is read whole up to the limit and refused past it, even when its size said less; a pipe in a file's
// place is refused without blocking, and a missing file is left to its caller to name.
TEST_F(FileDirectoryTest, AGameFileIsReadWholeButNeverPastTheLimit)
{
    using Result = FileDirectory::ReadResult;
    const std::filesystem::path data = folder.Root() / "Data";
    std::filesystem::create_directories(data);
    // 64 bytes is exactly the limit passed to ReadWholeFile below; over.json is one byte past it.
    folder.WriteText(data / "exact.json", std::string(64, 'x'));
    folder.WriteText(data / "over.json", std::string(65, 'x'));
    // A FIFO takes the place of a JSON file; opening it for reading would wait for a writer, so it
    // has to be refused before any read.
    ASSERT_EQ(mkfifo((data / "pipe.json").c_str(), 0644), 0);
    struct Case
    {
        const char* what;
        std::filesystem::path path;
        Result result;
        std::size_t bytes;
        const char* traced;
    };
    const Case cases[] = {
        {"at the limit", data / "exact.json", Result::Read, 64, nullptr},
        {"one byte over", data / "over.json", Result::Refused, 0, "Refused File Larger Than 64 Bytes: "},
        // Says it is empty, then reads on: as a file that grows between the check and the read.
        {"grows while read", "/proc/self/status", Result::Refused, 0,
         "Refused File Larger Than 64 Bytes: /proc/self/status (it grew while read)"},
        {"a pipe", data / "pipe.json", Result::Refused, 0, "Refused File That Is Not a Regular File: "},
        {"missing", data / "none.json", Result::NotOpened, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TraceCapture trace(folder);
        // The output starts with 9 bytes, so the size check shows it is replaced on a read, not
        // appended to, and emptied on a refusal or a missing file.
        std::string text = "left over";
        EXPECT_EQ(FileDirectory::ReadWholeFile(c.path, text, 64), c.result);
        EXPECT_EQ(text.size(), c.bytes);
        const Names lines = trace.Lines();
        // Cases with no expected trace must leave none; the missing file is left for the caller to
        // report.
        if (!c.traced)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.traced, 0), 0u) << lines[0];
    }
}

TEST_F(FileDirectoryTest, TheSingletonStartsWithTheTwoFolders)
{
    // GetInstance gives a directory with its two folder names already set but nothing listed; the
    // file and path lists stay empty until Initialize runs.
    FileDirectory* directory = FileDirectory::GetInstance();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(FileDirectory::InstanceIfCreated(), directory);
    EXPECT_EQ(directory->folders, (Names{"Data", "script"}));
    EXPECT_TRUE(directory->entityFiles.empty());
    EXPECT_TRUE(directory->dataPaths.empty());
    // Deleting the instance clears the pointer that InstanceIfCreated returns.
    delete directory;
    EXPECT_EQ(FileDirectory::InstanceIfCreated(), nullptr);
}
} // namespace
