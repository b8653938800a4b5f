// The score of the current run: the categories of scoring events, the growing multiplier and the floating texts,
// then the end-of-run breakdown, the leaderboard with its save dialog, and the high-score table.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/System.h"
#include "ui/HighScoreTable.h"
#include "ui/ScoreCategory.h"

class Entity;

// The two text entities of one leaderboard row on screen and the score the row stands for (none for a
// placeholder). The score is kept here so that saving never has to read it back from a text still typing.
struct LeaderboardRow
{
    Entity* scoreText = nullptr;
    Entity* nameText = nullptr;
    std::optional<HighScoreTable::Score> score;
};

// A breakdown line on screen and the whole text it types, which skipping shows at once.
struct BreakdownText
{
    Entity* entity = nullptr;
    std::string text;
};

// One line of the breakdown as it will be typed.
struct BreakdownLine
{
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    int alignment = 0; // a TextAlignment value
    unsigned size = 0;
    // Seconds before typing starts; none when the line types at once without a "wait" action.
    std::optional<float> wait;
};

class ScoreSystem : public SingletonSystem<ScoreSystem>
{
public:
    ScoreSystem();
    // Writes the high-score table; deletes no entity.
    ~ScoreSystem() override;

    // Reads the high-score table.
    bool Initialize() override;
    // Eases the floating texts into their places.
    void Update(float dt) override;
    void Render() override {}
    bool HandleMessage(Message* message) override;

    // Forgets the entity before its scene deletes it, so no list keeps a dangling pointer.
    static void RemoveEntity(Entity* entity);

    // The operations scripts reach, on the engine's score system; each does nothing when there is none.
    static void SetTimeLeft(float seconds);
    static void SetHealthLeft(int health);
    static int GetScore();
    static float GetScoreMultiplier();
    static void ResetScoreMultiplier();
    // Starts a new run: score, multiplier, counts, lists, player name and the won flag; keeps healthLeft and
    // the high-score table.
    static void ResetScore();
    static void GameWon();
    static void CreateBreakdown();
    static void SkipBreakdown();
    // Whether a line of the breakdown is still waiting or typing.
    static bool BreakdownTyping();
    static void CreateLeaderboard();
    static void SaveScore();

    // Scores one event of the category: counts it, adds its points times the multiplier and steps the
    // multiplier. The points gained, or none for a key that names no category.
    std::optional<int> ScoreEvent(const std::string& key);
    // Adds the bonuses to the score and lists the breakdown lines in the order they are typed.
    std::vector<BreakdownLine> ComposeBreakdown();
    // The category of the key, or null.
    ScoreCategory* FindCategory(const std::string& key);

    int score = 0;
    // A 32-bit float stepped by 0.1f: after 14 events it is 2.3999999, so the 15th event gains less than 2.4x.
    float multiplier = 1.0f;
    float maxMultiplier = 5.0f;
    float timeLeft = 300.0f;
    int healthLeft = 0;
    // In the order the breakdown lists them.
    std::vector<std::pair<std::string, ScoreCategory>> categories;
    float scoreTextX = 356.0f;
    float scoreTextTopY = 168.0f;
    float scoreTextStep = 10.0f;
    // The lowest a floating text may stand: half a line above the screen's bottom edge (-202.5).
    static constexpr float ScoreTextLowestY = -195.0f;
    // The entities belong to their scenes; these lists only refer to them.
    std::vector<Entity*> scoreTexts;
    std::vector<BreakdownText> breakdownTexts;
    // The run's breakdown has been made (and its bonuses added to the score).
    bool breakdownMade = false;
    bool gameWon = false;
    HighScoreTable highScores;
    std::vector<LeaderboardRow> leaderboardRows;
    // The save dialog the leaderboard offered the run, until the run is saved or the dialog leaves its scene.
    Entity* saveDialog = nullptr;
    std::string playerName;

    static constexpr const char* ScoreMessageFile = "ent_ScoreMessage.json";
    static constexpr const char* SaveScoreFile = "ent_SaveScore.json";
    // Shown on the board when a saved run could not be written to the save folder.
    static constexpr const char* SaveFailedText = "The score could not be written to the save folder";

private:
    void ShowScoreText(const std::string& text);
    // A text entity from ent_ScoreMessage.json, sent to the active scene and placed; null when it cannot be
    // built.
    Entity* MakeText(float x, float y, int alignment, unsigned size);
    void AddHighScoreButton(const std::string& sceneName);
};
