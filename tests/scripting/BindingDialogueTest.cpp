/*
 * Checks the Lua bindings of the dialogue and score singletons inside a ScriptWorld, whose log
 * collects each record call as text and value entries in call order. Each test reads or creates
 * the engine instance, runs a chunk, then compares the log and the C++ state. The fixture deletes
 * whichever of the two singletons exists when a test ends, so the next test starts without them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptWorld.h"
#include "ui/DialogueSystem.h"
#include "ui/ScoreSystem.h"

namespace
{
class BindingDialogueTest : public ::testing::Test
{
protected:
    // Runs after the test body but before the world member is destroyed. When a system was never
    // made, InstanceIfCreated yields null and deleting it does nothing.
    ~BindingDialogueTest() override
    {
        delete DialogueSystem::InstanceIfCreated();
        delete ScoreSystem::InstanceIfCreated();
    }

    ScriptWorld world;
};

TEST_F(BindingDialogueTest, ScriptsSeeTheDialogueSystemAndItsQueueAsACopy)
{
    DialogueSystem* dialogue = DialogueSystem::InstanceIfCreated();
    ASSERT_NE(dialogue, nullptr) << "the binding makes the system when it is not there yet";
    // Two entries, so the script's #q records 2, and its writes to q[1] and q[3] can be checked
    // against a vector that should stay unchanged.
    dialogue->queue = {"first chunk", "second chunk"};
    ASSERT_TRUE(world.Run(R"(
        local q = dialogueSystem:getQueue()
        record(q[1], #q)
        q[1] = "changed"
        q[3] = "added"
        record(tostring(dialogueSystem:getActive()))
        dialogueSystem:setActive(true)
    )"));
    EXPECT_EQ(world.log.at(0).text, "first chunk");
    EXPECT_EQ(world.log.at(0).value, 2.0);
    EXPECT_EQ(world.log.at(1).text, "false");
    // Lua's writes to q went only to its own copy.
    EXPECT_EQ(dialogue->queue, (std::vector<std::string>{"first chunk", "second chunk"}));
    EXPECT_TRUE(dialogue->GetActive());
}

// The type's constructor gives the engine's one instance, never a second system of Lua's own.
TEST_F(BindingDialogueTest, TheConstructorGivesTheEnginesInstance)
{
    DialogueSystem* dialogue = DialogueSystem::InstanceIfCreated();
    ASSERT_NE(dialogue, nullptr);
    ASSERT_TRUE(world.Run(R"(
        local made = DialogueSystem.new()
        assert(made == dialogueSystem, "the same system")
        made:setActive(true)
        made = nil
        collectgarbage()
        collectgarbage()
        record(tostring(dialogueSystem:getActive()))
    )"));
    EXPECT_EQ(world.log.at(0).text, "true");
    EXPECT_EQ(DialogueSystem::InstanceIfCreated(), dialogue) << "collecting the value left the system alone";
    EXPECT_TRUE(dialogue->GetActive());
}

TEST_F(BindingDialogueTest, ScoreFunctionsReachTheScoreSystem)
{
    ScoreSystem* scores = ScoreSystem::GetInstance();
    ASSERT_TRUE(world.Run(R"(
        setTimeLeft(120.5)
        setHealthLeft(4)
        gameWon()
        record("score", getScore())
        record("multiplier", getScoreMultiplier())
    )"));
    EXPECT_EQ(scores->timeLeft, 120.5f);
    EXPECT_EQ(scores->healthLeft, 4);
    EXPECT_TRUE(scores->gameWon);
    EXPECT_EQ(world.log.at(0).value, 0.0);
    EXPECT_EQ(world.log.at(1).value, 1.0);

    scores->ScoreEvent("meleeKill");
    ASSERT_TRUE(world.Run(R"(
        record("score", getScore())
        resetScoreMultiplier()
        record("multiplier", getScoreMultiplier())
        resetScore()
        record("after reset", getScore())
    )"));
    // The log keeps the entries from the first chunk, so this chunk's records start at index 2.
    // The melee kill event posted above left a score of 5.
    EXPECT_EQ(world.log.at(2).value, 5.0);
    EXPECT_EQ(world.log.at(3).value, 1.0);
    EXPECT_EQ(world.log.at(4).value, 0.0);
    EXPECT_FALSE(scores->gameWon);
}
} // namespace
