// A filled circle and a circle outline drawn on the shared quad, by two programs that share the vertex shader.
#pragma once

#include "graphics/Renderer.h"

class CircleRender : public Renderer
{
public:
    CircleRender();
    ~CircleRender() override;

    void SetTransform(const glm::mat4& matrix) override;
    void SetView(const glm::mat4& matrix) override;
    void SetProjection(const glm::mat4& matrix) override;
    void SetOrtho(const glm::mat4& matrix) override;
    // Only the triangles: the outline is a ring drawn by the second program, not line geometry.
    void LoadMesh(Mesh* newMesh) override;
    void DeleteMesh() override;
    void DrawOutline(const glm::vec4& color, float fade) override;
    void Draw(const glm::vec4& color, float fade) override;

    GLint outlineThicknessLocation = 0;
    GLint radiusLocation = 0;
    GLint centerLocation = 0;
    GLint outlineRadiusLocation = 0;
    GLint outlineCenterLocation = 0;
    GLint outlineTransformLocation = 0;
    GLint outlineColorLocation = 0;
    GLint outlineViewLocation = 0;
    GLint outlineProjectionLocation = 0;
    GLint outlineOrthoLocation = 0;
    GLuint outlineProgram = 0;

private:
    // Radius 0.5 about the quad's centre: the circle inscribed in the unit quad.
    static void SetCircle(GLint radius, GLint center);

    bool outlineReady = false;
};
