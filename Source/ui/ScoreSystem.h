// Scoring, the score breakdown and the high-score table.
#pragma once

#include <vector>

#include "core/System.h"

class Entity;

// The two text entities of one leaderboard row on screen; either may be cleared when its entity goes.
struct LeaderboardRow
{
    Entity* scoreText = nullptr;
    Entity* nameText = nullptr;
};

class ScoreSystem : public SingletonSystem<ScoreSystem>
{
public:
    ScoreSystem();
    ~ScoreSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;

    // Forgets the entity before its scene deletes it, so no list keeps a dangling pointer.
    static void RemoveEntity(Entity* entity);

    // The entities belong to their scenes; these lists only refer to them.
    std::vector<Entity*> scoreTexts;
    std::vector<Entity*> breakdownTexts;
    std::vector<LeaderboardRow> leaderboardRows;
};
