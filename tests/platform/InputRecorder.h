// Records the input messages an engine delivers, in delivery order, for the input tests.
#pragma once

#include <ostream>
#include <tuple>
#include <vector>

#include "core/Message.h"
#include "core/Messages.h"
#include "core/System.h"
#include "platform/InputCodes.h"

// One delivered input message: 'k' for a key, 'b' for a controller button, its code and state.
using Received = std::tuple<char, int, InputState>;

// Failed comparisons print the state's number rather than its bytes.
inline void PrintTo(InputState state, std::ostream* out)
{
    *out << static_cast<int>(state);
}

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
            log.emplace_back('k', key->key, static_cast<InputState>(key->state));
        if (const ButtonInput* button = MessageAs<ButtonInput>(message))
            log.emplace_back('b', button->button, static_cast<InputState>(button->state));
        return false;
    }

private:
    std::vector<Received>& log;
};
