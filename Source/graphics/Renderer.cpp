/*
 * Draws the engine's meshes through OpenGL in two ways. One by one, uniforms on the main program
 * carry the transform, camera, texture window, colour and grey-out for each draw. Batched, each
 * sprite's fields are written into a mapped vertex buffer once per mesh vertex, and a run of
 * sprites goes out in one indexed draw. A frame of batching is BeginBatches, then AddToBatch per
 * sprite, then UploadBatches, then DrawBatch per run, all on the mesh buffers BuildMesh makes.
 * Plain-fill programs, when both build, stand in for the main program on draws without grey-out by
 * copying its uniforms across. Shader sources are read from files, with a letter-case fallback,
 * and compiled with a prelude of defines.
 */
#include "graphics/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <SDL2/SDL_video.h>
#include <glm/gtc/type_ptr.hpp>

#include "core/AssetLibrary.h"
#include "core/FileDirectory.h"
#include "core/Mesh.h"
#include "core/Trace.h"
#include "graphics/CircleRender.h"
#include "graphics/SolidRender.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace fs = std::filesystem;

namespace
{
// Walks the path one part at a time, taking a part in another letter case when the exact one is missing.
fs::path ResolveIgnoringCase(const fs::path& path)
{
    // Passing an error code keeps the filesystem calls from throwing; a failure reads as a missing
    // part or ends the directory walk.
    std::error_code error;
    // Relative paths are walked from the current directory. For example, a missing
    // Shaders/Sprite.vert with shaders/sprite.vert present resolves to ./shaders/sprite.vert.
    fs::path resolved = path.is_absolute() ? path.root_path() : fs::path(".");
    for (const fs::path& part : path.relative_path())
    {
        fs::path exact = resolved / part;
        if (fs::exists(exact, error))
        {
            resolved = exact;
            continue;
        }
        bool found = false;
        for (fs::directory_iterator it(resolved, error), end; !error && it != end; it.increment(error))
        {
            if (FileDirectory::SameIgnoringCase(it->path().filename().string(), part.string()))
            {
                resolved = it->path();
                found = true;
                break;
            }
        }
        // Any part with no match in either case returns the path unchanged, so the caller's second
        // read fails just as the first did.
        if (!found)
            return path;
    }
    return resolved;
}
} // namespace

Renderer::Renderer() : Renderer("Render")
{
}

Renderer::Renderer(const std::string& objectName) : Object(objectName)
{
    // Without a context, program and sampler stay 0; the destructor and draws check the context
    // before using them.
    if (!HasContext())
        return;
    program = glCreateProgram();
    // Linear filtering with no mip levels and repeat wrapping; bound to unit 0 for magnified
    // draws, it overrides the texture's own sampling.
    glGenSamplers(1, &magnifyingSampler);
    glSamplerParameteri(magnifyingSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifyingSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifyingSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(magnifyingSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Renderer::~Renderer()
{
    // The platform deletes the asset library while the context still exists; a renderer outliving it has
    // nothing left to free.
    if (!HasContext())
        return;
    DeleteMesh();
    if (program)
        glDeleteProgram(program);
    if (magnifyingSampler)
        glDeleteSamplers(1, &magnifyingSampler);
    // Variants that never built, including those left after a failed build, hold id 0 and are
    // skipped.
    for (const BatchProgram& variant : batchPrograms)
    {
        if (variant.id)
            glDeleteProgram(variant.id);
    }
    for (const PlainFill& fill : plainFills)
    {
        if (fill.id)
            glDeleteProgram(fill.id);
    }
}

bool Renderer::HasContext()
{
    // Both the loaded GL entry point and a current SDL context are needed; either alone is not
    // enough.
    return glad_glCreateProgram != nullptr && SDL_GL_GetCurrentContext() != nullptr;
}

void Renderer::Clear(const glm::vec4& color)
{
    if (!HasContext())
        return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::SetMatrix(GLuint id, GLint location, const glm::mat4& matrix)
{
    if (!HasContext())
        return;
    // Binds, sets and unbinds, so that no program stays current; every setter here follows this,
    // and callers never rely on the current program.
    glUseProgram(id);
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(matrix));
    glUseProgram(0);
}

void Renderer::SetTransform(const glm::mat4& matrix)
{
    SetMatrix(program, transformLocation, matrix);
}

void Renderer::SetView(const glm::mat4& matrix)
{
    SetMatrix(program, viewLocation, matrix);
}

void Renderer::SetProjection(const glm::mat4& matrix)
{
    SetMatrix(program, projectionLocation, matrix);
}

void Renderer::SetOrtho(const glm::mat4& matrix)
{
    SetMatrix(program, orthoLocation, matrix);
}

void Renderer::LoadMesh(Mesh* newMesh)
{
    BuildMesh(newMesh, true);
}

void Renderer::BuildMesh(Mesh* newMesh, bool withLines)
{
    // The mesh is kept even without a context, so that AddToBatch can still count sprite places.
    mesh = newMesh;
    if (!mesh || !HasContext())
        return;
    // 16 bytes is one vec4 of floats; positions and texture coordinates both use that layout.
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(mesh->GetVertexCount()) * 16;
    const auto uploadPositions = [&]
    {
        glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, mesh->GetVertices(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(0);
    };

    if (withLines)
        glGenVertexArrays(1, &lineVao);
    glGenVertexArrays(1, &triangleVao);
    glGenBuffers(1, &positionBuffer);
    if (withLines)
        glGenBuffers(1, &lineIndexBuffer);
    glGenBuffers(1, &triangleIndexBuffer);
    glGenBuffers(1, &texCoordBuffer);

    glBindVertexArray(triangleVao);
    uploadPositions();
    glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, mesh->GetTexCoords(), GL_DYNAMIC_DRAW);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    // Each triangle takes three indices, so draws use 3 * triangleCount elements and the buffer
    // takes 12 bytes per triangle.
    triangleCount = mesh->GetTriangleCount();
    // The element buffer binding is stored in the bound vertex array, which attaches it to
    // triangleVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangleIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangleCount) * 12, mesh->GetTriangleIndices(),
                 GL_STATIC_DRAW);
    // Batch arrays are built with the mesh, because their sprite counts and indices depend on its
    // vertex and triangle counts.
    BuildBatchVaos();
    if (!withLines)
        return;

    // The line array shares positionBuffer: uploadPositions binds it again, uploads the same data
    // and points attribute 0 at it inside lineVao.
    glBindVertexArray(lineVao);
    uploadPositions();
    lineCount = mesh->GetLineCount();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lineIndexBuffer);
    // Two indices per line, so 8 bytes each and 2 * lineCount elements when drawing.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCount) * 8, mesh->GetLineIndices(),
                 GL_STATIC_DRAW);
}

void Renderer::PointBatchFields(const Batch& batch)
{
    struct Field
    {
        GLint size;
        std::size_t offset;
    };
    // Locations 0 to 8 as the BATCHED shaders declare them, all per vertex: the mesh's position and texture
    // coordinates, then the sprite's fields repeated on each of its vertices.
    const Field fields[] = {
        {2, offsetof(BatchVertex, position)},
        {2, offsetof(BatchVertex, texCoord)},
        {2, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, xAxis)},
        {2, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, yAxis)},
        {2, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, translation)},
        {4, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, color)},
        {4, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, texCoordShift)},
        {2, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, playerPosition)},
        {3, offsetof(BatchVertex, instance) + offsetof(SpriteInstance, shading)},
    };
    // Attribute pointers capture the buffer bound at the time of the call, which is why GrowBatch
    // runs this again after replacing the buffer. The array buffer stays bound after the vertex
    // array is unbound, and GrowBatch's map relies on that.
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertexBuffer);
    GLuint location = 0;
    for (const Field& field : fields)
    {
        // Every field uses the same stride, so vertex n's attributes are read from n *
        // sizeof(BatchVertex) plus the field's offset.
        glVertexAttribPointer(location, field.size, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(field.offset)));
        glEnableVertexAttribArray(location);
        ++location;
    }
    glBindVertexArray(0);
}

void Renderer::BuildBatchVaos()
{
    // Vertex buffers start with no storage and a capacity of 0; the first AddToBatch grows them.
    for (Batch& batch : batches)
    {
        glGenVertexArrays(1, &batch.vao);
        glGenBuffers(1, &batch.vertexBuffer);
        glGenBuffers(1, &batch.indexBuffer);
        batch.indexCount = 0;
        batch.vertexCapacity = 0;
        batch.vertexTotal = 0;
        batch.mapped = nullptr;
        glBindVertexArray(batch.vao);
        // Binding the index buffer while the vertex array is bound attaches it to that array,
        // where UploadBatches and DrawBatch find it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
        PointBatchFields(batch);
    }
}

void Renderer::DeleteMesh()
{
    FreeMesh(true);
}

void Renderer::FreeMesh(bool withLines)
{
    if (!HasContext())
        return;
    // Listed in the order they were made.
    GLuint arrays[2] = {};
    // The arrays hold the counts of the line build, two vertex arrays and four buffers; fewer are
    // used without lines.
    GLsizei arrayCount = 0;
    if (withLines)
        arrays[arrayCount++] = lineVao;
    arrays[arrayCount++] = triangleVao;
    GLuint buffers[4] = {};
    GLsizei bufferCount = 0;
    buffers[bufferCount++] = positionBuffer;
    if (withLines)
        buffers[bufferCount++] = lineIndexBuffer;
    buffers[bufferCount++] = triangleIndexBuffer;
    buffers[bufferCount++] = texCoordBuffer;
    glDeleteVertexArrays(arrayCount, arrays);
    glDeleteBuffers(bufferCount, buffers);
    for (Batch& batch : batches)
    {
        glDeleteVertexArrays(1, &batch.vao);
        glDeleteBuffers(1, &batch.vertexBuffer);
        glDeleteBuffers(1, &batch.indexBuffer);
        // Zeroed so that later batch calls see no vertex array and return early.
        batch.vao = batch.vertexBuffer = batch.indexBuffer = 0;
        batch.indexCount = 0;
        batch.vertexCapacity = 0;
        batch.vertexTotal = 0;
        batch.mapped = nullptr;
    }
    if (withLines)
        lineVao = lineIndexBuffer = 0;
    triangleVao = 0;
    positionBuffer = triangleIndexBuffer = texCoordBuffer = 0;
}

void Renderer::SetTextureId(GLuint id)
{
    // The texture is only remembered here; DrawFilled binds it when it draws.
    boundTexture = id;
    textureSampled = true;
    if (!HasContext())
        return;
    glUseProgram(program);
    glUniform1i(texture1Location, 0);
    glUniform1f(textureSampleLocation, 1.0f);
    glUseProgram(0);
}

void Renderer::SetSpriteSource(SpriteSource* source)
{
    if (!source)
    {
        ClearTexture();
        return;
    }
    // A sheet without a texture still turns sampling on, with texture 0.
    SetTextureId(source->GetTexture() ? source->GetTexture()->GetId() : 0);
}

glm::vec4 Renderer::FrameCell(int rows, int cols, int frame)
{
    // A sheet whose catalogue entry lacks "rows" or "cols" reads 0; it is one cell in that direction.
    const int safeRows = std::max(rows, 1);
    const int safeCols = std::max(cols, 1);
    const int col = frame % safeCols;
    const int row = frame / safeCols;
    const float uMin = static_cast<float>(col) / static_cast<float>(safeCols);
    const float vMin = 1.0f - static_cast<float>(row) / static_cast<float>(safeRows);
    return {uMin, vMin, uMin + 1.0f / static_cast<float>(safeCols), vMin + 1.0f / static_cast<float>(safeRows)};
}

void Renderer::SetFrame(SpriteSource* source, int frame)
{
    if (!source)
        return;
    SetTexCoordShift(FrameCell(source->rows, source->cols, frame));
}

void Renderer::SetTexCoordShift(const glm::vec4& window)
{
    if (!HasContext())
        return;
    glUseProgram(program);
    // The window is uMin, vMin, uMax, vMax as FrameCell builds it.
    glUniform4fv(texCoordShiftLocation, 1, glm::value_ptr(window));
    glUseProgram(0);
}

void Renderer::ClearTexture()
{
    boundTexture = 0;
    textureSampled = false;
    if (!HasContext())
        return;
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUniform1f(textureSampleLocation, 0.0f);
    glUseProgram(0);
}

// beforeDraw runs with the program current, the array bound and colour and fade already set, so it
// can set further uniforms on the same program.
void Renderer::DrawElements(GLuint id, GLuint vao, GLint colorUniform, GLint fadeUniform, const glm::vec4& color,
                            float fade, GLenum mode, GLsizei count, const std::function<void()>& beforeDraw)
{
    glUseProgram(id);
    glBindVertexArray(vao);
    glUniform4fv(colorUniform, 1, glm::value_ptr(color));
    glUniform1f(fadeUniform, fade);
    if (beforeDraw)
        beforeDraw();
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    glUseProgram(0);
}

void Renderer::DrawFilled(const glm::vec4& color, float fade, const std::function<void()>& beforeDraw, bool magnified)
{
    if (!ready || !HasContext())
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundTexture);
    if (magnified)
        glBindSampler(0, magnifyingSampler);
    // A plain fill is used only when there is no beforeDraw, because that callback sets uniforms
    // on the main program.
    if (const PlainFill* plain = beforeDraw ? nullptr : ChoosePlainFill())
    {
        CopyUniformsTo(*plain, true);
        DrawElements(plain->id, triangleVao, plain->color, plain->fade, color, fade, GL_TRIANGLES, 3 * triangleCount,
                     nullptr);
    }
    else
    {
        DrawElements(program, triangleVao, colorLocation, fadeLocation, color, fade, GL_TRIANGLES, 3 * triangleCount,
                     beforeDraw);
    }
    // The sampler is unbound so that later draws use the texture's own filtering again.
    if (magnified)
        glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::Draw(const glm::vec4& color, float fade)
{
    DrawFilled(color, fade, nullptr);
}

void Renderer::DrawGlyphs(std::span<const GlyphQuad> quads, const glm::vec4& color, float fade)
{
    if (quads.empty())
        return;
    // Set before the context check so that the remembered texture matches what DrawEachGlyph would
    // leave.
    boundTexture = quads.back().texture;
    textureSampled = true;
    if (!ready || !HasContext())
        return;
    // The whole texture, so each glyph quad shows its own texture in full.
    const glm::vec4 wholeTexture(0.0f, 0.0f, 1.0f, 1.0f);
    glUseProgram(program);
    glUniform1i(texture1Location, 0);
    glUniform1f(textureSampleLocation, 1.0f);
    glUniform4fv(texCoordShiftLocation, 1, glm::value_ptr(wholeTexture));
    const PlainFill* plain = ChoosePlainFill();
    // The transform is left out because each quad sets its own below.
    if (plain)
        CopyUniformsTo(*plain, false);
    const GLint transformUniform = plain ? plain->transform : transformLocation;
    glUniform4fv(plain ? plain->color : colorLocation, 1, glm::value_ptr(color));
    glUniform1f(plain ? plain->fade : fadeLocation, fade);
    glBindVertexArray(triangleVao);
    glActiveTexture(GL_TEXTURE0);
    for (const GlyphQuad& quad : quads)
    {
        glBindTexture(GL_TEXTURE_2D, quad.texture);
        glUniformMatrix4fv(transformUniform, 1, GL_FALSE, glm::value_ptr(quad.transform));
        glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, nullptr);
    }
    if (plain)
    {
        // program keeps the last glyph's matrix, as the one-by-one calls leave it.
        glUseProgram(program);
        glUniformMatrix4fv(transformLocation, 1, GL_FALSE, glm::value_ptr(quads.back().transform));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

// Index 0 is the textured fill and index 1 the untextured one; checking index 0 is enough because
// BuildPlainFills keeps both or neither.
const Renderer::PlainFill* Renderer::ChoosePlainFill() const
{
    if (!plainFills[0].id)
        return nullptr;
    // Read back rather than remembered, so that the choice follows the uniforms however they were set; tested as
    // the shader tests them.
    GLfloat sampled = 0.0f;
    GLfloat greyed = 0.0f;
    glGetUniformfv(program, textureSampleLocation, &sampled);
    glGetUniformfv(program, grayscaleLocation, &greyed);
    // Any grey-out needs the main program, which the plain fills lack.
    if (greyed > 0.0f)
        return nullptr;
    return &plainFills[sampled > 0.5f ? 0 : 1];
}

void Renderer::CopyUniformsTo(const PlainFill& fill, bool withTransform) const
{
    // Reading uniforms from program does not need it current, so fill.id stays current for the
    // DrawElements that follows.
    glUseProgram(fill.id);
    glm::mat4 matrix(0.0f);
    const auto copyMatrix = [&](GLint from, GLint to)
    {
        glGetUniformfv(program, from, glm::value_ptr(matrix));
        glUniformMatrix4fv(to, 1, GL_FALSE, glm::value_ptr(matrix));
    };
    if (withTransform)
        copyMatrix(transformLocation, fill.transform);
    copyMatrix(viewLocation, fill.view);
    copyMatrix(projectionLocation, fill.projection);
    copyMatrix(orthoLocation, fill.ortho);
    GLfloat screenSpace = 0.0f;
    glGetUniformfv(program, screenSpaceLocation, &screenSpace);
    glUniform1f(fill.screenSpace, screenSpace);
    glm::vec4 window(0.0f);
    glGetUniformfv(program, texCoordShiftLocation, glm::value_ptr(window));
    glUniform4fv(fill.texCoordShift, 1, glm::value_ptr(window));
}

void Renderer::DrawEachGlyph(std::span<const GlyphQuad> quads, const glm::vec4& color, float fade)
{
    // The one-call-per-glyph counterpart of DrawGlyphs, leaving the same texture, window and
    // transform behind.
    for (const GlyphQuad& quad : quads)
    {
        SetTextureId(quad.texture);
        SetTexCoordShift(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        SetTransform(quad.transform);
        Draw(color, fade);
    }
}

void Renderer::DrawMagnified(const glm::vec4& color, float fade)
{
    DrawFilled(color, fade, nullptr, true);
}

bool Renderer::ShowsMagnified(const glm::vec4& center, const glm::vec4& across, const glm::vec4& up,
                              const glm::vec2& viewportSize, const glm::vec2& texels)
{
    // Face-on, the corners' w differ from the centre's by nothing; a hundredth of it changes the scale across the
    // quad by about as much, well inside the margin above the square root of 2.
    const float w = center.w;
    // The negated tests also reject a NaN w, as well as points at or behind the camera.
    if (!(w > 0.0f) || !(std::abs(across.w) + std::abs(up.w) <= 0.01f * w))
        return false;
    if (!(texels.x > 0.0f) || !(texels.y > 0.0f))
        return false;
    // Pixels moved per texel along the texture's u and v.
    const glm::vec2 halfViewport = 0.5f * viewportSize / w;
    const glm::vec2 perU = glm::vec2(across) * halfViewport / texels.x;
    const glm::vec2 perV = glm::vec2(up) * halfViewport / texels.y;
    // The least a texel is stretched in any direction: the smaller singular value of [perU perV].
    const float sum = glm::dot(perU, perU) + glm::dot(perV, perV);
    const float determinant = perU.x * perV.y - perU.y * perV.x;
    const float spread = std::sqrt(std::max(0.0f, sum * sum - 4.0f * determinant * determinant));
    // Continuing the example: sum 6.25, determinant 3 and spread 1.75 give 2.25, so the least
    // stretch is 1.5 pixels per texel.
    const float leastSquared = 0.5f * (sum - spread);
    return leastSquared >= kMagnifiedPixelsPerTexel * kMagnifiedPixelsPerTexel;
}

glm::vec2 Renderer::ViewportSize()
{
    GLint viewport[4] = {0, 0, 0, 0};
    if (HasContext())
        glGetIntegerv(GL_VIEWPORT, viewport);
    // Without a context the size is (0, 0).
    return {static_cast<float>(viewport[2]), static_cast<float>(viewport[3])};
}

void Renderer::DrawOutline(const glm::vec4& color, float fade)
{
    if (!ready || !HasContext())
        return;
    // Needs the line array, which only a build with lines makes.
    DrawElements(program, lineVao, colorLocation, fadeLocation, color, fade, GL_LINES, 2 * lineCount, nullptr);
}

void Renderer::SetGrayscale(float amount, float thickness)
{
    // The stored amount is left unclamped; the uniform and DrawBatched both clamp it to 0 to 1.
    grayscaleAmount = amount;
    grayscaleThickness = thickness;
    if (!HasContext())
        return;
    glUseProgram(program);
    glUniform1f(grayscaleLocation, std::clamp(amount, 0.0f, 1.0f));
    glUniform1f(grayThicknessLocation, thickness);
    glUseProgram(0);
}

void Renderer::SetPlayerPosition(const glm::vec4& position)
{
    playerPosition = position;
    if (!HasContext())
        return;
    glUseProgram(program);
    glUniform4fv(playerPositionLocation, 1, glm::value_ptr(position));
    glUseProgram(0);
}

void Renderer::BeginBatches(const glm::mat4& view, const glm::mat4& projection, BatchUse use)
{
    Batch& batch = BatchOf(use);
    // Reset even when nothing can be drawn, so that places still count from 0 each frame.
    batch.vertexTotal = 0;
    if (!batchReady || !HasContext())
        return;
    // A buffer cannot be mapped twice, so any mapping left open is closed first.
    UnmapBatch(batch);
    // The sprites are written where the GL reads them: no copy of the frame's vertices, and no second pass over
    // them to upload. The last frame's contents are given up, so the driver need not keep them for its draws.
    if (ready && batch.vao && batch.vertexCapacity > 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, batch.vertexBuffer);
        batch.mapped = static_cast<BatchVertex*>(
            glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.vertexCapacity) * sizeof(BatchVertex),
                             GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        batch.mappedFrom = 0;
    }
    // The UI switches the one-by-one program to screen space and back; the batch follows whatever it holds.
    GLfloat screenSpace = 0.0f;
    glm::mat4 ortho(1.0f);
    glGetUniformfv(program, screenSpaceLocation, &screenSpace);
    glGetUniformfv(program, orthoLocation, glm::value_ptr(ortho));
    // toClip is kept for DrawsMagnified, which projects each sprite's centre and axes with it.
    batch.toClip = (screenSpace > 0.5f ? ortho : projection) * view;
    batch.viewportSize = ViewportSize();
    // Every variant gets the same camera, so whichever one a run picks sees it.
    for (const BatchProgram& variant : batchPrograms)
    {
        glUseProgram(variant.id);
        glUniformMatrix4fv(variant.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(variant.projection, 1, GL_FALSE, glm::value_ptr(projection));
        glUniformMatrix4fv(variant.ortho, 1, GL_FALSE, glm::value_ptr(ortho));
        glUniform1f(variant.screenSpace, screenSpace);
    }
    glUseProgram(0);
}

int Renderer::AddToBatch(const SpriteInstance& instance, BatchUse use)
{
    Batch& batch = BatchOf(use);
    const int vertexCount = mesh ? mesh->GetVertexCount() : 0;
    // For example, 4 vertices per sprite and 12 already written give place 3. Without a mesh the
    // place is always 0.
    const int place = vertexCount ? batch.vertexTotal / vertexCount : 0;
    if (vertexCount == 0)
        return place;
    const int total = batch.vertexTotal + vertexCount;
    // Without a program nothing is drawn, so only the places count.
    if (!ready || !batchReady || !batch.vao || !HasContext())
    {
        batch.vertexTotal = total;
        return place;
    }
    // Growing keeps the vertices already written and maps only the free tail.
    if (!batch.mapped || total > batch.vertexCapacity)
        GrowBatch(batch, total);
    if (!batch.mapped)
        return place;
    // The mesh copied once per sprite: the software renderer runs an instanced draw instance by instance.
    const glm::vec4* positions = mesh->GetVertices();
    const glm::vec4* texCoords = mesh->GetTexCoords();
    // The mapping may start past vertex 0, so the write position subtracts mappedFrom; right after
    // growing from 1024 vertices, the next sprite goes at mapped + 0.
    BatchVertex* written = batch.mapped + (batch.vertexTotal - batch.mappedFrom);
    for (int v = 0; v < vertexCount; ++v)
    {
        written[v].position = glm::vec2(positions[v]);
        written[v].texCoord = glm::vec2(texCoords[v]);
        written[v].instance = instance;
    }
    batch.vertexTotal = total;
    return place;
}

void Renderer::GrowBatch(Batch& batch, int vertices)
{
    // Doubled, so that a batch growing sprite by sprite moves its vertices a few times, not once per sprite.
    const int capacity = std::max({vertices, 2 * batch.vertexCapacity, 1024});
    const auto bytesOf = [](int count) { return static_cast<GLsizeiptr>(count) * sizeof(BatchVertex); };
    UnmapBatch(batch);
    GLuint grown = 0;
    glGenBuffers(1, &grown);
    // The copy bindings leave the array buffer and vertex array bindings untouched while the new
    // buffer is filled.
    glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
    glBufferData(GL_COPY_WRITE_BUFFER, bytesOf(capacity), nullptr, GL_DYNAMIC_DRAW);
    // Unmapping above has flushed the vertices written so far, so the copy includes them.
    if (batch.vertexTotal > 0)
    {
        glBindBuffer(GL_COPY_READ_BUFFER, batch.vertexBuffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, bytesOf(batch.vertexTotal));
    }
    glDeleteBuffers(1, &batch.vertexBuffer);
    batch.vertexBuffer = grown;
    batch.vertexCapacity = capacity;
    PointBatchFields(batch);
    // Invalidating only the mapped range keeps the copied vertices in front of it.
    batch.mapped = static_cast<BatchVertex*>(glMapBufferRange(GL_ARRAY_BUFFER, bytesOf(batch.vertexTotal),
                                                              bytesOf(capacity - batch.vertexTotal),
                                                              GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    batch.mappedFrom = batch.vertexTotal;
}

void Renderer::UnmapBatch(Batch& batch)
{
    if (!batch.mapped)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertexBuffer);
    // False only when the display lost the buffer's store, which X11 and EGL do not do to a buffer.
    glUnmapBuffer(GL_ARRAY_BUFFER);
    batch.mapped = nullptr;
}

void Renderer::UploadBatches(BatchUse use)
{
    // After unmapping, the vertices are already in the buffer; only the index buffer may need
    // building.
    Batch& batch = BatchOf(use);
    if (!HasContext())
        return;
    UnmapBatch(batch);
    if (!ready || !batchReady || batch.vertexTotal == 0 || !batch.vao || !mesh)
        return;
    const int vertexCount = mesh->GetVertexCount();
    const int count = batch.vertexTotal / vertexCount;
    // Binding the array also binds its index buffer, which the glBufferData below fills.
    glBindVertexArray(batch.vao);
    const int indexCount = 3 * triangleCount * count;
    // Sprite i's indices do not depend on the total count, so a larger earlier buffer serves
    // smaller frames unchanged.
    if (indexCount > batch.indexCount)
    {
        // The mesh's triangles once per sprite, each copy pointing at that sprite's vertices; kept while it suffices.
        const int triangles = 3 * triangleCount;
        const std::uint32_t* meshIndices = mesh->GetTriangleIndices();
        std::vector<std::uint32_t> indices(static_cast<std::size_t>(indexCount));
        for (int i = 0; i < count; ++i)
        {
            // For example, a 4-vertex, 2-triangle mesh gives sprite 2 the mesh indices plus 8.
            for (int k = 0; k < triangles; ++k)
                indices[static_cast<std::size_t>(i * triangles + k)] =
                    meshIndices[k] + static_cast<std::uint32_t>(i * vertexCount);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        batch.indexCount = indexCount;
    }
    glBindVertexArray(0);
}

bool Renderer::DrawsMagnified(const SpriteInstance& instance, const SpriteSource* source, BatchUse use) const
{
    const Texture* texture = source ? source->GetTexture() : nullptr;
    // Only textures that sample mip levels are checked; others gain nothing from the magnifying
    // sampler.
    if (!texture || !texture->SamplesMipLevels())
        return false;
    const Batch& batch = BatchOf(use);
    const glm::vec4 center = batch.toClip * glm::vec4(instance.translation, 0.0f, 1.0f);
    const glm::vec4 across = batch.toClip * glm::vec4(instance.xAxis, 0.0f, 0.0f);
    const glm::vec4 up = batch.toClip * glm::vec4(instance.yAxis, 0.0f, 0.0f);
    const glm::vec4& window = instance.texCoordShift;
    // The window's size times the texture size; for example, window (0.25, 0.5, 0.5, 1.0) on a 256
    // by 256 texture gives 64 by 128 texels.
    const glm::vec2 texels(std::abs(window.z - window.x) * static_cast<float>(texture->GetWidth()),
                           std::abs(window.w - window.y) * static_cast<float>(texture->GetHeight()));
    return ShowsMagnified(center, across, up, batch.viewportSize, texels);
}

void Renderer::DrawBatch(const SpriteSource* source, int first, int count, bool greyOut, BatchUse use, bool magnified)
{
    const Batch& batch = BatchOf(use);
    if (!ready || !batchReady || count <= 0 || !batch.vao || !mesh || !HasContext())
        return;
    // As SetSpriteSource would have it: a source samples its texture, even one without a picture.
    const bool sampled = source != nullptr;
    // The variant is chosen by whether a sheet is sampled and whether the run greys out.
    glUseProgram(batchPrograms[BatchIndex(sampled, greyOut)].id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source && source->GetTexture() ? source->GetTexture()->GetId() : 0);
    if (magnified)
        glBindSampler(0, magnifyingSampler);
    glBindVertexArray(batch.vao);
    // Byte offset of the first sprite's indices; first 3 with 2 triangles gives 3 * 6 * 4 = 72.
    const auto offset =
        static_cast<std::uintptr_t>(first) * 3 * static_cast<std::uintptr_t>(triangleCount) * sizeof(std::uint32_t);
    // The range spares the GL a pass over the indices to find which vertices the draw reads.
    const int vertexCount = mesh->GetVertexCount();
    // With 4 vertices per sprite, first 3 and count 2 read vertices 12 to 19.
    glDrawRangeElements(GL_TRIANGLES, static_cast<GLuint>(first * vertexCount),
                        static_cast<GLuint>((first + count) * vertexCount - 1), 3 * triangleCount * count,
                        GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
    glBindVertexArray(0);
    if (magnified)
        glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void Renderer::BuildBatchProgram(const std::string& vertexPath, const std::string& fragmentPath,
                                 const std::function<void(GLuint)>& setUp)
{
    // Starts true and is ANDed with each variant's result; the first failure returns, and the
    // variants after it keep id 0.
    batchReady = true;
    for (const bool sampled : {true, false})
    {
        for (const bool greyOut : {true, false})
        {
            // The one-by-one programs decide both per draw from their uniforms; a batched run knows them.
            std::string prelude = "#define BATCHED\n";
            prelude += sampled ? "#define SAMPLES_TEXTURE true\n" : "#define SAMPLES_TEXTURE false\n";
            // Greying variants leave GREYS_OUT undefined, so the shader's own handling applies.
            if (!greyOut)
                prelude += "#define GREYS_OUT false\n";
            BatchProgram& built = batchPrograms[BatchIndex(sampled, greyOut)];
            built.id = glCreateProgram();
            const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexPath, {built.id}, prelude.c_str());
            const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentPath, {built.id}, prelude.c_str());
            // LinkProgram comes first, so the link is attempted and its log printed even when a
            // compile failed.
            batchReady = LinkProgram(built.id) && vertex && fragment && batchReady;
            glDeleteShader(vertex);
            glDeleteShader(fragment);
            // A broken shader fails alike in all of them: one log is enough.
            if (!batchReady)
                return;
            glUseProgram(built.id);
            built.view = glGetUniformLocation(built.id, "view");
            built.projection = glGetUniformLocation(built.id, "projection");
            built.ortho = glGetUniformLocation(built.id, "ortho");
            built.screenSpace = glGetUniformLocation(built.id, "screenSpace");
            glUniform1i(glGetUniformLocation(built.id, "texture1"), 0);
            // setUp runs with the variant current, for uniforms particular to this renderer.
            if (setUp)
                setUp(built.id);
        }
    }
}

void Renderer::BuildPlainFills(const std::string& vertexPath, const std::string& fragmentPath)
{
    // Without the one-by-one program there is nothing to stand in for, and its files' faults are traced already.
    if (!ready)
        return;
    for (const bool sampled : {true, false})
    {
        const std::string prelude =
            std::string(sampled ? "#define SAMPLES_TEXTURE true\n" : "#define SAMPLES_TEXTURE false\n") +
            "#define GREYS_OUT false\n";
        const GLuint id = glCreateProgram();
        const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexPath, {id}, prelude.c_str());
        const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentPath, {id}, prelude.c_str());
        // A failed compile skips the link, because the && stops there.
        const bool linked = vertex && fragment && LinkProgram(id);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        if (!linked)
        {
            // Both or neither: ChoosePlainFill counts on the pair.
            glDeleteProgram(id);
            for (PlainFill& fill : plainFills)
            {
                if (fill.id)
                    glDeleteProgram(fill.id);
                fill = PlainFill{};
            }
            return;
        }
        PlainFill& fill = plainFills[sampled ? 0 : 1];
        fill.id = id;
        // The fill's uniform locations, which CopyUniformsTo and the draws write into.
        LookUpCommon(id, fill.transform, fill.color, fill.view, fill.projection, fill.ortho);
        fill.screenSpace = glGetUniformLocation(id, "screenSpace");
        fill.texCoordShift = glGetUniformLocation(id, "texCoordShift");
        fill.fade = glGetUniformLocation(id, "fade");
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "texture1"), 0);
    }
}

void Renderer::PrintInfoLog(GLuint id, const char* notKind, PFNGLISPROGRAMPROC isKind,
                            PFNGLGETPROGRAMIVPROC getParameter, PFNGLGETPROGRAMINFOLOGPROC getLog)
{
    // One routine serves both programs and shaders: the caller passes the matching test, query and
    // log functions.
    if (!HasContext() || !isKind(id))
    {
        Trace::Print("%s", notKind);
        return;
    }
    GLint length = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    // The extra zero byte makes the log a terminated string even if the driver writes no
    // terminator.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    getLog(id, length, nullptr, log.data());
    if (log[0] != '\0')
        Trace::Print("%s", log.data());
}

void Renderer::PrintProgram(GLuint id)
{
    PrintInfoLog(id, "printProgram not a program", glIsProgram, glGetProgramiv, glGetProgramInfoLog);
}

void Renderer::PrintShader(GLuint id)
{
    PrintInfoLog(id, "printShader not a shader", glIsShader, glGetShaderiv, glGetShaderInfoLog);
}

std::string Renderer::ReadSource(const std::string& path)
{
    std::string text;
    // The case-insensitive walk is tried only when the file could not be opened; text stays empty
    // if both attempts fail.
    if (FileDirectory::ReadWholeFile(path, text) == FileDirectory::ReadResult::NotOpened)
        FileDirectory::ReadWholeFile(ResolveIgnoringCase(path), text);
    return text;
}

GLuint Renderer::CompileShader(GLenum kind, const std::string& path, std::initializer_list<GLuint> programs,
                               const char* prelude)
{
    std::string source = ReadSource(path);
    if (prelude)
    {
        const std::size_t lineEnd = source.find('\n');
        // Inserted after the first line so that a leading #version directive stays first, as GLSL
        // requires; a source without a newline gets the prelude at its end.
        source.insert(lineEnd == std::string::npos ? source.size() : lineEnd + 1, prelude);
    }
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
    {
        for (const GLuint target : programs)
            glAttachShader(target, shader);
        return shader;
    }
    // The log names lines, not files: say which file they are in.
    Trace::Print("Shader did not compile: %s", path.c_str());
    PrintShader(shader);
    glDeleteShader(shader);
    return 0;
}

bool Renderer::LinkProgram(GLuint id)
{
    glLinkProgram(id);
    GLint status = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    if (status != 1)
        PrintProgram(id);
    return status == 1;
}

void Renderer::LookUpCommon(GLuint id, GLint& transform, GLint& color, GLint& view, GLint& projection, GLint& ortho)
{
    transform = glGetUniformLocation(id, "transform");
    color = glGetUniformLocation(id, "color");
    view = glGetUniformLocation(id, "view");
    projection = glGetUniformLocation(id, "projection");
    ortho = glGetUniformLocation(id, "ortho");
}

void Renderer::SetUpUniforms(GLint* radius, GLint* center)
{
    // program is left current so that the caller can go on setting its own uniforms.
    glUseProgram(program);
    LookUpCommon(program, transformLocation, colorLocation, viewLocation, projectionLocation, orthoLocation);
    fadeLocation = glGetUniformLocation(program, "fade");
    textureSampleLocation = glGetUniformLocation(program, "textureSample");
    texture1Location = glGetUniformLocation(program, "texture1");
    texCoordShiftLocation = glGetUniformLocation(program, "texCoordShift");
    screenSpaceLocation = glGetUniformLocation(program, "screenSpace");
    if (radius)
        *radius = glGetUniformLocation(program, "radius");
    if (center)
        *center = glGetUniformLocation(program, "center");
    grayscaleLocation = glGetUniformLocation(program, "grayscale");
    grayThicknessLocation = glGetUniformLocation(program, "grayThickness");
    playerPositionLocation = glGetUniformLocation(program, "playerPosition");
    // The starting state is untextured, with the window DrawBatched also uses for a sprite without
    // a sheet.
    glUniform1f(textureSampleLocation, 0.0f);
    const glm::vec4 wholeTexture(0.0f, 0.0f, 0.0f, 1.0f);
    glUniform4fv(texCoordShiftLocation, 1, glm::value_ptr(wholeTexture));
}

namespace
{
// The library makes renderers by name; the shader renderers are ours to know.
[[maybe_unused]] const bool rendererMakersInstalled = []
{
    // Runs during static initialisation, so the library can make renderers before any other code
    // asks for them.
    AssetLibrary::Makers& makers = AssetLibrary::GetMakers();
    makers.renderer = [](const std::string& name, Mesh& mesh)
    {
        Renderer* renderer = nullptr;
        if (name == "SolidRender")
            renderer = new SolidRender();
        else if (name == "CircleRender")
            renderer = new CircleRender();
        else
            renderer = new Renderer();
        // Every renderer made here builds its mesh with lines, so DrawOutline has its array.
        renderer->LoadMesh(&mesh);
        return renderer;
    };
    // Frees exactly what the maker allocated, so renderers leave the library through the same
    // module that made them.
    makers.freeRenderer = [](Renderer* renderer) { delete renderer; };
    return true;
}();
} // namespace
