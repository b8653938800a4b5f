// The numbers input messages carry: the state of a key or button, and the SDL scancodes, controller buttons and
// mouse buttons the engine itself listens for. SDL's own values, so code that reads a message needs no SDL header.
#pragma once

// The state an InputMsg (key) or ButtonInput (controller button) carries, as its int.
enum class InputState : int
{
    Up = 0,
    Released = 1,
    Pressed = 2,
    Held = 3,
};

// SDL_Scancode values.
namespace Scancode
{
constexpr int A = 4;
constexpr int D = 7;
constexpr int F = 9;
constexpr int P = 19;
constexpr int S = 22;
constexpr int W = 26;
constexpr int Enter = 40;
constexpr int Escape = 41;
constexpr int Space = 44;
constexpr int Minus = 45;
constexpr int Equals = 46;
constexpr int Right = 79;
constexpr int Left = 80;
constexpr int Down = 81;
constexpr int Up = 82;
constexpr int LeftCtrl = 224;
constexpr int LeftShift = 225;
} // namespace Scancode

// SDL_GameControllerButton values.
namespace PadButton
{
constexpr int A = 0;
constexpr int B = 1;
constexpr int Back = 4;
constexpr int Start = 6;
constexpr int DpadUp = 11;
constexpr int DpadDown = 12;
constexpr int DpadLeft = 13;
constexpr int DpadRight = 14;
constexpr int Misc1 = 15;
} // namespace PadButton

// SDL mouse button numbers.
namespace MouseButton
{
constexpr int Left = 1;
constexpr int Right = 3;
} // namespace MouseButton
