// Draws every live entity that has both a Sprite and a Transform, in layer order, with the camera's matrices,
// and applies the grey-out that scripts set on a renderer to all but the player and its exempt objects.
#pragma once

#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/System.h"
#include "graphics/Renderer.h"

class ComponentManager;
class Sprite;
class Transform;

class GraphicsSystem : public SingletonSystem<GraphicsSystem>
{
public:
    GraphicsSystem();
    ~GraphicsSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
    // Takes the camera's view and projection matrices.
    bool HandleMessage(Message* message) override;

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    // Runs of sprites that share a renderer and texture draw in one call; off, each sprite draws on its own. The
    // pixels are the same either way.
    bool batched = true;

    // How the grey-out treats an entity's sprite, by its name; Unset marks ids no scene entity holds.
    enum class Exemption : unsigned char
    {
        None,
        Player,
        Object,
        Unset
    };

private:
    // Whether every renderer of the pass that draws has its batched programs; a pass with one that lacks them draws
    // one by one, in order, and says so once for each such renderer.
    bool AllBatchReady();

    // The renderers already traced for lacking their batched programs.
    std::vector<const Renderer*> tracedUnbatched;
    // The pass's sprites and the exemptions by entity id, kept so that their storage lasts from frame to frame.
    std::vector<std::pair<Sprite*, Transform*>> pairs;
    std::vector<Exemption> exemptions;
    // Each sprite's transform by the walk's order in the last pass, and what the look-ups were made in.
    struct FoundTransform
    {
        int id;
        Transform* transform;
    };
    std::vector<FoundTransform> found;
    unsigned foundAtRemovals = 0;
    const ComponentManager* foundIn = nullptr;
};
