// A named GL program with its uniform locations and the shared quad; sprites, UI, particles, the background
// and the debug outlines all draw through one. A plain Renderer has a program without shaders.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Object.h"

struct Mesh;
class SpriteSource;

// One sprite of a batched draw: what drawing it on its own sets as uniforms. A sprite's matrix (Transform) has
// only these columns: z is flattened to nothing and w stays 1.
struct SpriteInstance
{
    glm::vec2 xAxis{1.0f, 0.0f};
    glm::vec2 yAxis{0.0f, 1.0f};
    glm::vec2 translation{0.0f};
    glm::vec4 color{1.0f};
    glm::vec4 texCoordShift{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 playerPosition{0.0f};
    // fade, grayscale, grayThickness.
    glm::vec3 shading{1.0f, 0.0f, 0.0f};
};

// Which of a renderer's batches a batched call works on: the sprite pass's or the particles'. Each has buffers of
// its own, so filling one never rewrites a buffer that the other's queued draws still read.
enum class BatchUse : int
{
    Sprites = 0,
    Particles = 1,
};

class Renderer : public Object
{
public:
    Renderer();
    // Virtual: the asset library deletes SolidRender and CircleRender through this type.
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual void Clear(const glm::vec4& color);
    virtual void SetTransform(const glm::mat4& matrix);
    virtual void SetView(const glm::mat4& matrix);
    virtual void SetProjection(const glm::mat4& matrix);
    virtual void SetOrtho(const glm::mat4& matrix);
    virtual void LoadMesh(Mesh* newMesh);
    virtual void DeleteMesh();
    // Binds a bare GL texture (a glyph) for the next Draw.
    virtual void SetTextureId(GLuint id);
    // Null clears the texture.
    virtual void SetSpriteSource(SpriteSource* source);
    // Points "texCoordShift" at the frame's cell; a null source leaves it as it is.
    virtual void SetFrame(SpriteSource* source, int frame);
    // The window of texture coordinates the quad shows: u from x to z, v from y to w.
    void SetTexCoordShift(const glm::vec4& window);
    virtual void ClearTexture();
    virtual void DrawOutline(const glm::vec4& color, float fade);
    virtual void Draw(const glm::vec4& color, float fade);
    // One glyph of a text: its texture, shown whole, and its quad's matrix.
    struct GlyphQuad
    {
        GLuint texture = 0;
        glm::mat4 transform{1.0f};
    };
    // Draws each quad as SetTextureId, SetTexCoordShift of the whole texture, SetTransform and Draw would, and
    // leaves the renderer as they would (the last quad's texture and matrix). This one keeps the program current
    // from the first glyph to the last and sets what the glyphs share once, where that sequence switches programs
    // four times a glyph.
    virtual void DrawGlyphs(std::span<const GlyphQuad> quads, const glm::vec4& color, float fade);
    // Draw, for a quad that ShowsMagnified says is magnified everywhere: its texture is sampled without mip
    // levels, which gives the same pixels with less work per pixel for the software renderer.
    void DrawMagnified(const glm::vec4& color, float fade);
    // Write a non-empty info log to the trace.
    virtual void PrintProgram(GLuint id);
    virtual void PrintShader(GLuint id);

    // Keeps the amount unclamped for restoring later; the shader gets it clamped to [0, 1].
    void SetGrayscale(float amount, float thickness);
    // The centre of the grey-out's circle of colour, kept for the batched draws too.
    void SetPlayerPosition(const glm::vec4& position);

    // Empties the frame's batch of that use and gives the batched programs this view and projection; their
    // screen-space choice and ortho matrix follow the one-by-one program's.
    void BeginBatches(const glm::mat4& view, const glm::mat4& projection, BatchUse use = BatchUse::Sprites);
    // Appends a sprite to the frame's batch of that use and returns its place there.
    int AddToBatch(const SpriteInstance& instance, BatchUse use = BatchUse::Sprites);
    // Hands the frame's batch of that use to the GL, once per frame before any batched draw from it.
    void UploadBatches(BatchUse use = BatchUse::Sprites);
    // The batch's sprites first to first + count - 1, in order, in one call with the source's texture (none for
    // a null source); nothing while not ready. Runs whose sprites all have a grayscale of 0 may leave the grey-out
    // out (greyOut false), which saves the software renderer working it out for every pixel. What the one-by-one
    // draws use is left as it is.
    // magnified: every sprite of the run passed DrawsMagnified, so the texture is sampled without mip levels.
    void DrawBatch(const SpriteSource* source, int first, int count, bool greyOut = true,
                   BatchUse use = BatchUse::Sprites, bool magnified = false);
    bool IsBatchReady() const { return batchReady; }
    // The program a one-by-one fill that greys nothing goes through, sampling its texture or not; 0 when there
    // is none and every fill goes through program.
    GLuint PlainFillProgram(bool sampled) const { return plainFills[sampled ? 0 : 1].id; }
    // Whether the sprite, drawn in the batch of that use as it stands (its matrices and the viewport when it
    // began), is magnified everywhere in the source's texture; false for a texture without mip levels, which
    // has nothing to save.
    bool DrawsMagnified(const SpriteInstance& instance, const SpriteSource* source,
                        BatchUse use = BatchUse::Sprites) const;

    // How many pixels wide each texel must be drawn, at least, for sampling without mip levels to give the pixels
    // that sampling with them gives. Magnification reads the full-size image alone, and starts where the level of
    // detail reaches 0; a GL may take a texel's footprint up to the square root of 2 times too large.
    static constexpr float kMagnifiedPixelsPerTexel = 1.5f;
    // Whether a quad is magnified everywhere: at least kMagnifiedPixelsPerTexel pixels a texel in every
    // direction. center, across and up are the clip-space images of the quad's centre (a point) and of its
    // width and height (directions); texels is how many texels its width and its height span. A quad that is
    // not face-on to the view (its scale changing across it) or reaches behind the eye is not.
    static bool ShowsMagnified(const glm::vec4& center, const glm::vec4& across, const glm::vec4& up,
                               const glm::vec2& viewportSize, const glm::vec2& texels);
    // The viewport's width and height in pixels.
    static glm::vec2 ViewportSize();

    // The cell of a frame as (uMin, vMin, uMax, vMax). Rows count up from v = 1, which a repeating texture wraps
    // to its bottom edge, so frame 0 of a sheet of several rows is in the picture's bottom row. Zero rows or
    // columns count as one.
    static glm::vec4 FrameCell(int rows, int cols, int frame);
    // Whether GL calls can be made: a context is current and the entry points are loaded.
    static bool HasContext();
    // True once every shader compiled and the program linked; a renderer that is not ready draws nothing, where
    // the GL would otherwise run whatever half of the program did compile.
    bool IsReady() const { return ready; }

    GLint colorLocation = 0;
    GLint fadeLocation = 0;
    GLint textureSampleLocation = 0;
    GLint transformLocation = 0;
    GLint viewLocation = 0;
    GLint projectionLocation = 0;
    GLint orthoLocation = 0;
    GLint texture1Location = 0;
    GLint texCoordShiftLocation = 0;
    GLint screenSpaceLocation = 0;
    GLint grayscaleLocation = 0;
    GLint grayThicknessLocation = 0;
    GLint playerPositionLocation = 0;
    GLuint program = 0;
    GLuint lineVao = 0;
    GLuint triangleVao = 0;
    GLuint positionBuffer = 0;
    GLuint lineIndexBuffer = 0;
    GLuint triangleIndexBuffer = 0;
    GLuint boundTexture = 0;
    GLuint texCoordBuffer = 0;
    Mesh* mesh = nullptr;
    int lineCount = 0;
    int triangleCount = 0;
    float grayscaleAmount = 0.0f;
    float grayscaleThickness = 0.0f;
    glm::vec4 playerPosition{0.0f};
    // Whether the fill samples boundTexture ("textureSample").
    bool textureSampled = false;

protected:
    explicit Renderer(const std::string& objectName);

    // The whole file, or "" when it cannot be read; a folder name in another letter case is still found.
    static std::string ReadSource(const std::string& path);
    // A compiled shader attached to each of the programs, or 0 (attached nowhere) after its info log went to the
    // trace. A prelude goes in just after the "#version" line.
    GLuint CompileShader(GLenum kind, const std::string& path, std::initializer_list<GLuint> programs,
                         const char* prelude = nullptr);
    // Links and traces the program's info log when the link fails; true when it linked.
    bool LinkProgram(GLuint id);
    // Makes the program current, looks up the shared uniforms in their fixed order (the circle's two come between)
    // and starts it untextured, showing the whole texture. The program stays current.
    void SetUpUniforms(GLint* radius, GLint* center);
    // The uniforms every program has, looked up in the same order in each.
    static void LookUpCommon(GLuint id, GLint& transform, GLint& color, GLint& view, GLint& projection, GLint& ortho);
    static void SetMatrix(GLuint id, GLint location, const glm::mat4& matrix);
    // A circle draws its outline as a ring on the triangles, so it has no line geometry to build or free.
    void BuildMesh(Mesh* newMesh, bool withLines);
    // The batched draws' vertex layouts: every field of BatchVertex per vertex, one for each use.
    void BuildBatchVaos();
    void FreeMesh(bool withLines);
    // Draws count indices of vao with the program current and "color" and "fade" set; beforeDraw sets the uniforms
    // only some programs have. Textures are left to the caller.
    static void DrawElements(GLuint id, GLuint vao, GLint colorUniform, GLint fadeUniform, const glm::vec4& color,
                             float fade, GLenum mode, GLsizei count, const std::function<void()>& beforeDraw);
    // DrawGlyphs through the one-by-one calls, for a renderer whose Draw or SetTransform does more.
    void DrawEachGlyph(std::span<const GlyphQuad> quads, const glm::vec4& color, float fade);
    // The filled quad of the program with boundTexture on texture unit 0; nothing while the program is not ready.
    // magnified samples it through magnifyingSampler.
    void DrawFilled(const glm::vec4& color, float fade, const std::function<void()>& beforeDraw,
                    bool magnified = false);
    // Builds the batched programs from the shader files with BATCHED defined, each made for sampling or not and
    // greying or not, giving each to setUp while it is current; a failure is traced and leaves the batched draws
    // off.
    void BuildBatchProgram(const std::string& vertexPath, const std::string& fragmentPath,
                           const std::function<void(GLuint)>& setUp = {});
    // Builds the one-by-one program again from the same files for fills that grey nothing, sampling and not: what
    // most draws ask for. A failure is traced and leaves those draws on the program that decides per draw.
    void BuildPlainFills(const std::string& vertexPath, const std::string& fragmentPath);

    bool ready = false;
    bool batchReady = false;

private:
    // One batched program and the locations of the uniforms it shares with the others.
    struct BatchProgram
    {
        GLuint id = 0;
        GLint view = -1;
        GLint projection = -1;
        GLint ortho = -1;
        GLint screenSpace = -1;
    };
    // By BatchIndex.
    BatchProgram batchPrograms[4];
    // The one-by-one program built for a fill that greys nothing, one sampling its texture and one not. The
    // software renderer works out both sides of a branch on a uniform for every pixel; these have no branch.
    // Each takes program's uniforms just before its draws, so whatever set them (a setter or a direct GL call)
    // holds for it too.
    struct PlainFill : BatchProgram
    {
        // What a batched program takes per vertex.
        GLint transform = -1;
        GLint texCoordShift = -1;
        GLint color = -1;
        GLint fade = -1;
    };
    // Sampling, then not.
    PlainFill plainFills[2];
    // The plain fill that draws what program would draw next, or null when program greys (or none is built).
    const PlainFill* ChoosePlainFill() const;
    // Copies program's uniforms that a plain fill has into it, the transform too when withTransform, and leaves
    // it current.
    void CopyUniformsTo(const PlainFill& fill, bool withTransform) const;
    static int BatchIndex(bool sampled, bool greyOut) { return (sampled ? 0 : 1) + (greyOut ? 0 : 2); }
    // One vertex of a batched draw: the mesh's vertex (z 0 and w 1 in the shader) and its sprite's fields.
    struct BatchVertex
    {
        glm::vec2 position;
        glm::vec2 texCoord;
        SpriteInstance instance;
    };
    // One use's batch: its layout and buffers of the vertices and of the indices, both kept between frames at the
    // largest size needed so far. The frame's vertices are written straight into the vertex buffer, mapped from
    // the batch's start until its upload; mapped points at vertex mappedFrom.
    struct Batch
    {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        int indexCount = 0;
        int vertexCapacity = 0;
        // This frame's vertices so far.
        int vertexTotal = 0;
        BatchVertex* mapped = nullptr;
        int mappedFrom = 0;
        // What BeginBatches gave: from the world (or the screen) to clip space, and the viewport then.
        glm::mat4 toClip{1.0f};
        glm::vec2 viewportSize{0.0f};
    };
    // By BatchUse.
    Batch batches[2];
    Batch& BatchOf(BatchUse use) { return batches[static_cast<int>(use)]; }
    const Batch& BatchOf(BatchUse use) const { return batches[static_cast<int>(use)]; }
    // Room for at least vertices in all in the batch's buffer, what is written so far kept, and the rest mapped.
    static void GrowBatch(Batch& batch, int vertices);
    // Linear filtering of the full-size image both ways, texture repeating as every image does: bound over a
    // magnified draw's texture in place of its own filters.
    GLuint magnifyingSampler = 0;

    // Ends the mapping, if any, so that the GL may draw from the buffer.
    static void UnmapBatch(Batch& batch);
    // Points the batch's layout at its vertex buffer.
    static void PointBatchFields(const Batch& batch);

    // Programs and shaders keep their logs alike; notKind is traced for an id of neither the kind nor a context.
    static void PrintInfoLog(GLuint id, const char* notKind, PFNGLISPROGRAMPROC isKind,
                             PFNGLGETPROGRAMIVPROC getParameter, PFNGLGETPROGRAMINFOLOGPROC getLog);
};
