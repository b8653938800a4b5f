// What the X server shows of a window, read back from the server: the picture after it was presented, where a GL
// read-back sees only the GL's own buffers.
#pragma once

struct SDL_Window;

// The colour the server shows at window pixel (x, y), origin top left; false without an X11 window.
bool ShownOnScreen(SDL_Window* window, int x, int y, int& red, int& green, int& blue);
