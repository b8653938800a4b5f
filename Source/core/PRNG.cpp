/*
 * Wraps the C library's srand and rand: Initialize seeds from the clock, Seed sets a fixed seed,
 * and the helpers scale Rand.
 */
#include "core/PRNG.h"

#include <cstdlib>
#include <ctime>

namespace
{
constexpr int kRandMax = 32767;
}

bool PRNG::Initialize()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return true;
}

void PRNG::Seed(int seed)
{
    std::srand(static_cast<unsigned>(seed));
}

int PRNG::Rand()
{
    return std::rand() % (kRandMax + 1);
}

int PRNG::RandomInt(int a, int b)
{
    if (a == b)
        return a;
    // For a = 3 and b = 7, Rand() % 4 gives 0 to 3, so the result is 3 to 6.
    return a + Rand() % (b - a);
}

float PRNG::RandomFloat(float a, float b)
{
    if (a == b)
        return a;
    return static_cast<float>(Rand()) / (static_cast<float>(kRandMax) / (b - a)) + a;
}
