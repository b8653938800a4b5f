#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/FileDirectory.h"
#include "core/SaveFolder.h"
#include "core/TemporaryFile.h"
#include "core/Trace.h"
#include "support/ChildProcess.h"
#include "support/OrdinaryUser.h"
#include "support/TempWorkspace.h"
#include "ui/HighScoreTable.h"

namespace
{
namespace fs = std::filesystem;

class HighScoreTableTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(workspace.SaveFolder()); }

    void WriteFile(const std::string& text) const
    {
        workspace.WriteText(workspace.SaveFolder() / HighScoreTable::FileName, text);
    }
    std::string ReadFile(const std::string& name = HighScoreTable::FileName) const
    {
        return workspace.ReadText(workspace.SaveFolder() / name);
    }

    TempWorkspace workspace;
};

// 1050 "P10" down to 150 "P1".
HighScoreTable::Entries Ten()
{
    HighScoreTable::Entries entries;
    for (int i = 10; i >= 1; --i)
        entries.emplace_back(i * 100 + 50, "P" + std::to_string(i));
    return entries;
}

TEST_F(HighScoreTableTest, ReadsEveryRowHighestFirstEqualScoresInTheirOrderAndMissingFieldsDefaulted)
{
    WriteFile(R"({"highScores": [
        {"name": "Ann", "score": 300},
        {"name": "Bob", "score": 500},
        {"name": "Cid", "score": 300},
        {"score": 120},
        {"name": "Dee"}
    ]})");
    HighScoreTable table;
    table.Read();
    const HighScoreTable::Entries expected{{500, "Bob"}, {300, "Ann"}, {300, "Cid"}, {120, ""}, {0, "Dee"}};
    EXPECT_EQ(table.entries, expected);
    // Written back as read: two players with one score keep a row each.
    ASSERT_TRUE(table.Write());
    HighScoreTable again;
    again.Read();
    EXPECT_EQ(again.entries, expected);
}

TEST_F(HighScoreTableTest, AScoreThatIsAWholeNumberInAnyJsonFormReadsAsThatNumber)
{
    // A byte-order mark, as an editor on Windows saves the file, is skipped.
    WriteFile("\xEF\xBB\xBF"
              R"({"highScores": [
        {"name": "Int", "score": 5000},
        {"name": "Fraction", "score": 6000.0},
        {"name": "Text", "score": "4000"},
        {"name": "Wide", "score": 3000000000},
        {"name": "Exponent", "score": 1e3},
        {"name": "Negative", "score": "-20"}
    ]})");
    Trace trace;
    HighScoreTable table;
    table.Read();
    const HighScoreTable::Entries expected{{3000000000LL, "Wide"}, {6000, "Fraction"}, {5000, "Int"},
                                           {4000, "Text"},         {1000, "Exponent"}, {-20, "Negative"}};
    EXPECT_EQ(table.entries, expected);
    EXPECT_FALSE(fs::exists(workspace.SaveFolder() / (std::string(HighScoreTable::FileName) + ".unreadable")));
    ASSERT_TRUE(table.Write());
    EXPECT_NE(ReadFile().find("\"score\": 3000000000\n"), std::string::npos) << ReadFile();
}

TEST_F(HighScoreTableTest, ARowWhoseScoreCannotBeReadSetsTheFileAsideWithATraceLine)
{
    struct Case
    {
        const char* name;
        std::string row;
        std::string traced;
    };
    const std::vector<Case> cases = {
        {"a word", R"({"name": "Dee", "score": "lots"})",
         R"(row 1 has no readable score: {"name":"Dee","score":"lots"})"},
        {"a fraction", R"({"name": "Dee", "score": 12.5})", "row 1 has no readable score"},
        {"a fraction in text", R"({"name": "Dee", "score": "12.5"})", "row 1 has no readable score"},
        {"beyond 64 bits", R"({"name": "Dee", "score": 1e300})", "row 1 has no readable score"},
        {"a bool", R"({"name": "Dee", "score": true})", "row 1 has no readable score"},
        {"a bare number", "7000", "row 1 has no readable score: 7000"},
        {"a number for a name", R"({"name": 12345, "score": 250})",
         R"(row 1 has no readable name: {"name":12345,"score":250})"},
        {"a list for a name", R"({"name": ["Dee"], "score": 250})", "row 1 has no readable name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkspace fresh;
        fs::create_directories(fresh.SaveFolder());
        const std::string text = R"({"highScores": [{"name": "Ann", "score": 300}, )" + c.row + "]}";
        fresh.WriteText(fresh.SaveFolder() / HighScoreTable::FileName, text);
        HighScoreTable table;
        TraceCapture trace(fresh);
        table.Read();
        const std::vector<std::string> lines = trace.Lines();
        const std::string expected = std::string(HighScoreTable::FileName) + ": " + c.traced;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&expected](const std::string& line) { return line.rfind(expected, 0) == 0; }))
            << expected;
        const fs::path aside = fresh.SaveFolder() / (std::string(HighScoreTable::FileName) + ".unreadable");
        EXPECT_EQ(fresh.ReadText(aside), text);
        EXPECT_EQ(table.entries, (HighScoreTable::Entries{{300, "Ann"}})) << "the readable rows are kept";
        ASSERT_TRUE(table.Write());
        EXPECT_EQ(fresh.ReadText(aside), text) << "the exit's write leaves the user's file beside it";
    }
}

TEST_F(HighScoreTableTest, WritesHighestFirstNameBeforeScoreAndReadsItBack)
{
    HighScoreTable table;
    table.entries = {{100, "Low"}, {900, "High"}, {400, "Mid"}};
    ASSERT_TRUE(table.Write());
    const std::string text = ReadFile();
    EXPECT_LT(text.find("High"), text.find("Mid"));
    EXPECT_LT(text.find("Mid"), text.find("Low"));
    EXPECT_NE(text.find("\"name\": \"High\",\n            \"score\": 900"), std::string::npos) << text;
    // No temporary file is left beside it.
    for (const fs::directory_entry& file : fs::directory_iterator(workspace.SaveFolder()))
        EXPECT_NE(file.path().filename().string().rfind(std::string(HighScoreTable::FileName) + ".tmp", 0), 0u)
            << file.path();

    HighScoreTable again;
    again.Read();
    EXPECT_EQ(again.entries, table.entries);
}

TEST_F(HighScoreTableTest, MissingAndEmptyFilesGiveAnEmptyTableTheStreamsTraceLineAndNothingIsMovedAside)
{
    for (const bool present : {false, true})
    {
        SCOPED_TRACE(present ? "empty file" : "no file");
        if (present)
            WriteFile("");
        TraceCapture trace(workspace);
        HighScoreTable table;
        table.entries = {{5, "stale"}};
        table.Read();
        EXPECT_TRUE(table.entries.empty());
        const std::string expected =
            std::string(present ? "Failed to Parse JSON File: " : "Failed to Open File to Read: ") +
            HighScoreTable::FileName;
        const std::vector<std::string> lines = trace.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
        EXPECT_FALSE(fs::exists(workspace.SaveFolder() / (std::string(HighScoreTable::FileName) + ".unreadable")));
        EXPECT_TRUE(table.Write());
    }
}

// A hand-edited table longer than the board: Ten() and two rows below it.
HighScoreTable::Entries Twelve()
{
    HighScoreTable::Entries entries = Ten();
    entries.emplace_back(100, "X");
    entries.emplace_back(50, "Y");
    return entries;
}

TEST_F(HighScoreTableTest, EarningAPlace)
{
    struct Case
    {
        const char* name;
        HighScoreTable::Entries entries;
        int score;
        bool named;
        bool earns;
    };
    const std::vector<Case> cases = {
        {.name = "empty table, no name", .entries = {}, .score = 500, .named = false, .earns = false},
        {.name = "empty table, named", .entries = {}, .score = 0, .named = true, .earns = true},
        {.name = "beats a listed score", .entries = {{300, "A"}}, .score = 301, .named = false, .earns = true},
        {.name = "ties the lowest of ten", .entries = Ten(), .score = 150, .named = true, .earns = false},
        {.name = "beats the lowest of ten", .entries = Ten(), .score = 151, .named = false, .earns = true},
        {.name = "below ten entries but no name", .entries = {{300, "A"}}, .score = 10, .named = false, .earns = false},
        {.name = "beats a row below the ten shown", .entries = Twelve(), .score = 120, .named = true, .earns = false},
        {.name = "beats the tenth of twelve", .entries = Twelve(), .score = 151, .named = false, .earns = true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HighScoreTable table;
        table.entries = c.entries;
        EXPECT_EQ(table.EarnsPlace(c.score, c.named), c.earns);
    }
}

// The leaderboard rows as CreateLeaderboard lays them out: the ten best entries, then placeholders up to ten.
std::vector<std::optional<HighScoreTable::Score>> Rows(const HighScoreTable::Entries& entries)
{
    std::vector<std::optional<HighScoreTable::Score>> rows;
    for (const auto& entry : entries)
    {
        if (rows.size() == HighScoreTable::ShownRows)
            break;
        rows.push_back(entry.first);
    }
    while (rows.size() < HighScoreTable::ShownRows)
        rows.push_back(std::nullopt);
    return rows;
}

TEST_F(HighScoreTableTest, SavingARunPlacesItAndKeepsTheTable)
{
    struct Case
    {
        const char* name;
        HighScoreTable::Entries before;
        int score;
        int newRow;
        std::optional<int> dropped;
        HighScoreTable::Entries after;
    };
    // The run at the fifth place of a full board: the table's lowest row leaves it.
    const auto fifth = [](HighScoreTable::Entries rows, HighScoreTable::Score score)
    {
        rows.pop_back();
        rows.insert(rows.begin() + 4, {score, "Me"});
        return rows;
    };
    const std::vector<Case> cases = {
        {.name = "into three entries",
         .before = {{500, "A"}, {300, "B"}, {100, "C"}},
         .score = 200,
         .newRow = 2,
         .dropped = std::nullopt,
         .after = {{500, "A"}, {300, "B"}, {200, "Me"}, {100, "C"}}},
        {.name = "first run", .before = {}, .score = 0, .newRow = 0, .dropped = std::nullopt, .after = {{0, "Me"}}},
        {.name = "11th run drops the lowest",
         .before = Ten(),
         .score = 700,
         .newRow = 4,
         .dropped = 150,
         .after = fifth(Ten(), 700)},
        {.name = "a tie goes above the equal row, which keeps its name",
         .before = Ten(),
         .score = 650,
         .newRow = 4,
         .dropped = 150,
         .after = fifth(Ten(), 650)},
        {.name = "a table longer than the board loses only its lowest row",
         .before = Twelve(),
         .score = 700,
         .newRow = 4,
         .dropped = 150,
         .after = fifth(Twelve(), 700)},
        {.name = "top of the table",
         .before = {{500, "A"}},
         .score = 900,
         .newRow = 0,
         .dropped = std::nullopt,
         .after = {{900, "Me"}, {500, "A"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HighScoreTable::Placement placement = HighScoreTable::Place(Rows(c.before), c.score);
        EXPECT_EQ(placement.newRow, c.newRow);
        EXPECT_EQ(placement.firstMoved, c.newRow);
        EXPECT_EQ(placement.droppedScore, c.dropped);
        HighScoreTable table;
        table.entries = c.before;
        table.Enter(c.score, "Me");
        EXPECT_EQ(table.entries, c.after);
    }
}

// Two games on one save folder, each saving a run while the other runs: each write reads the file again, so the
// file ends with both runs, and writing again (at exit) adds no row twice.
TEST_F(HighScoreTableTest, TwoGamesOnOneSaveFolderKeepEachOthersRuns)
{
    HighScoreTable::Entries start = Ten();
    HighScoreTable seed;
    seed.entries = start;
    ASSERT_TRUE(seed.Write());

    HighScoreTable alpha;
    HighScoreTable bravo;
    alpha.Read();
    bravo.Read();
    alpha.Enter(210, "ALPHA");
    ASSERT_TRUE(alpha.Write());
    bravo.Enter(210, "BRAVO");
    ASSERT_TRUE(bravo.Write());
    // At exit each writes once more.
    ASSERT_TRUE(alpha.Write());
    ASSERT_TRUE(bravo.Write());
    ASSERT_TRUE(alpha.Write());

    // Both dropped the board's bottom row (150); the later run stands above the earlier of equal score.
    HighScoreTable::Entries expected = start;
    expected.pop_back();
    expected.insert(expected.end(), {{210, "BRAVO"}, {210, "ALPHA"}});
    HighScoreTable file;
    file.Read();
    EXPECT_EQ(file.entries, expected) << ReadFile();
    EXPECT_EQ(alpha.entries, expected) << "a write takes in the other game's rows";
    EXPECT_EQ(bravo.entries, expected);
}

// What another game wrote stays as it is; the runs entered here go above its rows of equal score; a row that
// game took out is not brought back; a run saved twice is two rows.
TEST_F(HighScoreTableTest, AWriteMergesWhatAnotherGameChangedSinceThisOneLastSawTheFile)
{
    WriteFile(R"({"highScores": [{"name": "Ann", "score": 500}, {"name": "Bob", "score": 300},
                                 {"name": "Cid", "score": 100}]})");
    HighScoreTable ours;
    ours.Read();
    ours.Enter(300, "Me");
    ours.Enter(300, "Me");
    WriteFile(R"({"highScores": [{"name": "Ann", "score": 500}, {"name": "Dee", "score": 300},
                                 {"name": "Bob", "score": 300}, {"name": "Eve", "score": 50}]})");
    ASSERT_TRUE(ours.Write());
    const HighScoreTable::Entries expected{{500, "Ann"}, {300, "Me"},  {300, "Me"},
                                           {300, "Dee"}, {300, "Bob"}, {50, "Eve"}};
    HighScoreTable file;
    file.Read();
    EXPECT_EQ(file.entries, expected) << ReadFile();
    ASSERT_TRUE(ours.Write());
    file.Read();
    EXPECT_EQ(file.entries, expected) << ReadFile();
    // A file that has gone was no game's write: the table is written whole again.
    fs::remove(workspace.SaveFolder() / HighScoreTable::FileName);
    ASSERT_TRUE(ours.Write());
    file.Read();
    EXPECT_EQ(file.entries, expected) << ReadFile();
}

// Games on one save folder that save a run at the same moment, each in a process of its own, on a long table so that
// reading, merging and writing it takes a while: afterwards every run is in the file once and no other row is
// lost or doubled. Each game drops the board's bottom row as the board shows it, the same row for all, since all
// read the table before any saved.
TEST_F(HighScoreTableTest, GamesSavingAtOnceKeepEveryRunOnceAndEveryOtherRow)
{
    constexpr int kRows = 4000;
    constexpr int kGames = 4;
    constexpr int kRounds = 3;
    HighScoreTable::Entries expected;
    for (int i = 0; i < kRows; ++i)
        expected.emplace_back(10 * (kRows - i), "R" + std::to_string(i));
    HighScoreTable seed;
    seed.entries = expected;
    ASSERT_TRUE(seed.Write());

    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each game reports once it has read the table; all then save at once when the start pipe closes.
        int readDone[2];
        int start[2];
        ASSERT_EQ(::pipe(readDone), 0);
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> games;
        for (int game = 0; game < kGames; ++game)
        {
            const std::string name = "G" + std::to_string(round) + "-" + std::to_string(game);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                ::close(readDone[0]);
                ::close(start[1]);
                HighScoreTable table;
                table.Read();
                table.Enter(210, name);
                char byte = 0;
                bool ok = ::write(readDone[1], &byte, 1) == 1 && ::read(start[0], &byte, 1) == 0;
                // Saved from the dialog, then written again as the game leaves. A game kept waiting past its
                // short wait for a turn writes nothing then and tries again later, as the game does at its exit;
                // here each tries until its turn comes, so that every run must reach the file.
                table.Write();
                bool written = false;
                for (int attempt = 0; attempt < 20 && !written; ++attempt)
                    written = table.Write();
                ::_exit(ok && written ? 0 : 1);
            }
            games.push_back(pid);
            expected.emplace_back(210, name);
        }
        ::close(readDone[1]);
        ::close(start[0]);
        char byte = 0;
        for (int game = 0; game < kGames; ++game)
            ASSERT_EQ(::read(readDone[0], &byte, 1), 1);
        ::close(start[1]);
        for (const pid_t pid : games)
        {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game's write failed";
        }
        ::close(readDone[0]);

        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        expected.pop_back();
        HighScoreTable file;
        file.Read();
        HighScoreTable::Entries rows = file.entries;
        HighScoreTable::Entries sortedExpected = expected;
        std::sort(rows.begin(), rows.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        HighScoreTable::Entries missing;
        HighScoreTable::Entries extra;
        std::set_difference(sortedExpected.begin(), sortedExpected.end(), rows.begin(), rows.end(),
                            std::back_inserter(missing));
        std::set_difference(rows.begin(), rows.end(), sortedExpected.begin(), sortedExpected.end(),
                            std::back_inserter(extra));
        ASSERT_TRUE(missing.empty() && extra.empty())
            << missing.size() << " rows missing (first " << (missing.empty() ? "" : missing.front().second) << "), "
            << extra.size() << " rows extra or doubled (first " << (extra.empty() ? "" : extra.front().second) << ")";
    }
}

struct SetAsideCalls
{
    const char* name;
    SaveFolder::MoveCalls calls;
};

// On the file system as it is, and on one with neither a rename that refuses a taken name nor hard links (some
// FUSE and exFAT folders), where the set-aside takes a name found free while it holds the table's lock.
class UnreadableTableTest : public HighScoreTableTest, public ::testing::WithParamInterface<SetAsideCalls>
{
protected:
    void SetUp() override
    {
        HighScoreTableTest::SetUp();
        SaveFolder::moveCalls = GetParam().calls;
    }
    void TearDown() override { SaveFolder::moveCalls = usual; }

    const SaveFolder::MoveCalls usual = SaveFolder::moveCalls;
};

INSTANTIATE_TEST_SUITE_P(FileSystems, UnreadableTableTest,
                         ::testing::Values(SetAsideCalls{"usual", SaveFolder::moveCalls},
                                           SetAsideCalls{"neither_no_replace_rename_nor_hard_links",
                                                         {[](const char*, const char*)
                                                          {
                                                              errno = EINVAL;
                                                              return -1;
                                                          },
                                                          [](const char*, const char*)
                                                          {
                                                              errno = EPERM;
                                                              return -1;
                                                          }}}),
                         [](const ::testing::TestParamInfo<SetAsideCalls>& info)
                         { return std::string(info.param.name); });

// Ninety-nine tables set aside before, each the only copy of someone's scores: the next unreadable one goes to a
// name of its own and every earlier one stays as it was; the table is written again.
TEST_P(UnreadableTableTest, GoesAsideUnderAFreeNameAndNoEarlierOneIsReplaced)
{
    const std::string aside = std::string(HighScoreTable::FileName) + ".unreadable";
    std::vector<std::string> names = {aside};
    for (int n = 2; n <= 99; ++n)
        names.push_back(aside + std::to_string(n));
    for (const std::string& name : names)
        workspace.WriteText(workspace.SaveFolder() / name, "the table once set aside as " + name);
    const std::string broken = R"({"highScores": [{"name": "Ann", "score": 300}, )";
    WriteFile(broken);

    HighScoreTable table;
    table.Read();
    EXPECT_EQ(table.entries, HighScoreTable::Entries{}) << "nothing could be read";
    EXPECT_EQ(ReadFile(aside + "100"), broken);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(name), "the table once set aside as " + name);
    // A second one goes aside beside it.
    WriteFile(broken + "again");
    table.Read();
    EXPECT_EQ(ReadFile(aside + "101"), broken + "again");
    EXPECT_EQ(ReadFile(aside + "100"), broken);
    table.Enter(300, "Ann");
    ASSERT_TRUE(table.Write());
    EXPECT_EQ(ReadFile(aside + "101"), broken + "again");
    HighScoreTable file;
    file.Read();
    EXPECT_EQ(file.entries, (HighScoreTable::Entries{{300, "Ann"}}));
}

// What another game writes: the table whole, replaced by rename as every game replaces it.
void WriteAsAnotherGame(const fs::path& folder, const HighScoreTable::Entries& rows)
{
    std::string text = "{\"highScores\": [";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i ? ", " : "") + std::string("{\"name\": \"") + rows[i].second +
                "\", \"score\": " + std::to_string(rows[i].first) + "}";
    text += "]}\n";
    const fs::path temporary = folder / "another-game.tmp";
    std::ofstream(temporary) << text;
    fs::rename(temporary, folder / HighScoreTable::FileName);
}

// Takes the table's lock as another game does, on a file description of its own; -1 when it cannot.
int TakeLock(const fs::path& folder)
{
    const int file = ::open((folder / (std::string(HighScoreTable::FileName) + ".lock")).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file >= 0 && ::flock(file, LOCK_EX) != 0)
    {
        ::close(file);
        return -1;
    }
    return file;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

double SecondsOf(const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Far above the short wait for a turn and far below the half-minute that froze the game before; it tells a game
// that waits on another from one that does not, and is no speed target.
constexpr double kHeldUpAtMost = 10.0;

// Another game takes the lock for its save and is stopped there (a game that hangs, or is stopped by its player).
// This game starts, saves a run and leaves. It never waits on the other for long, it never writes the table while
// the other holds it, and once the other has written its table and let go, the run saved here is written beside
// every row of the other's.
TEST_F(HighScoreTableTest, AGameHoldingTheLockIsNotWaitedOnLongAndItsTableIsNeverWrittenOver)
{
    const HighScoreTable::Entries start = Ten();
    HighScoreTable seed;
    seed.entries = start;
    ASSERT_TRUE(seed.Write());
    const std::string seeded = ReadFile();

    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const fs::path folder = workspace.SaveFolder();
    ChildProcess other(
        [&]
        {
            // It read the table before this game's save; stopped while it holds the lock, it then writes what it
            // read with its own run.
            const int lock = TakeLock(folder);
            char byte = 0;
            if (lock < 0 || ::write(locked[1], &byte, 1) != 1)
                return 1;
            ::raise(SIGSTOP);
            HighScoreTable::Entries theirs = start;
            theirs.insert(theirs.begin() + 5, {500, "other"});
            WriteAsAnotherGame(folder, theirs);
            return 0;
        });
    ASSERT_TRUE(other.Started());
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1) << "the other game took no lock";

    TraceCapture trace(workspace);
    HighScoreTable ours;
    const double started = SecondsOf([&ours] { ours.Read(); });
    EXPECT_LT(started, kHeldUpAtMost) << "the start waited on the other game";
    EXPECT_EQ(ours.entries, start);
    ours.Enter(210, "bee");
    bool saved = true;
    const double save = SecondsOf([&ours, &saved] { saved = ours.Write(); });
    EXPECT_LT(save, kHeldUpAtMost) << "the save waited on the other game";
    EXPECT_FALSE(saved) << "written while another game held the lock";
    EXPECT_EQ(ReadFile(), seeded);
    // A game with nothing to add leaves at once: the file holds all it would write.
    HighScoreTable idle;
    idle.Read();
    bool left = false;
    const double leave = SecondsOf([&idle, &left] { left = idle.Write(); });
    EXPECT_TRUE(left);
    EXPECT_EQ(ReadFile(), seeded);
    std::cout << "start " << started << " s, save " << save << " s, leaving with nothing to add " << leave
              << " s while the other game held the lock\n";

    other.Signal(SIGCONT);
    ASSERT_TRUE(other.Succeeds(std::chrono::seconds(60)));
    ASSERT_TRUE(ours.Write()) << "the exit's write, the lock let go";
    const std::vector<std::string> lines = trace.Lines();
    EXPECT_EQ(Count(lines, "Could not lock sys_HighScores.json, not writing it now: another game holds it"), 2u);

    // Every row of the other's table once, with the run saved here in place of the row it took off the board.
    HighScoreTable::Entries expected = start;
    expected.insert(expected.begin() + 5, {500, "other"});
    expected.pop_back();
    expected.emplace_back(210, "bee");
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    HighScoreTable file;
    file.Read();
    EXPECT_EQ(file.entries, expected) << ReadFile();
}

struct OddLockFile
{
    const char* what;
    std::function<void(const fs::path& lock, const fs::path& elsewhere)> make;
};

// A lock file that is not a regular one (a FIFO no one may write, which an ordinary user's read-only open waited
// on for ever; a link, which was followed and made a file where it points) is never opened to wait nor followed:
// the folder counts as one that cannot be locked, said in one line naming the file, and the save goes on.
TEST_F(HighScoreTableTest, AnOddLockFileIsNeitherWaitedOnNorFollowedAndTheSaveGoesOn)
{
    const std::vector<OddLockFile> cases = {
        {"a FIFO of mode 444", [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0444); }},
        {"a dangling link",
         [](const fs::path& lock, const fs::path& elsewhere) { fs::create_symlink(elsewhere, lock); }},
        {"a link to itself", [](const fs::path& lock, const fs::path&) { fs::create_symlink(lock.filename(), lock); }},
        {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
    };
    for (const OddLockFile& odd : cases)
    {
        SCOPED_TRACE(odd.what);
        TempWorkspace fresh;
        const fs::path folder = fresh.SaveFolder();
        fs::create_directories(folder);
        const fs::path elsewhere = fresh.Root() / "elsewhere";
        odd.make(folder / (std::string(HighScoreTable::FileName) + ".lock"), elsewhere);
        HighScoreTable seed;
        seed.entries = {{300, "Ann"}};
        ASSERT_TRUE(seed.Write());

        TraceCapture trace(fresh);
        ChildProcess game(
            []
            {
                // As a player would run it: not as root, who may open anything.
                const OrdinaryUser ordinary;
                HighScoreTable table;
                table.Read();
                table.Enter(210, "Wick");
                return table.Write() && table.Write() ? 0 : 1;
            });
        EXPECT_TRUE(game.Succeeds(std::chrono::seconds(60))) << "the game hung or did not save";
        const std::vector<std::string> lines = trace.Lines();
        EXPECT_EQ(Count(lines, "Could not lock sys_HighScores.json, going on without: sys_HighScores.json.lock is "
                               "not a regular file"),
                  2u)
            << "one line for each write";
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere))) << "a file was made where the link points";
        HighScoreTable file;
        file.Read();
        EXPECT_EQ(file.entries, (HighScoreTable::Entries{{300, "Ann"}, {210, "Wick"}}));
    }
}

// A save killed while it writes (here by the file-size limit, mid-table) leaves its temporary file; the next start
// removes it, and any save does too, but never the one a running game is writing. The table stays whole.
TEST_F(HighScoreTableTest, TemporaryFilesOfKilledSavesAreRemovedButNeverOneBeingWritten)
{
    HighScoreTable::Entries rows;
    for (int i = 0; i < 20000; ++i)
        rows.emplace_back(20000 - i, "Row" + std::to_string(i));
    HighScoreTable seed;
    seed.entries = rows;
    ASSERT_TRUE(seed.Write());
    const std::string seeded = ReadFile();
    const auto temporaries = [this]
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(workspace.SaveFolder()))
        {
            if (entry.path().filename().string().rfind(std::string(HighScoreTable::FileName) + ".tmp", 0) == 0)
                names.push_back(entry.path().filename().string());
        }
        return names;
    };
    // Another game's save, under way: its temporary file made and half written.
    int made[2];
    ASSERT_EQ(::pipe(made), 0);
    ChildProcess writing(
        [&]
        {
            std::string temporary;
            const int file =
                TemporaryFile::Create((workspace.SaveFolder() / HighScoreTable::FileName).string(), temporary);
            const std::string half = seeded.substr(0, seeded.size() / 2);
            char byte = 0;
            if (file < 0 || ::write(file, half.data(), half.size()) != static_cast<ssize_t>(half.size()) ||
                ::write(made[1], &byte, 1) != 1)
                return 1;
            ::pause();
            return 0;
        });
    char byte = 0;
    ASSERT_EQ(::read(made[0], &byte, 1), 1) << "the save under way made no temporary file";
    const std::vector<std::string> underWay = temporaries();
    ASSERT_EQ(underWay.size(), 1u);
    // A save killed once a third of the table is written.
    ChildProcess killed(
        []
        {
            const rlimit limit{500000, 500000};
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::setrlimit(RLIMIT_CORE, &noCore);
            HighScoreTable table;
            table.Read();
            table.Enter(20001, "Cut");
            table.Write();
            return 0;
        });
    const std::optional<int> death = killed.Wait(std::chrono::seconds(120));
    ASSERT_TRUE(death && WIFSIGNALED(*death) && WTERMSIG(*death) == SIGXFSZ);
    ASSERT_EQ(temporaries().size(), 2u) << "the killed save left no temporary file, or removed the one under way";

    // The next game starts.
    fs::create_directories(workspace.Root() / "Data" / "script");
    FileDirectory start;
    start.Initialize();
    EXPECT_EQ(temporaries(), underWay) << "only the killed save's file goes";
    EXPECT_EQ(ReadFile(), seeded);

    writing.Signal(SIGKILL);
    ASSERT_TRUE(writing.Wait(std::chrono::seconds(60)));
    HighScoreTable game;
    game.Read();
    game.Enter(20002, "Next");
    ASSERT_TRUE(game.Write());
    EXPECT_EQ(temporaries(), std::vector<std::string>{}) << "a save removes what killed saves left";
    rows.insert(rows.begin(), {20002, "Next"});
    rows.pop_back();
    HighScoreTable file;
    file.Read();
    EXPECT_EQ(file.entries, rows);
}
} // namespace
