/*
 * Checks the score system without an engine. AddScore messages go straight into HandleMessage, and
 * the tests read the score, the float multiplier, the per-category counts and the lines
 * ComposeBreakdown builds. Each test gets a fresh singleton: SetUp reopens system creation before
 * GetInstance and Initialize, and TearDown deletes the ScoreSystem and ObjectFactory instances so
 * the next test builds new ones. A TempWorkspace lives for the length of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "support/TempWorkspace.h"
#include "ui/ScoreSystem.h"

namespace
{
// The score system on its own, without an engine: no entity can be built, so only the numbers move.
class ScoreSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        System::SetCreationClosed(false);
        scores = ScoreSystem::GetInstance();
        scores->Initialize();
    }

    void TearDown() override
    {
        // InstanceIfCreated gives null when nothing was made, and deleting null does nothing.
        delete ScoreSystem::InstanceIfCreated();
        delete ObjectFactory::InstanceIfCreated();
    }

    void Send(const std::string& key)
    {
        // The message lives on the stack and is handled at once, with no message queue in between.
        AddScore message(key);
        scores->HandleMessage(&message);
    }

    TempWorkspace workspace;
    ScoreSystem* scores = nullptr;
};

TEST_F(ScoreSystemTest, FirstMeleeKillScoresFiveAndStepsTheMultiplier)
{
    Send("meleeKill");
    EXPECT_EQ(ScoreSystem::GetScore(), 5);
    // Each scored event raises the multiplier by 0.1, starting from 1.0.
    EXPECT_EQ(ScoreSystem::GetScoreMultiplier(), 1.1f);
    EXPECT_EQ(scores->FindCategory("meleeKill")->count, 1);
}

TEST_F(ScoreSystemTest, TheFloatMultiplierDecidesWhatABomberKillGains)
{
    struct Case
    {
        int eventsBefore;
        int bomberGain;
    };
    // The multiplier is a float stepped by 0.1f: after 14 events it is 2.3999999, so 10 points give 23.
    const std::vector<Case> cases = {{0, 10}, {1, 11}, {14, 23}, {40, 49}, {41, 50}, {80, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("after " + std::to_string(c.eventsBefore) + " events");
        // Each case starts from a reset run, so earlier cases add no multiplier steps.
        ScoreSystem::ResetScore();
        for (int i = 0; i < c.eventsBefore; ++i)
            Send("meleeKill");
        const int before = ScoreSystem::GetScore();
        Send("bomberKill");
        EXPECT_EQ(ScoreSystem::GetScore() - before, c.bomberGain);
    }
}

TEST_F(ScoreSystemTest, TheMultiplierReachesFiveAfterThe41stEventAndStaysThere)
{
    for (int i = 0; i < 40; ++i)
        Send("aoeKill");
    EXPECT_LT(ScoreSystem::GetScoreMultiplier(), 5.0f);
    Send("aoeKill");
    EXPECT_EQ(ScoreSystem::GetScoreMultiplier(), 5.0f);
    Send("aoeKill");
    EXPECT_EQ(ScoreSystem::GetScoreMultiplier(), 5.0f);
    ScoreSystem::ResetScoreMultiplier();
    EXPECT_EQ(ScoreSystem::GetScoreMultiplier(), 1.0f);
}

TEST_F(ScoreSystemTest, AKeyThatNamesNoCategoryChangesNothing)
{
    Send("meleeKill");
    // Neither key names a category, so the state stays at one melee kill: score 5, multiplier 1.1.
    Send("win");
    Send("");
    EXPECT_EQ(ScoreSystem::GetScore(), 5);
    EXPECT_EQ(ScoreSystem::GetScoreMultiplier(), 1.1f);
}

TEST_F(ScoreSystemTest, ResetStartsANewRunButKeepsHealthAndTheTable)
{
    Send("bulletDeflect");
    ScoreSystem::SetHealthLeft(3);
    ScoreSystem::SetTimeLeft(120.0f);
    ScoreSystem::GameWon();
    scores->playerName = "Wick";
    scores->highScores.entries = {{900, "Old"}};
    ScoreSystem::ResetScore();
    EXPECT_EQ(scores->score, 0);
    EXPECT_EQ(scores->multiplier, 1.0f);
    EXPECT_EQ(scores->timeLeft, 0.0f);
    EXPECT_EQ(scores->FindCategory("bulletDeflect")->count, 0);
    EXPECT_FALSE(scores->gameWon);
    EXPECT_TRUE(scores->playerName.empty());
    EXPECT_EQ(scores->healthLeft, 3);
    EXPECT_EQ(scores->highScores.entries.size(), 1u);
}

TEST_F(ScoreSystemTest, TwelveMeleeKillsOfALostRun)
{
    // Counts are raised directly, so no points or multiplier steps come from them. The score of
    // 100 is set by hand.
    for (int i = 0; i < 12; ++i)
        scores->FindCategory("meleeKill")->count++;
    scores->score = 100;
    scores->timeLeft = 180.0f;
    const std::vector<BreakdownLine> lines = scores->ComposeBreakdown();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "- Melee Kill x12");
    EXPECT_EQ(lines[0].x, -160.0f);
    // The block (one kill line, the score, its time bonus, the final score) keeps its middle at -8.
    EXPECT_EQ(lines[0].y, 38.5f);
    EXPECT_EQ(lines[0].size, 16u);
    EXPECT_FALSE(lines[0].wait) << "the first line types at once";
    EXPECT_EQ(lines[1].text, "Score : 100");
    ASSERT_TRUE(lines[1].wait);
    // The waits grow by 0.03 s per character typed before the line. "- Melee Kill x12" has 16
    // characters, giving 0.48, and "Score : 100" adds 11 more.
    EXPECT_FLOAT_EQ(*lines[1].wait, 0.48f);
    EXPECT_EQ(lines[2].text, "Time Survived Bonus +1200");
    EXPECT_FLOAT_EQ(*lines[2].wait, 0.48f + 11 * 0.03f);
    EXPECT_EQ(lines[3].text, "Final Score : 1300");
    EXPECT_EQ(lines[3].x, 0.0f);
    EXPECT_EQ(lines[3].y, -54.5f);
    EXPECT_EQ(lines[3].size, 26u);
    // ComposeBreakdown also adds the bonuses into the score: 100 + 1200 = 1300.
    EXPECT_EQ(scores->score, 1300);
}

TEST_F(ScoreSystemTest, CategoryLinesFollowTheFixedOrderInColumnsOfSeven)
{
    // Every category once, counted in reverse so the order cannot come from the counts.
    int count = 9;
    for (auto& [key, category] : scores->categories)
        category.count = count--;
    const std::vector<BreakdownLine> lines = scores->ComposeBreakdown();
    const std::vector<std::string> expected = {
        "- Melee Kill x9",     "- Time Survived Bonus x8", "- Explosion Kill x7",
        "- Bullet Deflect x6", "- Time Stop Kill x5",      "- AOE Kill x4",
        "- Time Slow Kill x3", "- Health Bonus x2",        "- Win Bonus x1",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].text, expected[i]);
    EXPECT_EQ(lines[6].x, -160.0f);
    EXPECT_EQ(lines[6].y, lines[0].y - 120.0f);
    EXPECT_EQ(lines[7].x, 0.0f) << "the eighth line starts the second column";
    EXPECT_EQ(lines[7].y, lines[0].y);
    EXPECT_EQ(lines[8].y, lines[0].y - 20.0f);
    EXPECT_LE(lines[0].y, 130.0f) << "below the title";
}

TEST_F(ScoreSystemTest, BonusesOfWonAndLostRuns)
{
    struct Case
    {
        const char* name;
        bool won;
        float timeLeft;
        int healthLeft;
        std::vector<std::string> texts;
        int finalScore;
    };
    // The time bonus is 10 points per whole second of the 300 used up. It gives 3000 with 0 left,
    // 1200 with 180 left (120 s), and 0 with 299.5 left, since half a second counts for nothing.
    // Each heart adds 1000 and a win adds 5000.
    const std::vector<Case> cases = {
        {.name = "lost, timeLeft never set",
         .won = false,
         .timeLeft = 0.0f,
         .healthLeft = 4,
         .texts = {"Score : 50", "Time Survived Bonus +3000", "Final Score : 3050"},
         .finalScore = 3050},
        {.name = "lost in the first second",
         .won = false,
         .timeLeft = 299.5f,
         .healthLeft = 0,
         .texts = {"Score : 50", "Time Survived Bonus +0", "Final Score : 50"},
         .finalScore = 50},
        {.name = "won with three hearts",
         .won = true,
         .timeLeft = 180.0f,
         .healthLeft = 3,
         .texts = {"Score : 50", "Time Survived Bonus +1200", "Health Bonus +3000", "Win Bonus +5000",
                   "Final Score : 9250"},
         .finalScore = 9250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset clears the gained flag, time and counts from the previous case before the fields
        // are set by hand.
        ScoreSystem::ResetScore();
        scores->score = 50;
        scores->gameWon = c.won;
        scores->timeLeft = c.timeLeft;
        scores->healthLeft = c.healthLeft;
        std::vector<std::string> texts;
        std::vector<float> ys;
        for (const BreakdownLine& line : scores->ComposeBreakdown())
        {
            texts.push_back(line.text);
            ys.push_back(line.y);
            EXPECT_TRUE(line.wait) << line.text << " waits, even for 0 s";
        }
        EXPECT_EQ(texts, c.texts);
        // No kills: the score lines 18 apart, the final score 45 below them, the block's middle halfway between
        // the title and the Continue button.
        ASSERT_EQ(ys.size(), c.won ? 5u : 3u);
        // Every gap but the last is 18. The last gap, to the final score, is checked separately as
        // 45.
        for (std::size_t i = 1; i + 1 < ys.size(); ++i)
            EXPECT_FLOAT_EQ(ys[i - 1] - ys[i], 18.0f);
        EXPECT_FLOAT_EQ(ys[ys.size() - 2] - ys.back(), 45.0f);
        EXPECT_FLOAT_EQ((ys.front() + ys.back()) / 2.0f, -8.0f);
        EXPECT_EQ(scores->score, c.finalScore);
    }
}
} // namespace
