// Moves the selection between buttons with a game controller.
#pragma once

#include <vector>

#include "core/System.h"

class UIButton;

class ButtonSelectSystem : public SingletonSystem<ButtonSelectSystem>
{
public:
    ButtonSelectSystem();
    ~ButtonSelectSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;

    // -1 means nothing is selected; keyboard and mouse input and a starting rebind clear it.
    int GetSelected() const { return selected; }
    void SetSelected(int index) { selected = index; }

    // Rebuilds the list of selectable buttons after the scene stack changed; nothing stays selected.
    void RefreshButtons();
    const std::vector<UIButton*>& GetButtons() const { return buttons; }

private:
    // Not owned: the buttons of the live UI trees, lowest first.
    std::vector<UIButton*> buttons;
    int selected = -1;
};
