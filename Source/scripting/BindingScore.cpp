// The score functions: scripts report the time and health left, read and reset the score, mark a won run and
// drive the breakdown and leaderboard screens.
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "ui/ScoreSystem.h"

void LuaState::BindingScore()
{
    LuaTable::Globals(GetState())
        .Function("getScore", &ScoreSystem::GetScore)
        .Function("getScoreMultiplier", &ScoreSystem::GetScoreMultiplier)
        .Function("resetScoreMultiplier", &ScoreSystem::ResetScoreMultiplier)
        .Function("resetScore", &ScoreSystem::ResetScore)
        .Function("setTimeLeft", &ScoreSystem::SetTimeLeft)
        .Function("setHealthLeft", &ScoreSystem::SetHealthLeft)
        .Function("gameWon", &ScoreSystem::GameWon)
        .Function("createBreakdown", &ScoreSystem::CreateBreakdown)
        .Function("skipBreakdown", &ScoreSystem::SkipBreakdown)
        .Function("createLeaderboard", &ScoreSystem::CreateLeaderboard);
}
