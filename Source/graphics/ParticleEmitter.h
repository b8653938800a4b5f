// Makes its entity emit short-lived sprites: each update spawns a batch at the entity's position with a velocity
// chosen by the emitter shape, then moves, ages and removes them. Every particle looks like the emitter's sprite.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/Component.h"

class Sprite;
class Transform;

enum class EmitterShape : int
{
    RandomDirection = 0,
    RandomVelocity = 1,
    Line = 2,
    LineRandomOffset = 3,
    RotatedOffset = 4,
};

// One particle; drawing uses x and y of its position and scale.
struct Particle
{
    glm::vec4 position{0.0f};
    // Degrees.
    float rotation = 0.0f;
    glm::vec4 scale{0.0f};
    // Seconds left.
    float life = 0.0f;
    glm::vec4 velocity{0.0f};
    // Growth of the velocity per update, not per second.
    glm::vec4 acceleration{0.0f};
    bool dead = false;
};

class ParticleEmitter : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ParticleEmitter;

    ParticleEmitter();
    // Every setting, and a copy of the particle sprite; no particles.
    ParticleEmitter(const ParticleEmitter& source);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    static ParticleEmitter* Create() { return new ParticleEmitter(); }
    Component* Clone() const override { return new ParticleEmitter(*this); }

    // Reads the member "particleEmitter" of the current node; every key is assigned, absent ones give 0 or false.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    // Spawns a batch, moves and ages the particles, removes those that died in the previous update, counts the
    // emitter's own time down. An emitter whose entity has no transform skips the update (traced once).
    void Update(float dt);
    // The most particles one update spawns, whatever spawnRate says (a file's rate above it is traced on reading).
    static constexpr int MaxSpawnPerUpdate = 1000;
    // Adds one particle at the entity's transform; false (traced) when the entity has none.
    bool SpawnParticle();
    // Adds one particle at t.
    void SpawnParticle(const Transform& t);

    void SetIsActive(bool value) { isActive = value; }
    bool GetIsActive() const { return isActive; }
    void SetHasDuration(bool value) { hasDuration = value; }
    bool GetHasDuration() const { return hasDuration; }
    void SetEmitterDuration(float value) { emitterDuration = value; }
    float GetEmitterDuration() const { return emitterDuration; }
    void SetSpawnRate(int value) { spawnRate = value; }
    int GetSpawnRate() const { return spawnRate; }
    void SetEmitMax(int value) { emitMax = value; }
    int GetEmitMax() const { return emitMax; }
    int GetCurrentEmitted() const { return currentEmitted; }
    void SetEmitSpeed(float value) { emitSpeed = value; }
    float GetEmitSpeed() const { return emitSpeed; }
    void SetParticleDuration(float value) { particleDuration = value; }
    float GetParticleDuration() const { return particleDuration; }
    void SetLowerParticleDurationVar(float value) { lowerParticleDurationVar = value; }
    float GetLowerParticleDurationVar() const { return lowerParticleDurationVar; }
    void SetUpperParticleDurationVar(float value) { upperParticleDurationVar = value; }
    float GetUpperParticleDurationVar() const { return upperParticleDurationVar; }
    void SetParticleScale(const glm::vec4& value) { particleScale = value; }
    glm::vec4 GetParticleScale() const { return particleScale; }
    void SetLineVelocityX(float value) { lineVelocityX = value; }
    void SetLineVelocityY(float value) { lineVelocityY = value; }
    void SetXDisplacementMin(float value) { xDisplacementMin = value; }
    void SetXDisplacementMax(float value) { xDisplacementMax = value; }
    void SetYDisplacementMin(float value) { yDisplacementMin = value; }
    void SetYDisplacementMax(float value) { yDisplacementMax = value; }
    void SetEmitterShape(int value) { emitterShape = value; }
    int GetEmitterShape() const { return emitterShape; }

    // The emitter's own sprite; never null.
    Sprite* GetParticleSprite() const { return particleSprite.get(); }
    // Copies the look of the given sprite into the emitter's own; the given sprite stays with its owner. Null is
    // refused with a trace line.
    void SetParticleSprite(const Sprite* sprite);
    void SetParticleColor(float r, float g, float b, float a);
    glm::vec4 GetParticleColor() const;
    // The catalogue's sheet of that name; the empty name leaves the particles untextured.
    void SetPSpriteSource(const std::string& name);
    // The catalogue name of the particle sheet, "" when there is none.
    const std::string& GetSpriteSourceName() const;
    unsigned GetFrame() const;
    void SetFrame(int frame);
    unsigned GetLayer() const;
    void SetLayer(int layer);
    float GetFade() const;
    void SetFade(float fade);
    std::string GetRenderer() const;
    void SetRenderer(const std::string& name);

    const std::vector<Particle>& GetParticles() const { return particles; }

    glm::vec4 offset{0.0f};
    bool isActive = true;
    bool hasDuration = false;
    float emitterDuration = 0.0f;
    int spawnRate = 0;
    int emitMax = 0;
    // Live particles.
    int currentEmitted = 0;
    float emitSpeed = 0.0f;
    float particleDuration = 0.0f;
    float lowerParticleDurationVar = 0.0f;
    float upperParticleDurationVar = 0.0f;
    glm::vec4 particleAcceleration{0.0f};
    glm::vec4 particleScale{0.0f};
    float lineVelocityX = 0.0f;
    float lineVelocityY = 0.0f;
    float xDisplacementMin = 0.0f;
    float xDisplacementMax = 0.0f;
    float yDisplacementMin = 0.0f;
    float yDisplacementMax = 0.0f;
    int emitterShape = static_cast<int>(EmitterShape::RandomDirection);

private:
    // The particles the next update spawns: none once emitMax is reached, else spawnRate up to MaxSpawnPerUpdate.
    int BatchSize() const;

    std::unique_ptr<Sprite> particleSprite;
    // Held by value and removed by moving the last one into the gap: tens of thousands are updated per frame.
    std::vector<Particle> particles;
    // Set once the missing transform has been traced, so that the trace gets one line rather than one a frame.
    bool missingTransformTraced = false;
};
