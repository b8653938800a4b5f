// Keyboard, mouse and game-controller state, bindings and the action queries.
#pragma once

#include "core/System.h"

#include <vector>

class InputSystem : public SingletonSystem<InputSystem>
{
public:
    InputSystem();
    ~InputSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;

    // Whether the key with this SDL scancode (or mouse button 1 to 5) is down; out of range is up.
    bool IsPressed(int code) const;

private:
    std::vector<unsigned char> keys;
};
