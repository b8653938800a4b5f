// The textured-quad program every sprite draws with unless it names another renderer.
#pragma once

#include "graphics/Renderer.h"

class SolidRender : public Renderer
{
public:
    // Compiles and links the solid shaders; a failure is traced and the renderer still exists.
    SolidRender();
};
