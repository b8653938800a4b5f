// The one camera: a height above the play plane (the zoom) that follows the player or moves freely, and the
// world and screen-space matrices it sends to the renderers whenever something changed.
#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/System.h"

class CameraSystem : public SingletonSystem<CameraSystem>
{
public:
    static constexpr float DefaultZoom = 135.0f;
    static constexpr float MinZoom = 20.0f;
    static constexpr float MaxZoom = 200.0f;

    CameraSystem();
    ~CameraSystem() override;

    // Initial matrices from the window's aspect; sends nothing (the first update does).
    bool Initialize() override;
    // Zoom keys, following or free movement, then the four matrices when anything changed.
    void Update(float dt) override;
    void Render() override {}
    // Ctrl+P toggles following; ScreenResize takes the new aspect. True for every InputMsg.
    bool HandleMessage(Message* message) override;

    // For the passes that draw in world space: a CameraViewMsg sets view, a CameraProjMsg projection; true for
    // those two only.
    static bool ReceiveMatrices(Message* message, glm::mat4& view, glm::mat4& projection);

    // Brings the camera closer by amount per unscaled second of this frame; the next update clamps.
    float SetZoom(float amount);
    void ResetZoom();
    // Back to the origin at the usual height, sent at the next update: a scene that brings its own background
    // starts there instead of where the last run's player was or a zoom punch left it. Acts only on an existing
    // camera.
    static void ResetView();

    glm::vec3 GetPosition() const { return position; }
    float GetZoom() const { return zoom; }
    float GetAspect() const { return aspect; }
    float GetOrthoHalfWidth() const { return orthoHalfWidth; }
    float GetOrthoHalfHeight() const { return orthoHalfHeight; }
    const glm::mat4& GetView() const { return view; }
    const glm::mat4& GetProjection() const { return projection; }
    const glm::mat4& GetOrtho() const { return ortho; }
    const glm::mat4& GetOrthoView() const { return orthoView; }
    bool IsFollowing() const { return follow; }
    const std::string& GetFollowTarget() const { return followTarget; }

private:
    void BuildProjection();
    void BuildViews();
    // Eases towards the followed entity; false when there is none to follow.
    void Follow(float dt);
    void MoveFreely(float unscaledDt);

    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 front{0.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 0.0f, 0.0f};
    float zoom = DefaultZoom;
    float aspect = 1.0f;
    bool dirty = true;
    glm::mat4 projection{1.0f};
    glm::mat4 ortho{1.0f};
    glm::mat4 orthoView{1.0f};
    glm::mat4 view{1.0f};
    float orthoHalfWidth = 640.0f;
    float orthoHalfHeight = 360.0f;
    std::string followTarget = "Player";
    bool follow = true;
};
