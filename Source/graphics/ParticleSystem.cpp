/*
 * Steps every particle emitter each frame with its entity's time scale, and draws each emitter's
 * particles through the renderer named by that emitter's sprite. When batched is off, Render draws
 * emitter by emitter with one draw call per particle. When it is on, Render collects the emitters
 * that have particles into drawn, and DrawBatched writes all their particles into per-renderer
 * batches, uploads each renderer once, then issues one draw per emitter in collection order.
 * Either way, each renderer's one-by-one program is left holding the sheet, frame, camera and
 * particle matrix the unbatched path would leave. The view and projection used throughout arrive
 * through HandleMessage.
 */
#include "graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Time.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// translate(x, y, 0) x rotate(degrees about z) x scale(sx, sy, 1), written out: one per particle per frame.
glm::mat4 ParticleMatrix(const Particle& p)
{
    // Rotation is held in degrees; column 2 stays identity, so z passes through unchanged.
    const float radians = p.rotation * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    glm::mat4 model(1.0f);
    // glm is column-major: column 0 is the scaled, rotated x axis, column 1 the y axis and column
    // 3 the translation. For example, rotation 90 with scale (2, 3) gives x axis (0, 2) and y axis
    // (-3, 0).
    model[0] = glm::vec4(c * p.scale.x, s * p.scale.x, 0.0f, 0.0f);
    model[1] = glm::vec4(-s * p.scale.y, c * p.scale.y, 0.0f, 0.0f);
    model[3] = glm::vec4(p.position.x, p.position.y, 0.0f, 1.0f);
    return model;
}
} // namespace

ParticleSystem::ParticleSystem()
{
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::Initialize()
{
    return true;
}

void ParticleSystem::Update(float dt)
{
    const ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    auto walk = components->WalkOf<ParticleEmitter>();
    while (ParticleEmitter* emitter = walk.Next())
    {
        // The Time component is optional; without it the raw dt is used. For example, a scaler of
        // 0.5 turns dt 0.016 into 0.008.
        const Time* time = components->Get<Time>(walk.Id());
        emitter->Update(time ? dt * time->GetScaler() : dt);
    }
}

bool ParticleSystem::HandleMessage(Message* message)
{
    // Stores the matrices into view and projection, and reports whether the message carried them.
    return CameraSystem::ReceiveMatrices(message, view, projection);
}

void ParticleSystem::Render()
{
    const ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    auto walk = components->WalkOf<ParticleEmitter>();
    // The unbatched path walks every emitter, including empty ones, because DrawEmitter skips
    // those itself.
    if (!batched)
    {
        while (const ParticleEmitter* emitter = walk.Next())
            DrawEmitter(*emitter);
        return;
    }
    // Cleared each frame so that no emitter from an earlier frame is drawn, but kept as a member
    // so its storage is reused.
    drawn.clear();
    while (const ParticleEmitter* emitter = walk.Next())
    {
        // Empty emitters are left out, so every run in DrawBatched has a count above zero and a
        // last particle for back().
        if (!emitter->GetParticles().empty())
            drawn.push_back(emitter);
    }
    DrawBatched();
}

namespace
{
Renderer* RendererOf(const Sprite& sprite)
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    // Null when there is no asset library or it has no renderer by that name; callers then skip
    // the emitter.
    return assets ? assets->GetRenderer(sprite.renderer) : nullptr;
}

// What drawing the emitter's particles one by one leaves in the renderer's program: its sheet, frame and camera;
// with lastParticle, that particle's matrix as well.
void LeaveAsDrawn(Renderer& renderer, const Sprite& sprite, const glm::mat4& view, const glm::mat4& projection,
                  const Particle* lastParticle)
{
    renderer.SetSpriteSource(sprite.spriteSource);
    renderer.SetFrame(sprite.spriteSource, static_cast<int>(sprite.frame));
    renderer.SetView(view);
    renderer.SetProjection(projection);
    // Only the batched path passes a particle, because DrawEmitter sets each particle's transform
    // itself.
    if (lastParticle)
        renderer.SetTransform(ParticleMatrix(*lastParticle));
}
} // namespace

void ParticleSystem::DrawEmitter(const ParticleEmitter& emitter) const
{
    const Sprite* sprite = emitter.GetParticleSprite();
    const std::vector<Particle>& particles = emitter.GetParticles();
    if (!sprite || particles.empty())
        return;
    Renderer* renderer = RendererOf(*sprite);
    if (!renderer)
        return;
    // The camera is the same for every particle of the frame.
    LeaveAsDrawn(*renderer, *sprite, view, projection, nullptr);
    for (const Particle& particle : particles)
    {
        renderer->SetTransform(ParticleMatrix(particle));
        // Every particle shares the sprite's colour and fade; only the transform changes between
        // draws.
        renderer->Draw(sprite->color, sprite->fade);
    }
}

void ParticleSystem::DrawBatched()
{
    // Few renderers take part, so a list beats a map.
    std::vector<Renderer*> begun;
    // One emitter's particles as a contiguous range of slots in its renderer's particle batch.
    // first is the slot AddToBatch gave the first particle.
    struct Run
    {
        Renderer* renderer;
        const ParticleEmitter* emitter;
        int first;
        int count;
        bool greyOut;
    };
    std::vector<Run> runs;
    runs.reserve(drawn.size());
    SpriteInstance instance;
    for (const ParticleEmitter* emitter : drawn)
    {
        const Sprite* sprite = emitter->GetParticleSprite();
        Renderer* renderer = sprite ? RendererOf(*sprite) : nullptr;
        if (!renderer)
            continue;
        // A renderer without batch programs draws the emitter at once, one particle at a time, so
        // such emitters appear before every batched run.
        if (!renderer->IsBatchReady())
        {
            DrawEmitter(*emitter);
            continue;
        }
        // BeginBatches resets the batch's vertex count, so it runs once per renderer per frame; a
        // second call would drop the particles of emitters already added.
        if (std::find(begun.begin(), begun.end(), renderer) == begun.end())
        {
            renderer->BeginBatches(view, projection, BatchUse::Particles);
            begun.push_back(renderer);
        }
        // Every particle takes the emitter's look and the renderer's grey-out, as its one-by-one draw would.
        const SpriteSource* source = sprite->spriteSource;
        instance.color = sprite->color;
        // Without a sheet, the window is the one SetUpUniforms gives the one-by-one program at
        // start.
        instance.texCoordShift = source ? Renderer::FrameCell(source->rows, source->cols, static_cast<int>(sprite->frame))
                                        : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        instance.playerPosition = glm::vec2(renderer->playerPosition);
        // Clamped as SetGrayscale clamps it for the uniform, so the batch greys exactly when the
        // one-by-one program would.
        const float grey = std::clamp(renderer->grayscaleAmount, 0.0f, 1.0f);
        instance.shading = {sprite->fade, grey, renderer->grayscaleThickness};
        // Particles are appended one after another, so the first slot plus the particle count
        // covers the emitter.
        int first = -1;
        for (const Particle& particle : emitter->GetParticles())
        {
            const glm::mat4 matrix = ParticleMatrix(particle);
            instance.xAxis = glm::vec2(matrix[0]);
            instance.yAxis = glm::vec2(matrix[1]);
            instance.translation = glm::vec2(matrix[3]);
            // The slot is the number of sprites already in the batch, for example 3 after three
            // particles.
            const int place = renderer->AddToBatch(instance, BatchUse::Particles);
            if (first < 0)
                first = place;
        }
        runs.push_back({renderer, emitter, first, static_cast<int>(emitter->GetParticles().size()), grey != 0.0f});
    }
    // Done after every emitter is added, because uploading closes the mapped buffer and builds
    // indices for the batch's whole count.
    for (Renderer* renderer : begun)
        renderer->UploadBatches(BatchUse::Particles);
    for (const Run& run : runs)
    {
        // Runs are pushed only for emitters whose sprite and renderer were found, so this
        // dereference has a sprite behind it.
        const Sprite& sprite = *run.emitter->GetParticleSprite();
        run.renderer->DrawBatch(sprite.spriteSource, run.first, run.count, run.greyOut, BatchUse::Particles);
        // Runs after the draw so that the renderer's one-by-one uniforms end the frame as
        // DrawEmitter would leave them; back() exists because empty emitters never reach drawn.
        LeaveAsDrawn(*run.renderer, sprite, view, projection, &run.emitter->GetParticles().back());
    }
}
