#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/Trace.h"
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
                // Saved from the dialog, then written again as the game leaves.
                ok = table.Write() && ok;
                ok = table.Write() && ok;
                ::_exit(ok ? 0 : 1);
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

// Ninety-nine tables set aside before, each the only copy of someone's scores: the next unreadable one goes to a
// name of its own and every earlier one stays as it was.
TEST_F(HighScoreTableTest, AnUnreadableTableGoesAsideUnderAFreeNameAndNoEarlierOneIsReplaced)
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
}

// A lock that cannot be had (here its file is a link to itself; a file system without locks is met the same way)
// costs one trace line and not the save.
TEST_F(HighScoreTableTest, ALockThatCannotBeHadIsTracedAndTheTableIsWrittenWithoutIt)
{
    const fs::path lock = workspace.SaveFolder() / (std::string(HighScoreTable::FileName) + ".lock");
    fs::create_symlink(lock.filename(), lock);
    TraceCapture trace(workspace);
    HighScoreTable table;
    table.Read();
    table.Enter(300, "Wick");
    ASSERT_TRUE(table.Write());
    const std::vector<std::string> lines = trace.Lines();
    HighScoreTable file;
    file.Read();
    EXPECT_EQ(file.entries, (HighScoreTable::Entries{{300, "Wick"}}));
    const std::string expected = "Could not lock " + std::string(HighScoreTable::FileName) + ", going on without: ";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&expected](const std::string& line) { return line.rfind(expected, 0) == 0; }),
              2)
        << "one line for each of the read and the write";
}
} // namespace
