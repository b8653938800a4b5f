#include "ui/ScoreSystem.h"

#include <algorithm>
#include <string_view>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/SceneSystem.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "scripting/LuaError.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/UIActions.h"
#include "ui/UIButton.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

namespace
{
constexpr int AlignLeft = static_cast<int>(TextAlignment::Left);
constexpr int AlignCenter = static_cast<int>(TextAlignment::Center);
constexpr int AlignRight = static_cast<int>(TextAlignment::Right);

// Seconds per character of the breakdown, the leaderboard rows and the floating texts.
constexpr float BreakdownTypeRate = 0.03f;
constexpr float LeaderboardTypeRate = 0.06f;
constexpr float ScoreTextTypeRate = 0.02f;
constexpr float LeaderboardTopY = 120.0f;
constexpr float LeaderboardRowStep = 30.0f;
constexpr float LeaderboardNameX = 210.0f;
// Under the board's title, above its first row.
constexpr float SaveFailedY = 136.0f;
constexpr unsigned SaveFailedSize = 12;
constexpr std::string_view EmptyBoardScore = "00000";
// The breakdown's block: its left edge, the highest its first line may stand (under the title), the height its
// middle keeps (halfway between the title and the Continue button), and the spacing of its lines.
constexpr float BreakdownLeft = -160.0f;
constexpr float BreakdownTop = 130.0f;
constexpr float BreakdownMiddle = -8.0f;
constexpr int BreakdownColumnRows = 7;
constexpr float BreakdownRowStep = 20.0f;
constexpr float BreakdownBlockGap = 10.0f;
constexpr float BreakdownScoreStep = 18.0f;
constexpr float BreakdownFinalGap = 45.0f;

ActionList* ListOf(const Entity* entity)
{
    if (!entity)
        return nullptr;
    return ComponentManager::GetInstance()->Get<ActionList>(entity->GetId());
}

Transform* TransformOf(const Entity* entity)
{
    return entity ? ComponentManager::GetInstance()->Get<Transform>(entity->GetId()) : nullptr;
}

// The entity's UI root when it is a text.
UIText* TextOf(const Entity* entity)
{
    return entity ? dynamic_cast<UIText*>(ComponentManager::GetInstance()->Get<UIObject>(entity->GetId())) : nullptr;
}

void GiveDefaultScript(UIObject* node)
{
    try
    {
        node->SetScript("default");
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

// The text child at index of a UI node, or null.
UIText* TextChild(const UIObject* node, int index)
{
    return node ? dynamic_cast<UIText*>(node->GetChild(index)) : nullptr;
}

// Appends a blocking action whose constructor gets the values.
void Append(const Entity* entity, const std::string& script, const std::vector<ScriptArgument>& values)
{
    if (ActionList* list = ListOf(entity))
        list->PushBackScript(script, values);
}

// A non-blocking action, appended now or queued for the front of the list at its next update.
void AddNonBlocking(ActionList* list, const std::string& script, const std::vector<ScriptArgument>& values,
                    bool atFront)
{
    if (!list)
        return;
    auto* action = new Action(list);
    action->isBlocking = false;
    try
    {
        action->SetScript(script);
        action->GetScript().CallConstructor(values);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
        delete action;
        return;
    }
    if (atFront)
        list->PushFront(action);
    else
        list->PushBack(action);
}

// A breakdown line whose typing has not finished (it may still be waiting its turn).
bool StillTyping(const BreakdownText& line)
{
    const ActionList* list = ListOf(line.entity);
    return list && list->FindByName("typeString");
}

float RowY(int row)
{
    return LeaderboardTopY - LeaderboardRowStep * static_cast<float>(row);
}

// A score on the board, as wide as the empty rows' "00000", so the column's digits line up.
std::string BoardScore(HighScoreTable::Score value)
{
    std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < EmptyBoardScore.size())
        digits.insert(0, EmptyBoardScore.size() - digits.size(), '0');
    return digits;
}

// "4th place!" for a run with three rows above it (the board has ten places).
std::string PlaceTitle(std::ptrdiff_t above)
{
    const std::ptrdiff_t place = above + 1;
    const char* suffix = place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th";
    return std::to_string(place) + suffix + " place!";
}
} // namespace

// The categories exist from the start, so the score operations work even on a system that was never initialised.
ScoreSystem::ScoreSystem()
    : categories{
          // Kept in the order the breakdown lists them.
          {"meleeKill", {"Melee Kill", 5, 0}},         {"timeSurvived", {"Time Survived Bonus", 10, 0}},
          {"bomberKill", {"Explosion Kill", 10, 0}},   {"bulletDeflect", {"Bullet Deflect", 30, 0}},
          {"timeStopKill", {"Time Stop Kill", 10, 0}}, {"aoeKill", {"AOE Kill", 15, 0}},
          {"timeSlowKill", {"Time Slow Kill", 5, 0}},  {"healthBonus", {"Health Bonus", 1000, 0}},
          {"winBonus", {"Win Bonus", 5000, 0}},
      }
{
}

ScoreSystem::~ScoreSystem()
{
    highScores.Write();
}

bool ScoreSystem::Initialize()
{
    highScores.Read();
    return true;
}

ScoreCategory* ScoreSystem::FindCategory(const std::string& key)
{
    for (auto& [name, category] : categories)
    {
        if (name == key)
            return &category;
    }
    return nullptr;
}

std::optional<int> ScoreSystem::ScoreEvent(const std::string& key)
{
    ScoreCategory* category = FindCategory(key);
    if (!category)
        return std::nullopt;
    ++category->count;
    const int gained = static_cast<int>(static_cast<float>(category->points) * multiplier);
    score += gained;
    if (multiplier < maxMultiplier)
    {
        multiplier += 0.1f;
        if (multiplier > maxMultiplier)
            multiplier = maxMultiplier;
    }
    return gained;
}

bool ScoreSystem::HandleMessage(Message* message)
{
    if (!message)
        return false;
    if (auto* add = MessageAs<AddScore>(message))
    {
        if (std::optional<int> gained = ScoreEvent(add->scoreKey))
            ShowScoreText(FindCategory(add->scoreKey)->displayName + " +" + std::to_string(*gained));
        return true;
    }
    if (message->Is(MessageType::Leaderboard))
    {
        CreateLeaderboard();
        ButtonSelectSystem::GetInstance()->RefreshButtons();
        return true;
    }
    if (auto* button = MessageAs<HighScoreButton>(message))
    {
        AddHighScoreButton(button->sceneName);
        return true;
    }
    return false;
}

void ScoreSystem::ShowScoreText(const std::string& text)
{
    float y = scoreTextTopY - static_cast<float>(scoreTexts.size()) * scoreTextStep;
    // While the texts above still glide up into a freed place, the new one starts a line below the last of them
    // and follows, so that no two ever overlap.
    if (!scoreTexts.empty())
    {
        if (const Transform* last = TransformOf(scoreTexts.back()))
            y = std::min(y, last->GetPosition().y - scoreTextStep);
    }
    // The column stops above the screen's bottom edge: with no room left, an event scores without a text of its
    // own (dozens of texts are on screen then).
    if (y < ScoreTextLowestY)
        return;
    auto* entity = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", ScoreMessageFile));
    if (!entity)
        return;
    MessageSystem::QueueMessage(new NewEntity(entity), 0.0f);
    scoreTexts.push_back(entity);
    if (Transform* transform = TransformOf(entity))
        transform->SetPosition(scoreTextX, y);
    Append(entity, "typeString", {text, ScoreTextTypeRate, false});
    Append(entity, "delete", {1.5f});
}

void ScoreSystem::Update(float)
{
    for (std::size_t i = 0; i < scoreTexts.size(); ++i)
    {
        const float target = scoreTextTopY - static_cast<float>(i) * scoreTextStep;
        Transform* transform = TransformOf(scoreTexts[i]);
        if (!transform || transform->GetPosition().y == target)
            continue;
        // One ease at a time per text; a text whose older neighbour left glides up one step.
        ActionList* list = ListOf(scoreTexts[i]);
        if (list && !list->FindByName("easePosition"))
            AddNonBlocking(list, "easePosition", {glm::vec2(scoreTextX, target), 0.15f}, true);
    }
}

void ScoreSystem::RemoveEntity(Entity* entity)
{
    ScoreSystem* scores = InstanceIfCreated();
    if (!scores || !entity)
        return;
    const auto text = std::find(scores->scoreTexts.begin(), scores->scoreTexts.end(), entity);
    if (text != scores->scoreTexts.end())
    {
        scores->scoreTexts.erase(text);
        return;
    }
    const auto line = std::find_if(scores->breakdownTexts.begin(), scores->breakdownTexts.end(),
                                   [entity](const BreakdownText& b) { return b.entity == entity; });
    if (line != scores->breakdownTexts.end())
    {
        scores->breakdownTexts.erase(line);
        return;
    }
    for (LeaderboardRow& row : scores->leaderboardRows)
    {
        if (row.scoreText == entity)
            row.scoreText = nullptr;
        if (row.nameText == entity)
            row.nameText = nullptr;
    }
    std::erase_if(scores->leaderboardRows, [](const LeaderboardRow& row) { return !row.scoreText && !row.nameText; });
    if (scores->saveDialog == entity)
        scores->saveDialog = nullptr;
}

void ScoreSystem::SetTimeLeft(float seconds)
{
    if (ScoreSystem* scores = GetInstance())
        scores->timeLeft = seconds;
}

void ScoreSystem::SetHealthLeft(int health)
{
    if (ScoreSystem* scores = GetInstance())
        scores->healthLeft = health;
}

int ScoreSystem::GetScore()
{
    ScoreSystem* scores = GetInstance();
    return scores ? scores->score : 0;
}

float ScoreSystem::GetScoreMultiplier()
{
    ScoreSystem* scores = GetInstance();
    return scores ? scores->multiplier : 1.0f;
}

void ScoreSystem::ResetScoreMultiplier()
{
    if (ScoreSystem* scores = GetInstance())
        scores->multiplier = 1.0f;
}

void ScoreSystem::ResetScore()
{
    ScoreSystem* scores = GetInstance();
    if (!scores)
        return;
    scores->score = 0;
    scores->multiplier = 1.0f;
    scores->timeLeft = 0.0f;
    for (auto& entry : scores->categories)
        entry.second.count = 0;
    scores->scoreTexts.clear();
    scores->breakdownTexts.clear();
    scores->leaderboardRows.clear();
    scores->saveDialog = nullptr;
    scores->breakdownMade = false;
    scores->playerName.clear();
    scores->gameWon = false;
}

void ScoreSystem::GameWon()
{
    if (ScoreSystem* scores = GetInstance())
        scores->gameWon = true;
}

std::vector<BreakdownLine> ScoreSystem::ComposeBreakdown()
{
    std::vector<BreakdownLine> lines;
    float delay = 0.0f;
    auto add = [&lines, &delay](std::string text, float x, float y, int alignment, unsigned size, bool alwaysWait)
    {
        const float typing = static_cast<float>(text.size()) * BreakdownTypeRate;
        std::optional<float> wait;
        if (alwaysWait || delay != 0.0f)
            wait = delay;
        lines.push_back({std::move(text), x, y, alignment, size, wait});
        delay += typing;
    };

    // One block, centred between the title and the Continue button: the kills, then the score and its bonuses
    // at the same left edge, then the final score.
    int kinds = 0;
    for (const auto& entry : categories)
        kinds += entry.second.count > 0 ? 1 : 0;
    const int rows = std::min(kinds, BreakdownColumnRows);
    const int scoreLines = gameWon ? 4 : 2;
    const float height = BreakdownRowStep * static_cast<float>(rows) + (rows > 0 ? BreakdownBlockGap : 0.0f) +
                         BreakdownScoreStep * static_cast<float>(scoreLines - 1) + BreakdownFinalGap;
    const float top = std::min(BreakdownTop, BreakdownMiddle + height / 2.0f);

    int n = 0;
    for (const auto& [key, category] : categories)
    {
        if (category.count <= 0)
            continue;
        // Seven lines a column, columns 160 apart.
        const float x = 160.0f * static_cast<float>(n / BreakdownColumnRows) + BreakdownLeft;
        const float y = top - BreakdownRowStep * static_cast<float>(n % BreakdownColumnRows);
        add("- " + category.displayName + " x" + std::to_string(category.count), x, y, AlignLeft, 16, false);
        ++n;
    }

    float y = top - BreakdownRowStep * static_cast<float>(rows) - (rows > 0 ? BreakdownBlockGap : 0.0f);
    add("Score : " + std::to_string(score), BreakdownLeft, y, AlignLeft, 18, true);
    const ScoreCategory* time = FindCategory("timeSurvived");
    const int timeBonus = time->points * static_cast<int>(300.0f - timeLeft);
    score += timeBonus;
    y -= BreakdownScoreStep;
    add(time->displayName + " +" + std::to_string(timeBonus), BreakdownLeft, y, AlignLeft, 18, true);
    if (gameWon)
    {
        const ScoreCategory* health = FindCategory("healthBonus");
        const int healthBonus = health->points * healthLeft;
        score += healthBonus;
        y -= BreakdownScoreStep;
        add(health->displayName + " +" + std::to_string(healthBonus), BreakdownLeft, y, AlignLeft, 18, true);
        const ScoreCategory* win = FindCategory("winBonus");
        score += win->points;
        y -= BreakdownScoreStep;
        add(win->displayName + " +" + std::to_string(win->points), BreakdownLeft, y, AlignLeft, 18, true);
    }
    add("Final Score : " + std::to_string(score), 0.0f, y - BreakdownFinalGap, AlignCenter, 26, true);
    return lines;
}

Entity* ScoreSystem::MakeText(float x, float y, int alignment, unsigned size)
{
    auto* entity = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", ScoreMessageFile));
    if (!entity)
        return nullptr;
    MessageSystem::QueueMessage(new NewEntity(entity), 0.0f);
    if (Transform* transform = TransformOf(entity))
        transform->SetPosition(x, y);
    if (UIText* text = TextOf(entity))
    {
        text->alignment = alignment;
        text->SetSize(size);
    }
    return entity;
}

void ScoreSystem::CreateBreakdown()
{
    ScoreSystem* scores = GetInstance();
    if (!scores)
        return;
    scores->breakdownMade = true;
    for (const BreakdownLine& line : scores->ComposeBreakdown())
    {
        Entity* entity = scores->MakeText(line.x, line.y, line.alignment, line.size);
        if (!entity)
            continue;
        scores->breakdownTexts.push_back({entity, line.text});
        if (line.wait)
            Append(entity, "wait", {*line.wait});
        Append(entity, "typeString", {line.text, BreakdownTypeRate, false});
    }
}

void ScoreSystem::SkipBreakdown()
{
    ScoreSystem* scores = GetInstance();
    if (!scores)
        return;
    for (const BreakdownText& line : scores->breakdownTexts)
    {
        if (!StillTyping(line))
            continue;
        if (UIText* text = TextOf(line.entity))
            text->SetText(line.text);
        ListOf(line.entity)->Clear();
    }
}

bool ScoreSystem::BreakdownTyping()
{
    const ScoreSystem* scores = InstanceIfCreated();
    return scores && std::any_of(scores->breakdownTexts.begin(), scores->breakdownTexts.end(), StillTyping);
}

void ScoreSystem::CreateLeaderboard()
{
    ScoreSystem* scores = GetInstance();
    if (!scores)
        return;
    // Rows count from the top of the board in every call, whatever rows an earlier board left in the list.
    int rows = 0;
    auto addRow = [scores, &rows](const std::string& scoreText, const std::string& name,
                                  std::optional<HighScoreTable::Score> value)
    {
        const float y = RowY(rows++);
        Entity* scoreEntity = scores->MakeText(0.0f, y, AlignCenter, 18);
        Append(scoreEntity, "typeString", {scoreText, LeaderboardTypeRate, false});
        Entity* nameEntity = scores->MakeText(LeaderboardNameX, y, AlignRight, 18);
        Append(nameEntity, "typeString", {name, LeaderboardTypeRate, false});
        scores->leaderboardRows.push_back({scoreEntity, nameEntity, value});
    };

    const bool ranked = scores->highScores.EarnsPlace(scores->score, !scores->playerName.empty());
    // The board shows the ten best; a longer table keeps the rest without entities on screen.
    for (const auto& [value, name] : scores->highScores.entries)
    {
        if (rows == HighScoreTable::ShownRows)
            break;
        addRow(BoardScore(value), name, value);
    }
    while (rows < HighScoreTable::ShownRows)
        addRow("00000", "Name", std::nullopt);

    if (!ranked)
    {
        // With no history the player came from the main menu.
        const std::string from = SceneHistory.empty() ? "MainMenu" : SceneHistory.back();
        MessageSystem::QueueMessage(new HighScoreButton(from), 0.0f);
        return;
    }
    auto* dialog = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", SaveScoreFile));
    if (!dialog)
        return;
    MessageSystem::QueueMessage(new NewEntity(dialog), 0.0f);
    scores->saveDialog = dialog;
    // The dialog's title says "New record!" only for a new best; the rest of the top ten get their place. Its
    // second and third children are its "Name: " and "Score: " texts.
    const UIObject* root = ComponentManager::GetInstance()->Get<UIObject>(dialog->GetId());
    const HighScoreTable::Entries& entries = scores->highScores.entries;
    if (UIText* title = TextChild(root, 0); title && !scores->highScores.IsBest(scores->score))
        title->SetText(PlaceTitle(std::count_if(entries.begin(), entries.end(),
                                                [scores](const HighScoreTable::Entry& row)
                                                { return row.first > scores->score; })));
    if (UIText* name = TextChild(root, 1))
        name->SetText(name->GetText() + scores->playerName);
    if (UIText* score = TextChild(root, 2))
        score->SetText(score->GetText() + std::to_string(scores->score));
    ButtonSelectSystem::GetInstance()->RefreshButtons();
}

void ScoreSystem::SaveScore()
{
    ScoreSystem* scores = GetInstance();
    // A run is entered once, and only into the leaderboard that offered it.
    if (!scores || !scores->saveDialog)
        return;
    scores->saveDialog = nullptr;
    std::vector<LeaderboardRow>& rows = scores->leaderboardRows;
    std::vector<std::optional<HighScoreTable::Score>> rowScores;
    for (const LeaderboardRow& row : rows)
        rowScores.push_back(row.score);
    const HighScoreTable::Placement placement = HighScoreTable::Place(rowScores, scores->score);

    if (!rows.empty())
    {
        const LeaderboardRow leaving = rows.back();
        rows.pop_back();
        for (const Entity* entity : {leaving.scoreText, leaving.nameText})
        {
            Append(entity, "untypeString", {0.04f, true});
            Append(entity, "delete", {0.0f, true});
        }
    }
    for (int i = placement.firstMoved; i < static_cast<int>(rows.size()); ++i)
    {
        const float y = RowY(i + 1);
        AddNonBlocking(ListOf(rows[i].scoreText), "easePosition", {glm::vec2(0.0f, y), 0.8f}, false);
        AddNonBlocking(ListOf(rows[i].nameText), "easePosition", {glm::vec2(LeaderboardNameX, y), 0.8f}, true);
    }

    const float y = RowY(placement.newRow);
    Entity* scoreEntity = scores->MakeText(0.0f, y, AlignCenter, 18);
    Append(scoreEntity, "wait", {0.8f});
    Append(scoreEntity, "typeString", {BoardScore(scores->score), 0.09f, false});
    Entity* nameEntity = scores->MakeText(LeaderboardNameX, y, AlignRight, 18);
    Append(nameEntity, "wait", {0.5f});
    Append(nameEntity, "typeString", {scores->playerName, LeaderboardTypeRate, false});
    // Appended at the end: the list's order is no longer the screen's.
    rows.push_back({scoreEntity, nameEntity, scores->score});

    MessageSystem::QueueMessage(new HighScoreButton("ScoreBreakdown"), 0.02f);
    scores->highScores.Enter(scores->score, scores->playerName);
    // On disk at once, not only at exit: a crash later in the game keeps the score. The table in memory keeps the
    // run and tries again at exit, but the player is told now that it is not safe yet.
    if (!scores->highScores.Write())
    {
        if (UIText* notice = TextOf(scores->MakeText(0.0f, SaveFailedY, AlignCenter, SaveFailedSize)))
            notice->SetText(SaveFailedText);
    }
}

void ScoreSystem::AddHighScoreButton(const std::string& sceneName)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const Entity* board = scenes ? scenes->GetEntityByName("HighScores") : nullptr;
    UIObject* root = board ? ComponentManager::GetInstance()->Get<UIObject>(board->GetId()) : nullptr;
    if (!root)
    {
        Trace::Print("ScoreSystem: no HighScores entity with a UI root for the %s button",
                     sceneName == "MainMenu" ? "Back" : "Continue");
        return;
    }
    // From the main menu the board only looks; after a run it leads on to the result screen. Both wear the
    // menus' button: its rounded art, colour and size, and a dark label in the menu font.
    const bool fromMenu = sceneName == "MainMenu";
    const glm::vec3 offset(0.0f, -185.0f, 0.0f);
    const glm::vec3 size(150.0f / 720.0f, 28.0f / 405.0f, 0.0f);
    auto* button = new UIButton(glm::vec4(0.56f, 0.46f, 0.66f, 1.0f), "button", 0, offset, size, "", "", "",
                                fromMenu ? "back" : "finalScreen");
    auto* label = new UIText(fromMenu ? "Back" : "Continue", 20);
    label->SetColor(0.16f, 0.1f, 0.22f, 1.0f);
    GiveDefaultScript(button);
    button->AddChild(label);
    GiveDefaultScript(label);
    label->SetPosOffset(0.0f, -185.0f);
    root->AddChild(button);
    ButtonSelectSystem::GetInstance()->RefreshButtons();
}
