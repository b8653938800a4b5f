// Records the input messages an engine delivers, in delivery order, for the input tests.
#pragma once

#include <tuple>
#include <vector>

#include "core/InputState.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/System.h"

constexpr int kUp = static_cast<int>(InputState::Up);
constexpr int kReleased = static_cast<int>(InputState::Released);
constexpr int kPressed = static_cast<int>(InputState::Pressed);
constexpr int kHeld = static_cast<int>(InputState::Held);

// One delivered input message: 'k' for a key, 'b' for a controller button, its code and state.
using Received = std::tuple<char, int, int>;

// Sits at the end of the engine's list, so it sees what every other system let through.
class InputRecorder : public System
{
public:
    explicit InputRecorder(std::vector<Received>& log) : log(log) {}
    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
    bool HandleMessage(Message* message) override
    {
        if (const InputMsg* key = MessageAs<InputMsg>(message))
            log.emplace_back('k', key->key, key->state);
        if (const ButtonInput* button = MessageAs<ButtonInput>(message))
            log.emplace_back('b', button->button, button->state);
        return false;
    }

private:
    std::vector<Received>& log;
};
