/*
 * Keeps a list of the enabled, selectable buttons found through the UI components, ordered by
 * ascending y offset, and an index into it that d-pad presses move with wrap-around.
 * RefreshButtons rebuilds the list and clears the selection and the pressed button. ForgetButton
 * removes one button and shifts the index so it still names the same button. A goes through Press,
 * which runs the selected button's callbacks, and Update takes the highlight off every button but
 * the selected one.
 */
#include "ui/ButtonSelectSystem.h"

#include <algorithm>

#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "platform/InputCodes.h"
#include "ui/UIActions.h"
#include "ui/UIButton.h"

namespace
{
// Depth first: each button is added before the buttons below it.
void CollectInto(const UIObject* node, std::vector<UIButton*>& found)
{
    for (UIObject* child : node->GetChildren())
    {
        if (child->GetUIType() == UITYPE::Button)
            found.push_back(static_cast<UIButton*>(child));
        CollectInto(child, found);
    }
}
} // namespace

ButtonSelectSystem::ButtonSelectSystem()
{
}

ButtonSelectSystem::~ButtonSelectSystem() = default;

bool ButtonSelectSystem::Initialize()
{
    return true;
}

void ButtonSelectSystem::Update(float)
{
    // Only the d-pad handler sets a highlight, so this removes it from a button that has lost the
    // selection.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    {
        if (i != selected)
            buttons[static_cast<std::size_t>(i)]->highlighted = false;
    }
}

void ButtonSelectSystem::Render()
{
}

std::vector<UIButton*> ButtonSelectSystem::CollectButtons(const UIObject* node)
{
    std::vector<UIButton*> found;
    if (node)
        CollectInto(node, found);
    return found;
}

void ButtonSelectSystem::RefreshButtons()
{
    buttons.clear();
    selected = -1;
    pressedButton = nullptr;
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components)
        return;
    // Each UIObject the walk yields adds itself if it is a button, then every button below it.
    auto walk = components->WalkOf<UIObject>();
    while (UIObject* root = walk.Next())
    {
        if (root->GetUIType() == UITYPE::Button)
            buttons.push_back(static_cast<UIButton*>(root));
        const std::vector<UIButton*> below = CollectButtons(root);
        buttons.insert(buttons.end(), below.begin(), below.end());
    }
    // Filtering comes before sorting, so selection indexes count only buttons the d-pad can reach.
    std::erase_if(buttons, [](const UIButton* button) { return !button->IsEnabled() || !button->selectable; });
    // Ascending y of the buttons' own offsets; this exchange order decides the order of equal offsets.
    const std::size_t count = buttons.size();
    // Worked example: y offsets 3, 1, 2 become 1, 3, 2 on the pass j = 1 and 1, 2, 3 on the pass j
    // = 2.
    for (std::size_t j = 0; j < count; ++j)
    {
        for (std::size_t k = 0; k < count; ++k)
        {
            if (k != j && buttons[k]->GetPosOffset().y > buttons[j]->GetPosOffset().y)
                std::swap(buttons[j], buttons[k]);
        }
    }
}

void ButtonSelectSystem::ForgetButton(const UIButton* button)
{
    ButtonSelectSystem* self = InstanceIfCreated();
    if (!self)
        return;
    const auto found = std::find(self->buttons.begin(), self->buttons.end(), button);
    if (found == self->buttons.end())
        return;
    // The index is taken before the erase. A selection after it moves down by one so it stays on
    // the same button: selected 3 with index 1 removed becomes 2.
    const int index = static_cast<int>(found - self->buttons.begin());
    self->buttons.erase(found);
    if (self->pressedButton == button)
        self->pressedButton = nullptr;
    if (self->selected == index)
        self->selected = -1;
    else if (self->selected > index)
        --self->selected;
}

void ButtonSelectSystem::Press(int state)
{
    // A selection left out of range by a shorter list presses nothing and cancels any press in
    // progress.
    if (selected < 0 || selected >= static_cast<int>(buttons.size()))
    {
        pressedButton = nullptr;
        return;
    }
    UIButton* button = buttons[static_cast<std::size_t>(selected)];
    if (state == static_cast<int>(InputState::Pressed))
    {
        pressedButton = button;
        if (button->onClick)
        {
            MessageSystem::QueueMessage(new FmodSoundMsg("buttonClick", false), 0.0f);
            button->onClick(button);
        }
        return;
    }
    if (button != pressedButton)
        return;
    if (state == static_cast<int>(InputState::Held) && button->onHold)
    {
        button->onHold(button);
    }
    else if (state == static_cast<int>(InputState::Released))
    {
        // Cleared before the callback runs, so a repeated Released does nothing.
        pressedButton = nullptr;
        if (button->onRelease)
        {
            MessageSystem::QueueMessage(new FmodSoundMsg("buttonClick", false), 0.0f);
            button->onRelease(button);
        }
    }
}

bool ButtonSelectSystem::HandleMessage(Message* message)
{
    const ButtonInput* input = MessageAs<ButtonInput>(message);
    // Returning here on an empty list keeps last, which would be -1, from being used as an index.
    if (!input || buttons.empty())
        return false;
    const int last = static_cast<int>(buttons.size()) - 1;
    const bool pressed = input->state == static_cast<int>(InputState::Pressed);
    if (pressed && (input->button == PadButton::DpadUp || input->button == PadButton::DpadLeft))
    {
        // From -1 this lands on 0; the d-pad down and right branch below lands on the last button
        // from -1 or 0.
        selected = selected >= last ? 0 : selected + 1;
        buttons[static_cast<std::size_t>(selected)]->highlighted = true;
        return false;
    }
    if (pressed && (input->button == PadButton::DpadDown || input->button == PadButton::DpadRight))
    {
        selected = selected <= 0 ? last : selected - 1;
        buttons[static_cast<std::size_t>(selected)]->highlighted = true;
        return false;
    }
    // A is passed on in every input state, while the d-pad and B act only on Pressed.
    if (input->button == PadButton::A)
    {
        Press(input->state);
        return false;
    }
    if (input->button == PadButton::B && pressed)
    {
        const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
        // The checks run in this order, so a MainMenu scene wins over a Pause scene. With a
        // RebindPopup entity, B does nothing and false is returned.
        if (scenes && scenes->GetScene("MainMenu"))
        {
            UIActions::ConfirmQuit(nullptr);
            return true;
        }
        if (scenes && scenes->GetScene("Pause"))
        {
            UIActions::Unpause(nullptr);
            return true;
        }
        if (scenes && scenes->GetEntityByName("RebindPopup"))
            return false;
        UIActions::Back(nullptr);
        return true;
    }
    return false;
}
