/*
 * Assembles the game: it installs the core hooks and then hands each system singleton to the
 * engine in one fixed sequence, which the engine then uses as the order of every phase.
 */
#include "game/GameAssembly.h"

#include "audio/AudioSystem.h"
#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/FileDirectory.h"
#include "core/MessageSystem.h"
#include "core/PRNG.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "editor/CheatSystem.h"
#include "editor/DebugSystem.h"
#include "editor/EditorSystem.h"
#include "game/CoreHooks.h"
#include "gameplay/AttachmentSystem.h"
#include "gameplay/BehaviorSystem.h"
#include "gameplay/CollisionSystem.h"
#include "gameplay/HealthSystem.h"
#include "gameplay/PhysicsSystem.h"
#include "gameplay/SpawnSystem.h"
#include "graphics/AnimationSystem.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/CameraSystem.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleSystem.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/DialogueSystem.h"
#include "ui/ScoreSystem.h"
#include "ui/UISystem.h"

void AssembleSystems(Engine& engine)
{
    // The hooks go in before any system is added, so they are in place when the first system is
    // initialised. The hooks look their systems up only when they are called.
    InstallCoreHooks(engine);
    // This order is the order of initialisation, update, render, message delivery and destruction.
    engine.AddSystem(MessageSystem::GetInstance());
    // The platform system follows messaging directly, so it is initialised and updated ahead of
    // input, scenes and everything after them.
    engine.AddSystem(PlatformSystem::GetInstance());
    engine.AddSystem(InputSystem::GetInstance());
    // Scenes come before every gameplay and graphics system, so a scene change in a frame is made
    // before those systems update.
    engine.AddSystem(SceneSystem::GetInstance());
    engine.AddSystem(AnimationSystem::GetInstance());
    engine.AddSystem(BehaviorSystem::GetInstance());
    // Collision is ahead of physics in this order, and both are ahead of attachment and health.
    engine.AddSystem(CollisionSystem::GetInstance());
    engine.AddSystem(PhysicsSystem::GetInstance());
    engine.AddSystem(AttachmentSystem::GetInstance());
    engine.AddSystem(HealthSystem::GetInstance());
    engine.AddSystem(CameraSystem::GetInstance());
    engine.AddSystem(AudioSystem::GetInstance());
    engine.AddSystem(BackgroundSystem::GetInstance());
    engine.AddSystem(ParticleSystem::GetInstance());
    // Graphics renders after camera, background and particles have had their turn in the same
    // frame.
    engine.AddSystem(GraphicsSystem::GetInstance());
    engine.AddSystem(DebugSystem::GetInstance());
    engine.AddSystem(PRNG::GetInstance());
    engine.AddSystem(ButtonSelectSystem::GetInstance());
    engine.AddSystem(UISystem::GetInstance());
    engine.AddSystem(SpawnSystem::GetInstance());
    engine.AddSystem(TimeSystem::GetInstance());
    engine.AddSystem(CheatSystem::GetInstance());
    engine.AddSystem(FileDirectory::GetInstance());
    engine.AddSystem(EditorSystem::GetInstance());
    // GetInstance here is where the component manager is created, if nothing created it earlier;
    // the hooks that query it with InstanceIfCreated find it once this call has run.
    engine.AddSystem(ComponentManager::GetInstance());
    engine.AddSystem(ScoreSystem::GetInstance());
    engine.AddSystem(DialogueSystem::GetInstance());
}
