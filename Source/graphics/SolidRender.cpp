/*
 * Builds the solid program from its two shader files, then its batched and plain-fill variants
 * from the same files, leaving no program current.
 */
#include "graphics/SolidRender.h"

SolidRender::SolidRender() : Renderer("SolidRender")
{
    if (!HasContext())
        return;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, "Source/Shaders/solid.vert", {program});
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, "Source/shaders/solid.frag", {program});
    // Ready needs both shaders too, since one that failed is attached nowhere.
    ready = LinkProgram(program) && vertex && fragment;
    SetUpUniforms(nullptr, nullptr);

    glDeleteShader(vertex);
    glDeleteShader(fragment);
    BuildBatchProgram("Source/Shaders/solid.vert", "Source/shaders/solid.frag");
    BuildPlainFills("Source/Shaders/solid.vert", "Source/shaders/solid.frag");
    glUseProgram(0);
}
