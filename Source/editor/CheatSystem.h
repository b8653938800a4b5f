// The left-Control debug shortcuts: each key, pressed while left Control is down, queues a copy of its message.
#pragma once

#include <memory>
#include <unordered_map>

#include "core/Message.h"
#include "core/System.h"

class CheatSystem : public SingletonSystem<CheatSystem>
{
public:
    CheatSystem();
    ~CheatSystem() override;

    // Fills the table of shortcuts.
    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
    // True when an InputMsg fired a shortcut.
    bool HandleMessage(Message* message) override;

private:
    // SDL scancode to the message its shortcut sends; the prototypes stay here, copies are queued.
    std::unordered_map<int, std::unique_ptr<Message>> cheatTable;
};
