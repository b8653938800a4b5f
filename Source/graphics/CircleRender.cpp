/*
 * Builds two GL programs over one vertex shader, one filling the circle and one drawing its ring.
 * Every matrix is kept in step on both programs. Before each draw, the radius and centre uniforms
 * of whichever program draws are set so the shape is the circle inscribed in the unit quad.
 */
#include "graphics/CircleRender.h"

#include <glm/gtc/type_ptr.hpp>

CircleRender::CircleRender() : Renderer("CircleRender")
{
    // Without a GL context no programs are made and outlineReady stays false, so DrawOutline does
    // nothing.
    if (!HasContext())
        return;
    outlineProgram = glCreateProgram();

    // The one vertex shader is compiled once and handed to both programs. A failed compile returns
    // 0, which marks a program not ready even if it links.
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, "Source/Shaders/circle.vert", {program, outlineProgram});
    const GLuint outline = CompileShader(GL_FRAGMENT_SHADER, "Source/Shaders/circleoutline.frag", {outlineProgram});
    const GLuint fill = CompileShader(GL_FRAGMENT_SHADER, "Source/Shaders/circle.frag", {program});
    ready = LinkProgram(program) && vertex && fill;
    outlineReady = LinkProgram(outlineProgram) && vertex && outline;
    SetUpUniforms(&radiusLocation, &centerLocation);

    // glUniform writes to the program in use, so the outline program is bound before its texture
    // flag and fixed ring thickness of 0.03 are set.
    glUseProgram(outlineProgram);
    LookUpCommon(outlineProgram, outlineTransformLocation, outlineColorLocation, outlineViewLocation,
                 outlineProjectionLocation, outlineOrthoLocation);
    outlineThicknessLocation = glGetUniformLocation(outlineProgram, "thickness");
    outlineRadiusLocation = glGetUniformLocation(outlineProgram, "radius");
    outlineCenterLocation = glGetUniformLocation(outlineProgram, "center");
    outlineFadeLocation = glGetUniformLocation(outlineProgram, "fade");
    glUniform1f(glGetUniformLocation(outlineProgram, "textureSample"), 0.0f);
    glUniform1f(outlineThicknessLocation, 0.03f);

    // Deleting the shaders after linking leaves the linked programs working.
    glDeleteShader(vertex);
    glDeleteShader(outline);
    glDeleteShader(fill);

    // Every batched circle is the inscribed one, so each batch program gets it once.
    BuildBatchProgram("Source/Shaders/circle.vert", "Source/Shaders/circle.frag",
                      [](GLuint id)
                      { SetCircle(glGetUniformLocation(id, "radius"), glGetUniformLocation(id, "center")); });
    glUseProgram(0);
}

CircleRender::~CircleRender()
{
    if (HasContext() && outlineProgram)
        glDeleteProgram(outlineProgram);
}

void CircleRender::SetBoth(GLint location, GLint outlineLocation, const glm::mat4& matrix)
{
    SetMatrix(program, location, matrix);
    SetMatrix(outlineProgram, outlineLocation, matrix);
}

void CircleRender::SetCircle(GLint radius, GLint center)
{
    // These uniforms go to whichever program is bound, so the caller must already have the
    // matching program in use.
    const glm::vec4 middle(0.0f, 0.0f, 0.0f, 1.0f);
    glUniform1f(radius, 0.5f);
    glUniform4fv(center, 1, glm::value_ptr(middle));
}

void CircleRender::Draw(const glm::vec4& color, float fade)
{
    DrawFilled(color, fade, [this] { SetCircle(radiusLocation, centerLocation); });
}

void CircleRender::DrawOutline(const glm::vec4& color, float fade)
{
    if (!outlineReady || !HasContext())
        return;
    DrawElements(outlineProgram, triangleVao, outlineColorLocation, outlineFadeLocation, color, fade, GL_TRIANGLES,
                 3 * triangleCount, [this] { SetCircle(outlineRadiusLocation, outlineCenterLocation); });
}
