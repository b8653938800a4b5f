// Queues messages with a delay in scaled seconds and delivers them to every system in list order.
#pragma once

#include <vector>

#include "core/System.h"

class Message;

struct QueuedMessage
{
    Message* message;
    float delay;
};

class MessageSystem : public SingletonSystem<MessageSystem>
{
public:
    MessageSystem();
    ~MessageSystem() override;

    bool Initialize() override { return true; }
    void Update(float dt) override;
    void Render() override {}

    // The queue owns the message from here on; with no MessageSystem the message is deleted.
    static void QueueMessage(Message* message, float delay);
    // Delivers at once, then deletes; with no MessageSystem the message is only deleted.
    static void PostMessage(Message* message);
    // Hands the message to every system of the engine's list; the list length is read after every call.
    static void Deliver(Message* message);

    std::size_t QueueSize() const { return queue.size(); }

private:
    std::vector<QueuedMessage> queue;
};
