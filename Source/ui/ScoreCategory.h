// One kind of scoring event: its name on screen, the points it is worth and how often it happened this run.
#pragma once

#include <string>

struct ScoreCategory
{
    std::string displayName;
    int points = 0;
    int count = 0;
};
