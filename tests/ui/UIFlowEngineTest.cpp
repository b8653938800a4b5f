/*
 * Runs the engine without a window on small menu scenes and checks the menu flow. The tests cover
 * the named action table, the scene history that Back walks, volume buttons that clamp and repeat
 * while held, and actions that take their argument from the end of an entity name. They also cover
 * gamepad selection in ButtonSelectSystem, the B button, and enable messages. Open() queues a
 * scene switch and runs frames. Button() fetches an entity's root node as a UIButton. Pad() posts
 * a button event; the tests read the selection right after it without running a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "core/FrameTime.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneFixture.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/UIActions.h"
#include "ui/UIButton.h"
#include "ui/UISystem.h"

namespace
{
using Names = std::vector<std::string>;

// The engine without a window on small menu scenes: MainMenu (three selectable buttons at y 50, 0 and -50 and
// one that is not selectable), Options (volume and rebind buttons with good and too-short names), and
// Controls, Credits, Verdix and Pause with one back button each.
class UIFlowEngineTest : public SceneFixture
{
protected:
    std::string FixtureName() const override { return "ui"; }

    void Open(const std::string& scene)
    {
        // The switch is queued with no delay and handled during the frames that follow, so three
        // frames run before the test looks at the new scene.
        MessageSystem::QueueMessage(new SwitchScene(scene), 0.0f);
        Frame(3);
    }

    // The root button of the named entity.
    UIButton* Button(const std::string& entity) const
    {
        // dynamic_cast gives null when the entity's root node is not a UIButton, which the callers
        // check with ASSERT_NE.
        return dynamic_cast<UIButton*>(components->Get<UIObject>(scenes->GetEntityId(entity)));
    }

    void Pad(int button, InputState state)
    {
        MessageSystem::PostMessage(new ButtonInput(button, static_cast<int>(state)));
    }

    ButtonSelectSystem* Select() const { return ButtonSelectSystem::InstanceIfCreated(); }
};

TEST_F(UIFlowEngineTest, TheActionTableHoldsTwentyFiveNamesEachWithItsOwnHandler)
{
    const UIActionTable& table = UISystem::GetActions();
    EXPECT_EQ(table.size(), 25u);
    std::vector<UIAction> handlers;
    for (const auto& [name, handler] : table)
    {
        ASSERT_NE(handler, nullptr) << name;
        // Counting the handler among those already seen proves that no two names share a handler;
        // GetActionName must then map each handler back to its one name.
        EXPECT_EQ(std::count(handlers.begin(), handlers.end(), handler), 0) << name;
        handlers.push_back(handler);
        EXPECT_EQ(UISystem::GetActionName(handler), name);
    }
    EXPECT_EQ(UISystem::GetAction("back"), &UIActions::Back);
    EXPECT_EQ(UISystem::GetAction("Back"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(UISystem::GetAction(""), nullptr);
    EXPECT_EQ(UISystem::GetActionName(nullptr), "");
}

TEST_F(UIFlowEngineTest, SubMenusGoBackThroughTheHistoryAndStopWhenItIsEmpty)
{
    Open("MainMenu");
    ASSERT_EQ(CurrentSceneName, "MainMenu");

    struct Row
    {
        UIAction action;
        Names stack;
        std::string current;
        std::vector<std::string> history;
    };
    // Options from MainMenu pushes MainMenu onto the history, and Controls pushes Options. Each
    // Back pops one entry, and the last Back, with the history empty, leaves MainMenu current and
    // the history empty.
    const Row rows[] = {
        {.action = &UIActions::Options, .stack = {"Options"}, .current = "Options", .history = {"MainMenu"}},
        {.action = &UIActions::Controls,
         .stack = {"Controls"},
         .current = "Controls",
         .history = {"MainMenu", "Options"}},
        {.action = &UIActions::Back, .stack = {"Options"}, .current = "Options", .history = {"MainMenu"}},
        {.action = &UIActions::Back, .stack = {"MainMenu"}, .current = "MainMenu", .history = {}},
        {.action = &UIActions::Back, .stack = {"MainMenu"}, .current = "MainMenu", .history = {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(UISystem::GetActionName(row.action) + " to " + row.current);
        // The actions are called with a null button here, so these scene actions do not read their
        // button.
        row.action(nullptr);
        Frame(2);
        EXPECT_EQ(Stack(), row.stack);
        EXPECT_EQ(CurrentSceneName, row.current);
        EXPECT_EQ(std::vector<std::string>(SceneHistory.begin(), SceneHistory.end()), row.history);
    }
}

TEST_F(UIFlowEngineTest, VolumeButtonsClampStepAndRepeatWhileHeld)
{
    // Written between two runs: the engine writes its own settings when it stops.
    StopEngine();
    workspace->WriteText(workspace->SaveFolder() / "sys_AudioSystem.json",
                         R"({"Music": 0.98, "Sfx": 0.5, "Master": 1.0})");
    StartEngine();
    // The engine was restarted, so the fixture's scene and component pointers are fetched again
    // before use.
    scenes = SceneSystem::GetInstance();
    components = ComponentManager::GetInstance();
    Open("Options");
    UIButton* music = Button("volumeButton_Music");
    UIButton* sfx = Button("volumeButton_Sfx");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sfx, nullptr);

    // Music starts at 0.98, so one step up would pass 1.0; the volume is clamped to exactly 1.0.
    music->GetOnClick()(music);
    EXPECT_FLOAT_EQ(AudioSystem::GetVolume(0), 1.0f) << "clamped at the top";

    // Held: one step on the click, the next after half a second, then every 0.2 s, counted in real time.
    FrameTime* frameTime = TimeSystem::GetFrameTime();
    // With the time scale at zero, any step that still comes shows that the hold timing counts
    // unscaled frame time.
    frameTime->timeScale = 0.0f;
    sfx->GetOnClick()(sfx);
    std::vector<int> stepsAt;
    float previous = AudioSystem::GetVolume(1);
    for (int frame = 1; frame <= 10; ++frame)
    {
        // dt is set before every hold call, so each frame advances the hold by exactly 0.125 s.
        frameTime->dt = 0.125f;
        sfx->GetOnHold()(sfx);
        if (AudioSystem::GetVolume(1) != previous)
            stepsAt.push_back(frame);
        previous = AudioSystem::GetVolume(1);
    }
    EXPECT_EQ(stepsAt, (std::vector<int>{5, 8}));
    // The click plus the steps at frames 5 and 8 make three steps, taking Sfx from 0.5 to 0.35,
    // which is 0.05 down per step.
    EXPECT_NEAR(AudioSystem::GetVolume(1), 0.35f, 1e-5f);
}

TEST_F(UIFlowEngineTest, NamesShorterThanTheirPrefixGiveATraceLineAndNoAction)
{
    Open("Options");
    // The working names "volumeButton_Music" and "rebind__Attack" show that the action reads what
    // follows its prefix. "volumeShort" is shorter than its prefix, and "rebind__" is the prefix
    // with nothing after it.
    UIButton* shortVolume = Button("volumeShort");
    UIButton* shortRebind = Button("rebind__");
    ASSERT_NE(shortVolume, nullptr);
    ASSERT_NE(shortRebind, nullptr);
    const float before = AudioSystem::GetVolume(2);

    shortVolume->GetOnClick()(shortVolume);
    shortRebind->GetOnClick()(shortRebind);
    Frame(2);
    // Volume 2, the one neither short button may touch, must be unchanged, and no rebinding may
    // have started.
    EXPECT_EQ(AudioSystem::GetVolume(2), before);
    EXPECT_FALSE(InputSystem::InstanceIfCreated()->IsRebinding());
    EXPECT_EQ(CountLines("UI action: entity name too short for its action: volumeShort"), 1u);
    EXPECT_EQ(CountLines("UI action: entity name too short for its action: rebind__"), 1u);

    // A correct name after the failures shows that the short names did not put the rebinding into
    // a state that blocks it.
    UIButton* attack = Button("rebind__Attack");
    attack->GetOnClick()(attack);
    Frame(2);
    EXPECT_TRUE(InputSystem::InstanceIfCreated()->IsRebinding());
    EXPECT_EQ(InputSystem::InstanceIfCreated()->GetRebindAction(), "Attack");
}

TEST_F(UIFlowEngineTest, TheDpadWalksTheButtonsFromTheLowestUpAndWraps)
{
    Open("MainMenu");
    const std::vector<UIButton*>& buttons = Select()->GetButtons();
    // The list holds only selectable buttons, sorted by height from the lowest, as the three y
    // checks below show.
    ASSERT_EQ(buttons.size(), 3u) << "the button that is not selectable is not offered";
    EXPECT_EQ(buttons[0]->GetPosOffset().y, -50.0f);
    EXPECT_EQ(buttons[1]->GetPosOffset().y, 0.0f);
    EXPECT_EQ(buttons[2]->GetPosOffset().y, 50.0f);

    // The first DpadUp, with nothing selected, picks index 0, the lowest button. The next picks 1,
    // down returns to 0, and down again wraps to 2.
    Pad(PadButton::DpadUp, InputState::Pressed);
    EXPECT_EQ(Select()->GetSelected(), 0);
    Pad(PadButton::DpadUp, InputState::Pressed);
    EXPECT_EQ(Select()->GetSelected(), 1);
    Pad(PadButton::DpadDown, InputState::Pressed);
    Pad(PadButton::DpadDown, InputState::Pressed);
    EXPECT_EQ(Select()->GetSelected(), 2) << "down from the lowest wraps to the highest";
    // A frame runs so that hover and highlight are updated from the new selection.
    Frame();
    EXPECT_TRUE(buttons[2]->IsHovered());
    EXPECT_FALSE(buttons[0]->highlighted) << "only the selected button keeps its highlight";

    // A on the highest button ("options") opens the options.
    Pad(PadButton::A, InputState::Pressed);
    Frame(2);
    EXPECT_EQ(Stack(), Names{"Options"});
    EXPECT_EQ(Select()->GetSelected(), -1) << "a scene change drops the selection";
}

TEST_F(UIFlowEngineTest, TheBButtonClosesWhateverMenuIsOpen)
{
    Open("MainMenu");
    Pad(PadButton::B, InputState::Pressed);
    Frame(2);
    // B on the main menu switches to the Verdix scene and leaves no confirmation pending.
    EXPECT_EQ(Stack(), Names{"Verdix"});
    EXPECT_TRUE(PendingConfirmTarget.empty());

    Pad(PadButton::B, InputState::Pressed);
    Frame(2);
    EXPECT_EQ(Stack(), Names{"MainMenu"}) << "B in a sub-menu goes back";

    UIActions::Options(nullptr);
    Frame(2);
    // The new entity is read back as the last entity of the active scene and named "RebindPopup",
    // which makes B ignored while it exists.
    MessageSystem::PostMessage(new NewEntity(new Entity()));
    ASSERT_EQ(Stack(), Names{"Options"});
    Entity* popup = scenes->GetActiveScene()->GetEntities().entities.back();
    popup->SetName("RebindPopup");
    Pad(PadButton::B, InputState::Pressed);
    Frame(2);
    EXPECT_EQ(Stack(), Names{"Options"}) << "B does nothing while the rebind popup is shown";
}

TEST_F(UIFlowEngineTest, TheControllerNeverKeepsAButtonWhoseTreeWasDeleted)
{
    Open("MainMenu");
    ASSERT_EQ(Select()->GetButtons().size(), 3u);
    Pad(PadButton::DpadUp, InputState::Pressed);
    Pad(PadButton::DpadUp, InputState::Pressed);
    ASSERT_EQ(Select()->GetSelected(), 1);

    UIObject* root = components->Get<UIObject>(scenes->GetEntityId("MainButtons"));
    ASSERT_NE(root, nullptr);
    // The last child is the one that is not selectable; the one before it is the lowest listed button.
    root->PopChild();
    EXPECT_EQ(Select()->GetButtons().size(), 3u) << "an unlisted button goes without touching the list";
    root->PopChild();
    EXPECT_EQ(Select()->GetButtons().size(), 2u);
    EXPECT_EQ(Select()->GetSelected(), 0) << "the selection stays on the same button";

    // The whole tree goes with its entity: A then presses nothing.
    components->RemoveEntity(scenes->GetEntityId("MainButtons"));
    EXPECT_TRUE(Select()->GetButtons().empty());
    EXPECT_EQ(Select()->GetSelected(), -1);
    Pad(PadButton::A, InputState::Pressed);
    Frame(2);
    EXPECT_EQ(Stack(), Names{"MainMenu"});
}

namespace
{
// Free counters that the handlers below bump; the test resets them before each case and before the
// final release.
int heldCount = 0;
int releasedCount = 0;
void CountHold(UIButton*)
{
    ++heldCount;
}
void CountRelease(UIButton*)
{
    ++releasedCount;
}
} // namespace

TEST_F(UIFlowEngineTest, AHoldsAndReleasesOnlyTheButtonItWentDownOn)
{
    Open("MainMenu");
    const std::vector<UIButton*>& listed = Select()->GetButtons();
    ASSERT_EQ(listed.size(), 3u);
    for (UIButton* button : listed)
    {
        // onClick is cleared so A going down switches no scene, and only onHold and onRelease are
        // counted.
        button->onClick = nullptr;
        button->onHold = &CountHold;
        button->onRelease = &CountRelease;
    }
    enum class Between
    {
        Nothing,
        SelectionMoved,
        ButtonsListedAgain,
    };
    struct Case
    {
        const char* what;
        // What happens between A going down on the lowest button and coming up.
        Between between;
        int held;
        int released;
    };
    const Case cases[] = {
        {"press, hold and release on one button", Between::Nothing, 1, 1},
        {"the selection moved to another button", Between::SelectionMoved, 0, 0},
        {"the buttons were listed again, as after a scene change", Between::ButtonsListedAgain, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        heldCount = releasedCount = 0;
        // Each case starts with the lowest button selected, so A goes down on it.
        Select()->SetSelected(0);
        Pad(PadButton::A, InputState::Pressed);
        if (c.between == Between::SelectionMoved)
            Pad(PadButton::DpadUp, InputState::Pressed);
        if (c.between == Between::ButtonsListedAgain)
        {
            // Listing the buttons again forgets the pressed button, even though the selection is
            // put back on the same index.
            Select()->RefreshButtons();
            Select()->SetSelected(0);
        }
        Pad(PadButton::A, InputState::Held);
        Pad(PadButton::A, InputState::Released);
        EXPECT_EQ(heldCount, c.held);
        EXPECT_EQ(releasedCount, c.released);
    }
    heldCount = releasedCount = 0;
    // With no press since the last release, a release reaches no handler.
    Pad(PadButton::A, InputState::Released);
    EXPECT_EQ(releasedCount, 0) << "a second release without a press";
}

TEST_F(UIFlowEngineTest, EnableChildrenTogglesTheDirectChildrenTogether)
{
    UIButton button;
    for (bool enabled : {false, true, false})
    {
        auto* child = new UIButton();
        child->SetEnabled(enabled);
        button.AddChild(child);
    }
    // With children in the states false, true, false, one call leaves all three disabled and the
    // next leaves all three enabled, so the direct children always end in one shared state.
    UIActions::EnableChildren(&button);
    for (const UIObject* child : button.GetChildren())
        EXPECT_FALSE(child->IsEnabled());
    UIActions::EnableChildren(&button);
    for (const UIObject* child : button.GetChildren())
        EXPECT_TRUE(child->IsEnabled());
}

TEST_F(UIFlowEngineTest, EnableMessagesSwitchWholeTreesAndSingleChildren)
{
    Open("MainMenu");
    UIObject* root = components->Get<UIObject>(scenes->GetEntityId("MainButtons"));
    ASSERT_NE(root, nullptr);

    MessageSystem::PostMessage(new EnableUIChild("MainButtons", 1, false));
    // EnableUIChild acts on the child at that index at once, without a frame.
    EXPECT_FALSE(root->GetChild(1)->IsEnabled());
    for (int index : {-1, 4})
        MessageSystem::PostMessage(new EnableUIChild("MainButtons", index, false));
    MessageSystem::PostMessage(new EnableUI("NoSuchEntity", false));
    EXPECT_TRUE(root->IsEnabled());
    MessageSystem::PostMessage(new EnableUI("MainButtons", false));
    EXPECT_FALSE(root->IsEnabled());
    MessageSystem::PostMessage(new EnableUI("MainButtons", true));
    EXPECT_TRUE(root->IsEnabled());
}
} // namespace
