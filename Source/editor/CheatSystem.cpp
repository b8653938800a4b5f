#include "editor/CheatSystem.h"

#include "platform/InputCodes.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "platform/InputSystem.h"

namespace
{
constexpr int kScancodeR = 21;
constexpr int kScancodeM = 16;
constexpr int kScancodeGrave = 53;
constexpr int kScancodeG = 10;
constexpr int kScancodeReturn = 40;
constexpr int kScancodeI = 12;
constexpr int kScancodeLeftCtrl = 224;
} // namespace

CheatSystem::CheatSystem() = default;

CheatSystem::~CheatSystem() = default;

bool CheatSystem::Initialize()
{
    cheatTable.clear();
    cheatTable.emplace(kScancodeR, std::make_unique<SwitchScene>("MVP"));
    cheatTable.emplace(kScancodeM, std::make_unique<SwitchScene>("MainMenu"));
    cheatTable.emplace(kScancodeGrave, std::make_unique<DebugDraw>());
    cheatTable.emplace(kScancodeG, std::make_unique<EnableGodMode>("Player"));
    cheatTable.emplace(kScancodeReturn, std::make_unique<Fullscreen>());
    cheatTable.emplace(kScancodeI, std::make_unique<ViewDearImGui>());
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
    const InputSystem* keyboard = InputSystem::Existing();
    if (!keyboard || !keyboard->IsPressed(kScancodeLeftCtrl))
        return false;
    MessageSystem::QueueMessage(entry->second->Clone(), 0.0f);
    return true;
}
