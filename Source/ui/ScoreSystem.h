// Scoring, the score breakdown and the high-score table.
#pragma once

#include "core/System.h"

class ScoreSystem : public SingletonSystem<ScoreSystem>
{
public:
    ScoreSystem();
    ~ScoreSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
