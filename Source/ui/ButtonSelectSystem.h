// Lets the game controller operate the menus: the d-pad moves a selection over the buttons on screen (lowest
// first), A presses the selected button and B closes the current menu.
#pragma once

#include <vector>

#include "core/System.h"

class UIButton;
class UIObject;

class ButtonSelectSystem : public SingletonSystem<ButtonSelectSystem>
{
public:
    ButtonSelectSystem();
    ~ButtonSelectSystem() override;

    bool Initialize() override;
    // Only the selected button keeps its highlight.
    void Update(float dt) override;
    void Render() override;
    // ButtonInput: d-pad, A and B.
    bool HandleMessage(Message* message) override;

    // -1 means nothing is selected; keyboard and mouse input and a starting rebind clear it.
    int GetSelected() const { return selected; }
    void SetSelected(int index) { selected = index; }

    // Rebuilds the list of selectable buttons after the scene stack changed; nothing stays selected.
    void RefreshButtons();
    const std::vector<UIButton*>& GetButtons() const { return buttons; }
    // Every button below the node, depth first in child order; the node itself is not included.
    static std::vector<UIButton*> CollectButtons(const UIObject* node);
    // A button being deleted leaves the list, so the list never points at a deleted button.
    static void ForgetButton(const UIButton* button);

private:
    void Press(int state);

    // Not owned: the buttons of the live UI trees, lowest first.
    std::vector<UIButton*> buttons;
    int selected = -1;
    // The button A went down on; hold and release reach only it, so a press begun in another scene or on another
    // button never finishes on this one.
    const UIButton* pressedButton = nullptr;
};
