#include "editor/CheatSystem.h"

#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"

CheatSystem::CheatSystem() = default;

CheatSystem::~CheatSystem() = default;

bool CheatSystem::Initialize()
{
    cheatTable.clear();
    cheatTable.emplace(Scancode::R, std::make_unique<SwitchScene>("MVP"));
    cheatTable.emplace(Scancode::M, std::make_unique<SwitchScene>("MainMenu"));
    cheatTable.emplace(Scancode::Grave, std::make_unique<DebugDraw>());
    cheatTable.emplace(Scancode::G, std::make_unique<EnableGodMode>("Player"));
    cheatTable.emplace(Scancode::Enter, std::make_unique<Fullscreen>());
    cheatTable.emplace(Scancode::I, std::make_unique<ViewDearImGui>());
    return true;
}

void CheatSystem::Update(float)
{
}

void CheatSystem::Render()
{
}

bool CheatSystem::HandleMessage(Message* message)
{
    const InputMsg* input = MessageAs<InputMsg>(message);
    // Pressed only: key repeats arrive as Held and must not fire the shortcut again.
    if (!input || input->state != static_cast<int>(InputState::Pressed))
        return false;
    const auto entry = cheatTable.find(input->key);
    if (entry == cheatTable.end())
        return false;
    // Control is read now, at delivery: a key pressed before Control went down does not count.
    const InputSystem* keyboard = InputSystem::InstanceIfCreated();
    if (!keyboard || !keyboard->IsPressed(Scancode::LeftCtrl))
        return false;
    MessageSystem::QueueMessage(entry->second->Clone(), 0.0f);
    return true;
}
