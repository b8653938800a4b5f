// The state an InputMsg (key) or ButtonInput (controller button) carries.
#pragma once

enum class InputState : int
{
    Up = 0,
    Released = 1,
    Pressed = 2,
    Held = 3,
};
