/*
 * Tests ActionList with scripted actions in a ScriptWorld. The areas covered are the hooks each
 * Update runs and their order, how the blocking and done flags hold back or retire actions, and
 * how queued insertions are applied at the next Update. The tests also cover lookup and removal, a
 * script that clears or deletes its own list mid-pass, JSON read and write, copying, and starting
 * actions by script name. The recorder script logs lines such as "A update", and world.Take()
 * returns and clears them, so each expectation is the exact hook sequence since the last Take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Stream.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "support/ScriptWorld.h"

namespace
{
using Texts = std::vector<std::string>;

class ActionListTest : public ::testing::Test
{
public:
    // A recorder action: label, blocking, and the number of updates after which it finishes (0: never).
    Action* Recorder(const std::string& label, bool blocking, int finishAfter = 0)
    {
        // The action gets the fixture's list as its parent but is not added to it; the caller
        // pushes it.
        auto* action = new Action(&list);
        action->SetScript("recorder");
        // finishAfter is passed only when positive, so a recorder built without it gets two
        // constructor arguments and never finishes on its own.
        if (finishAfter > 0)
            action->GetScript().CallConstructor(
                {ScriptArgument(label), ScriptArgument(blocking), ScriptArgument(finishAfter)});
        else
            action->GetScript().CallConstructor({ScriptArgument(label), ScriptArgument(blocking)});
        return action;
    }

    // A plain action whose script name is its label, for tests of positions only.
    Action* Named(const std::string& label)
    {
        auto* action = new Action(&list);
        // Load takes the full "as_"-prefixed name, while Order and FindByName see the short name,
        // so Named("a") lists as "a".
        action->GetScript().Load("as_" + label);
        return action;
    }

    // Lists only the live actions; queued insertions are not in GetActions until the next Update
    // applies them.
    Texts Order() const
    {
        Texts names;
        for (const Action* action : list.GetActions())
            names.push_back(action->GetScript().GetShortName());
        return names;
    }

    // Members are destroyed in reverse order of declaration, so list and its actions go while
    // world still exists.
    ScriptWorld world;
    ActionList list;
};

// B never logs init: the blocking A ends each pass after itself, on both updates.
TEST_F(ActionListTest, ABlockingActionHoldsBackThoseBehindIt)
{
    list.PushBack(Recorder("A", true));
    list.PushBack(Recorder("B", false));
    list.Update(0.5f);
    list.Update(0.25f);
    EXPECT_EQ(world.Take(), (Texts{"A init", "A update", "A update"}));
    EXPECT_EQ(Order(), (Texts{"recorder", "recorder"})) << "B waits in the list, not dropped";
}

TEST_F(ActionListTest, DoneButBlockingKeepsRunningUntilItStopsBlocking)
{
    Action* a = Recorder("A", true);
    list.PushBack(a);
    list.PushBack(Recorder("B", false));
    list.Update(0.1f);
    // Being done alone does not retire a blocking action: it is still updated and stays listed.
    a->isDone = true;
    list.Update(0.1f);
    EXPECT_EQ(list.GetActions().size(), 2u);
    EXPECT_EQ(world.Take(), (Texts{"A init", "A update", "A update"}));

    // Once A stops blocking, this pass updates A, exits and removes it, then starts B.
    a->isBlocking = false;
    list.Update(0.1f);
    EXPECT_EQ(world.Take(), (Texts{"A update", "A exit", "B init", "B update"}));
    ASSERT_EQ(list.GetActions().size(), 1u);
}

TEST_F(ActionListTest, ANonBlockingActionDoneAtOnceRunsAllThreeHooksInOnePass)
{
    // With finishAfter 1, A finishes in its first update, so init, update and exit all happen in
    // the first pass, and B runs behind it.
    list.PushBack(Recorder("A", false, 1));
    list.PushBack(Recorder("B", false));
    list.Update(0.2f);
    EXPECT_EQ(world.Take(), (Texts{"A init", "A update", "A exit", "B init", "B update"}));
    list.Update(0.2f);
    EXPECT_EQ(world.Take(), (Texts{"B update"}));
}

TEST_F(ActionListTest, AHookThatFailsDoesNotStopTheOthers)
{
    // The failing script's init and update still appear in the log, and B runs after them in the
    // same pass.
    auto* failing = new Action(&list);
    failing->SetScript("failing");
    failing->isBlocking = false;
    list.PushBack(failing);
    list.PushBack(Recorder("B", false));
    list.Update(0.2f);
    EXPECT_EQ(world.Take(), (Texts{"failing init", "failing update", "B init", "B update"}));
}

TEST_F(ActionListTest, DtReachesUpdateUnchanged)
{
    list.PushBack(Recorder("A", false));
    list.Update(0.125f);
    // Entry 0 is A's init and entry 1 is its update; 0.125 is exact in float, so the double
    // comparison can be exact.
    ASSERT_EQ(world.log.size(), 2u);
    EXPECT_EQ(world.log[1].value, 0.125);
}

TEST_F(ActionListTest, QueuedInsertionsLandAtTheNextUpdate)
{
    // Each case queues insertions around a, the reference passed in, from a list of a, b, and
    // gives the order expected after one Update.
    struct Case
    {
        const char* name;
        void (*queue)(ActionListTest&, Action* ref);
        Texts expected;
    };
    const Case cases[] = {
        {"two pushFronts: the later first",
         [](ActionListTest& t, Action*)
         {
             // Queued entries are applied in queue order: x goes to the front, then y in front of
             // it.
             t.list.PushFront(t.Named("x"));
             t.list.PushFront(t.Named("y"));
         },
         {"y", "x", "a", "b"}},
        {"three insertAfter the same reference: reverse order",
         [](ActionListTest& t, Action* ref)
         {
             // Each insertion goes straight after a and pushes the earlier ones back: a x b, then
             // a y x b, then a z y x b.
             t.list.InsertAfter(t.Named("x"), ref);
             t.list.InsertAfter(t.Named("y"), ref);
             t.list.InsertAfter(t.Named("z"), ref);
         },
         {"a", "z", "y", "x", "b"}},
        {"insertBefore an absent reference: position 0",
         [](ActionListTest& t, Action*) { t.list.InsertBefore(t.Named("x"), nullptr); },
         {"x", "a", "b"}},
        {"insertAfter an absent reference: position 1",
         [](ActionListTest& t, Action*) { t.list.InsertAfter(t.Named("x"), nullptr); },
         {"a", "x", "b"}},
        {"insertBefore a reference",
         [](ActionListTest& t, Action* ref) { t.list.InsertBefore(t.Named("x"), ref); },
         {"x", "a", "b"}},
        {"a negative index clamps to 0",
         [](ActionListTest& t, Action*) { t.list.Insert(t.Named("x"), -4); },
         {"x", "a", "b"}},
        {"an index past the end appends",
         [](ActionListTest& t, Action*) { t.list.Insert(t.Named("x"), 9); },
         {"a", "b", "x"}},
        {"later entries shift behind earlier ones",
         [](ActionListTest& t, Action*)
         {
             // From a, b: x and z both aim at index 1 and z ends ahead of x, while y at index 2
             // lands after b.
             t.list.Insert(t.Named("x"), 1);
             t.list.Insert(t.Named("y"), 2);
             t.list.Insert(t.Named("z"), 1);
         },
         {"a", "z", "x", "b", "y"}},
        {"clear keeps the queue",
         [](ActionListTest& t, Action*)
         {
             // Clear removes the live a and b, but the queued x survives and becomes the only
             // action.
             t.list.PushFront(t.Named("x"));
             t.list.Clear();
         },
         {"x"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Empties the previous case's actions; that case's Update already drained its queue, as
        // the PendingCount check confirms.
        list.Clear();
        Action* a = Named("a");
        list.PushBack(a);
        list.PushBack(Named("b"));
        test.queue(*this, a);
        // Nothing queued is visible yet; only the Clear case has changed the live list before
        // Update.
        EXPECT_EQ(Order(), test.name == std::string("clear keeps the queue") ? Texts{} : (Texts{"a", "b"}));
        list.Update(0.0f);
        EXPECT_EQ(Order(), test.expected);
        // The Update moved every queued entry into the list.
        EXPECT_EQ(list.PendingCount(), 0u);
    }
}

TEST_F(ActionListTest, RemovingAndFinding)
{
    list.PushBack(Named("a"));
    list.PushBack(Named("b"));
    list.PushBack(Named("a"));
    // Two actions share the short name "a", and b sits at index 1.
    Action* second = list.GetActions()[1];
    // FindByName matches the short name exactly: case matters, and the "as_" prefix is not part of
    // it.
    EXPECT_EQ(list.FindByName("b"), second);
    EXPECT_EQ(list.FindByName("B"), nullptr);
    EXPECT_EQ(list.FindByName("as_b"), nullptr);

    // Positions outside 0..size-1 give nullptr and remove nothing.
    EXPECT_EQ(list.RemoveByPos(3), nullptr);
    EXPECT_EQ(list.RemoveByPos(-1), nullptr);
    // RemoveByPos hands the action back rather than deleting it, so the test deletes it.
    Action* removed = list.RemoveByPos(1);
    EXPECT_EQ(removed, second);
    EXPECT_EQ(Order(), (Texts{"a", "a"}));
    delete removed;

    // Removes one of the two "a" actions, not both; an unknown name changes nothing.
    list.RemoveByName("a");
    EXPECT_EQ(Order(), (Texts{"a"}));
    list.RemoveByName("zzz");
    EXPECT_EQ(Order(), (Texts{"a"}));
}

TEST_F(ActionListTest, AScriptThatClearsItsListMidPassTouchesNothingDeleted)
{
    auto* clearer = new Action(&list);
    clearer->SetScript("clearer");
    list.PushBack(clearer);
    list.PushBack(Recorder("B", false));
    // The clearer script's update empties the list while that update is running.
    list.Update(0.1f);
    // The pass ends with the running action gone from the list: no exit, nothing behind it runs.
    EXPECT_EQ(world.Take(), (Texts{"clearer update"}));
    EXPECT_TRUE(list.GetActions().empty());
    // A second Update on the emptied list runs nothing at all.
    list.Update(0.1f);
    EXPECT_TRUE(world.Take().empty());
}

TEST_F(ActionListTest, AListDeletedFromInsideItsOwnPassStopsThere)
{
    // The list lives on the heap so that dropList can delete it during its own Update; capturing
    // doomed by reference lets the test see it set to nullptr.
    auto* doomed = new ActionList();
    LuaTable::Globals(world.State())
        .Function("dropList",
                  [&doomed]()
                  {
                      delete doomed;
                      doomed = nullptr;
                  });
    auto* dropper = new Action(doomed);
    dropper->SetScript("dropper");
    dropper->isBlocking = false;
    doomed->PushBack(dropper);
    auto* after = new Action(doomed);
    after->SetScript("recorder");
    after->GetScript().CallConstructor({ScriptArgument("B"), ScriptArgument(false)});
    doomed->PushBack(after);
    // dropper's update calls dropList, and Update must return without reaching after, which
    // therefore never logs.
    doomed->Update(0.1f);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(world.Take(), (Texts{"dropper update"}));
}

TEST_F(ActionListTest, ScriptsQueueInFrontAsTheWorkedExampleSays)
{
    auto* pusher = new Action(&list);
    pusher->SetScript("pusher");
    list.PushBack(pusher);
    // What the pusher queues during its update is still pending, so after this pass only pusher is
    // listed.
    list.Update(0.1f);
    EXPECT_EQ(Order(), (Texts{"pusher"}));
    // The queued pair lands in front at this Update; Take covers both passes, so pusher's first
    // update comes first in the log.
    list.Update(0.1f);
    EXPECT_EQ(Order(), (Texts{"wait", "enemyHurt", "pusher"}));
    // The blocking wait runs first and holds the other two back.
    EXPECT_EQ(world.Take(), (Texts{"pusher update", "wait constructor", "wait update"}));
}

TEST_F(ActionListTest, JsonRoundTripKeepsScriptsFlagsAndArguments)
{
    // The second action has no isBlocking, the third has no script, and the fourth names a script
    // that does not exist yet is still read.
    world.workspace.WriteText("Data/list.json", R"({"actionList": [
        {"action": {"script": "args", "isBlocking": true, "constructor": [1, 2.5, "s", false]}},
        {"action": {"script": "counter"}},
        {"action": {}},
        {"action": {"script": "missing", "isBlocking": true}}
    ]})");
    Stream in("list.json", true);
    ASSERT_TRUE(in.ReadFile());
    ActionList read;
    read.Read(in);
    // Read leaves the stream at the depth it started at.
    EXPECT_EQ(in.GetStackDepth(), 1u);
    ASSERT_EQ(read.GetActions().size(), 4u);
    const auto& actions = read.GetActions();
    EXPECT_TRUE(actions[0]->isBlocking);
    EXPECT_FALSE(actions[1]->isBlocking); // a script without "isBlocking" reads as not blocking
    EXPECT_TRUE(actions[2]->isBlocking);  // no script: the constructor's default stays
    EXPECT_EQ(actions[0]->GetScript().GetConstructorArgs().size(), 4u);
    for (const Action* action : actions)
    {
        EXPECT_EQ(action->GetParent(), &read);
        EXPECT_TRUE(action->isStarting);
        EXPECT_FALSE(action->isDone);
    }
    // Reading sets each script's parent field to the list that owns it.
    EXPECT_EQ(actions[1]->GetScript().GetField("parent").As<ActionList*>(), &read);

    Stream out("written.json", true);
    out.NewDocument();
    actions[2]->SetScript("counter"); // only actions with a script have a name to write
    // The action with the missing script is taken out and deleted, which leaves three to write.
    delete read.RemoveByPos(3);
    read.Write(out);
    ASSERT_TRUE(out.WriteFile());

    Stream back("written.json", true);
    ASSERT_TRUE(back.ReadFile());
    ActionList again;
    // Discards the log from the first read, so only the re-read's constructor and load calls
    // remain.
    world.Take();
    again.Read(back);
    // The args action gets its four arguments back with their types, 1 as an integer and 2.5 as a
    // float; the two counter actions each log a load.
    EXPECT_EQ(world.Take(), (Texts{"constructor 4", "integer", "float", "string s", "boolean false", "load counter",
                                   "load counter"}));
    ASSERT_EQ(again.GetActions().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(again.GetActions()[i]->GetScript().GetName(), read.GetActions()[i]->GetScript().GetName());
        EXPECT_EQ(again.GetActions()[i]->isBlocking, read.GetActions()[i]->isBlocking);
        EXPECT_EQ(again.GetActions()[i]->GetScript().GetConstructorArgs(),
                  read.GetActions()[i]->GetScript().GetConstructorArgs());
    }
}

TEST_F(ActionListTest, ACopiedListReloadsEveryScriptUnderItself)
{
    list.PushBack(Recorder("A", false));
    Action* withArgs = Named("args");
    withArgs->GetScript().SetConstructorArgs({ScriptArgument(4)});
    list.PushBack(withArgs);
    // x is only queued, so the copy must not include it.
    list.PushFront(Named("x"));
    world.Take();

    // Copying reloads each script under the copy; of these scripts only args logs its constructor,
    // with its one integer argument.
    ActionList copy(list);
    EXPECT_EQ(world.Take(), (Texts{"constructor 1", "integer"}));
    ASSERT_EQ(copy.GetActions().size(), 2u);
    EXPECT_EQ(copy.PendingCount(), 0u);
    for (const Action* action : copy.GetActions())
    {
        EXPECT_EQ(action->GetParent(), &copy);
        EXPECT_EQ(action->GetScript().GetField("parent").As<ActionList*>(), &copy);
    }
    // Clone also yields the two live actions.
    std::unique_ptr<Component> clone(copy.Clone());
    EXPECT_EQ(static_cast<ActionList*>(clone.get())->GetActions().size(), 2u);
}

// The two ways engine code starts an action by script name: appended at once, or made for the caller to place.
struct ScriptStart
{
    const char* name;
    Action* (*start)(ActionList& list, const std::string& scriptName);
    // The owner's action count after one successful start: 1 for PushBackScript, 0 for MakeAction.
    std::size_t listedAfterwards;
};

TEST_F(ActionListTest, AnActionStartedByNameBelongsToItsListAndAMissingScriptGivesATracedNull)
{
    const ScriptStart starts[] = {
        {"PushBackScript", [](ActionList& owner, const std::string& name) { return owner.PushBackScript(name); }, 1},
        {"MakeAction", [](ActionList& owner, const std::string& name) { return owner.MakeAction(name); }, 0},
    };
    for (const ScriptStart& start : starts)
    {
        SCOPED_TRACE(start.name);
        ActionList owner;
        Action* action = start.start(owner, "recorder");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetParent(), &owner);
        EXPECT_EQ(action->GetScript().GetShortName(), "recorder");
        EXPECT_EQ(owner.GetActions().size(), start.listedAfterwards);
        // MakeAction's action was never listed, so the test deletes it.
        if (start.listedAfterwards == 0)
            delete action;

        // A missing script gives nullptr and leaves the list as it was.
        EXPECT_EQ(start.start(owner, "noSuchScript"), nullptr);
        EXPECT_EQ(owner.GetActions().size(), start.listedAfterwards);
    }
    int traced = 0;
    for (const std::string& line : world.TraceLines())
    {
        // rfind at position 0 is a prefix test; each failed start traces one line, so two in all.
        if (line.rfind("Script Error: ", 0) == 0 && line.find("noSuchScript") != std::string::npos)
            ++traced;
    }
    EXPECT_EQ(traced, 2);
}
} // namespace
