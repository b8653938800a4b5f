#include "support/ScreenPixel.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace
{
// Tests share one X server and their windows cover the same spot, so what the screen shows there may be another
// test's window. Redirected, the window keeps its own picture offscreen and reads back from it, covered or not.
void KeepOwnPicture(Display* display, Window window)
{
    static Window redirected = 0;
    if (window == redirected)
        return;
    int event = 0;
    int error = 0;
    if (!XCompositeQueryExtension(display, &event, &error))
        return;
    XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
    redirected = window;
}
} // namespace

bool ShownOnScreen(SDL_Window* window, int x, int y, int& red, int& green, int& blue)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    KeepOwnPicture(display, info.info.x11.window);
    // The GL hands its pictures over on this connection too; the round trip waits until the server has them.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    red = static_cast<int>((pixel >> 16) & 0xff);
    green = static_cast<int>((pixel >> 8) & 0xff);
    blue = static_cast<int>(pixel & 0xff);
    return true;
}
