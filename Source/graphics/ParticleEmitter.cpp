/*
 * Gives an entity a component that spawns, moves, ages and removes particles, saved to and read
 * from a stream under the member "particleEmitter". Update fetches the entity's Transform through
 * the ComponentManager, spawns a batch sized by BatchSize, then steps each particle and counts the
 * emitter's own duration down. SpawnParticle turns the emitter shape and the random helpers into a
 * start position, velocity, acceleration and life, and keeps currentEmitted in step with the
 * particles vector. The particle sprite is owned here and only forwarded to, so the setters at the
 * end change the look of every particle at once.
 */
#include "graphics/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "core/ComponentManager.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"

namespace
{
constexpr float kRandMax = 32767.0f;
constexpr float kDegreesToRadians = 0.017453292f;

// A value in [min, max] from one fresh rand() call, which is drawn even for equal bounds so that every spawn
// takes the same number of values from the generator.
float Rnd(float min, float max)
{
    // Scales r linearly: r of 0 gives min and r of kRandMax gives max, so with min 1, max 3 and r
    // of 16383 the result is about 2.0.
    const float r = static_cast<float>(PRNG::Rand());
    return min == max ? min : min + r / (kRandMax / (max - min));
}

// -1 to 1 from one rand() call.
float Signed()
{
    // 0 maps to -1 and 32767 maps to 1, the midpoint 16383.5 being 0.
    return static_cast<float>(PRNG::Rand()) / 16383.5f - 1.0f;
}

int ReadInt(Stream& stream, const char* key)
{
    int value = 0;
    stream.ReadInt(key, value);
    return value;
}

bool ReadBool(Stream& stream, const char* key)
{
    bool value = false;
    stream.ReadBool(key, value);
    return value;
}
} // namespace

ParticleEmitter::ParticleEmitter() : Component(kType), particleSprite(std::make_unique<Sprite>())
{
}

// currentEmitted, particles and missingTransformTraced are left at their defaults, so the copy
// starts with no live particles and a count of 0, and traces a missing transform afresh.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& source)
    : Component(source), offset(source.offset), isActive(source.isActive), hasDuration(source.hasDuration),
      emitterDuration(source.emitterDuration), spawnRate(source.spawnRate), emitMax(source.emitMax),
      emitSpeed(source.emitSpeed), particleDuration(source.particleDuration),
      lowerParticleDurationVar(source.lowerParticleDurationVar),
      upperParticleDurationVar(source.upperParticleDurationVar), particleAcceleration(source.particleAcceleration),
      particleScale(source.particleScale), lineVelocityX(source.lineVelocityX), lineVelocityY(source.lineVelocityY),
      xDisplacementMin(source.xDisplacementMin), xDisplacementMax(source.xDisplacementMax),
      yDisplacementMin(source.yDisplacementMin), yDisplacementMax(source.yDisplacementMax),
      emitterShape(source.emitterShape), particleSprite(std::make_unique<Sprite>(*source.particleSprite))
{
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::Read(Stream& stream)
{
    // The keys are taken in the same order as Write puts them out, and Pop must close the member
    // entered here.
    stream.EnterMember("particleEmitter");
    particleSprite->Read(stream);
    offset = stream.ReadVec4("offset");
    emitterShape = ReadInt(stream, "emitterShape");
    isActive = ReadBool(stream, "isActive");
    hasDuration = ReadBool(stream, "hasDuration");
    emitterDuration = stream.ReadFloat("emitterDuration");
    spawnRate = ReadInt(stream, "spawnRate");
    if (spawnRate > MaxSpawnPerUpdate)
        Trace::Print("%s: particleEmitter spawnRate %d is above %d; each update spawns at most %d",
                     stream.GetFileName().c_str(), spawnRate, MaxSpawnPerUpdate, MaxSpawnPerUpdate);
    emitMax = ReadInt(stream, "emitMax");
    currentEmitted = ReadInt(stream, "currentEmitted");
    emitSpeed = stream.ReadFloat("emitSpeed");
    particleDuration = stream.ReadFloat("particleDuration");
    lowerParticleDurationVar = stream.ReadFloat("lowerParticleDurationVar");
    upperParticleDurationVar = stream.ReadFloat("upperParticleDurationVar");
    particleAcceleration = stream.ReadVec4("particleAcceleration");
    particleScale = stream.ReadVec4("particleScale");
    lineVelocityX = stream.ReadFloat("lineVelocityX");
    lineVelocityY = stream.ReadFloat("lineVelocityY");
    xDisplacementMin = stream.ReadFloat("xDisplacementMin");
    xDisplacementMax = stream.ReadFloat("xDisplacementMax");
    yDisplacementMin = stream.ReadFloat("yDisplacementMin");
    yDisplacementMax = stream.ReadFloat("yDisplacementMax");
    stream.Pop();
}

void ParticleEmitter::Write(Stream& stream)
{
    stream.BeginObject("particleEmitter");
    particleSprite->Write(stream);
    stream.WriteVec4("offset", offset);
    stream.WriteInt("emitterShape", emitterShape);
    stream.WriteBool("isActive", isActive);
    stream.WriteBool("hasDuration", hasDuration);
    // Floats go out as doubles and come back through ReadFloat.
    stream.WriteDouble("emitterDuration", static_cast<double>(emitterDuration));
    stream.WriteInt("spawnRate", spawnRate);
    stream.WriteInt("emitMax", emitMax);
    stream.WriteInt("currentEmitted", currentEmitted);
    stream.WriteDouble("emitSpeed", static_cast<double>(emitSpeed));
    stream.WriteDouble("particleDuration", static_cast<double>(particleDuration));
    stream.WriteDouble("lowerParticleDurationVar", static_cast<double>(lowerParticleDurationVar));
    stream.WriteDouble("upperParticleDurationVar", static_cast<double>(upperParticleDurationVar));
    stream.WriteVec4("particleAcceleration", particleAcceleration);
    stream.WriteVec4("particleScale", particleScale);
    stream.WriteDouble("lineVelocityX", static_cast<double>(lineVelocityX));
    stream.WriteDouble("lineVelocityY", static_cast<double>(lineVelocityY));
    stream.WriteDouble("xDisplacementMin", static_cast<double>(xDisplacementMin));
    stream.WriteDouble("xDisplacementMax", static_cast<double>(xDisplacementMax));
    stream.WriteDouble("yDisplacementMin", static_cast<double>(yDisplacementMin));
    stream.WriteDouble("yDisplacementMax", static_cast<double>(yDisplacementMax));
    stream.Pop();
}

void ParticleEmitter::Update(float dt)
{
    const ComponentManager* components = ComponentManager::GetInstance();
    const Transform* transform = components ? components->Get<Transform>(id) : nullptr;
    if (!transform)
    {
        if (!missingTransformTraced)
            Trace::Print("particle emitter of entity %d has no transform; not updated", id);
        missingTransformTraced = true;
        return;
    }
    // Cleared once a transform is found again, so a transform lost a second time gets a new trace
    // line.
    missingTransformTraced = false;

    // An update with dt of 0 spawns nothing, but the particles are still stepped and the dead ones
    // still removed.
    if (isActive && dt != 0.0f)
    {
        const int batch = BatchSize();
        for (int i = 0; i < batch; ++i)
            SpawnParticle(*transform);
    }

    for (std::size_t i = 0; i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        if (p.dead)
        {
            // The particle moved into the gap waits for the next update.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        // The factor applies once per call whatever dt is: an acceleration.x of 0.1 takes a
        // velocity.x of 2 to 2.2, then 2.42.
        p.velocity.y *= 1.0f + p.acceleration.y;
        p.velocity.x *= 1.0f + p.acceleration.x;
        p.life -= dt;
        p.position += p.velocity * dt;
        // Not "life <= 0": a life of NaN (a still particle at distance 0 from a speed of 0) must die too.
        if (!(p.life > 0.0f))
        {
            // Still drawn this frame; removed by the next update.
            p.dead = true;
            --currentEmitted;
        }
    }

    // A duration that is already 0 or less never switches the emitter off, so it runs until
    // isActive is cleared elsewhere.
    if (hasDuration && isActive && emitterDuration > 0.0f)
    {
        emitterDuration -= dt;
        if (emitterDuration <= 0.0f)
        {
            isActive = false;
            emitterDuration = 0.0f;
        }
    }
}

int ParticleEmitter::BatchSize() const
{
    // The maximum is tested once per update, so a batch may pass it by up to spawnRate - 1; the cap keeps a huge
    // rate from stalling an update or exhausting memory.
    if (currentEmitted >= emitMax)
        return 0;
    // With spawnRate 5, emitMax 12 and 10 live, this returns 5 and the count reaches 15; a
    // negative rate gives 0.
    return std::clamp(spawnRate, 0, MaxSpawnPerUpdate);
}

bool ParticleEmitter::SpawnParticle()
{
    const ComponentManager* components = ComponentManager::GetInstance();
    const Transform* transform = components ? components->Get<Transform>(id) : nullptr;
    if (!transform)
    {
        // Unlike Update, which traces a missing transform once, this traces on every call.
        Trace::Print("particle emitter of entity %d has no transform; no particle spawned", id);
        return false;
    }
    SpawnParticle(*transform);
    return true;
}

void ParticleEmitter::SpawnParticle(const Transform& t)
{
    Particle p;
    // The life's random value is drawn first, so the shape's draws always follow it in the
    // generator's sequence.
    p.life = particleDuration + Rnd(lowerParticleDurationVar, upperParticleDurationVar);
    p.position = t.position + offset;
    p.rotation = t.rotation;
    p.scale = particleScale;
    const float s = emitSpeed;
    switch (static_cast<EmitterShape>(emitterShape))
    {
    case EmitterShape::RandomDirection:
    {
        // Each axis is drawn on its own in [-s, s], so directions are not uniform and the speed
        // reaches s times the square root of 2 at the corners.
        const float a = Signed();
        const float b = Signed();
        p.velocity = glm::vec4(a * s, b * s, 0.0f, 0.0f);
        p.acceleration = particleAcceleration;
        break;
    }
    case EmitterShape::RandomVelocity:
    {
        const float x = Rnd(xDisplacementMin, xDisplacementMax);
        const float y = Rnd(yDisplacementMin, yDisplacementMax);
        p.velocity = glm::vec4(x * s, y * s, 0.0f, 0.0f);
        p.acceleration = particleAcceleration;
        break;
    }
    // The position is rebuilt from the transform alone, so offset does not apply here, nor in
    // RotatedOffset.
    case EmitterShape::LineRandomOffset:
        p.position = t.position;
        p.position.x = t.position.x + Rnd(xDisplacementMin, xDisplacementMax);
        p.position.y = t.position.y + Rnd(yDisplacementMin, yDisplacementMax);
        [[fallthrough]];
    case EmitterShape::Line:
        p.velocity = glm::vec4(lineVelocityX * s, lineVelocityY * s, 0.0f, 0.0f);
        p.acceleration = particleAcceleration;
        break;
    case EmitterShape::RotatedOffset:
    {
        const float x = Rnd(xDisplacementMin, xDisplacementMax);
        const float y = Rnd(yDisplacementMin, yDisplacementMax);
        // With a rotation of 90 degrees, x of 2 and y of 0, the particle lands at x + 0 and y - 2.
        const float theta = t.rotation * kDegreesToRadians;
        // The offset turned by -theta; the particle stands still and lives as long as its distance along x
        // takes at the emitter's speed.
        p.position = t.position;
        p.position.x = t.position.x + x * std::cos(theta) + y * std::sin(theta);
        p.position.y = t.position.y - x * std::sin(theta) + y * std::cos(theta);
        // Velocity and acceleration keep their zero defaults here; with s of 0 the life is
        // infinite for x not 0 and NaN for x of 0.
        p.life = std::fabs(x) / s;
        break;
    }
    default:
        // An unknown shape spawns a particle that does not move.
        break;
    }
    particles.push_back(p);
    ++currentEmitted;
}

void ParticleEmitter::SetParticleSprite(const Sprite* sprite)
{
    if (!sprite)
    {
        Trace::Print("particle emitter of entity %d was given no sprite; its own is kept", id);
        return;
    }
    particleSprite->CopyLook(*sprite);
}

void ParticleEmitter::SetParticleColor(float r, float g, float b, float a)
{
    particleSprite->SetColor(r, g, b, a);
}

glm::vec4 ParticleEmitter::GetParticleColor() const
{
    return particleSprite->GetColor();
}

void ParticleEmitter::SetPSpriteSource(const std::string& name)
{
    particleSprite->SetSprite(name);
}

const std::string& ParticleEmitter::GetSpriteSourceName() const
{
    // A static empty string, so the returned reference stays valid after the call when no sheet is
    // set.
    static const std::string none;
    const SpriteSource* source = particleSprite->GetSpriteSource();
    return source ? source->GetName() : none;
}

unsigned ParticleEmitter::GetFrame() const
{
    return particleSprite->GetFrame();
}

void ParticleEmitter::SetFrame(int frame)
{
    particleSprite->SetFrame(frame);
}

unsigned ParticleEmitter::GetLayer() const
{
    return particleSprite->GetLayer();
}

void ParticleEmitter::SetLayer(int layer)
{
    particleSprite->SetLayer(layer);
}

float ParticleEmitter::GetFade() const
{
    return particleSprite->GetFade();
}

void ParticleEmitter::SetFade(float fade)
{
    particleSprite->SetFade(fade);
}

std::string ParticleEmitter::GetRenderer() const
{
    return particleSprite->GetRender();
}

void ParticleEmitter::SetRenderer(const std::string& name)
{
    particleSprite->SetRender(name);
}
