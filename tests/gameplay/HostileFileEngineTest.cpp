#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Trace.h"
#include "graphics/RenderFixture.h"
#include "support/PrivateDisplay.h"
#include "ui/DialogueSystem.h"
#include "ui/ScoreSystem.h"

namespace fs = std::filesystem;

namespace
{
// What becomes of the hostile file itself.
enum class Outcome
{
    Unchanged, // a data file: read, never written
    SetAside,  // a save file: moved to ".unreadable" whole before the exit writes a sound one
    Rewritten, // a save file read in full: the exit writes back what was read
    NotAFile,  // a pipe or a link to a device: never read (which would block or never end), kept or set aside
};

// One hostile file: the game is started on the game's own data with it in place, and must trace a line that
// names the file and the value, go on running, and keep the user's file or set it aside.
struct HostileFile
{
    const char* what;
    // Under the data folder ("Data/...") or, when saveFolder, the save folder's file name.
    std::string file{};
    bool saveFolder = false;
    // The hostile text, from the file's original text (empty for a save file the game has not written yet).
    std::function<std::string(const std::string& original)> damage{};
    // Puts something other than a file at the path (a pipe, a link to a device) instead of damaged text.
    std::function<void(const fs::path& path)> replace{};
    // The scene to go to once the game has started; empty to stay where the game starts.
    std::string scene{};
    int frames = 20;
    // A trace line that starts with this text must be there (once only when once is set).
    std::string traced{};
    bool once = false;
    // A text no trace line may hold.
    std::string untraced{};
    Outcome outcome = Outcome::Unchanged;
    // Texts the file written at exit must hold.
    std::vector<std::string> kept{};
    // A checkpoint of the game's scripts ("QW: ...") that must come within the frames.
    std::string reached{};
    // Starts a dialogue of a few sentences once the game runs; it must be on screen when the frames are done.
    bool dialogue = false;
    // Runs with the engine still up.
    std::function<void()> verify{};
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("the game's data no longer holds " + from);
    return text.replace(at, from.size(), to);
}

const std::string kByteOrderMark = "\xEF\xBB\xBF";
const std::string kSpeech = "Welcome, Wick. The clocktower has stopped and the hands of time are loose in the town. "
                            "Catch them before the bell would have rung./cPress the dash button to move quickly.";

std::vector<HostileFile> Rows()
{
    std::vector<HostileFile> rows;
    rows.push_back({.what = "a particle rate of a billion",
                    .file = "Data/ent_Player.json",
                    .damage = [](const std::string& text)
                    { return Replace(text, "\"spawnRate\": 2", "\"spawnRate\": 1000000000"); },
                    .scene = "MVP",
                    .frames = 40,
                    .traced = "ent_Player.json: particleEmitter spawnRate 1000000000 is above",
                    .reached = "QW: scene MVP"});
    // The dialogue is started at once, as the tutorial's greeting starts it; with the limits as written its cutting
    // never ended, and one character a line took minutes to type.
    rows.push_back({.what = "dialogue lines of one character and endless chunks",
                    .file = "Data/sys_DialogueSystem.json",
                    .damage =
                        [](const std::string& text)
                    {
                        return Replace(Replace(text, "\"charLimit\": 46", "\"charLimit\": 1"), "\"lineLimit\": 2",
                                       "\"lineLimit\": 2147483647");
                    },
                    .traced = "DialogueSystem: sys_DialogueSystem.json lineLimit 2147483647 is not between",
                    .dialogue = true});
    rows.push_back(
        {.what = "dialogue lines of one character",
         .file = "Data/sys_DialogueSystem.json",
         .damage = [](const std::string& text) { return Replace(text, "\"charLimit\": 46", "\"charLimit\": 1"); },
         .traced = "DialogueSystem: sys_DialogueSystem.json charLimit 1 is below 8",
         .dialogue = true,
         .verify = [] { EXPECT_EQ(DialogueSystem::InstanceIfCreated()->charLimit, 30); }});
    rows.push_back({.what = "a hook that raises every frame",
                    .file = "Data/script/as_playerControl.lua",
                    .damage = [](const std::string& text)
                    { return text + "\nfunction update(dt)\n    error(\"hostile hook\")\nend\n"; },
                    .scene = "MVP",
                    .frames = 40,
                    .traced = "as_playerControl update: ./Data/script/as_playerControl.lua:",
                    .once = true,
                    .reached = "QW: scene MVP"});
    rows.push_back({.what = "a hook that keeps this past its entity",
                    .file = "Data/script/as_playerControl.lua",
                    .damage =
                        [](const std::string& text)
                    {
                        return text + R"(
local hostileUpdate = update
function update(dt)
    local kept = rawget(_G, "keptThis")
    if kept == nil then
        rawset(_G, "keptThis", this)
        postMessage(Message.SwitchScene("MVP"))
    elseif kept ~= this and not pcall(function() return kept.isBlocking end) then
        trace("QW: kept this refused")
    end
    hostileUpdate(dt)
end
)";
                    },
                    .scene = "MVP",
                    .frames = 60,
                    .reached = "QW: kept this refused"});
    // Lua does not check bytecode: a damaged chunk crashed it.
    rows.push_back({.what = "a damaged precompiled script",
                    .file = "Data/script/as_playerControl.lua",
                    .damage = [](const std::string&)
                    { return std::string("\x1bLuaT\0\x19\x93\r\n\x1a\n", 12) + std::string(200, '\xff'); },
                    .scene = "MVP",
                    .frames = 40,
                    .traced = "Refused Precompiled Script: as_playerControl",
                    .reached = "QW: scene MVP"});
    rows.push_back({.what = "bindings with three actions missing",
                    .file = "sys_InputSystem.json",
                    .saveFolder = true,
                    .damage = [](const std::string&) { return R"({"Attack":{"Key":20,"Button":9}})"; },
                    .traced = "sys_InputSystem.json: Dash binding is nothing; its default binding is kept",
                    .outcome = Outcome::SetAside,
                    .kept = {"\"Key\": 20", "\"Key\": 225", "\"Key\": 44"}});
    rows.push_back({.what = "bindings of the wrong kind",
                    .file = "sys_InputSystem.json",
                    .saveFolder = true,
                    .damage =
                        [](const std::string&)
                    {
                        return R"({"Attack":{"Key":"Mouse1","Button":9},"Dash":[225],"Aoe":{"Key":3,"Axis":"R"},
                                "TimeStop":{"Key":44,"Button":1}})";
                    },
                    .traced = "sys_InputSystem.json: Attack \"Key\" is \"Mouse1\"; its default binding is kept",
                    .outcome = Outcome::SetAside,
                    .kept = {"\"Key\": 1,", "\"Key\": 225", "\"Button\": 10"}});
    rows.push_back({.what = "high scores written as a fraction a string and past 32 bits behind a byte order mark",
                    .file = "sys_HighScores.json",
                    .saveFolder = true,
                    .damage =
                        [](const std::string&)
                    {
                        return kByteOrderMark + R"({"highScores": [{"name": "Ann", "score": 5000.0},
                            {"name": "Bob", "score": "4000"}, {"name": "Cid", "score": 3000000000}]})";
                    },
                    .untraced = "sys_HighScores.json",
                    .outcome = Outcome::Rewritten,
                    .kept = {"\"score\": 5000\n", "\"score\": 4000\n", "\"score\": 3000000000\n"}});
    rows.push_back({.what = "a high score that is not a number",
                    .file = "sys_HighScores.json",
                    .saveFolder = true,
                    .damage = [](const std::string&)
                    { return R"({"highScores": [{"name": "Ann", "score": 300}, {"name": "Bob", "score": "lots"}]})"; },
                    .traced = "sys_HighScores.json: row 1 has no readable score: {\"name\":\"Bob\",\"score\":\"lots\"}",
                    .outcome = Outcome::SetAside,
                    .kept = {"\"score\": 300\n"}});
    rows.push_back({.what = "high scores that are not a list",
                    .file = "sys_HighScores.json",
                    .saveFolder = true,
                    .damage = [](const std::string&) { return R"({"highScores": {"Ann": 300}})"; },
                    .traced = "sys_HighScores.json: \"highScores\" is {\"Ann\":300}, not an array of rows",
                    .outcome = Outcome::SetAside});
    rows.push_back(
        {.what = "high scores of equal score and a name that is a number",
         .file = "sys_HighScores.json",
         .saveFolder = true,
         .damage =
             [](const std::string&)
         {
             return R"({"highScores": [{"name": "dup1", "score": 100}, {"name": "dup2", "score": 100},
                                               {"name": 12345, "score": 250}]})";
         },
         .traced = R"(sys_HighScores.json: row 2 has no readable name: {"name":12345,"score":250})",
         .outcome = Outcome::SetAside,
         .kept = {"\"dup1\",\n            \"score\": 100\n        },\n        {\n            \"name\": \"dup2\""}});
    rows.push_back({.what = "twenty thousand high scores",
                    .file = "sys_HighScores.json",
                    .saveFolder = true,
                    .damage =
                        [](const std::string&)
                    {
                        std::string list;
                        for (int i = 0; i < 20000; ++i)
                            list += std::string(i ? ", " : "") + R"({"name": "r)" + std::to_string(i) +
                                    R"(", "score": )" + std::to_string(20000 - i) + "}";
                        return R"({"highScores": [)" + list + "]}";
                    },
                    .scene = "HighScores",
                    .outcome = Outcome::Rewritten,
                    .kept = {"\"r0\",\n            \"score\": 20000\n", "\"r19999\",\n            \"score\": 1\n"},
                    .reached = "QW: scene HighScores",
                    .verify =
                        []
                    {
                        const ScoreSystem* scores = ScoreSystem::InstanceIfCreated();
                        EXPECT_EQ(scores->leaderboardRows.size(), 10u) << "the board builds the rows it shows";
                        EXPECT_EQ(scores->highScores.entries.size(), 20000u);
                    }});
    rows.push_back({.what = "a spawner limit below minus one",
                    .file = "Data/ent_WaveSpawner.json",
                    .damage = [](const std::string& text) { return Replace(text, "\"limit\": -1", "\"limit\": -5"); },
                    .scene = "MVP",
                    .frames = 30,
                    .traced = "ent_WaveSpawner.json: spawner limit -5 is below -1",
                    .reached = "QW: scene MVP"});
    rows.push_back({.what = "a byte order mark on a data file",
                    .file = "Data/sys_DialogueSystem.json",
                    .damage = [](const std::string& text) { return kByteOrderMark + text; },
                    .untraced = "sys_DialogueSystem.json",
                    .verify = [] { EXPECT_EQ(DialogueSystem::InstanceIfCreated()->charLimit, 46); }});
    // A pipe blocked the game (at the start for a save file), a link to /dev/zero was read until memory ran out.
    const auto pipe = [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); };
    const auto zero = [](const fs::path& path) { fs::create_symlink("/dev/zero", path); };
    rows.push_back({.what = "the main menu as a pipe",
                    .file = "Data/scn_MainMenu.json",
                    .replace = pipe,
                    .frames = 100,
                    .traced = "Refused File That Is Not a Regular File: ",
                    .outcome = Outcome::NotAFile});
    rows.push_back({.what = "the main menu as a link to an endless device",
                    .file = "Data/scn_MainMenu.json",
                    .replace = zero,
                    .frames = 100,
                    .traced = "Refused File That Is Not a Regular File: ",
                    .outcome = Outcome::NotAFile});
    // Save files: the settings are set aside as unreadable and written anew; the high scores, never read, are written
    // at exit in place of the pipe.
    rows.push_back({.what = "the audio settings as a pipe",
                    .file = "sys_AudioSystem.json",
                    .saveFolder = true,
                    .replace = pipe,
                    .frames = 100,
                    .traced = "Refused File That Is Not a Regular File: ",
                    .outcome = Outcome::NotAFile,
                    .reached = "QW: scene MainMenu"});
    rows.push_back({.what = "the high scores as a pipe",
                    .file = "sys_HighScores.json",
                    .saveFolder = true,
                    .replace = pipe,
                    .frames = 100,
                    .traced = "Refused File That Is Not a Regular File: ",
                    .outcome = Outcome::Rewritten,
                    .kept = {"\"highScores\""},
                    .reached = "QW: scene MainMenu"});
    // Glyphs of that size or rim took gigabytes or hung the start; such fonts fall back and the game draws on.
    rows.push_back(
        {.what = "a font rim of a thousand pixels",
         .file = "Data/AssetLibrary.json",
         .damage = [](const std::string& text) { return Replace(text, "\"outline\": 3", "\"outline\": 1000"); },
         .scene = "MVP",
         .frames = 40,
         .traced = "AssetLibrary.json: font Data/fonts/DejaVuSans-Bold.ttf outline 1000 is above 8",
         .reached = "QW: scene MVP"});
    rows.push_back(
        {.what = "a font rim of two to the thirtieth pixels",
         .file = "Data/AssetLibrary.json",
         .damage = [](const std::string& text) { return Replace(text, "\"outline\": 3", "\"outline\": 1073741824"); },
         .scene = "MVP",
         .frames = 40,
         .traced = "AssetLibrary.json: font Data/fonts/DejaVuSans-Bold.ttf outline 1073741824 is above 8",
         .reached = "QW: scene MVP"});
    rows.push_back({.what = "a font size of a hundred thousand pixels",
                    .file = "Data/AssetLibrary.json",
                    .damage = [](const std::string& text) { return Replace(text, "\"size\": 64", "\"size\": 100000"); },
                    .frames = 100,
                    .traced = "AssetLibrary.json: font Data/fonts/GoudyBookletter1911.otf size 100000 is above 256",
                    .reached = "QW: scene MainMenu"});
    // Every number at the top of the int range: each of them read where a count, an index or a size is kept.
    rows.push_back(
        {.what = "every number of the asset catalogue at the top of the int range",
         .file = "Data/AssetLibrary.json",
         .damage = [](const std::string& text)
         { return std::regex_replace(text, std::regex("-?[0-9]+(\\.[0-9]+)?"), "2147483647"); },
         .frames = 100,
         .traced = "AssetLibrary.json: font Data/fonts/GoudyBookletter2147483647.otf size 2147483647 is above",
         .reached = "QW: scene MainMenu"});
    rows.push_back({.what = "every number of the player at the top of the int range",
                    .file = "Data/ent_Player.json",
                    .damage = [](const std::string& text)
                    { return std::regex_replace(text, std::regex("-?[0-9]+(\\.[0-9]+)?"), "2147483647"); },
                    .scene = "MVP",
                    .frames = 40,
                    .reached = "QW: scene MVP"});
    return rows;
}

// The game on its own data, played at 50 ms a frame.
class HostileGameEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "minimal"; }

    void SetUp() override
    {
        RenderFixture::SetUp();
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        CopyGameData();
        fs::create_directories(workspace->SaveFolder());
        TimeSystem::SetClock([this] { return ticks; });
    }

    void TearDown() override
    {
        RenderFixture::TearDown();
        TimeSystem::SetClock(nullptr);
        Trace::SetSizeLimit(0);
    }

    fs::path PathOf(const HostileFile& row) const
    {
        return row.saveFolder ? workspace->SaveFolder() / row.file : workspace->Root() / row.file;
    }

    // An X server of this test's own: the game pauses itself when its window loses the focus, which windows of
    // tests running beside it on a shared display would take.
    PrivateDisplay display;

    // Plays at 50 ms a frame, keeping the focus and lifting a pause the loss of it caused.
    void Play(int frames, const std::string& until)
    {
        for (int i = 0; i < frames && engine->IsRunning(); ++i)
        {
            HoldFocus();
            ticks += 50;
            Step();
            if (SceneSystem::InstanceIfCreated()->IsPaused())
                SceneSystem::InstanceIfCreated()->TogglePause(nullptr);
            if (!until.empty() && i % 20 == 0 && Count(until) > 0)
                return;
        }
    }

    long Count(const std::string& start) const
    {
        const std::vector<std::string> lines = TraceLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    std::uint64_t ticks = 1000;
};

class HostileFileEngineTest : public HostileGameEngineTest, public ::testing::WithParamInterface<HostileFile>
{
};

TEST_P(HostileFileEngineTest, IsTracedTheGameGoesOnAndTheUsersFileIsKeptOrSetAside)
{
    const HostileFile& row = GetParam();
    const fs::path path = PathOf(row);
    const std::string original = fs::exists(path) ? workspace->ReadText(path) : std::string();
    const std::string hostile = row.damage ? row.damage(original) : std::string();
    if (row.replace)
    {
        fs::remove(path);
        row.replace(path);
    }
    else
    {
        workspace->WriteText(path, hostile);
    }
    const fs::file_type planted = fs::symlink_status(path).type();

    StartWindowed();
    if (!row.scene.empty())
        MessageSystem::QueueMessage(new SwitchScene(row.scene), 0.0f);
    if (row.dialogue)
        MessageSystem::QueueMessage(new MakeSceneDialogue("Krono", kSpeech, false, 0), 0.0f);
    Play(row.frames, row.reached);
    if (row.dialogue)
    {
        EXPECT_TRUE(DialogueSystem::InstanceIfCreated()->GetActive());
    }

    EXPECT_TRUE(engine->IsRunning()) << "the game stopped";
    if (!row.reached.empty())
    {
        EXPECT_GT(Count(row.reached), 0) << "the game did not reach " << row.reached;
    }
    if (!row.traced.empty())
    {
        if (row.once)
            EXPECT_EQ(Count(row.traced), 1) << row.traced;
        else
            EXPECT_GT(Count(row.traced), 0) << row.traced;
    }
    if (!row.untraced.empty())
    {
        for (const std::string& line : TraceLines())
            EXPECT_EQ(line.find(row.untraced), std::string::npos) << line;
    }
    if (row.verify)
        row.verify();
    StopEngine();

    const fs::path aside = path.string() + ".unreadable";
    switch (row.outcome)
    {
    case Outcome::Unchanged:
        EXPECT_EQ(workspace->ReadText(path), hostile);
        break;
    case Outcome::SetAside:
        EXPECT_EQ(workspace->ReadText(aside), hostile) << "the user's file is kept beside the new one";
        break;
    case Outcome::Rewritten:
        EXPECT_FALSE(fs::exists(aside));
        break;
    case Outcome::NotAFile:
        EXPECT_TRUE(fs::symlink_status(path).type() == planted || fs::symlink_status(aside).type() == planted);
        break;
    }
    if (row.outcome != Outcome::Unchanged && row.outcome != Outcome::NotAFile)
    {
        const std::string written = workspace->ReadText(path);
        for (const std::string& text : row.kept)
            EXPECT_NE(written.find(text), std::string::npos) << text << " in\n" << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileEngineTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<HostileFile>& info)
                         {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A game left running fills no disk: past its bound Trace.log moves to Trace.log.1 and starts again, and the game
// goes on.
TEST_F(HostileGameEngineTest, ALongRunMovesTheTraceAsideAtItsBound)
{
    constexpr std::size_t kBound = 8 * 1024;
    Trace::SetSizeLimit(kBound);
    StartWindowed();
    Play(40, "");
    EXPECT_TRUE(engine->IsRunning());
    const fs::path older = workspace->Root() / "Trace.log.1";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LT(fs::file_size(older), 2 * kBound);
    EXPECT_LT(fs::file_size(workspace->Root() / "Trace.log"), 2 * kBound);
    EXPECT_EQ(Count("Trace: Trace.log reached "), 1) << "the line saying so opens the new file";
    EXPECT_GT(Count("Render: TimeSystem"), 0) << "frames go on being traced";
}
} // namespace
