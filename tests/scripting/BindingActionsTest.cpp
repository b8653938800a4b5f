/*
 * Drives the Lua bindings of Action and ActionList through a ScriptWorld that runs script text and
 * records what the probe scripts log. Scripts build actions with the factories in the global
 * Action table and hand them to the fixture's list, which is published as the global "list". The
 * tests then read the results back through C++. They check which script each factory loads,
 * whether the parent is set before or after that script's constructor, and how arguments are
 * converted. They also check that an action handed to a list stays a reference in Lua. Handles to
 * actions a list has deleted must raise a Lua error instead of reaching freed memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Entity.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "support/ScriptCases.h"
#include "support/ScriptWorld.h"

namespace
{
using Texts = std::vector<std::string>;

class BindingActionsTest : public ::testing::Test
{
protected:
    // Publishes the fixture's list so every script can pass it as the parent argument of a
    // factory. This happens in the body, after both members are built.
    BindingActionsTest() { world.SetGlobal("list", &list); }

    // The action a script left in the global of that name.
    Action* Global(const char* name)
    {
        lua_getglobal(world.State(), name);
        // Pops the pushed global off the Lua stack and converts it to an Action pointer, which is
        // null when the global holds no action.
        return LuaRef::Pop(world.State()).As<Action*>();
    }

    ScriptWorld world;
    ActionList list;
};

TEST_F(BindingActionsTest, TheGlobalActionIsATableOfFiftyFourFactories)
{
    // Every member of Action must be a function, with exactly 54 of them. The absence of
    // Action.new means scripts can only make actions through these factories.
    ASSERT_TRUE(world.Run(R"(
        local count = 0
        for key, value in pairs(Action) do
            assert(type(value) == "function", key)
            count = count + 1
        end
        assert(count == 54, count)
        assert(Action.new == nil)
    )"));
}

TEST_F(BindingActionsTest, WaitRunsItsConstructorBeforeTheParentIsSet)
{
    // The wait factory takes 2 as its seconds. The log entry checked below records that value from
    // the constructor.
    ASSERT_TRUE(world.Run("w = Action.wait(list, 2)"));
    Action* wait = Global("w");
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isBlocking);
    EXPECT_EQ(wait->GetScript().GetName(), "as_wait");
    // For wait, the constructor runs before the parent is assigned. It therefore saw no parent,
    // while the field set afterwards holds the list.
    EXPECT_TRUE(wait->GetScript().GetField("parentAtConstructor").IsNil());
    EXPECT_EQ(wait->GetScript().GetField("parent").As<ActionList*>(), &list);
    EXPECT_EQ(wait->GetScript().GetField("this").As<Action*>(), wait);
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_EQ(world.log[0].value, 2.0);
    // Not stored: nothing to write, nothing for a copy to repeat.
    EXPECT_TRUE(wait->GetScript().GetConstructorArgs().empty());
    ASSERT_TRUE(world.Run("list:pushBack(w)"));
    EXPECT_EQ(list.GetActions().size(), 1u);
}

TEST_F(BindingActionsTest, PlaySoundHasItsParentBeforeTheConstructorAndTakesItsBlockingFlag)
{
    ASSERT_TRUE(world.Run("p = Action.playSound(list, 'boom', true, 0.5, false) list:pushBack(p)"));
    // Handed over: the list holds the action, the script's value is a reference to it.
    ASSERT_TRUE(world.Run("assert(p.isBlocking == false)"));
    ASSERT_EQ(list.GetActions().size(), 1u);
    Action* sound = list.GetActions()[0];
    EXPECT_FALSE(sound->isBlocking);
    // This is the opposite order from wait: playSound's constructor already saw the list as its
    // parent.
    EXPECT_EQ(sound->GetScript().GetField("parentAtConstructor").As<ActionList*>(), &list);
    ASSERT_EQ(world.log.size(), 1u);
    // The log text joins the sound name and the third argument. The volume 0.5 goes into the value
    // field, and the fifth argument false becomes the blocking flag checked above.
    EXPECT_EQ(world.log[0].text, "playSound boom true");
    EXPECT_EQ(world.log[0].value, 0.5);
}

TEST_F(BindingActionsTest, FactoriesChooseScriptAndBlockingPerRow)
{
    struct Case
    {
        const char* call;
        const char* script;
        bool blocking;
    };
    // The blocking flag comes from the factory row. For delete the constructor's own false
    // survives, while flash's constructor choice is replaced by true. enemyDead is made with nil,
    // so it gets no parent at all.
    const Case cases[] = {
        {"Action.win(list)", "as_playerWin", true},
        {"Action.checkEnemies(list)", "as_allEnemiesKilled", true},
        {"Action.enemyHurt(list)", "as_enemyHurt", false},
        {"Action.delete(list, 1)", "as_delete", false}, // its constructor's choice stays
        {"Action.flash(list, 1, 2)", "as_flash", true}, // its constructor's choice is overwritten
        {"Action.enemyDead(nil)", "as_enemyDead", true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.call);
        ASSERT_TRUE(world.Run(std::string("made = ") + test.call));
        Action* made = Global("made");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetScript().GetName(), test.script);
        EXPECT_EQ(made->isBlocking, test.blocking);
        ASSERT_TRUE(world.Run("list:pushBack(made)"));
    }
    // Across the six rows, only the scripts behind win and checkEnemies record a load entry.
    EXPECT_EQ(world.Take(), (Texts{"load playerWin", "load allEnemiesKilled"}));
    // Pushing does not make the list the parent of an action made without one.
    EXPECT_TRUE(list.GetActions().back()->GetScript().GetField("parent").IsNil());
}

TEST_F(BindingActionsTest, EveryCallMakesAnIndependentAction)
{
    ASSERT_TRUE(world.Run("a = Action.wait(list, 1) b = Action.wait(list, 3)"));
    Action* a = Global("a");
    Action* b = Global("b");
    ASSERT_NE(a, b);
    EXPECT_EQ(a->GetScript().GetField("remaining").As<float>(), 1.0f);
    EXPECT_EQ(b->GetScript().GetField("remaining").As<float>(), 3.0f);
    ASSERT_TRUE(world.Run("list:pushBack(a) list:pushBack(b)"));
}

TEST_F(BindingActionsTest, AHandedOverActionStaysAReferenceThatCannotBeHandedOverAgain)
{
    // The two inserts are queued relative to w and take effect at the next Update. The result is
    // enemyHurt, then w, then enemyDead. Setting w.isBlocking after the hand-over still reaches
    // the action held by the list.
    ASSERT_TRUE(world.Run(R"(
        local w = Action.wait(list, 1)
        list:pushBack(w)
        list:insertAfter(Action.enemyDead(list), w)
        list:insertBefore(Action.enemyHurt(list), w)
        w.isBlocking = false
    )"));
    // The inserts land at the list's next update.
    list.Update(0.0f);
    ASSERT_EQ(list.GetActions().size(), 3u);
    EXPECT_EQ(list.GetActions()[0]->GetScript().GetName(), "as_enemyHurt");
    EXPECT_EQ(list.GetActions()[1]->GetScript().GetName(), "as_wait");
    EXPECT_FALSE(list.GetActions()[1]->isBlocking);
    EXPECT_EQ(list.GetActions()[2]->GetScript().GetName(), "as_enemyDead");

    struct Case
    {
        const char* code;
        const char* message;
    };
    // The first two rows hand w over once, which succeeds, then try a second list call with it.
    // The third row finds an action the list already holds and tries to hand it over again.
    const Case cases[] = {
        {"local w = Action.wait(list, 1) list:pushBack(w) list:pushFront(w)", "cannot be handed over"},
        {"local w = Action.wait(list, 1) list:pushBack(w) list:insert(w, 0)", "cannot be handed over"},
        {"list:pushBack(list:findByName('wait'))", "belongs to the engine"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.code);
        LuaResult result = world.Run(test.code);
        ASSERT_FALSE(result);
        EXPECT_NE(result.message.find(test.message), std::string::npos) << result.message;
    }
    // Each first hand-over above went through; none of the second ones did.
    EXPECT_EQ(list.GetActions().size(), 5u);
}

TEST_F(BindingActionsTest, ErrorsReachTheCallingScript)
{
    struct Case
    {
        const char* code;
        const char* message;
    };
    // Each message must name the cause. The first names the as_block script, the second names nil,
    // and the third reports a second hand-over of the same action. The last rejects an ActionList
    // where an Action is expected.
    const Case cases[] = {
        {"Action.block(list)", "as_block"},
        {"Action.bomberExplode(list, 1)", "nil"},
        {"local a = Action.enemyDead(list) list:pushBack(a) list:pushBack(a)", "handed over"},
        {"list:pushBack(ActionList.new())", "Action"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.code);
        LuaResult result = world.Run(test.code);
        ASSERT_FALSE(result);
        EXPECT_NE(result.message.find(test.message), std::string::npos) << result.message;
    }
    // Only the first pushBack of the third row succeeds. Every other statement fails before
    // anything reaches the list.
    EXPECT_EQ(list.GetActions().size(), 1u);
}

TEST_F(BindingActionsTest, FactoryArgumentsAreConvertedWithoutATypeTest)
{
    struct Case
    {
        const char* call;
        const char* recorded;
    };
    // Arguments are coerced rather than rejected. Numbers become floats, and the last one is
    // rounded to an integer, so 2.6 gives 3. A numeric string such as '5' reads as 5. Other
    // non-numbers and missing arguments read as 0.
    const Case cases[] = {
        {"Action.knockback(list, 1.5, -2, 3, 4)", "knockback 1.5 -2.0 3.0 integer 4"},
        {"Action.knockback(list, 1, 2, 3, 2.6)", "knockback 1.0 2.0 3.0 integer 3"},
        {"Action.knockback(list, 1, 2, 3)", "knockback 1.0 2.0 3.0 integer 0"},
        {"Action.knockback(list)", "knockback 0.0 0.0 0.0 integer 0"},
        {"Action.knockback(list, 'x', {}, '5', false)", "knockback 0.0 0.0 5.0 integer 0"},
        {"Action.wait(list)", "wait constructor"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.call);
        ASSERT_TRUE(world.Run(std::string("list:pushBack(") + test.call + ")"));
        // Each factory call records exactly one entry. The log is cleared between rows so each row
        // is checked alone.
        ASSERT_EQ(world.log.size(), 1u);
        EXPECT_EQ(world.log[0].text, test.recorded);
        world.log.clear();
    }
    // The missing seconds of "wait" read as 0.
    EXPECT_EQ(list.FindByName("wait")->GetScript().GetField("remaining").As<float>(), 0.0f);
    // Missing bools read as false, a missing volume as 0.
    ASSERT_TRUE(world.Run("list:pushBack(Action.playSound(list, 'boom'))"));
    EXPECT_FALSE(list.GetActions().back()->isBlocking);
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_EQ(world.log[0].text, "playSound boom false");
    EXPECT_EQ(world.log[0].value, 0.0);
}

TEST_F(BindingActionsTest, ScriptsDriveActionFlagsAndListsThroughTheirBindings)
{
    // a is marked done and non-blocking before the hand-over. enemyDead goes to position 0, and
    // enemyHurt goes after the action found by the name "wait". The copy made with
    // ActionList.new(list) also finds a "wait".
    ASSERT_TRUE(world.Run(R"(
        local a = Action.wait(list, 1)
        a.isBlocking = false
        a.isDone = true
        assert(a.isStarting == true)
        list:pushBack(a)
        list:insert(Action.enemyDead(list), 0)
        list:insertAfter(Action.enemyHurt(list), list:findByName("wait"))
        assert(list:findByName("nothing") == nil)
        assert(list:removeByPos(5) == nil)
        assert(list:getId() == 0)
        local copy = ActionList.new(list)
        assert(copy:findByName("wait") ~= nil)
    )"));
    // The blocking enemyDead lands in front and holds the rest back.
    list.Update(0.0f);
    // After the update the order is enemyDead, wait, enemyHurt. The wait is still present even
    // though the script marked it done.
    ASSERT_EQ(list.GetActions().size(), 3u);
    EXPECT_EQ(list.GetActions()[0]->GetScript().GetName(), "as_enemyDead");
    EXPECT_EQ(list.GetActions()[1]->GetScript().GetName(), "as_wait");
    EXPECT_EQ(list.GetActions()[2]->GetScript().GetName(), "as_enemyHurt");
}

TEST_F(BindingActionsTest, EntitiesAnswerTheirOwnAndObjectMembers)
{
    ASSERT_TRUE(world.Run(R"(
        probe = Entity.new()
        probe:setName("Probe")
        assert(probe:getName() == "Probe")
        assert(probe:getId() > 0)
        assert(not probe:isDestroyed())
        probe:destroy()
        assert(probe:isDestroyed())
    )"));
    lua_getglobal(world.State(), "probe");
    // The id is read through the Lua value after destroy(). The next assertion shows that destroy
    // only marks the entity, and that it still exists.
    const int id = LuaRef::Pop(world.State()).As<Entity*>()->GetId();
    ASSERT_TRUE(Entity::Exists(id));
    ASSERT_TRUE(world.Run("probe = nil collectgarbage() collectgarbage()"));
    // A new entity belongs to Lua until a scene takes it: collecting the Lua value deleted it.
    EXPECT_FALSE(Entity::Exists(id));
}
} // namespace

// However an action reached a list, and however the script found it there, its handle is checked once the list
// has deleted it.
TEST_F(BindingActionsTest, AnActionAListDeletedIsALuaErrorToTheScriptsThatHoldIt)
{
    // A list the script makes is collected, deleting what it holds, the actions not yet in place included.
    const char* const collected = "l = nil collectgarbage() collectgarbage()";
    // The steps run in order on one Lua state, so globals such as a carry from one step to the
    // next. A step with a third entry must fail with a message containing that text. The others
    // must succeed.
    RunScriptCases(world.State(),
                   {
                       {"a live one", "a = Action.wait(list, 1) list:pushBack(a) assert(a.isBlocking) "
                                      "assert(list:findByName('wait').isBlocking) list:clear()"},
                       {"pushBack, then clear", "a = Action.wait(list, 1) list:pushBack(a) list:clear()"},
                       {"its use", "return a.isBlocking", "deleted by the engine"},
                       {"found by name, then cleared",
                        "list:pushBack(Action.wait(list, 1)) a = list:findByName('wait') list:clear()"},
                       {"its use", "a.isDone = true", "deleted by the engine"},
                       {"removed by name", "a = Action.wait(list, 1) list:pushBack(a) list:removeByName('wait')"},
                       {"its use", "return a.isStarting", "deleted by the engine"},
                       {"pushFront", "l = ActionList.new() a = Action.wait(l, 1) l:pushFront(a)"},
                       {"its list collected", collected},
                       {"its use", "return a.isBlocking", "deleted by the engine"},
                       {"insert", "l = ActionList.new() a = Action.wait(l, 1) l:insert(a, 0)"},
                       {"its list collected", collected},
                       {"its use", "return a.isBlocking", "deleted by the engine"},
                       {"insertBefore and insertAfter",
                        "l = ActionList.new() r = Action.wait(l, 1) l:pushBack(r) "
                        "a = Action.wait(l, 1) l:insertBefore(a, r) b = Action.wait(l, 1) l:insertAfter(b, r)"},
                       {"their list collected", collected},
                       {"the one before", "return a.isBlocking", "deleted by the engine"},
                       {"the one after", "return b.isBlocking", "deleted by the engine"},
                       {"the one they were put beside", "return r.isBlocking", "deleted by the engine"},
                   });
}
