#include "ui/ScoreSystem.h"

#include <algorithm>

ScoreSystem::ScoreSystem()
{
}

ScoreSystem::~ScoreSystem() = default;

bool ScoreSystem::Initialize()
{
    return true;
}

void ScoreSystem::Update(float)
{
}

void ScoreSystem::Render()
{
}

void ScoreSystem::RemoveEntity(Entity* entity)
{
    ScoreSystem* scores = Existing();
    if (!scores || !entity)
        return;
    for (std::vector<Entity*>* list : {&scores->scoreTexts, &scores->breakdownTexts})
    {
        const auto found = std::find(list->begin(), list->end(), entity);
        if (found != list->end())
        {
            list->erase(found);
            return;
        }
    }
    for (LeaderboardRow& row : scores->leaderboardRows)
    {
        if (row.scoreText == entity)
            row.scoreText = nullptr;
        if (row.nameText == entity)
            row.nameText = nullptr;
    }
    std::erase_if(scores->leaderboardRows, [](const LeaderboardRow& row) { return !row.scoreText && !row.nameText; });
}
