#include "graphics/CircleRender.h"

#include <glm/gtc/type_ptr.hpp>

#include "core/Mesh.h"

CircleRender::CircleRender() : Renderer("CircleRender")
{
    if (!HasContext())
        return;
    outlineProgram = glCreateProgram();

    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, "Source/Shaders/circle.vert");
    if (vertex)
    {
        glAttachShader(program, vertex);
        glAttachShader(outlineProgram, vertex);
    }
    const GLuint outline = CompileShader(GL_FRAGMENT_SHADER, "Source/Shaders/circleoutline.frag");
    if (outline)
        glAttachShader(outlineProgram, outline);
    const GLuint fill = CompileShader(GL_FRAGMENT_SHADER, "Source/Shaders/circle.frag");
    if (fill)
        glAttachShader(program, fill);
    ready = LinkProgram(program) && vertex && fill;
    outlineReady = LinkProgram(outlineProgram) && vertex && outline;

    glUseProgram(program);
    LookUpLocations(&radiusLocation, &centerLocation);
    glUniform1f(glGetUniformLocation(program, "textureSample"), 0.0f);
    const glm::vec4 wholeTexture(0.0f, 0.0f, 0.0f, 1.0f);
    glUniform4fv(texCoordShiftLocation, 1, glm::value_ptr(wholeTexture));

    glUseProgram(outlineProgram);
    outlineTransformLocation = glGetUniformLocation(outlineProgram, "transform");
    outlineColorLocation = glGetUniformLocation(outlineProgram, "color");
    outlineViewLocation = glGetUniformLocation(outlineProgram, "view");
    outlineProjectionLocation = glGetUniformLocation(outlineProgram, "projection");
    outlineOrthoLocation = glGetUniformLocation(outlineProgram, "ortho");
    outlineThicknessLocation = glGetUniformLocation(outlineProgram, "thickness");
    outlineRadiusLocation = glGetUniformLocation(outlineProgram, "radius");
    outlineCenterLocation = glGetUniformLocation(outlineProgram, "center");
    glUniform1f(glGetUniformLocation(outlineProgram, "textureSample"), 0.0f);
    glUniform1f(outlineThicknessLocation, 0.03f);

    glDeleteShader(vertex);
    glDeleteShader(outline);
    glDeleteShader(fill);
}

CircleRender::~CircleRender()
{
    if (HasContext() && outlineProgram)
        glDeleteProgram(outlineProgram);
}

void CircleRender::SetTransform(const glm::mat4& matrix)
{
    SetMatrix(program, transformLocation, matrix);
    SetMatrix(outlineProgram, outlineTransformLocation, matrix);
}

void CircleRender::SetView(const glm::mat4& matrix)
{
    SetMatrix(program, viewLocation, matrix);
    SetMatrix(outlineProgram, outlineViewLocation, matrix);
}

void CircleRender::SetProjection(const glm::mat4& matrix)
{
    SetMatrix(program, projectionLocation, matrix);
    SetMatrix(outlineProgram, outlineProjectionLocation, matrix);
}

void CircleRender::SetOrtho(const glm::mat4& matrix)
{
    SetMatrix(program, orthoLocation, matrix);
    SetMatrix(outlineProgram, outlineOrthoLocation, matrix);
}

void CircleRender::LoadMesh(Mesh* newMesh)
{
    mesh = newMesh;
    if (!mesh || !HasContext())
        return;
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(mesh->GetVertexCount()) * 16;
    glGenVertexArrays(1, &triangleVao);
    glGenBuffers(1, &positionBuffer);
    glGenBuffers(1, &triangleIndexBuffer);
    glGenBuffers(1, &texCoordBuffer);

    glBindVertexArray(triangleVao);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, mesh->GetVertices(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, mesh->GetTexCoords(), GL_DYNAMIC_DRAW);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    triangleCount = mesh->GetTriangleCount();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangleIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangleCount) * 12, mesh->GetTriangleIndices(),
                 GL_STATIC_DRAW);
}

void CircleRender::DeleteMesh()
{
    if (!HasContext())
        return;
    const GLuint buffers[] = {positionBuffer, triangleIndexBuffer, texCoordBuffer};
    glDeleteVertexArrays(1, &triangleVao);
    glDeleteBuffers(3, buffers);
    triangleVao = 0;
    positionBuffer = triangleIndexBuffer = texCoordBuffer = 0;
}

void CircleRender::SetCircle(GLint radius, GLint center)
{
    const glm::vec4 middle(0.0f, 0.0f, 0.0f, 1.0f);
    glUniform1f(radius, 0.5f);
    glUniform4fv(center, 1, glm::value_ptr(middle));
}

void CircleRender::Draw(const glm::vec4& color, float fade)
{
    if (!ready || !HasContext())
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundTexture);
    glUseProgram(program);
    glBindVertexArray(triangleVao);
    glUniform4fv(colorLocation, 1, glm::value_ptr(color));
    glUniform1f(glGetUniformLocation(program, "fade"), fade);
    SetCircle(radiusLocation, centerLocation);
    glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, nullptr);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void CircleRender::DrawOutline(const glm::vec4& color, float fade)
{
    if (!outlineReady || !HasContext())
        return;
    glUseProgram(outlineProgram);
    glBindVertexArray(triangleVao);
    glUniform4fv(outlineColorLocation, 1, glm::value_ptr(color));
    glUniform1f(glGetUniformLocation(outlineProgram, "fade"), fade);
    SetCircle(outlineRadiusLocation, outlineCenterLocation);
    glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, nullptr);
    glUseProgram(0);
}
