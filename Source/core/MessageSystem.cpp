#include "core/MessageSystem.h"

#include "core/Engine.h"
#include "core/Message.h"

MessageSystem::MessageSystem()
{
    name = "MessageSystem";
}

MessageSystem::~MessageSystem()
{
    for (QueuedMessage& entry : queue)
        delete entry.message;
    queue.clear();
}

void MessageSystem::QueueMessage(Message* message, float delay)
{
    if (!message)
        return;
    MessageSystem* self = InstanceIfCreated();
    if (!self)
    {
        delete message;
        return;
    }
    self->queue.push_back({message, delay});
}

void MessageSystem::PostMessage(Message* message)
{
    if (!message)
        return;
    if (InstanceIfCreated())
        Deliver(message);
    delete message;
}

void MessageSystem::Deliver(Message* message)
{
    Engine* engine = Engine::InstanceIfCreated();
    if (!engine)
        return;
    const std::vector<System*>& systems = engine->GetSystems();
    for (std::size_t i = 0; i < systems.size(); ++i)
        systems[i]->HandleMessage(message);
}

void MessageSystem::Update(float dt)
{
    // Handlers may queue more messages while we walk: the size is read afresh on every test, and an
    // entry is taken out of the queue before delivery so that appends cannot invalidate it.
    std::size_t i = 0;
    while (i < queue.size())
    {
        queue[i].delay -= dt;
        if (queue[i].delay <= 0.0f)
        {
            Message* message = queue[i].message;
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            Deliver(message);
            delete message;
        }
        else
        {
            ++i;
        }
    }
}
