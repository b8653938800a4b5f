// The bunnymark with no engine at all: the same bunnies, box, tints and motion as the LÖVE side, drawn by the
// fewest GL calls that make the picture (one streamed vertex buffer, one draw, a program that tints a texture,
// nearest sampling as ours samples the bunny). What this takes a frame is what the GL and the X server ask of
// any engine for that picture on this machine. Reads BUNNYMARK_N, BUNNYMARK_FRAMES and BUNNYMARK_IMAGE, and
// prints its figures as ours and the LÖVE side print theirs.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <random>
#include <vector>

#include <SDL2/SDL.h>
#include <glad/gl.h>
#include <stb_image.h>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The LÖVE side's box, its place in the window and its speeds, in pixels.
constexpr float kLeft = 240.0f;
constexpr float kTop = 60.0f;
constexpr float kBoxWidth = 800.0f;
constexpr float kBoxHeight = 600.0f;
constexpr float kSpeed = 200.0f;
constexpr int kWarmUp = 60;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 tint;
out vec2 uv;
flat out vec4 color;
void main()
{
    // Window pixels, origin top left, to clip space.
    gl_Position = vec4(position.x / 640.0 - 1.0, 1.0 - position.y / 360.0, 0.0, 1.0);
    uv = texCoord;
    color = tint;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec2 uv;
flat in vec4 color;
uniform sampler2D picture;
out vec4 fragColor;
void main()
{
    fragColor = color * texture(picture, uv);
}
)";

struct Bunny
{
    float x, y, vx, vy;
    std::uint8_t r, g, b;
};

struct Vertex
{
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// As the LÖVE side bounces: off 0 and high, turning the velocity.
void Bounce(float& p, float& v, float high)
{
    if (p < 0.0f)
    {
        p = 0.0f;
        v = -v;
    }
    else if (p > high)
    {
        p = high;
        v = -v;
    }
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace

int main()
{
    // As the game does: Mesa's software renderer frees and allocates large blocks every frame, which the C
    // library would otherwise give back to the system and fault in again.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    const int count = std::max(1, EnvInt("BUNNYMARK_N", 1000));
    const int frames = std::max(1, EnvInt("BUNNYMARK_FRAMES", 300));
    const char* imagePath = std::getenv("BUNNYMARK_IMAGE");
    int imageWidth = 0;
    int imageHeight = 0;
    int channels = 0;
    unsigned char* pixels = imagePath ? stbi_load(imagePath, &imageWidth, &imageHeight, &channels, 4) : nullptr;
    if (!pixels)
    {
        std::fprintf(stderr, "error: BUNNYMARK_IMAGE names no picture\n");
        return 1;
    }

    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare bunnymark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || !gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)))
    {
        std::fprintf(stderr, "error: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        // A program that draws nothing would report a frame time for a picture it never made.
        std::fprintf(stderr, "error: the shaders did not link\n");
        return 1;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, imageWidth, imageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Four vertices a bunny, rewritten every frame into a buffer of a fixed size; the indices never change.
    GLuint vao = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    const auto vertexBytes = static_cast<GLsizeiptr>(sizeof(Vertex)) * 4 * count;
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    for (GLuint location = 0; location < 3; ++location)
        glEnableVertexAttribArray(location);
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(count) * 6);
    for (std::uint32_t first = 0; first < static_cast<std::uint32_t>(count) * 4; first += 4)
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);

    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Bunny> bunnies(static_cast<std::size_t>(count));
    for (Bunny& bunny : bunnies)
    {
        bunny = {unit(random) * kBoxWidth, unit(random) * kBoxHeight, (unit(random) * 2.0f - 1.0f) * kSpeed,
                 (unit(random) * 2.0f - 1.0f) * kSpeed, static_cast<std::uint8_t>(128 + unit(random) * 127),
                 static_cast<std::uint8_t>(128 + unit(random) * 127), static_cast<std::uint8_t>(128 + unit(random) * 127)};
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    double cpuStart = 0.0;
    Clock::time_point last = Clock::now();
    float step = 0.0f;
    const float halfWidth = static_cast<float>(imageWidth) / 2.0f;
    const float halfHeight = static_cast<float>(imageHeight) / 2.0f;
    for (int seen = 1; static_cast<int>(times.size()) < frames; ++seen)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT)
                return 0;
        }
        auto* vertices = static_cast<Vertex*>(
            glMapBufferRange(GL_ARRAY_BUFFER, 0, vertexBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        for (Bunny& bunny : bunnies)
        {
            bunny.x += bunny.vx * step;
            bunny.y += bunny.vy * step;
            Bounce(bunny.x, bunny.vx, kBoxWidth);
            Bounce(bunny.y, bunny.vy, kBoxHeight);
            const float left = kLeft + bunny.x - halfWidth;
            const float top = kTop + bunny.y - halfHeight;
            const float right = left + static_cast<float>(imageWidth);
            const float bottom = top + static_cast<float>(imageHeight);
            *vertices++ = {left, top, 0.0f, 0.0f, bunny.r, bunny.g, bunny.b, 255};
            *vertices++ = {right, top, 1.0f, 0.0f, bunny.r, bunny.g, bunny.b, 255};
            *vertices++ = {right, bottom, 1.0f, 1.0f, bunny.r, bunny.g, bunny.b, 255};
            *vertices++ = {left, bottom, 0.0f, 1.0f, bunny.r, bunny.g, bunny.b, 255};
        }
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window);

        const Clock::time_point now = Clock::now();
        const double milliseconds = std::chrono::duration<double, std::milli>(now - last).count();
        step = static_cast<float>(milliseconds / 1000.0);
        last = now;
        if (seen == kWarmUp)
            cpuStart = CpuSeconds();
        else if (seen > kWarmUp)
            times.push_back(milliseconds);
    }

    const double cpu = (CpuSeconds() - cpuStart) * 1000.0 / frames;
    double sum = 0.0;
    for (const double time : times)
        sum += time;
    std::sort(times.begin(), times.end());
    std::printf("benchmark: %d frames, mean %.3f ms/frame, median %.3f ms, slowest %.3f ms, cpu %.3f ms/frame\n",
                frames, sum / frames, times[times.size() / 2], times.back(), cpu);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
