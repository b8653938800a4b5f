// The kind of the last hit a Health took; set and read only by scripts.
#pragma once

enum class LastDamageTaken : int
{
    None = -1,
    Basic = 0,
    AOE = 1,
    Explosion = 2,
};
