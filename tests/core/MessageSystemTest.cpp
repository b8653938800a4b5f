/*
 * Checks how MessageSystem delivers messages to the engine's systems. PostMessage delivers at once
 * in system-list order; QueueMessage holds a message until its delay has run out over the dt
 * values passed to Update; messages sent once the system is gone are deleted. ProbeSystem logs
 * each arrival, and the tests compare that log with the order they expect. The fixture builds an
 * engine holding the message system followed by two probes, and the clone tests check that Clone
 * keeps a message's type and copies its payload.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/FrameTime.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "support/TempWorkspace.h"

namespace
{
// Records every message it receives, as "<probe>:<scene name>", and runs an optional reaction.
class ProbeSystem : public System
{
public:
    ProbeSystem(std::string label, std::vector<std::string>& log) : label(std::move(label)), log(log) {}
    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
    bool HandleMessage(Message* message) override
    {
        // A scene message logs its scene name and any other message its type number, so one log
        // records every arrival in order.
        const SwitchScene* named = MessageAs<SwitchScene>(message);
        log.push_back(label + ":" + (named ? named->sceneName : std::to_string(message->GetType())));
        // The reaction runs after the arrival is logged, so anything it posts or queues appears
        // later in the log.
        if (reaction)
            reaction(message);
        return true;
    }

    std::function<void(Message*)> reaction;

private:
    std::string label;
    // Held by reference: the log belongs to the fixture and must outlive the probe.
    std::vector<std::string>& log;
};

// An engine holding only the message system and two probes.
class MessageSystemTest : public testing::Test
{
protected:
    // The message system is added first, and first is added before second, which is the order in
    // which the probes receive messages.
    void SetUp() override
    {
        engine = Engine::GetInstance();
        messages = MessageSystem::GetInstance();
        engine->AddSystem(messages);
        first = new ProbeSystem("first", log);
        second = new ProbeSystem("second", log);
        engine->AddSystem(first);
        engine->AddSystem(second);
    }
    // The shutdown tests below rely on deleting the engine to free whatever is still queued.
    void TearDown() override { delete engine; }

    TempWorkspace workspace;
    Engine* engine = nullptr;
    MessageSystem* messages = nullptr;
    ProbeSystem* first = nullptr;
    ProbeSystem* second = nullptr;
    std::vector<std::string> log;
};
} // namespace

TEST_F(MessageSystemTest, PostDeliversToEverySystemInListOrderAtOnce)
{
    MessageSystem::PostMessage(new SwitchScene("A"));
    EXPECT_EQ(log, (std::vector<std::string>{"first:A", "second:A"}));
}

TEST_F(MessageSystemTest, PostInsideAHandlerIsDeliveredCompletelyBeforeTheOuterDeliveryGoesOn)
{
    first->reaction = [](Message* message) {
        if (MessageAs<SwitchScene>(message)->sceneName == "outer")
            MessageSystem::PostMessage(new SwitchScene("inner"));
    };
    MessageSystem::PostMessage(new SwitchScene("outer"));
    // The inner message reaches both probes before second sees outer, so a post from inside a
    // handler is delivered in full first.
    EXPECT_EQ(log, (std::vector<std::string>{"first:outer", "first:inner", "second:inner", "second:outer"}));
}

TEST_F(MessageSystemTest, ZeroDelayQueuedDuringDeliveryArrivesInTheSamePass)
{
    second->reaction = [](Message* message) {
        if (MessageAs<SwitchScene>(message)->sceneName == "A")
            MessageSystem::QueueMessage(new SwitchScene("B"), 0.0f);
    };
    MessageSystem::QueueMessage(new SwitchScene("A"), 0.0f);
    // One Update delivers A, then B, which second's handler queued with zero delay during that
    // same pass, leaving the queue empty.
    messages->Update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"first:A", "second:A", "first:B", "second:B"}));
    EXPECT_EQ(messages->QueueSize(), 0u);
}

TEST_F(MessageSystemTest, DelaysComeDueInScaledTimeAndInQueueOrderWithinAPass)
{
    struct Case
    {
        std::vector<float> steps;
        std::vector<std::string> expected;
    };
    // In the first case time adds up to 0.1, 0.25, 0.45 and 0.55, so B's 0.2 is passed on the
    // second step and A's 0.5 on the fourth.
    const std::vector<Case> cases = {
        // B (0.2) comes due before A (0.5) when time passes in small steps.
        {{0.1f, 0.15f, 0.2f, 0.1f}, {"first:B", "first:A"}},
        // One long frame takes both past due: queue order decides.
        {{0.6f}, {"first:A", "first:B"}},
        // Paused frames do not count down a positive delay.
        {{0.0f, 0.0f, 0.0f}, {}},
    };
    second->reaction = nullptr;
    for (const Case& c : cases)
    {
        log.clear();
        MessageSystem::QueueMessage(new SwitchScene("A"), 0.5f);
        MessageSystem::QueueMessage(new SwitchScene("B"), 0.2f);
        for (float dt : c.steps)
            messages->Update(dt);
        // Only first's entries are compared, since second logs the same arrivals.
        std::vector<std::string> firstOnly;
        for (const std::string& entry : log)
            if (entry.rfind("first:", 0) == 0)
                firstOnly.push_back(entry);
        EXPECT_EQ(firstOnly, c.expected);
        // A long step delivers anything left, so the next case starts with an empty queue.
        messages->Update(10.0f); // drain
    }
}

TEST_F(MessageSystemTest, ZeroAndNegativeDelaysArriveWhilePaused)
{
    MessageSystem::QueueMessage(new SwitchScene("zero"), 0.0f);
    MessageSystem::QueueMessage(new SwitchScene("negative"), -1.0f);
    MessageSystem::QueueMessage(new SwitchScene("later"), 1.0f);
    // A dt of zero still delivers delays of zero or less; only the positive delay stays queued.
    messages->Update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first:zero", "second:zero", "first:negative", "second:negative"}));
    EXPECT_EQ(messages->QueueSize(), 1u);
}

TEST_F(MessageSystemTest, NotANumberDelayNeverComesDueAndIsFreedAtShutDown)
{
    MessageSystem::QueueMessage(new SwitchScene("never"), std::numeric_limits<float>::quiet_NaN());
    // Even 100 seconds do not bring the NaN delay due; it stays in the queue until shutdown.
    messages->Update(100.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(messages->QueueSize(), 1u); // deleted by the MessageSystem's destructor (ASan checks the leak)
}

TEST_F(MessageSystemTest, MessagesSentAfterTheMessageSystemIsGoneAreDeletedNotDelivered)
{
    // The first engine and its message system are deleted; the new engine holds only a probe, so
    // both calls below must drop their messages without delivering them.
    delete engine;
    engine = Engine::GetInstance();
    engine->AddSystem(new ProbeSystem("late", log));
    MessageSystem::QueueMessage(new SwitchScene("queued"), 0.0f);
    MessageSystem::PostMessage(new SwitchScene("posted"));
    EXPECT_TRUE(log.empty());
}

// An entity that reports its own deletion.
class WatchedEntity : public Entity
{
public:
    explicit WatchedEntity(bool& deleted) : deleted(deleted) {}
    // Sets the caller's flag, so a test can tell the entity was deleted without touching it
    // afterwards.
    ~WatchedEntity() override { deleted = true; }

private:
    bool& deleted;
};

TEST_F(MessageSystemTest, AnEntityStillQueuedAtShutDownIsDeletedWithItsComponents)
{
    // As a spawner leaves it in the last frame: built, live, and waiting in the queue for its scene.
    ComponentManager* components = ComponentManager::GetInstance();
    // The component manager is added so the entity's Transform is registered with the engine that
    // is deleted below.
    engine->AddSystem(components);
    bool deleted = false;
    auto* entity = new WatchedEntity(deleted);
    MessageSystem::PostMessage(new EntityId(entity->GetId()));
    auto* transform = new Transform();
    transform->SetId(entity->GetId());
    components->AddComponent(transform);
    // The NewEntity message, carrying the entity, is still queued when the engine is deleted.
    MessageSystem::QueueMessage(new NewEntity(entity), 0.0f);

    delete engine;
    engine = nullptr;
    EXPECT_TRUE(deleted);
}

TEST(MessageCloneTest, ACloneOfANewEntityCarriesAnEntityOfItsOwn)
{
    TempWorkspace workspace;
    Engine* engine = Engine::GetInstance();
    ComponentManager* components = ComponentManager::GetInstance();
    engine->AddSystem(components);
    auto* entity = new Entity();
    auto* transform = new Transform();
    transform->SetId(entity->GetId());
    components->AddComponent(transform);
    {
        NewEntity original(entity);
        // Cloning a NewEntity builds a second entity with its own id and its own components, not
        // another pointer to the same one.
        Message* copy = original.Clone();
        const NewEntity* typed = MessageAs<NewEntity>(copy);
        ASSERT_NE(typed, nullptr);
        ASSERT_NE(typed->entity, nullptr);
        EXPECT_NE(typed->entity, entity);
        EXPECT_NE(components->Get<Transform>(typed->entity->GetId()), nullptr);
        delete copy;
        // Deleting the copy removes only the cloned entity's components.
        EXPECT_NE(components->Get<Transform>(entity->GetId()), nullptr) << "the original keeps its entity";
    }
    delete engine;
}

TEST(MessageCloneTest, CloneKeepsTheTypeAndCopiesThePayload)
{
    const ReplaceScene original("Menu", "Game", 1.5f, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f), false, true, true);
    Message* copy = original.Clone();
    const ReplaceScene* typed = MessageAs<ReplaceScene>(copy);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->newScene, "Menu");
    EXPECT_EQ(typed->oldScene, "Game");
    EXPECT_FLOAT_EQ(typed->fadeTime, 1.5f);
    EXPECT_EQ(typed->color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FALSE(typed->fadeIn);
    EXPECT_TRUE(typed->fadeFlag);
    EXPECT_TRUE(typed->fadeOutFlag);
    // MessageAs gives null when asked for a type the message is not.
    EXPECT_EQ(MessageAs<SwitchScene>(copy), nullptr);
    delete copy;

    // The two-argument form defaults to no fade time, white, and fading in.
    const ReplaceScene shortForm("Menu", "Game");
    EXPECT_EQ(shortForm.fadeTime, 0.0f);
    EXPECT_EQ(shortForm.color, glm::vec4(1.0f));
    EXPECT_TRUE(shortForm.fadeIn);
}
