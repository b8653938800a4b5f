/*
 * Drives the single camera each frame. The zoom keys change its height above the play plane, then
 * it either eases towards a named entity's Transform or moves with the arrow keys. Only when the
 * height, the position or the dirty flag changed does it rebuild the view matrices and post the
 * view, screen-space view, projection and ortho matrices as messages. Initialize must run first to
 * set the aspect, orientation and ortho box. Ctrl+P toggles following and a screen resize marks
 * the matrices dirty, both through HandleMessage; ReceiveMatrices lets draw passes pick matrices
 * out of those messages.
 */
#include "graphics/CameraSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_video.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "core/ComponentManager.h"
#include "core/Message.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"

namespace
{
constexpr float kZoomSpeed = 50.0f;
constexpr float kFreeSpeed = 2.0f;
// The share of the distance to the target left after one second of easing.
constexpr float kFollowRemainder = 0.0003f;
// Half of the vertical field of view in radians; BuildProjection doubles it.
constexpr float kHalfFieldOfView = 0.7853982f;
constexpr float kNear = 0.001f;
constexpr float kFar = 2000.0f;

float UnscaledFrameTime()
{
    const FrameTime* frameTime = TimeSystem::GetFrameTime();
    // Without a time system the frame counts as zero seconds, so held keys neither move nor zoom
    // the camera.
    return frameTime ? frameTime->dt : 0.0f;
}

bool KeyDown(int scancode)
{
    const InputSystem* input = InputSystem::InstanceIfCreated();
    // With no input system every key reads as up.
    return input && input->IsPressed(scancode);
}
} // namespace

CameraSystem::CameraSystem()
{
    name = "CameraSystem";
}

CameraSystem::~CameraSystem() = default;

void CameraSystem::BuildProjection()
{
    projection = glm::perspective(2.0f * kHalfFieldOfView, aspect, kNear, kFar);
}

void CameraSystem::BuildViews()
{
    // orthoView scales screen space by the aspect on both axes, so it has to be rebuilt whenever
    // the aspect changes.
    view = glm::lookAt(position, position + front, up);
    orthoView = glm::scale(glm::mat4(1.0f), glm::vec3(aspect, aspect, 1.0f));
}

bool CameraSystem::Initialize()
{
    // Before a window exists (tests without the platform) the size the platform asks for stands in.
    int width = 1280;
    int height = 720;
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    // With no platform or no window the 1280x720 default gives an aspect of about 1.78.
    if (platform && platform->GetWindow())
        SDL_GetWindowSize(platform->GetWindow(), &width, &height);
    // A zero or negative size keeps the previous aspect instead of dividing by zero.
    if (width > 0 && height > 0)
        aspect = static_cast<float>(width) / static_cast<float>(height);
    BuildProjection();

    // The camera starts straight above the origin at the zoom height, looking down the negative z
    // axis with y up.
    position = glm::vec3(0.0f, 0.0f, zoom);
    front = glm::vec3(0.0f, 0.0f, -1.0f);
    up = glm::vec3(0.0f, 1.0f, 0.0f);
    view = glm::lookAt(position, position + front, up);
    // The box is centred on the origin, 1280 by 720 units with the default half sizes; it is built
    // only here and is resent unchanged with every later change.
    ortho = glm::ortho(-orthoHalfWidth, orthoHalfWidth, -orthoHalfHeight, orthoHalfHeight, -1.0f, 1.0f);
    orthoView = glm::scale(glm::mat4(1.0f), glm::vec3(aspect, aspect, 1.0f));
    return true;
}

void CameraSystem::Follow(float dt)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!scenes || !components)
        return;
    const int id = scenes->GetEntityId(followTarget);
    // An id of 0 is taken as no entity, and the camera then stays where it is.
    if (id == 0)
        return;
    const Transform* target = components->Get<Transform>(id);
    if (!target)
        return;
    // Depends only on elapsed scaled time, so the ease looks the same at any frame rate and halts when paused.
    const float k = std::pow(kFollowRemainder, dt);
    const double keep = static_cast<double>(k);
    position.x = static_cast<float>(static_cast<double>(position.x) * keep +
                                    static_cast<double>(target->position.x) * (1.0 - keep));
    position.y = static_cast<float>(static_cast<double>(position.y) * keep +
                                    static_cast<double>(target->position.y) * (1.0 - keep));
    // Only x and y chase the target; the height always comes from the zoom.
    position.z = zoom;
}

void CameraSystem::MoveFreely(float unscaledDt)
{
    // Each axis comes out as +1, -1 or 0, and opposite keys cancel.
    glm::vec2 move((KeyDown(Scancode::Right) ? 1.0f : 0.0f) - (KeyDown(Scancode::Left) ? 1.0f : 0.0f),
                   (KeyDown(Scancode::Up) ? 1.0f : 0.0f) - (KeyDown(Scancode::Down) ? 1.0f : 0.0f));
    // A zero vector has no direction, so normalising is skipped. Otherwise diagonals are no faster
    // than straight moves: Right with Up gives about (1.41, 1.41) units per second.
    if (move.x != 0.0f || move.y != 0.0f)
        move = glm::normalize(move) * (kFreeSpeed * unscaledDt);
    position.x += move.x;
    position.y += move.y;
    position.z = zoom;
}

void CameraSystem::Update(float dt)
{
    // Kept to tell whether anything moved during this update.
    const glm::vec3 oldPosition = position;
    const float oldZoom = zoom;
    const float unscaledDt = UnscaledFrameTime();

    // The zoom keys work on unscaled time, so they keep working while the game is paused.
    if (KeyDown(Scancode::Equals))
        zoom += unscaledDt * kZoomSpeed;
    if (KeyDown(Scancode::Minus))
        zoom -= unscaledDt * kZoomSpeed;
    // Holding Equals for half a second from 135 gives 160. The clamp keeps the height within 20 to
    // 200, and it also catches changes made by SetZoom.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);

    // Following uses scaled time, so it freezes with game time, while free movement uses unscaled
    // time like the zoom.
    if (follow)
        Follow(dt);
    else
        MoveFreely(unscaledDt);

    // Frames where nothing changed post nothing. The dirty flag forces a send after a resize, a
    // reset or the first update.
    if (!dirty && zoom == oldZoom && position == oldPosition)
        return;
    // The views are rebuilt before posting so the messages carry this update's matrices.
    BuildViews();
    MessageSystem::PostMessage(new CameraViewMsg(view));
    MessageSystem::PostMessage(new CamOrthView(orthoView));
    MessageSystem::PostMessage(new CameraProjMsg(projection));
    MessageSystem::PostMessage(new CameraOrthoMsg(ortho));
    dirty = false;
}

bool CameraSystem::ReceiveMatrices(Message* message, glm::mat4& view, glm::mat4& projection)
{
    // Any other message type leaves both matrices untouched and returns false.
    if (const CameraViewMsg* camera = MessageAs<CameraViewMsg>(message))
    {
        view = camera->view;
        return true;
    }
    if (const CameraProjMsg* camera = MessageAs<CameraProjMsg>(message))
    {
        projection = camera->projection;
        return true;
    }
    return false;
}

bool CameraSystem::HandleMessage(Message* message)
{
    if (const InputMsg* input = MessageAs<InputMsg>(message))
    {
        // Only a press of P while Left Ctrl is held toggles; releases and other keys are still
        // consumed with true.
        if (input->key == Scancode::P && input->state == static_cast<int>(InputState::Pressed) &&
            KeyDown(Scancode::LeftCtrl))
        {
            // Switching off leaves the camera where it is; switching on resumes the ease from there.
            if (followTarget == "Player")
            {
                followTarget.clear();
                follow = false;
            }
            else
            {
                // Any target other than Player, including an empty one, is replaced by Player and
                // following is switched on.
                followTarget = "Player";
                follow = true;
            }
        }
        return true;
    }
    if (const ScreenResize* resize = MessageAs<ScreenResize>(message))
    {
        // A zero or negative size keeps the old aspect, but dirty is still set so the matrices are
        // resent.
        if (resize->width > 0.0f && resize->height > 0.0f)
        {
            aspect = resize->width / resize->height;
            BuildProjection();
        }
        dirty = true;
    }
    return false;
}

float CameraSystem::SetZoom(float amount)
{
    // Subtracting lowers the height: an amount of 60 during a 1/60 s frame brings the camera one
    // unit closer. No dirty flag is set; Update notices the new height through the position's z.
    zoom -= amount * UnscaledFrameTime();
    return zoom;
}

void CameraSystem::ResetZoom()
{
    // The position's height follows at the next update, and dirty makes that update post the
    // matrices.
    zoom = DefaultZoom;
    dirty = true;
}

void CameraSystem::ResetView()
{
    CameraSystem* camera = InstanceIfCreated();
    if (!camera)
        return;
    // The position is reset too, so a following camera eases out from the origin rather than from
    // its old place.
    camera->position = glm::vec3(0.0f, 0.0f, DefaultZoom);
    camera->zoom = DefaultZoom;
    camera->dirty = true;
}
