// The kind of a UI node; every kind is filed as the one UIObject component of its entity.
#pragma once

enum class UITYPE : int
{
    Object = 0, // groups children and runs a script; draws nothing
    Window = 1,
    Button = 2,
    Text = 3,
};
