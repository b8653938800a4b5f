// Seeds the C library generator at start-up (or from a script, for replays) and offers the two random functions
// scripts use.
#pragma once

#include "core/System.h"

class PRNG : public SingletonSystem<PRNG>
{
public:
    bool Initialize() override;
    void Update(float) override {}
    void Render() override {}

    // Starts the sequence again from a fixed seed, so a scripted run can be replayed with the same draws.
    static void Seed(int seed);
    // rand() brought into 0..32767, whatever the platform's RAND_MAX.
    static int Rand();
    // In [a, b - 1] for b > a; a when the bounds are equal.
    static int RandomInt(int a, int b);
    // In [a, b]; a when the bounds are equal.
    static float RandomFloat(float a, float b);
};
