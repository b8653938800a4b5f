/*
 * Tests DialogueSystem apart from the engine: WrapText, which cuts the texts in its queue into
 * chunks of at most lineLimit lines of at most charLimit characters, how it behaves at odd limits,
 * and how Initialize reads Data/sys_DialogueSystem.json. SetUp reopens system creation and takes
 * the singleton; TearDown deletes it, so each test starts from a new instance with its own default
 * values. Wrap puts one text in the queue, runs WrapText and returns the queue, which now holds
 * the chunks; tests set charLimit and lineLimit on the instance first. Trace checks search the
 * lines written into the TempWorkspace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "support/TempWorkspace.h"
#include "ui/DialogueSystem.h"

namespace
{
class DialogueSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creation is reopened before GetInstance, so each test gets an instance even though the
        // last test's TearDown deleted one.
        System::SetCreationClosed(false);
        dialogue = DialogueSystem::GetInstance();
    }
    // Deleting the instance means the next test's GetInstance builds a new one, so limits a test
    // changed do not leak into the next.
    void TearDown() override { delete DialogueSystem::InstanceIfCreated(); }

    std::vector<std::string> Wrap(const std::string& text)
    {
        // WrapText works on the queue in place: the whole queue is replaced by the one text, and
        // what comes back is the chunks.
        dialogue->queue = {text};
        dialogue->WrapText();
        return dialogue->queue;
    }

    bool TraceHas(const std::string& part) const
    {
        const std::vector<std::string> lines = workspace.TraceLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    TempWorkspace workspace;
    DialogueSystem* dialogue = nullptr;
};

TEST_F(DialogueSystemTest, WrapTextCutsChunksOfTwoLinesOfThirty)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> chunks;
    };
    const std::string A41(41, 'A');
    // With the default limits of 30 characters and 2 lines: a chunk ends with "\n" after its
    // second line, a following chunk starts at the space after the cut (" danger"), and "/c" ends
    // a chunk and is kept as a trailing space.
    const std::vector<Case> cases = {
        {"short text stays", "Short text.", {"Short text."}},
        {"exactly thirty characters", "abcdefghij abcdefghij abcdefgh", {"abcdefghij abcdefghij abcdefgh"}},
        {"two lines, then the rest from the following space",
         "Hello there, traveller. The road ahead is long and full of danger, so be careful.",
         {"Hello there, traveller. The\nroad ahead is long and full of\n", " danger, so be careful."}},
        {"a full line breaks in front of the punctuation",
         "Look out! The ground is shaking.",
         {"Look out! The ground is shaking\n."}},
        {"/c ends the chunk and stays as a space",
         "Well done./cNow press the dash button to move quickly.",
         {"Well done. ", "Now press the dash button to\nmove quickly."}},
        {"newlines within the limit stay", "Up\nDown\nLeft\nRight", {"Up\nDown\nLeft\nRight"}},
        {"a long word is hyphenated while no break was found",
         A41 + " BBB",
         {std::string(30, 'A') + "-\n" + std::string(11, 'A') + "\n", "BBB"}},
        {"last word starting at position 30 moves to the next line",
         "abcdefghij abcdefghij abcdefgh X",
         {"abcdefghij abcdefghij abcdefgh\nX"}},
        {"a newline counts toward the lines of a chunk",
         "One\nTwo\nThree and more words to go past thirty",
         {"One\nTwo\n", "Three and more words to go past\n thirty"}},
    };
    // SCOPED_TRACE names the failing case, since the cases share one EXPECT.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wrap(c.text), c.chunks);
    }
}

TEST_F(DialogueSystemTest, ThreeChunkTextKeepsEveryCharacterInOrder)
{
    const std::string text = "The candle burns low tonight, little knight. Hold the courtyard until dawn, "
                             "and do not let the soot creatures reach the old clock.";
    const std::vector<std::string> chunks = Wrap(text);
    ASSERT_GE(chunks.size(), 3u);
    std::string joined;
    for (const std::string& chunk : chunks)
    {
        // No chunk may hold more than two line breaks, the default lineLimit.
        EXPECT_LE(std::count(chunk.begin(), chunk.end(), '\n'), 2) << chunk;
        joined += chunk;
    }
    // Newlines and spaces are dropped from both sides, since cutting moves spaces and adds line
    // breaks; the other characters must come back whole and in order.
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    std::string plain = text;
    plain.erase(std::remove(plain.begin(), plain.end(), ' '), plain.end());
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, plain);
}

TEST_F(DialogueSystemTest, LineLimitZeroGivesSingleCharacterChunksUntilTheRestFits)
{
    dialogue->charLimit = 5;
    dialogue->lineLimit = 0;
    // With no lines allowed, each chunk takes one character until what is left ("defgh", 5
    // characters) fits in charLimit.
    EXPECT_EQ(Wrap("abcdefgh"), (std::vector<std::string>{"a", "b", "c", "defgh"}));
}

TEST_F(DialogueSystemTest, ACharLimitBelowOneIsTreatedAsThirtyWithATraceLine)
{
    Trace trace;
    dialogue->charLimit = 0;
    // A charLimit of 0 cuts the same way as the default of 30, and a trace line records the
    // change.
    EXPECT_EQ(Wrap("Look out! The ground is shaking."),
              (std::vector<std::string>{"Look out! The ground is shaking\n."}));
    EXPECT_TRUE(TraceHas("charLimit 0 is below 1"));
}

TEST_F(DialogueSystemTest, LinesTooShortToShortenTheTextLeaveItWholeRatherThanLoop)
{
    Trace trace;
    dialogue->charLimit = 1;
    dialogue->lineLimit = 1;
    // With one line of one character the text cannot get shorter, so it is left whole instead of
    // being cut for ever; fewer than 5 chunks shows that no loop ran.
    const std::vector<std::string> chunks = Wrap("abc");
    EXPECT_FALSE(chunks.empty());
    EXPECT_LT(chunks.size(), 5u);
    EXPECT_TRUE(TraceHas("text left uncut"));
}

// What the settings file leaves in the system.
struct Settings
{
    int charLimit, lineLimit, textSize, speakerSize;
    float dialogueExitTime, textTypeRate, textChunkWaitTime, textBoxMoveTime;
    glm::vec4 middleBottom, middleBottomText, spawnBottomCenter, speakerNamePos;
};

void ExpectSettings(const DialogueSystem& dialogue, const Settings& expected)
{
    // Whole numbers and vectors must match exactly; the times are compared with EXPECT_FLOAT_EQ,
    // which allows for float rounding.
    EXPECT_EQ(dialogue.charLimit, expected.charLimit);
    EXPECT_EQ(dialogue.lineLimit, expected.lineLimit);
    EXPECT_EQ(dialogue.textSize, expected.textSize);
    EXPECT_EQ(dialogue.speakerSize, expected.speakerSize);
    EXPECT_FLOAT_EQ(dialogue.dialogueExitTime, expected.dialogueExitTime);
    EXPECT_FLOAT_EQ(dialogue.textTypeRate, expected.textTypeRate);
    EXPECT_FLOAT_EQ(dialogue.textChunkWaitTime, expected.textChunkWaitTime);
    EXPECT_FLOAT_EQ(dialogue.textBoxMoveTime, expected.textBoxMoveTime);
    EXPECT_EQ(dialogue.middleBottom, expected.middleBottom);
    EXPECT_EQ(dialogue.middleBottomText, expected.middleBottomText);
    EXPECT_EQ(dialogue.spawnBottomCenter, expected.spawnBottomCenter);
    EXPECT_EQ(dialogue.speakerNamePos, expected.speakerNamePos);
}

TEST_F(DialogueSystemTest, TheSettingsFile)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> file; // none: there is no settings file
        Settings expected;
        std::vector<std::string> traced; // parts of trace lines the reading writes
    };
    const glm::vec4 zero(0.0f);
    // The system's own values, kept when there is no file to read.
    const glm::vec4 bottom(0.0f, -150.0f, 0.0f, 0.0f);
    const Settings defaults{.charLimit = 30,
                            .lineLimit = 2,
                            .textSize = 26,
                            .speakerSize = 26,
                            .dialogueExitTime = 1.0f,
                            .textTypeRate = 0.1f,
                            .textChunkWaitTime = 0.5f,
                            .textBoxMoveTime = 1.0f,
                            .middleBottom = bottom,
                            .middleBottomText = {-50.0f, -150.0f, 0.0f, 0.0f},
                            .spawnBottomCenter = {0.0f, -300.0f, 0.0f, 0.0f},
                            .speakerNamePos = {-50.0f, -130.0f, 0.0f, 0.0f}};
    const std::vector<Case> cases = {
        {.name = "every key read, missing ones zeroed, an integer is not a time",
         .file = R"({"dialogueSystem": {
            "charLimit": 34, "lineLimit": 3, "textSize": 22, "speakerSize": 21,
            "dialogueExitTime": 0.6, "textTypeRate": 1, "textChunkWaitTime": 1.2,
            "middleBottom": [0.0, -150.0, 0.0, 0.0], "spawnBottomCenter": [1.0, -320.0],
            "speakerNamePos": [-170.0, -118.0, 0.0, 0.0]
         }})",
         .expected = {34, 3, 22, 21, 0.6f, 0.0f, 1.2f, 0.0f, bottom, zero, glm::vec4(1.0f, -320.0f, 0.0f, 0.0f),
                      glm::vec4(-170.0f, -118.0f, 0.0f, 0.0f)},
         .traced = {}},
        {.name = "only charLimit: the rest are zero",
         .file = R"({"dialogueSystem": {"charLimit": 20}})",
         .expected = {20, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, zero, zero, zero, zero},
         .traced = {"lineLimit 0 is not between 1 and 20"}},
        {.name = "no file keeps the defaults", .file = std::nullopt, .expected = defaults, .traced = {}},
        {.name = "a broken file keeps the defaults",
         .file = "{\"dialogueSystem\": {",
         .expected = defaults,
         .traced = {}},
        {.name = "without charLimit lines are cut at thirty",
         .file = R"({"dialogueSystem": {"lineLimit": 2}})",
         .expected = {30, 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, zero, zero, zero, zero},
         .traced = {"charLimit 0 is below 8"}},
        {.name = "absurd limits are traced and a line too narrow for a word is not used",
         .file = R"({"dialogueSystem": {"charLimit": 1, "lineLimit": 2147483647}})",
         .expected = {DialogueSystem::FallbackCharLimit, 2147483647, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, zero, zero, zero,
                      zero},
         .traced = {"DialogueSystem: sys_DialogueSystem.json charLimit 1 is below 8, lines are cut at 30",
                    "DialogueSystem: sys_DialogueSystem.json lineLimit 2147483647 is not between 1 and 20"}},
    };
    const std::filesystem::path file = "Data/sys_DialogueSystem.json";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Any file from the case before is removed, so the "no file" case really has none.
        std::filesystem::remove(workspace.Root() / file);
        if (c.file)
            workspace.WriteText(file, *c.file);
        TraceCapture trace(workspace);
        // A separate local instance, not the singleton, so each case starts from the system's own
        // default values.
        DialogueSystem fresh;
        fresh.Initialize();
        ExpectSettings(fresh, c.expected);
        const std::vector<std::string> lines = trace.Lines();
        for (const std::string& part : c.traced)
        {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&part](const std::string& line) { return line.find(part) != std::string::npos; }))
                << part;
        }
    }
}

// The cutting ends in a number of steps bounded by the text's length whatever the limits: a lineLimit of 2^31 - 1
// with one character a line once spun for good inside a message handler, out of the watchdog's reach. Past the
// lines a text can fill, a larger lineLimit changes nothing.
TEST_F(DialogueSystemTest, CuttingEndsWhateverTheLimitsAndAHugeLineLimitActsAsALargeOne)
{
    const std::string text = "Welcome, Wick./cThe clocktower has stopped and the\nhands of time are loose. "
                             "Unbelievably-long-word-without-any-break and then a few more words to finish.";
    std::string letters = text;
    // letters is the text with the "/c" mark taken out and with the spaces, newlines and hyphens
    // dropped, since cutting may add or move those.
    letters.erase(letters.find("/c"), 2);
    std::erase_if(letters, [](char c) { return c == ' ' || c == '\n' || c == '-'; });
    // Twelve pairs of limits, from one character a line up to the default and from one line up to
    // 2^31 - 1.
    for (const int charLimit : {1, 2, 5, 30})
    {
        for (const int lineLimit : {1, 3, 2147483647})
        {
            SCOPED_TRACE(std::to_string(charLimit) + " characters, " + std::to_string(lineLimit) + " lines");
            dialogue->charLimit = charLimit;
            dialogue->lineLimit = lineLimit;
            const std::vector<std::string> chunks = Wrap(text);
            ASSERT_FALSE(chunks.empty());
            // However the limits are set, there are never more chunks than characters in the text.
            EXPECT_LE(chunks.size(), text.size());
            std::string joined;
            for (const std::string& chunk : chunks)
                joined += chunk;
            std::erase_if(joined, [](char c) { return c == ' ' || c == '\n' || c == '-'; });
            // A "/c" that a line break split, or in a text left whole because its lines are too short, stays.
            if (const std::size_t mark = joined.find("/c"); mark != std::string::npos)
                joined.erase(mark, 2);
            EXPECT_EQ(joined, letters);
            if (lineLimit == 2147483647)
            {
                // Four times the text's length is already more lines than the text can fill, so
                // the huge limit must give the same chunks.
                dialogue->lineLimit = 4 * static_cast<int>(text.size());
                EXPECT_EQ(Wrap(text), chunks);
            }
        }
    }
}
} // namespace
