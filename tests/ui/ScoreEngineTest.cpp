#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "scripting/LuaCall.h"
#include "support/GameScriptsFixture.h"
#include "ui/HighScoreTable.h"
#include "ui/ScoreSystem.h"
#include "ui/UIActions.h"
#include "ui/UIButton.h"
#include "ui/UIText.h"

namespace
{
namespace fs = std::filesystem;

// The whole engine on the "score" fixture (a "HighScores" board and a "Selection" name field holding "Wick|")
// with the game's own scripts and score archetypes.
class ScoreEngineTest : public GameScriptsFixture
{
protected:
    std::string FixtureName() const override { return "score"; }

    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        for (const char* file : {ScoreSystem::ScoreMessageFile, ScoreSystem::SaveScoreFile})
            fs::copy_file(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / file, workspace->Root() / "Data" / file);
    }

    void Start()
    {
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        scores = ScoreSystem::InstanceIfCreated();
        ASSERT_NE(scores, nullptr);
    }

    static ActionList* ListOf(const Entity* entity)
    {
        return ComponentManager::GetInstance()->Get<ActionList>(entity->GetId());
    }

    static std::vector<std::string> ActionNames(const Entity* entity)
    {
        std::vector<std::string> names;
        for (const Action* action : ListOf(entity)->GetActions())
            names.push_back(action->GetScript().GetShortName());
        return names;
    }

    static UIText* TextOf(const Entity* entity)
    {
        return dynamic_cast<UIText*>(ComponentManager::GetInstance()->Get<UIObject>(entity->GetId()));
    }

    static glm::vec4 PositionOf(const Entity* entity)
    {
        return ComponentManager::GetInstance()->Get<Transform>(entity->GetId())->GetPosition();
    }

    // What the entity's typing action will have typed when it is done.
    static std::string Typed(const Entity* entity)
    {
        const Action* typing = ListOf(entity)->FindByName("typeString");
        if (!typing)
            return "(no typeString)";
        return typing->GetScript().GetField("getString").Call<std::string>();
    }

    ScoreSystem* scores = nullptr;
};

TEST_F(ScoreEngineTest, QuickEventsStackTheirTextsAndTheRestCloseUpWhenTheOldestGoes)
{
    Start();
    for (int i = 0; i < 3; ++i)
        MessageSystem::PostMessage(new AddScore("meleeKill"));
    EXPECT_EQ(scores->score, 5 + 5 + 6);
    ASSERT_EQ(scores->scoreTexts.size(), 3u);
    const std::vector<Entity*> texts = scores->scoreTexts;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(PositionOf(texts[i]), glm::vec4(356.0f, 168.0f - 10.0f * static_cast<float>(i), 0.0f, 1.0f));
        EXPECT_EQ(ActionNames(texts[i]), (std::vector<std::string>{"typeString", "delete"}));
    }
    EXPECT_EQ(Typed(texts[0]), "Melee Kill +5");
    EXPECT_EQ(Typed(texts[2]), "Melee Kill +6");

    texts[0]->Destroy();
    Frame();
    ASSERT_EQ(scores->scoreTexts, (std::vector<Entity*>{texts[1], texts[2]}))
        << "the scene told the score system before deleting the entity";
    // Each survivor eases up one step, and stands exactly in its place once the ease is over.
    Frame(12);
    EXPECT_EQ(PositionOf(texts[1]), glm::vec4(356.0f, 168.0f, 0.0f, 1.0f));
    EXPECT_EQ(PositionOf(texts[2]), glm::vec4(356.0f, 158.0f, 0.0f, 1.0f));
}

// A Krono Strike into a crowd scores a burst of kills: the column of texts used to run off the bottom of the
// screen. It stops above the bottom edge (every event still scores) and no two texts share a line, also while
// the column closes up.
TEST_F(ScoreEngineTest, ABurstOfEventsKeepsEveryTextOnScreenOneLineApart)
{
    Start();
    const auto expectOnScreenAndApart = [this](const std::string& when)
    {
        std::vector<float> heights;
        for (const Entity* text : scores->scoreTexts)
        {
            const glm::vec4 at = PositionOf(text);
            // Right-aligned at x 356: the text ends inside the screen's right edge (360).
            EXPECT_EQ(at.x, 356.0f) << when;
            EXPECT_LE(at.y, 168.0f) << when;
            EXPECT_GE(at.y, -202.5f + 5.0f) << when;
            heights.push_back(at.y);
        }
        std::sort(heights.begin(), heights.end());
        for (std::size_t i = 1; i < heights.size(); ++i)
            EXPECT_GE(heights[i] - heights[i - 1], 10.0f - 1e-3f) << "two texts overlap " << when;
    };
    for (int i = 0; i < 60; ++i)
        MessageSystem::PostMessage(new AddScore("aoeKill"));
    EXPECT_EQ(scores->FindCategory("aoeKill")->count, 60);
    EXPECT_EQ(scores->scoreTexts.size(), 37u) << "168 down to -192 in steps of 10";
    expectOnScreenAndApart("after the burst");

    // A text leaves; while the ones below it glide up, the next event finds no room below the last of them.
    scores->scoreTexts[3]->Destroy();
    Frame();
    MessageSystem::PostMessage(new AddScore("meleeKill"));
    for (int frame = 0; frame < 15; ++frame)
    {
        expectOnScreenAndApart("at frame " + std::to_string(frame));
        Frame();
    }
    EXPECT_EQ(scores->scoreTexts.size(), 36u);
    MessageSystem::PostMessage(new AddScore("meleeKill"));
    EXPECT_EQ(scores->scoreTexts.size(), 37u) << "closed up, the freed place takes the next text";
    expectOnScreenAndApart("at the end");
    // The archetype's letters are no taller than the column's step.
    EXPECT_LE(TextOf(scores->scoreTexts.back())->GetSize(), 10u);
}

TEST_F(ScoreEngineTest, AFinishedRunTypesItsBreakdownLineAfterLineAndSkipShowsItAll)
{
    Start();
    MessageSystem::PostMessage(new AddScore("meleeKill"));
    MessageSystem::PostMessage(new AddScore("bomberKill"));
    ScoreSystem::SetTimeLeft(180.0f);
    ScoreSystem::SetHealthLeft(3);
    ScoreSystem::GameWon();
    ScoreSystem::CreateBreakdown();
    Frame();

    struct Line
    {
        std::string text;
        float x;
        float y;
        TextAlignment alignment;
        unsigned size;
    };
    const std::vector<Line> expected = {
        // One block at one left edge, its middle (between 66.5 and -82.5) halfway between the title and the
        // Continue button: the kills 20 apart, 10 more to the score, its lines 18 apart, the final score 45 below.
        {"- Melee Kill x1", -160.0f, 66.5f, TextAlignment::Left, 16},
        {"- Explosion Kill x1", -160.0f, 46.5f, TextAlignment::Left, 16},
        {"Score : 16", -160.0f, 16.5f, TextAlignment::Left, 18},
        {"Time Survived Bonus +1200", -160.0f, -1.5f, TextAlignment::Left, 18},
        {"Health Bonus +3000", -160.0f, -19.5f, TextAlignment::Left, 18},
        {"Win Bonus +5000", -160.0f, -37.5f, TextAlignment::Left, 18},
        {"Final Score : 9216", 0.0f, -82.5f, TextAlignment::Center, 26},
    };
    ASSERT_EQ(scores->breakdownTexts.size(), expected.size());
    EXPECT_EQ(ScoreSystem::GetScore(), 9216);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].text);
        const Entity* line = scores->breakdownTexts[i].entity;
        EXPECT_EQ(PositionOf(line), glm::vec4(expected[i].x, expected[i].y, 0.0f, 1.0f));
        ASSERT_NE(TextOf(line), nullptr);
        EXPECT_EQ(TextOf(line)->alignment, static_cast<int>(expected[i].alignment));
        EXPECT_EQ(TextOf(line)->size, expected[i].size);
        EXPECT_EQ(Typed(line), expected[i].text);
        // Each line waits for the lines before it; the first types at once.
        const std::vector<std::string> actions = ActionNames(line);
        EXPECT_EQ(actions.back(), "typeString");
        if (i > 0)
        {
            EXPECT_EQ(actions.front(), "wait");
        }
    }
    // The first line has typed and gone; the last is still waiting its turn.
    Frame(40);
    EXPECT_EQ(ListOf(scores->breakdownTexts.front().entity)->FindByName("typeString"), nullptr);
    EXPECT_EQ(TextOf(scores->breakdownTexts.front().entity)->GetText(), "- Melee Kill x1");
    EXPECT_EQ(TextOf(scores->breakdownTexts.back().entity)->GetText(), "");
    EXPECT_NE(ListOf(scores->breakdownTexts.back().entity)->FindByName("wait"), nullptr);

    ScoreSystem::SkipBreakdown();
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const Entity* line = scores->breakdownTexts[i].entity;
        if (i > 0)
        {
            EXPECT_EQ(TextOf(line)->GetText(), expected[i].text);
        }
        EXPECT_TRUE(ListOf(line)->GetActions().empty());
    }
}

// Continue on the breakdown goes on only once the breakdown is made: a click in its first moment skipped the time,
// health and win bonuses, and the lower score was the one saved.
TEST_F(ScoreEngineTest, ContinueBeforeTheBreakdownIsMadeDoesNothing)
{
    for (const std::string name : {"ScoreBreakdown", "HighScores"})
        workspace->WriteText("Data/scn_" + name + ".json", R"({"scene": {"name": ")" + name + R"(", "container": []}})");
    Start();
    SceneSystem* scenes = SceneSystem::GetInstance();
    MessageSystem::PostMessage(new SwitchScene("ScoreBreakdown"));
    Frame();
    ASSERT_NE(scenes->GetScene("ScoreBreakdown"), nullptr);
    ASSERT_FALSE(scores->breakdownMade);

    UIActions::HighScores(nullptr);
    Frame();
    Frame();
    EXPECT_NE(scenes->GetScene("ScoreBreakdown"), nullptr);
    EXPECT_EQ(scenes->GetScene("HighScores"), nullptr);

    ScoreSystem::CreateBreakdown();
    UIActions::HighScores(nullptr);
    Frame();
    Frame();
    EXPECT_NE(scenes->GetScene("HighScores"), nullptr);
}

// Begin takes the name field as it is drawn, its blinking cursor or not: a field showing only the cursor gave an
// empty name, which a run that beats no row is never offered a place for, while the same field a moment later
// gave "pVum". Without the name field the run keeps the name it had.
TEST_F(ScoreEngineTest, BeginNamesTheRunTheSameWhetherTheCursorIsDrawnOrNot)
{
    struct Case
    {
        const char* field;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"abc|", "abc"},
        {"abc", "abc"},
        {"|", "pVum"},
        {"", "pVum"},
    };
    Start();
    Entity* selection = SceneSystem::GetInstance()->GetEntityByName("Selection");
    ASSERT_NE(selection, nullptr);
    const UIObject* root = ComponentManager::GetInstance()->Get<UIObject>(selection->GetId());
    ASSERT_NE(root, nullptr);
    auto* field = dynamic_cast<UIText*>(root->GetChild(0) ? root->GetChild(0)->GetChild(0) : nullptr);
    ASSERT_NE(field, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("field \"") + c.field + "\"");
        field->SetText(c.field);
        scores->playerName = "Old";
        scores->score = 50;
        UIActions::StartLevel(nullptr);
        EXPECT_EQ(scores->playerName, c.name);
        EXPECT_EQ(scores->score, 0) << "a new run";
    }

    selection->Destroy();
    Frame();
    ASSERT_EQ(SceneSystem::GetInstance()->GetEntityByName("Selection"), nullptr);
    scores->playerName = "Old";
    UIActions::StartLevel(nullptr);
    EXPECT_EQ(scores->playerName, "Old");
}

TEST_F(ScoreEngineTest, ARankedRunOpensTheDialogAndTheSavedNameIsThereAfterARestart)
{
    fs::create_directories(workspace->SaveFolder());
    workspace->WriteText(workspace->SaveFolder() / HighScoreTable::FileName,
                         R"({"highScores": [{"name": "Ann", "score": 500}, {"name": "Bob", "score": 300},
                                           {"name": "Cid", "score": 100}]})");
    Start();
    // "Begin" on the name screen takes the typed name without its cursor and starts a run.
    UIActions::StartLevel(nullptr);
    EXPECT_EQ(scores->playerName, "Wick");
    scores->score = 200;

    ScoreSystem::CreateLeaderboard();
    Frame();
    ASSERT_EQ(scores->leaderboardRows.size(), 10u);
    const std::vector<std::optional<int>> shown = {500, 300, 100, {}, {}, {}, {}, {}, {}, {}};
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_EQ(scores->leaderboardRows[i].score, shown[i]);
        EXPECT_EQ(PositionOf(scores->leaderboardRows[i].nameText),
                  glm::vec4(210.0f, 120.0f - 30.0f * static_cast<float>(i), 0.0f, 1.0f));
    }
    EXPECT_EQ(Typed(scores->leaderboardRows[1].nameText), "Bob");
    EXPECT_EQ(Typed(scores->leaderboardRows[9].scoreText), "00000");
    // Real scores are as wide as the empty rows, so the column's digits line up.
    EXPECT_EQ(Typed(scores->leaderboardRows[0].scoreText), "00500");

    Entity* dialog = SceneSystem::GetInstance()->GetEntityByName("SaveScore");
    ASSERT_NE(dialog, nullptr) << "the run beats 100, so it earns a place";
    const UIObject* panel = ComponentManager::GetInstance()->Get<UIObject>(dialog->GetId());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dynamic_cast<const UIText*>(panel->GetChild(1))->GetText(), "Name: Wick");
    EXPECT_EQ(dynamic_cast<const UIText*>(panel->GetChild(2))->GetText(), "Score: 200");

    // The dialog's Save button, pressed twice in one frame: the run is entered once.
    auto* save = dynamic_cast<UIButton*>(panel->GetChild(3));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(save->GetOnRelease(), nullptr);
    save->GetOnRelease()(save);
    save->GetOnRelease()(save);
    Frame(3);
    EXPECT_EQ(SceneSystem::GetInstance()->GetEntityByName("SaveScore"), nullptr);
    const HighScoreTable::Entries saved{{500, "Ann"}, {300, "Bob"}, {200, "Wick"}, {100, "Cid"}};
    EXPECT_EQ(scores->highScores.entries, saved);
    // On disk while the game still runs.
    const std::string written = workspace->ReadText(workspace->SaveFolder() / HighScoreTable::FileName);
    EXPECT_NE(written.find("\"name\": \"Wick\",\n            \"score\": 200"), std::string::npos) << written;
    // The new row types at the third place; the board has its Continue button.
    const LeaderboardRow& added = scores->leaderboardRows.back();
    EXPECT_EQ(added.score, 200);
    EXPECT_EQ(PositionOf(added.scoreText), glm::vec4(0.0f, 60.0f, 0.0f, 1.0f));
    EXPECT_EQ(Typed(added.nameText), "Wick");
    EXPECT_EQ(Typed(added.scoreText), "00200");
    const Entity* board = SceneSystem::GetInstance()->GetEntityByName("HighScores");
    const UIObject* boardRoot = ComponentManager::GetInstance()->Get<UIObject>(board->GetId());
    ASSERT_EQ(boardRoot->GetChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<const UIText*>(boardRoot->GetChild(0)->GetChild(0))->GetText(), "Continue");

    StopEngine();
    EXPECT_NE(workspace->ReadText(workspace->SaveFolder() / HighScoreTable::FileName).find("\"Wick\""),
              std::string::npos);

    Start();
    ScoreSystem::CreateLeaderboard();
    Frame();
    ASSERT_GE(scores->leaderboardRows.size(), 3u);
    EXPECT_EQ(scores->leaderboardRows[2].score, 200);
    EXPECT_EQ(Typed(scores->leaderboardRows[2].nameText), "Wick");
}

// The save dialog's title: "New record!" only for a run above every row, the place on the board for the rest.
TEST_F(ScoreEngineTest, TheSaveDialogSaysNewRecordOnlyForANewBest)
{
    struct Case
    {
        HighScoreTable::Entries table;
        int score;
        std::string title;
    };
    HighScoreTable::Entries ten;
    for (int i = 10; i >= 1; --i)
        ten.insert(ten.end(), {i * 1000, "P" + std::to_string(i)});
    const std::vector<Case> cases = {
        {{{13392, "Best"}, {500, "Ann"}, {100, "Bob"}}, 190, "3rd place!"},
        {{{13392, "Best"}, {500, "Ann"}, {100, "Bob"}}, 13393, "New record!"},
        {{}, 0, "New record!"},
        {{{500, "Ann"}}, 500, "1st place!"},
        {{{500, "Ann"}}, 20, "2nd place!"},
        {ten, 3500, "8th place!"},
        {ten, 1001, "10th place!"},
    };
    Start();
    SceneSystem* scenes = SceneSystem::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.score) + " on " + std::to_string(c.table.size()) + " rows");
        ScoreSystem::ResetScore();
        scores->playerName = "Wick";
        scores->score = c.score;
        scores->highScores.entries = c.table;
        ScoreSystem::CreateLeaderboard();
        Frame();
        Entity* dialog = scenes->GetEntityByName("SaveScore");
        ASSERT_NE(dialog, nullptr);
        const UIObject* panel = ComponentManager::GetInstance()->Get<UIObject>(dialog->GetId());
        EXPECT_EQ(dynamic_cast<const UIText*>(panel->GetChild(0))->GetText(), c.title);
        EXPECT_EQ(dynamic_cast<const UIText*>(panel->GetChild(1))->GetText(), "Name: Wick");
        dialog->Destroy();
        Frame();
    }
}

TEST_F(ScoreEngineTest, ASecondLeaderboardPlacesItsRowsFromTheTopAgain)
{
    Start();
    ScoreSystem::CreateLeaderboard();
    ScoreSystem::CreateLeaderboard();
    Frame();
    ASSERT_EQ(scores->leaderboardRows.size(), 20u);
    for (std::size_t i = 0; i < scores->leaderboardRows.size(); ++i)
    {
        SCOPED_TRACE(i);
        const float y = 120.0f - 30.0f * static_cast<float>(i % 10);
        EXPECT_EQ(PositionOf(scores->leaderboardRows[i].scoreText), glm::vec4(0.0f, y, 0.0f, 1.0f));
        EXPECT_EQ(PositionOf(scores->leaderboardRows[i].nameText), glm::vec4(210.0f, y, 0.0f, 1.0f));
    }
}

TEST_F(ScoreEngineTest, AFloatingTextNoSceneTookLeavesTheListAtOnce)
{
    Start();
    SceneSystem* scenes = SceneSystem::GetInstance();
    // No scene to take the text's NewEntity: it is deleted unconsumed when the queue delivers it.
    for (const Scene* scene : scenes->GetScenes())
    {
        const std::string name = scene->GetName();
        scenes->ReplaceScene("", name);
    }
    ASSERT_EQ(scenes->SceneCount(), 0u);
    MessageSystem::PostMessage(new AddScore("meleeKill"));
    ASSERT_EQ(scores->scoreTexts.size(), 1u);
    MessageSystem::GetInstance()->Update(0.0f);
    EXPECT_TRUE(scores->scoreTexts.empty());
    // Read freed memory before the list forgot the text.
    scores->Update(1.0f / 60.0f);
}

TEST_F(ScoreEngineTest, FromTheMainMenuTheBoardGetsARedBackButton)
{
    Start();
    MessageSystem::PostMessage(new HighScoreButton("MainMenu"));
    const Entity* board = SceneSystem::GetInstance()->GetEntityByName("HighScores");
    const UIObject* root = ComponentManager::GetInstance()->Get<UIObject>(board->GetId());
    ASSERT_EQ(root->GetChildren().size(), 1u);
    const auto* button = dynamic_cast<const UIButton*>(root->GetChild(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPosOffset(), glm::vec3(0.0f, -185.0f, 0.0f));
    EXPECT_EQ(button->GetOnRelease(), &UIActions::Back);
    EXPECT_EQ(dynamic_cast<const UIText*>(button->GetChild(0))->GetText(), "Back");
}
} // namespace
