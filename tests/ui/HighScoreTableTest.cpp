#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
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
    EXPECT_FALSE(fs::exists(workspace.SaveFolder() / (std::string(HighScoreTable::FileName) + ".tmp")));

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
} // namespace
