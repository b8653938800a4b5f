// A filled circle and a circle outline drawn on the shared quad, by two programs that share the vertex shader.
#pragma once

#include "graphics/Renderer.h"

class CircleRender : public Renderer
{
public:
    CircleRender();
    ~CircleRender() override;

    void SetTransform(const glm::mat4& matrix) override
    {
        SetBoth(transformLocation, outlineTransformLocation, matrix);
    }
    void SetView(const glm::mat4& matrix) override { SetBoth(viewLocation, outlineViewLocation, matrix); }
    void SetProjection(const glm::mat4& matrix) override
    {
        SetBoth(projectionLocation, outlineProjectionLocation, matrix);
    }
    void SetOrtho(const glm::mat4& matrix) override { SetBoth(orthoLocation, outlineOrthoLocation, matrix); }
    // Only the triangles: the outline is a ring drawn by the second program, not line geometry.
    void LoadMesh(Mesh* newMesh) override { BuildMesh(newMesh, false); }
    void DeleteMesh() override { FreeMesh(false); }
    void DrawOutline(const glm::vec4& color, float fade) override;
    void Draw(const glm::vec4& color, float fade) override;
    // A circle per glyph, through Draw and SetTransform above.
    void DrawGlyphs(std::span<const GlyphQuad> quads, const glm::vec4& color, float fade) override
    {
        DrawEachGlyph(quads, color, fade);
    }

    GLint outlineThicknessLocation = 0;
    GLint radiusLocation = 0;
    GLint centerLocation = 0;
    GLint outlineRadiusLocation = 0;
    GLint outlineCenterLocation = 0;
    GLint outlineTransformLocation = 0;
    GLint outlineColorLocation = 0;
    GLint outlineFadeLocation = 0;
    GLint outlineViewLocation = 0;
    GLint outlineProjectionLocation = 0;
    GLint outlineOrthoLocation = 0;
    GLuint outlineProgram = 0;

private:
    // A matrix goes to the same uniform of both programs.
    void SetBoth(GLint location, GLint outlineLocation, const glm::mat4& matrix);
    // Radius 0.5 about the quad's centre: the circle inscribed in the unit quad.
    static void SetCircle(GLint radius, GLint center);

    bool outlineReady = false;
};
