// Draws the outline of every collider in world space, over the sprites and under the UI, while debug drawing is on.
#pragma once

#include <glm/mat4x4.hpp>

#include "core/System.h"

class Collider;
class Transform;

class DebugSystem : public SingletonSystem<DebugSystem>
{
public:
    DebugSystem();
    ~DebugSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
    // Follows the camera's matrices; DebugDraw turns the outlines on or off.
    bool HandleMessage(Message* message) override;

    // One collider's outline: boxes through "SolidRender", circles through "CircleRender".
    void DrawCollider(const Collider& collider, const Transform& transform) const;

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    bool enabled = false;
};
