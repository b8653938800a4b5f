#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "core/MessageSystem.h"
#include "core/SaveFolder.h"
#include "core/System.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "support/TempWorkspace.h"
#include "ui/HighScoreTable.h"

namespace
{
namespace fs = std::filesystem;

// A file of the save folder and the part of the game that reads it at start and writes it at exit.
struct Owner
{
    const char* file;
    std::function<void()> start;
    std::function<void()> exit;
    // What the owner holds after reading a file it could not use, and what it then writes at exit.
    std::function<void()> expectDefaults;
    const char* savedDefaults;
};

// The save folder's settings files and the high scores: a file that cannot be read is moved aside whole, with a
// trace line, before the defaults are used and written at exit, so the player's file is never lost; one that
// reads but holds a value of the wrong kind is read, not moved.
TEST(UnreadableSettingsTest, AnUnreadableFileIsSetAsideAndTheDefaultsAreUsedAndSaved)
{
    std::unique_ptr<HighScoreTable> table;
    const Owner audio{.file = AudioSystem::SettingsFile,
                      .start = [] { EXPECT_TRUE(AudioSystem::GetInstance()->Initialize()); },
                      .exit = [] { delete AudioSystem::InstanceIfCreated(); },
                      .expectDefaults =
                          []
                      {
                          for (int group = 0; group < 3; ++group)
                              EXPECT_FLOAT_EQ(AudioSystem::GetVolume(group), 1.0f);
                      },
                      .savedDefaults = "\"Music\": 1.0"};
    const Owner input{.file = InputSystem::SettingsFile,
                      .start =
                          []
                      {
                          ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
                          EXPECT_TRUE(InputSystem::GetInstance()->Initialize());
                      },
                      .exit =
                          []
                      {
                          delete InputSystem::InstanceIfCreated();
                          delete MessageSystem::InstanceIfCreated();
                          SDL_Quit();
                      },
                      .expectDefaults =
                          []
                      {
                          EXPECT_EQ(InputSystem::InstanceIfCreated()->GetKeyBindings().at("Attack"), 1);
                          EXPECT_EQ(InputSystem::InstanceIfCreated()->GetButtonBindings().at("TimeStop"), 1);
                      },
                      .savedDefaults = "\"Key\": 225"};
    const Owner platform{.file = "sys_PlatformSystem.json",
                         .start = [] { EXPECT_TRUE(PlatformSystem::GetInstance()->Initialize()); },
                         .exit =
                             []
                         {
                             delete PlatformSystem::InstanceIfCreated();
                             delete MessageSystem::InstanceIfCreated();
                         },
                         // As on a first run: full screen.
                         .expectDefaults = [] { EXPECT_TRUE(PlatformSystem::IsFullscreen()); },
                         .savedDefaults = "\"Fullscreen\": true"};
    const Owner highScores{.file = HighScoreTable::FileName,
                           .start =
                               [&table]
                           {
                               table = std::make_unique<HighScoreTable>();
                               table->Read();
                           },
                           // The table earned at exit is written in place of the old file.
                           .exit =
                               [&table]
                           {
                               table->entries = {{42, "New"}};
                               EXPECT_TRUE(table->Write());
                               table.reset();
                           },
                           .expectDefaults = [&table] { EXPECT_TRUE(table->entries.empty()); },
                           .savedDefaults = "\"New\""};

    const auto windowed = [] { EXPECT_FALSE(PlatformSystem::IsFullscreen()); };
    struct Case
    {
        const char* name;
        const Owner& owner;
        std::string text;
        // Moved aside, or read (and then expectRead and saved tell what came of it).
        bool setAside = true;
        // A file an earlier start already moved aside.
        const char* earlier = nullptr;
        std::function<void()> expectRead = {};
        const char* saved = nullptr;
    };
    const std::vector<Case> cases = {
        {.name = "audio: garbage", .owner = audio, .text = "\x01\xff garbage"},
        {.name = "audio: truncated", .owner = audio, .text = "{ \"Music\": 0.5, \"Sfx\": 0."},
        {.name = "audio: not an object", .owner = audio, .text = "[0.5, 0.5, 0.5]"},
        {.name = "audio: nested too deep", .owner = audio, .text = std::string(100000, '[') + std::string(100000, ']')},
        {.name = "audio: a second one does not replace the first",
         .owner = audio,
         .text = "second",
         .earlier = "first"},
        {.name = "input: truncated", .owner = input, .text = "{\"Attack\": {\"Key\": 9,"},
        {.name = "input: array root", .owner = input, .text = "[{\"Attack\": {\"Key\": 9}}]"},
        {.name = "input: number root", .owner = input, .text = "42"},
        {.name = "platform: truncated", .owner = platform, .text = "{ \"Fullscreen\": fal"},
        {.name = "platform: not an object", .owner = platform, .text = "[false]"},
        {.name = "platform: a number for the choice reads as windowed",
         .owner = platform,
         .text = "{ \"Fullscreen\": 0 }",
         .setAside = false,
         .expectRead = windowed,
         .saved = "\"Fullscreen\": false"},
        {.name = "platform: a string for the choice reads as windowed",
         .owner = platform,
         .text = "{ \"Fullscreen\": \"true\" }",
         .setAside = false,
         .expectRead = windowed,
         .saved = "\"Fullscreen\": false"},
        {.name = "high scores: cut short",
         .owner = highScores,
         .text = R"({"highScores": [{"name": "Ann", "score": 3)"},
        {.name = "high scores: not JSON", .owner = highScores, .text = "scores: Ann 300"},
        {.name = "high scores: no table", .owner = highScores, .text = R"({"scores": []})"},
        {.name = "high scores: a table that is not an array",
         .owner = highScores,
         .text = R"({"highScores": {"name": "Ann", "score": 300}})"},
        {.name = "high scores: a table that is text", .owner = highScores, .text = R"({"highScores": "Ann 300"})"},
        {.name = "high scores: a second one does not replace the first",
         .owner = highScores,
         .text = "{second",
         .earlier = "{first"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkspace workspace("minimal");
        // No output device: the audio system runs its mixer without one.
        workspace.SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
        // An engine shut down earlier in this process closes creation; these owners run without one.
        System::SetCreationClosed(false);
        fs::create_directories(workspace.SaveFolder());
        const fs::path file = workspace.SaveFolder() / c.owner.file;
        const std::string firstAside = std::string(c.owner.file) + SaveFolder::UnreadableSuffix;
        const std::string aside = c.earlier ? firstAside + "2" : firstAside;
        if (c.earlier)
            workspace.WriteText(workspace.SaveFolder() / firstAside, c.earlier);
        workspace.WriteText(file, c.text);

        TraceCapture trace(workspace);
        c.owner.start();
        (c.expectRead ? c.expectRead : c.owner.expectDefaults)();
        EXPECT_EQ(fs::exists(workspace.SaveFolder() / aside), c.setAside) << "moved at start, not at exit";
        c.owner.exit();
        const std::vector<std::string> lines = trace.Lines();

        if (c.setAside)
        {
            EXPECT_EQ(workspace.ReadText(workspace.SaveFolder() / aside), c.text) << "the player's file is kept";
            const std::string moved = "Unreadable " + std::string(c.owner.file) + " moved to " + aside;
            EXPECT_NE(std::find(lines.begin(), lines.end(), moved), lines.end()) << moved;
        }
        else
        {
            EXPECT_FALSE(fs::exists(workspace.SaveFolder() / aside));
        }
        if (c.earlier)
        {
            EXPECT_EQ(workspace.ReadText(workspace.SaveFolder() / firstAside), c.earlier);
        }
        const std::string saved = workspace.ReadText(file);
        EXPECT_NE(saved.find(c.saved ? c.saved : c.owner.savedDefaults), std::string::npos) << saved;
    }
}
} // namespace
