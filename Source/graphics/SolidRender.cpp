#include "graphics/SolidRender.h"

#include <glm/gtc/type_ptr.hpp>

SolidRender::SolidRender() : Renderer("SolidRender")
{
    if (!HasContext())
        return;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, "Source/Shaders/solid.vert");
    if (vertex)
        glAttachShader(program, vertex);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, "Source/shaders/solid.frag");
    if (fragment)
        glAttachShader(program, fragment);
    ready = LinkProgram(program) && vertex && fragment;

    glUseProgram(program);
    LookUpLocations(nullptr, nullptr);
    glUniform1f(glGetUniformLocation(program, "textureSample"), 0.0f);
    const glm::vec4 wholeTexture(0.0f, 0.0f, 0.0f, 1.0f);
    glUniform4fv(texCoordShiftLocation, 1, glm::value_ptr(wholeTexture));

    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glUseProgram(0);
}
