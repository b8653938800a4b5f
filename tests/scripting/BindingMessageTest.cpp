/*
 * Drives the message bindings from Lua and records what a Listener system receives; the Listener
 * is registered with the engine after the MessageSystem. postMessage delivers at once, while
 * queueMessage waits for the MessageSystem's next Update. A message value can be handed to either
 * of them only once, and a second attempt raises an error that pcall catches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Message.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/System.h"
#include "support/ScriptWorld.h"

namespace
{
// A system that keeps a copy of every message delivered to it.
class Listener : public System
{
public:
    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
    // Stores a clone rather than the pointer it was given, so later checks read the listener's own
    // copy.
    bool HandleMessage(Message* message) override
    {
        received.emplace_back(message->Clone());
        return false;
    }

    std::vector<std::unique_ptr<Message>> received;
};

class BindingMessageTest : public ::testing::Test
{
protected:
    BindingMessageTest()
    {
        engine = Engine::GetInstance();
        engine->AddSystem(MessageSystem::GetInstance());
        engine->AddSystem(listener);
    }

    // Only the engine is deleted here, and the listener is reached only through a raw pointer. The
    // world member is destroyed after this body runs.
    ~BindingMessageTest() override { delete engine; }

    ScriptWorld world;
    Engine* engine = nullptr;
    Listener* listener = new Listener();
};

TEST_F(BindingMessageTest, FactoriesFillTheirMessagesAndPostingDeliversThem)
{
    ASSERT_TRUE(world.Run(R"(
        postMessage(Message.ChangeHealth(-2, 7))
        postMessage(Message.FadeScene("MVP", "Menu", 1.5, vec4(0, 0, 0, 1), false, true, true))
        postMessage(Message.ReplaceScene("Next", "Old"))
        postMessage(Message.MakeSceneDialogue("Wick", "Hello", true, 3))
        postMessage(nil)
    )"));
    // Five posts but four messages: posting nil delivers nothing and raises no error.
    ASSERT_EQ(listener->received.size(), 4u);
    const auto* health = MessageAs<ChangeHealth>(listener->received[0].get());
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->amount, -2);
    EXPECT_EQ(health->entityId, 7);
    // The FadeScene factory yields a ReplaceScene whose fade fields take the remaining arguments.
    const auto* fade = MessageAs<ReplaceScene>(listener->received[1].get());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->newScene, "MVP");
    EXPECT_EQ(fade->fadeTime, 1.5f);
    EXPECT_EQ(fade->color, glm::vec4(0, 0, 0, 1));
    EXPECT_FALSE(fade->fadeIn);
    EXPECT_TRUE(fade->fadeFlag);
    EXPECT_TRUE(fade->fadeOutFlag);
    const auto* replace = MessageAs<ReplaceScene>(listener->received[2].get());
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->fadeTime, 0.0f);
    EXPECT_TRUE(replace->fadeIn);
    const auto* dialogue = MessageAs<MakeSceneDialogue>(listener->received[3].get());
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->waitArg, 3);
}

TEST_F(BindingMessageTest, AMessageIsHandedOverOnceAndClonesAreIndependent)
{
    ASSERT_TRUE(world.Run(R"(
        local m = Message.AddScore("melee")
        local copy = m:clone()
        queueMessage(m, 0)
        postMessage(copy)
        ok = pcall(postMessage, m)
    )"));
    lua_getglobal(world.State(), "ok");
    EXPECT_FALSE(lua_toboolean(world.State(), -1));
    lua_pop(world.State(), 1);
    // Only the copy has arrived so far; the original waits in the queue until the Update below.
    ASSERT_EQ(listener->received.size(), 1u);
    MessageSystem::GetInstance()->Update(0.0f);
    ASSERT_EQ(listener->received.size(), 2u);
    EXPECT_EQ(MessageAs<AddScore>(listener->received[1].get())->scoreKey, "melee");
}
} // namespace
