// The shapes a collider can have; only Circle and Box are ever made.
#pragma once

enum class ColliderType : int
{
    None = -1,
    Circle = 0,
    Box = 1,
    Line = 2,
};
