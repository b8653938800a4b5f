// Keeps the leak checker to our own leaks in tests that open a window.
//
// Mesa's EGL, GLX and software-rasteriser libraries are loaded by SDL when a window opens and unloaded when SDL
// quits; whatever they still held then (their caches live as long as the library) is unreachable once their
// code is gone, and is reported as leaked from an unknown module. Loading them here first, never to be unloaded,
// keeps that memory reachable. D-Bus, which SDL starts for screen-saver and input-method support, keeps one read
// buffer to the end of the process; that one is suppressed by name.
#include <initializer_list>

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace
{
struct KeepGraphicsLibrariesLoaded
{
    KeepGraphicsLibrariesLoaded()
    {
        // Missing libraries (another GL stack) are simply not pinned.
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
};

const KeepGraphicsLibrariesLoaded keepGraphicsLibrariesLoaded;
} // namespace
