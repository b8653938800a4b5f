#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <glad/gl.h>
#include <glm/glm.hpp>
#include <imgui.h>
#include <imgui_internal.h>
#include <rapidjson/document.h>

#include "audio/AudioSystem.h"
#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "editor/EditorSystem.h"
#include "editor/EditorWidgets.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "gameplay/Script.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/CameraSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/InputCodes.h"
#include "platform/InputRecorder.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "scripting/LuaState.h"
#include "support/HookErrorLine.h"
#include "support/LuaChunk.h"
#include "support/PrivateDisplay.h"
#include "support/PushedEvents.h"
#include "support/VirtualPad.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/DialogueSystem.h"
#include "ui/HighScoreTable.h"
#include "ui/ScoreSystem.h"
#include "ui/UIActions.h"
#include "ui/UIButton.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

namespace fs = std::filesystem;

namespace
{
using Names = std::vector<std::string>;

// The whole game on its own data in a 1280 x 720 window, 50 ms a frame: a player walks through the menus with
// the mouse or with a game controller, and the saved settings hold what was changed.
class MenuEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "minimal"; }

    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        RenderFixture::SetUp();
        // The fixture's fonts folder already links to the game's.
        const fs::path data = fs::path(QUARRELWICK_SOURCE_DIR) / "Data";
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
        {
            if (entry.path().filename() != "fonts")
                fs::copy(entry.path(), workspace->Root() / "Data" / entry.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        TimeSystem::SetClock([this] { return ticks; });
        StartWindowed();
    }

    void TearDown() override
    {
        RenderFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames && engine->IsRunning(); ++i)
        {
            if (holdFocus)
                HoldFocus();
            ticks += 50;
            Step();
        }
    }

    // Frames until the condition holds; false after the limit.
    bool FrameUntil(const std::function<bool()>& condition, int limit = 200)
    {
        for (int i = 0; i < limit && engine->IsRunning(); ++i)
        {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    static Names Stack()
    {
        Names names;
        for (const Scene* scene : SceneSystem::InstanceIfCreated()->GetScenes())
            names.push_back(scene->GetName());
        return names;
    }

    static Names History() { return Names(SceneHistory.begin(), SceneHistory.end()); }

    // The menu step the test expects after each action: the scene stack, the current scene and the history.
    void ExpectMenu(const Names& stack, const std::string& current, const Names& history)
    {
        EXPECT_EQ(Stack(), stack);
        EXPECT_EQ(CurrentSceneName, current);
        EXPECT_EQ(History(), history);
    }

    // The button whose label (its first child) reads text, in the entity of that base name or in any entity.
    static UIButton* FindButton(const std::string& label, const std::string& entity = "")
    {
        ComponentManager* components = ComponentManager::InstanceIfCreated();
        const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
        for (int id : components->GetEntityIds())
        {
            UIObject* root = components->Get<UIObject>(id);
            const Entity* owner = scenes->GetEntity(id);
            if (!root || !owner || (!entity.empty() && owner->GetBaseName() != entity))
                continue;
            std::vector<UIButton*> buttons = ButtonSelectSystem::CollectButtons(root);
            if (root->GetUIType() == UITYPE::Button)
                buttons.insert(buttons.begin(), static_cast<UIButton*>(root));
            for (UIButton* button : buttons)
            {
                const auto* text = dynamic_cast<const UIText*>(button->GetChild(0));
                if (text && text->GetText() == label)
                    return button;
            }
        }
        return nullptr;
    }

    // The window pixel of the button's centre.
    static void CentreOf(const UIButton* button, int& x, int& y)
    {
        const glm::vec4 position =
            ComponentManager::InstanceIfCreated()->Get<Transform>(button->GetId())->GetPosition();
        const float pixelsPerUnit = 1280.0f / 720.0f;
        x = static_cast<int>(640.0f + (position.x + button->GetPosOffset().x) * pixelsPerUnit);
        y = static_cast<int>(360.0f - (position.y + button->GetPosOffset().y) * pixelsPerUnit);
    }

    // Moves the mouse onto the button's centre and clicks there once, the left button held as a person holds
    // it (two frames, 100 ms), or with heldFrames 0 pressed and released before the next frame (a touchpad tap).
    // The click comes half a second after the screen showed, as a person's does once the menu is read: buttons
    // take no press in their first moments on screen.
    void Click(const std::string& label, const std::string& entity = "", int heldFrames = 2)
    {
        UIButton* button = FindButton(label, entity);
        ASSERT_NE(button, nullptr) << label;
        int x = 0;
        int y = 0;
        CentreOf(button, x, y);
        PushedEvents::Motion(x, y);
        Frame(10);
        ASSERT_TRUE(button->IsHovered()) << label;
        PushedEvents::MouseButton(MouseButton::Left, true);
        Frame(heldFrames);
        PushedEvents::MouseButton(MouseButton::Left, false);
        Frame(4);
    }

    static void Key(SDL_Scancode scancode, bool down) { PushedEvents::Key(scancode, down); }

    // Runs the game scene as Ctrl+R would, until Wick is in it.
    void EnterGame()
    {
        MessageSystem::QueueMessage(new SwitchScene("MVP"), 0.0f);
        ASSERT_TRUE(FrameUntil([] { return SceneSystem::InstanceIfCreated()->GetEntityByName("Player") != nullptr; }))
            << "Wick never came";
        Frame(2);
    }

    // The text the rebind popup shows, or "" without a popup.
    static std::string PopupText()
    {
        const Entity* popup = SceneSystem::InstanceIfCreated()->GetEntityByName("RebindPopup");
        UIObject* root = popup ? ComponentManager::InstanceIfCreated()->Get<UIObject>(popup->GetId()) : nullptr;
        const auto* text = root ? dynamic_cast<const UIText*>(root->GetChild(0)) : nullptr;
        return text ? text->GetText() : std::string();
    }

    // Runs to the end: the settings are written when the engine shuts down.
    rapidjson::Document SavedSettings(const char* file)
    {
        EXPECT_TRUE(FrameUntil([this] { return !engine->IsRunning(); }, 100)) << "the game did not end";
        StopEngine();
        rapidjson::Document document;
        document.Parse(workspace->ReadText(workspace->SaveFolder() / file).c_str());
        return document;
    }

    void ReachMainMenu()
    {
        ASSERT_TRUE(FrameUntil([] { return Stack() == Names{"MainMenu"}; })) << "the splash never moved on";
        Frame(2);
        ExpectMenu({"MainMenu"}, "MainMenu", {});
    }

    // From the main menu into the tutorial, until Tallow speaks.
    void EnterTutorial()
    {
        ReachMainMenu();
        MessageSystem::QueueMessage(new SwitchScene("Tutorial"), 0.0f);
        ASSERT_TRUE(FrameUntil([] { return SceneSystem::InstanceIfCreated()->GetEntityByName("DialogueBox"); }))
            << "Tallow never spoke";
    }

    // The platform's clear and the UI pass alone, not swapped.
    static void DrawUI()
    {
        PlatformSystem::InstanceIfCreated()->Render();
        UISystem::InstanceIfCreated()->Render();
        glFinish();
    }

    // An X server of this test's own. The clicks here are pushed motions and presses; on a shared display the real
    // pointer would undo a pushed motion whenever another test's window appeared or left under it (SDL reports
    // the pointer's real place when it enters a window), and the click would land elsewhere.
    PrivateDisplay display;
    std::uint64_t ticks = 0;
    // Taking the focus back makes the X server report the real pointer, which would undo a pushed motion: only
    // tests that move the real pointer keep the focus.
    bool holdFocus = false;
};

TEST_F(MenuEngineTest, WithTheMouseAPlayerSetsTheMusicRebindsAttackAndQuits)
{
    ReachMainMenu();

    Click("Options");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    const float music = AudioSystem::GetVolume(0);
    Click("-", "volumeButton_Music");
    EXPECT_NEAR(AudioSystem::GetVolume(0), music - 0.05f, 1e-5f);

    Click("Controls");
    ExpectMenu({"Controls"}, "Controls", {"MainMenu", "Options"});
    Click("Attack");
    ASSERT_TRUE(InputSystem::InstanceIfCreated()->IsRebinding());
    EXPECT_EQ(PopupText(), "Press a key or button");
    Key(SDL_SCANCODE_Q, true);
    Frame();
    Key(SDL_SCANCODE_Q, false);
    Frame();
    EXPECT_FALSE(InputSystem::InstanceIfCreated()->IsRebinding());
    EXPECT_EQ(PopupText(), " Action \n\nRebound!");
    EXPECT_TRUE(FrameUntil([] { return !SceneSystem::InstanceIfCreated()->GetEntityByName("RebindPopup"); }, 40))
        << "the popup leaves by itself after a second";

    Click("Back");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    Click("Back");
    ExpectMenu({"MainMenu"}, "MainMenu", {});
    Click("Quit");
    ExpectMenu({"Verdix"}, "Verdix", {"MainMenu"});
    Click("Yes");

    const rapidjson::Document audio = SavedSettings(AudioSystem::SettingsFile);
    ASSERT_TRUE(audio.IsObject());
    EXPECT_NEAR(audio["Music"].GetDouble(), music - 0.05, 1e-5);
    rapidjson::Document input;
    input.Parse(workspace->ReadText(workspace->SaveFolder() / InputSystem::SettingsFile).c_str());
    ASSERT_TRUE(input.IsObject());
    EXPECT_EQ(input["Attack"]["Key"].GetInt(), SDL_SCANCODE_Q);
}

TEST_F(MenuEngineTest, WithTheControllerAloneTheSamePathWorks)
{
    VirtualPad pad;
    ReachMainMenu();
    ButtonSelectSystem* select = ButtonSelectSystem::InstanceIfCreated();

    // Selects the button of that label with the d-pad (up walks from the lowest button upwards), presses A.
    const auto press = [&](const std::string& label, const std::string& entity = "")
    {
        UIButton* target = FindButton(label, entity);
        ASSERT_NE(target, nullptr) << label;
        for (int i = 0; i < 20 && (select->GetSelected() < 0 || select->GetButtons()[select->GetSelected()] != target);
             ++i)
        {
            pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
            Frame(2);
            pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
            Frame(2);
        }
        ASSERT_GE(select->GetSelected(), 0) << label;
        ASSERT_EQ(select->GetButtons()[select->GetSelected()], target) << label;
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
        Frame(2);
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
        Frame(3);
    };

    press("Options");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    const float music = AudioSystem::GetVolume(0);
    press("-", "volumeButton_Music");
    EXPECT_NEAR(AudioSystem::GetVolume(0), music - 0.05f, 1e-5f);

    press("Controls");
    ExpectMenu({"Controls"}, "Controls", {"MainMenu", "Options"});
    press("Attack");
    ASSERT_TRUE(InputSystem::InstanceIfCreated()->IsRebinding());
    // B does nothing while the popup is up; X becomes the controller's Attack.
    pad.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    Frame();
    pad.SetButton(SDL_CONTROLLER_BUTTON_X, false);
    Frame();
    EXPECT_EQ(PopupText(), " Action \n\nRebound!");
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
    Frame();
    EXPECT_EQ(Stack(), Names{"Controls"});
    EXPECT_TRUE(FrameUntil([] { return !SceneSystem::InstanceIfCreated()->GetEntityByName("RebindPopup"); }, 40));

    // B goes back twice, then from the main menu asks to quit.
    for (const Names& expected : {Names{"Options"}, Names{"MainMenu"}, Names{"Verdix"}})
    {
        pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
        Frame(2);
        pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
        Frame(3);
        EXPECT_EQ(Stack(), expected);
    }
    EXPECT_EQ(CurrentSceneName, "Verdix");
    EXPECT_EQ(History(), Names{"MainMenu"});
    press("Yes");

    const rapidjson::Document audio = SavedSettings(AudioSystem::SettingsFile);
    ASSERT_TRUE(audio.IsObject());
    EXPECT_NEAR(audio["Music"].GetDouble(), music - 0.05, 1e-5);
    rapidjson::Document input;
    input.Parse(workspace->ReadText(workspace->SaveFolder() / InputSystem::SettingsFile).c_str());
    ASSERT_TRUE(input.IsObject());
    EXPECT_EQ(input["Attack"]["Button"].GetInt(), SDL_CONTROLLER_BUTTON_X);
}
} // namespace

namespace
{
TEST_F(MenuEngineTest, ASceneFadeCoversTheMenuByItsOverlayAtTheMiddle)
{
    ReachMainMenu();
    const UIButton* play = FindButton("Play");
    ASSERT_NE(play, nullptr);
    int x = 0;
    int y = 0;
    CentreOf(play, x, y);
    // Left of the label, on the button's own colour.
    x -= 100;
    DrawUI();
    const Pixel before = At(x, y);
    ASSERT_GT(before.r + before.g + before.b, 200) << "the button is drawn";

    MessageSystem::QueueMessage(
        new ReplaceScene("Credits", "MainMenu", 1.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true, false, false), 0.0f);
    UIObject* overlay = nullptr;
    ASSERT_TRUE(FrameUntil(
        [&overlay]
        {
            const Entity* transitioner = SceneSystem::InstanceIfCreated()->GetEntityByName("Transitioner");
            overlay =
                transitioner ? ComponentManager::InstanceIfCreated()->Get<UIObject>(transitioner->GetId()) : nullptr;
            return overlay && overlay->GetFade() >= 0.45f;
        },
        40));
    const float fade = overlay->GetFade();
    EXPECT_LT(fade, 0.6f) << "half way through the one-second fade";
    EXPECT_EQ(overlay->GetColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "the overlay takes the fade's colour";
    DrawUI();
    const auto dimmed = [fade](int channel) { return static_cast<int>(static_cast<float>(channel) * (1.0f - fade)); };
    EXPECT_TRUE(Near(At(x, y), {dimmed(before.r), dimmed(before.g), dimmed(before.b)}, 8));
}
} // namespace

namespace
{
// A menu over the game (Pause, Options, Controls, Verdix) used to draw under the tutorial's dialogue box, which
// hid Options' Back button; the rebind popup let the rows behind it show through. Panels now draw above the
// game's layers, opaque, over a dim veil.
TEST_F(MenuEngineTest, PanelsCoverTheDialogueBoxAndDimWhatLiesUnderThem)
{
    ReachMainMenu();
    MessageSystem::QueueMessage(new MakeSceneDialogue("Tallow", "A word before you go.", true, 0), 0.0f);
    Frame(30);
    const Entity* box = SceneSystem::InstanceIfCreated()->GetEntityByName("DialogueBox");
    ASSERT_NE(box, nullptr);
    SceneSystem::InstanceIfCreated()->LoadScene("Options");
    Frame(2);
    const UIButton* back = FindButton("Back", "OptionsButtons");
    const UIButton* controls = FindButton("Controls", "OptionsButtons");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(controls, nullptr);
    // The box right under Back, wherever the dialogue puts it.
    const glm::vec4 backAt = ComponentManager::InstanceIfCreated()->Get<Transform>(back->GetId())->GetPosition();
    ComponentManager::InstanceIfCreated()
        ->Get<Transform>(box->GetId())
        ->SetPosition(backAt.x, backAt.y + back->GetPosOffset().y);
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    CentreOf(back, x, y);
    CentreOf(controls, cx, cy);
    // Left of the labels, on the buttons' own colour: Back looks like its neighbour, not like the dialogue box
    // under it.
    DrawUI();
    const Pixel button = At(cx - 50, cy);
    EXPECT_TRUE(Near(At(x - 50, y), button, 10));
    EXPECT_GT(button.r + button.g + button.b, 300);
    SceneSystem::InstanceIfCreated()->ReplaceScene("", "Options");
    DrawUI();
    EXPECT_FALSE(Near(At(x - 50, y), button, 30)) << "without the panel the box shows there";

    // Beside the panel the menu background shows, dimmed by at least 40 %.
    const auto drawWithBackground = []
    {
        PlatformSystem::InstanceIfCreated()->Render();
        BackgroundSystem::InstanceIfCreated()->Render();
        UISystem::InstanceIfCreated()->Render();
        glFinish();
    };
    const int outside = 60;
    drawWithBackground();
    const Pixel bare = At(outside, 360);
    ASSERT_GT(bare.r + bare.g + bare.b, 60) << "the menu background is drawn";
    SceneSystem::InstanceIfCreated()->LoadScene("Options");
    Frame(2);
    drawWithBackground();
    const Pixel dimmed = At(outside, 360);
    SceneSystem::InstanceIfCreated()->ReplaceScene("", "Options");
    Frame(2);
    EXPECT_LT((dimmed.r + dimmed.g + dimmed.b) * 10, (bare.r + bare.g + bare.b) * 6);

    // The rebind popup hides the rows behind it: where the Krono Strike row was, the popup's panel colour.
    SceneSystem::InstanceIfCreated()->LoadScene("Controls");
    Frame(2);
    const UIButton* row = FindButton("Krono Strike", "rebind__Aoe");
    ASSERT_NE(row, nullptr);
    CentreOf(row, x, y);
    DrawUI();
    const Pixel rowAlone = At(x - 50, y);
    MessageSystem::QueueMessage(new Rebind("Aoe"), 0.0f);
    ASSERT_TRUE(FrameUntil([] { return !PopupText().empty(); }, 10));
    DrawUI();
    const Pixel covered = At(x - 50, y);
    EXPECT_FALSE(Near(covered, rowAlone, 30));
    EXPECT_TRUE(Near(covered, At(640 - 250, 360), 6)) << "the popup's panel, opaque";
}
} // namespace

namespace
{
// Tallow's box covers the view from a little below Wick down. Opened towards the courtyard's middle from above it,
// the exit portal would stand behind the box, and "step into the portal" would name one the player cannot see.
TEST_F(MenuEngineTest, TheTutorialsPortalStandsWhollyAboveTallowsBox)
{
    EnterTutorial();
    SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    const Entity* wick = scenes->GetEntityByName("Player");
    ASSERT_NE(wick, nullptr);
    // Above the dummy, with the middle straight below: the portal opens 100 u down.
    components->Get<Transform>(wick->GetId())->SetPosition(0.0f, 100.0f);
    Frame(40);
    lua_State* lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
    const LuaResult opened = RunChunk(lua, "local list = compManager:getActionList(getEntityId('TutorialDirector')) "
                                           "list:pushFront(Action.spawnExitPortal(list))");
    ASSERT_TRUE(opened) << opened.message;
    ASSERT_TRUE(FrameUntil([scenes] { return scenes->GetEntityByName("ExitPortal") != nullptr; }, 20));
    Frame(5);

    const Entity* box = scenes->GetEntityByName("DialogueBox");
    const Entity* portal = scenes->GetEntityByName("ExitPortal");
    ASSERT_NE(box, nullptr) << "the box is still up";
    ASSERT_NE(portal, nullptr);
    const Transform* boxTransform = components->Get<Transform>(box->GetId());
    const Transform* portalTransform = components->Get<Transform>(portal->GetId());
    // The box stands in UI units (405 to the view's height); the view is twice the zoom high, in world units.
    const CameraSystem* camera = CameraSystem::InstanceIfCreated();
    const float unit = camera->GetZoom() / 202.5f;
    const float boxTop =
        camera->GetPosition().y + (boxTransform->GetPosition().y + boxTransform->GetScale().y / 2.0f) * unit;
    const float portalBottom = portalTransform->GetPosition().y - portalTransform->GetScale().y / 2.0f;
    EXPECT_GE(portalBottom, boxTop);
    EXPECT_LT(portalTransform->GetPosition().y, 100.0f) << "still between Wick and the middle";
    for (const std::string& line : workspace->TraceLines())
    {
        EXPECT_EQ(line.find("QW-ERR"), std::string::npos) << line;
        EXPECT_FALSE(IsHookErrorLine(line)) << line;
    }
}
} // namespace

namespace
{
// The practice dummy stands in the courtyard's middle, where it was put. From the courtyard's north half Tallow's box
// would hide it: a player who dashed north found "Break that old dummy" with only its top showing, and the dummy
// stayed behind the box in the steps after.
struct WickAt
{
    const char* name;
    float x;
    float y;
    // Whether the box would hide the dummy where it was put.
    bool hidden;
};

class TutorialDummyEngineTest : public MenuEngineTest, public ::testing::WithParamInterface<WickAt>
{
protected:
    lua_State* Lua() const { return BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState(); }

    // The step the tutorial teaches, or "" before the first.
    std::string Step() const
    {
        const LuaResult read =
            RunChunk(Lua(), "testSeenStep = qw ~= nil and qw.tutorial ~= nil and qw.tutorial.step or ''");
        EXPECT_TRUE(read) << read.message;
        lua_getglobal(Lua(), "testSeenStep");
        const char* step = lua_tostring(Lua(), -1);
        std::string name = step ? step : "";
        lua_pop(Lua(), 1);
        return name;
    }

    void Run(const std::string& code) const
    {
        const LuaResult ran = RunChunk(Lua(), code);
        EXPECT_TRUE(ran) << ran.message;
    }

    // While the box is up and the dummy stands, notes for the step whether any of the dummy stood behind the box,
    // and whether it moved further than the view since it was first seen over the box.
    void LookAtTheDummy(const std::string& step)
    {
        const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
        ComponentManager* components = ComponentManager::InstanceIfCreated();
        const Entity* box = scenes->GetEntityByName("DialogueBox");
        const Entity* dummy = scenes->GetEntityByName("dummy");
        if (!DialogueSystem::InstanceIfCreated()->GetActive() || !box || !dummy)
            return;
        const Transform* boxTransform = components->Get<Transform>(box->GetId());
        const Transform* dummyTransform = components->Get<Transform>(dummy->GetId());
        // The box stands in UI units (405 to the view's height); the view is twice the zoom high, in world units.
        const CameraSystem* camera = CameraSystem::InstanceIfCreated();
        const float unit = camera->GetZoom() / 202.5f;
        const glm::vec4 boxAt = boxTransform->GetPosition();
        const glm::vec4 boxSize = boxTransform->GetScale();
        const float boxTop = camera->GetPosition().y + (boxAt.y + boxSize.y / 2.0f) * unit;
        const float boxLeft = camera->GetPosition().x + (boxAt.x - boxSize.x / 2.0f) * unit;
        const float boxRight = camera->GetPosition().x + (boxAt.x + boxSize.x / 2.0f) * unit;
        const glm::vec4 at = dummyTransform->GetPosition();
        const glm::vec4 half = glm::abs(dummyTransform->GetScale()) / 2.0f;
        if (at.x + half.x <= boxLeft || at.x - half.x >= boxRight)
            return;
        Sight& sight = seen[step];
        ++sight.frames;
        if (at.y - half.y < boxTop && sight.hidden.empty())
            sight.hidden = "the dummy at " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                           " stood behind the box, whose top was at " + std::to_string(boxTop);
        // It goes no further than the view, and the box with it, went.
        const glm::vec2 view(camera->GetPosition());
        if (!firstSeen)
        {
            firstSeen = at;
            firstView = view;
        }
        else if (glm::length(glm::vec2(at) - glm::vec2(*firstSeen)) > glm::length(view - firstView) + 0.5f &&
                 sight.moved.empty())
            sight.moved = "the dummy moved to " + std::to_string(at.x) + ", " + std::to_string(at.y);
    }

    struct Sight
    {
        int frames = 0;
        std::string hidden;
        std::string moved;
    };
    std::map<std::string, Sight> seen;
    std::optional<glm::vec4> firstSeen;
    glm::vec2 firstView{0.0f};
};

// Each step's task is done for Wick, who stands where the dash step left him: the dummy counts as broken (it stays
// standing), the enemies go as they come and each ability counts as used once they have come.
constexpr const char* kDoTheTask = R"(
    local t = qw.tutorial
    if t.step == 'attack' and (qw.dummyBreaks or 0) == 0 then qw.dummyBreaks = 1 end
    if t.step == 'timeStop' and t.ranger ~= nil then qw.stats.timeStops = qw.stats.timeStops + 1 end
    if t.step == 'kronoStrike' and t.arrived then qw.stats.aoes = qw.stats.aoes + 1 end
    for _, id in ipairs(t.enemies) do
        local enemy = Scene.getEntity(id)
        if enemy ~= nil then enemy:destroy() end
    end
)";

TEST_P(TutorialDummyEngineTest, WhereverWickEndsTheDashTheDummyStandsWhollyAboveTallowsBox)
{
    const WickAt wickAt = GetParam();
    EnterTutorial();
    SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    const glm::vec4 home = components->Get<Transform>(scenes->GetEntityByName("dummy")->GetId())->GetPosition();

    // The greeting waits for any key; the walk is counted done.
    for (int i = 0; i < 100 && Step().empty(); ++i)
    {
        Key(SDL_SCANCODE_RETURN, true);
        Frame();
        Key(SDL_SCANCODE_RETURN, false);
        Frame(4);
    }
    ASSERT_EQ(Step(), "move");
    ASSERT_TRUE(FrameUntil(
        [this]
        {
            Run("qw.stats.distance = qw.stats.distance + 20");
            return Step() == "dash";
        },
        300));

    // Wick ends his dashes there; the camera comes after him.
    const Entity* wick = scenes->GetEntityByName("Player");
    ASSERT_NE(wick, nullptr);
    components->Get<Transform>(wick->GetId())->SetPosition(wickAt.x, wickAt.y);
    Frame(30);
    Run("qw.stats.dashes = qw.stats.dashes + 3");
    ASSERT_TRUE(FrameUntil([this] { return Step() == "attack"; }, 300)) << "the dash step never ended";

    // The last step ends in Tallow's farewell, beside the portal.
    const auto farewell = [scenes] { return scenes->GetEntityByName("ExitPortal") != nullptr; };
    const std::vector<std::string> later = {"attack", "timeStop", "kronoStrike"};
    for (const std::string& step : later)
    {
        ASSERT_TRUE(FrameUntil(
            [&]
            {
                LookAtTheDummy(step);
                Run(kDoTheTask);
                return Step() != step || farewell();
            },
            600))
            << "the " << step << " step never ended";
    }
    for (int i = 0; i < 20; ++i)
    {
        LookAtTheDummy("farewell");
        Frame();
    }

    for (const char* step : {"attack", "timeStop", "kronoStrike", "farewell"})
    {
        const Sight& sight = seen[step];
        EXPECT_GT(sight.frames, 0) << "the dummy was never seen over the box in the " << step << " step";
        EXPECT_EQ(sight.hidden, "") << "in the " << step << " step";
        EXPECT_EQ(sight.moved, "") << "in the " << step << " step, further than the view";
    }
    ASSERT_TRUE(firstSeen);
    const float moved = glm::length(glm::vec2(*firstSeen) - glm::vec2(home));
    if (wickAt.hidden)
        EXPECT_GT(moved, 1.0f) << "the dummy did not stand where it was put";
    else
        EXPECT_LT(moved, 0.01f) << "the box did not hide the dummy: it stays where it was put";
    for (const std::string& line : workspace->TraceLines())
    {
        EXPECT_EQ(line.find("QW-ERR"), std::string::npos) << line;
        EXPECT_FALSE(IsHookErrorLine(line)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(MenuEngineTest, TutorialDummyEngineTest,
                         ::testing::Values(WickAt{"North", 0.0f, 185.0f, true},
                                           WickAt{"NorthEast", 110.0f, 180.0f, true},
                                           WickAt{"NorthWest", -110.0f, 180.0f, true},
                                           WickAt{"Middle", 0.0f, 0.0f, false}),
                         [](const ::testing::TestParamInfo<WickAt>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// "back" can reach a scene whose moment has passed, since the menu history is never cleared: a Pause without a
// game under it, a breakdown of no finished run, a Win or Lose screen of no shown breakdown. Each of them traces
// its checkpoint and fades to the main menu instead of showing stale content.
struct StaleScene
{
    const char* name;
};

class StaleSceneEngineTest : public MenuEngineTest, public ::testing::WithParamInterface<StaleScene>
{
};

TEST_P(StaleSceneEngineTest, ReachedThroughBackItFadesToTheMainMenu)
{
    const std::string scene = GetParam().name;
    ReachMainMenu();
    SceneHistory.push_back(scene);
    Key(SDL_SCANCODE_ESCAPE, true);
    Frame();
    Key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(FrameUntil([&scene] { return SceneSystem::InstanceIfCreated()->GetScene(scene) != nullptr; }, 20))
        << "back opens the stale scene";
    ASSERT_TRUE(FrameUntil([] { return Stack() == Names{"MainMenu"}; }, 100)) << "the guard fades to the menu";
    EXPECT_EQ(CurrentSceneName, "MainMenu");

    const std::vector<std::string> lines = workspace->TraceLines();
    const auto has = [&lines](const std::string& text)
    { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("QW: scene " + scene));
    EXPECT_TRUE(has("Returning to the main menu from " + scene));
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.find("QW-ERR"), std::string::npos) << line;
        EXPECT_FALSE(IsHookErrorLine(line)) << line;
    }
    // A breakdown would have added the time bonus of a run that never started.
    Frame(30);
    EXPECT_EQ(ScoreSystem::GetScore(), 0);
}

INSTANTIATE_TEST_SUITE_P(MenuEngineTest, StaleSceneEngineTest,
                         ::testing::Values(StaleScene{"Pause"}, StaleScene{"ScoreBreakdown"}, StaleScene{"Win"},
                                           StaleScene{"Lose"}),
                         [](const ::testing::TestParamInfo<StaleScene>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// One click lands once: on the button it began over, in the menu that button belongs to.
TEST_F(MenuEngineTest, APlainClickPressesItsButtonAndNoClickPressesTheButtonOfTheNextMenu)
{
    ReachMainMenu();
    Click("Options", "", 0);
    ExpectMenu({"Options"}, "Options", {"MainMenu"});

    // Quit lies under Back: the press that leaves Options is still held when the main menu comes.
    ASSERT_NE(FindButton("Fullscreen: Off"), nullptr) << "the options' full-screen switch under Options was left alone";
    Click("Back");
    ExpectMenu({"MainMenu"}, "MainMenu", {});
    Frame(10);
    EXPECT_EQ(Stack(), Names{"MainMenu"}) << "no quit question";

    EnterGame();
    // Pause's Options lies over the Effects "-" of the options.
    const float effects = AudioSystem::GetVolume(1);
    // Unless the game paused itself on losing the focus to another test's window.
    if (!SceneSystem::InstanceIfCreated()->GetScene("Pause"))
    {
        Key(SDL_SCANCODE_ESCAPE, true);
        Key(SDL_SCANCODE_ESCAPE, false);
    }
    ASSERT_TRUE(FrameUntil([] { return SceneSystem::InstanceIfCreated()->GetScene("Pause") != nullptr; }, 20));
    Frame(2);
    Click("Options", "PauseButtons");
    ASSERT_NE(SceneSystem::InstanceIfCreated()->GetScene("Options"), nullptr);
    Frame(10);
    EXPECT_EQ(AudioSystem::GetVolume(1), effects) << "the Effects volume below Options was not pressed";
}
} // namespace

namespace
{
// The editor shown over the game with real events: what it takes, the game never sees.
class EditorOverGameEngineTest : public MenuEngineTest
{
protected:
    void SetUp() override
    {
        MenuEngineTest::SetUp();
        holdFocus = true;
        EditorWidgets::SetProbe([this](const EditorWidgets::Drawn& item) { drawn.push_back(item); });
    }
    void TearDown() override
    {
        EditorWidgets::SetProbe(nullptr);
        MenuEngineTest::TearDown();
    }
    // Ctrl+I, tapped between two frames.
    void ShowEditor()
    {
        Key(SDL_SCANCODE_LCTRL, true);
        PushedEvents::Key(SDL_SCANCODE_I, true, KMOD_LCTRL);
        PushedEvents::Key(SDL_SCANCODE_I, false, KMOD_LCTRL);
        Key(SDL_SCANCODE_LCTRL, false);
        Frame(3);
        ASSERT_TRUE(EditorSystem::InstanceIfCreated()->IsVisible());
    }

    // The real pointer goes there, which is where Dear ImGui looks for it, and the game hears of the motion.
    // Tests share the display's one pointer: it is put back until a frame of ImGui has seen it there.
    void PointAt(int x, int y)
    {
        for (int i = 0; i < 20; ++i)
        {
            SDL_WarpMouseInWindow(PlatformSystem::InstanceIfCreated()->GetWindow(), x, y);
            PushedEvents::Motion(x, y);
            Frame();
            const ImVec2 seen = ImGui::GetIO().MousePos;
            if (std::abs(seen.x - static_cast<float>(x)) < 1.0f && std::abs(seen.y - static_cast<float>(y)) < 1.0f)
                return;
        }
        FAIL() << "ImGui never saw the pointer at " << x << ", " << y;
    }

    // A point of the widget of that label drawn in the next frame: its centre, or a corner inside its top left
    // (a tall field may reach below its panel).
    bool WidgetPoint(const std::string& label, bool topLeft, int& x, int& y)
    {
        drawn.clear();
        Frame();
        for (const EditorWidgets::Drawn& item : drawn)
        {
            if (item.label != label)
                continue;
            x = static_cast<int>(topLeft ? item.min.x + 12.0f : (item.min.x + item.max.x) * 0.5f);
            y = static_cast<int>(topLeft ? item.min.y + 8.0f : (item.min.y + item.max.y) * 0.5f);
            return true;
        }
        return false;
    }

    void ClickEditor(const std::string& label, bool topLeft = false)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(WidgetPoint(label, topLeft, x, y)) << label;
        PointAt(x, y);
        PushedEvents::MouseButton(MouseButton::Left, true);
        Frame(2);
        PushedEvents::MouseButton(MouseButton::Left, false);
        Frame(3);
    }

    std::vector<EditorWidgets::Drawn> drawn;

    // A real X click through the X test extension (loaded at run time: only its library is installed), with the
    // pointer warped there first, so that the move, the press and the release reach the game in one poll.
    static void MoveAndClickInOnePoll(int x, int y)
    {
        // Xlib's own header would clash with the engine's names; the three calls needed are looked up instead.
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        ASSERT_NE(x11, nullptr) << dlerror();
        ASSERT_NE(xtst, nullptr) << dlerror();
        const auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        const auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
        const auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
        const auto fakeButton =
            reinterpret_cast<int (*)(void*, unsigned int, int, unsigned long)>(dlsym(xtst, "XTestFakeButtonEvent"));
        ASSERT_TRUE(open && sync && close && fakeButton);
        void* display = open(nullptr);
        ASSERT_NE(display, nullptr);
        SDL_WarpMouseInWindow(PlatformSystem::InstanceIfCreated()->GetWindow(), x, y);
        fakeButton(display, 1, 1, 0);
        fakeButton(display, 1, 0, 0);
        sync(display, 0);
        close(display);
        dlclose(xtst);
        dlclose(x11);
        // All three are waiting for the next poll.
        SDL_Delay(50);
    }
};

TEST_F(EditorOverGameEngineTest, AClickOnTheEditorOverAMenuButtonPressesNothingInTheGame)
{
    ReachMainMenu();
    ShowEditor();
    // Over the menu's buttons, where a designer may well have dragged it.
    ImGui::SetWindowPos("Debug", ImVec2(400.0f, 120.0f));
    Frame(2);
    const ImGuiWindow* debug = ImGui::FindWindowByName("Debug");
    ASSERT_NE(debug, nullptr);
    const UIButton* under = nullptr;
    int x = 0;
    int y = 0;
    for (const char* label : {"Play", "Tutorial", "Options", "High Scores", "Credits", "Quit"})
    {
        const UIButton* button = FindButton(label);
        if (!button)
            continue;
        CentreOf(button, x, y);
        if (x > debug->Pos.x + 4 && x < debug->Pos.x + debug->Size.x - 4 && y > debug->Pos.y + 30 &&
            y < debug->Pos.y + debug->Size.y - 4)
        {
            under = button;
            break;
        }
    }
    ASSERT_NE(under, nullptr) << "no menu button lies under the editor's window";

    PointAt(x, y);
    ASSERT_TRUE(EditorSystem::WantsMouse());
    EXPECT_FALSE(under->IsHovered()) << "the pointer is on the editor, not on the button";
    PushedEvents::MouseButton(MouseButton::Left, true);
    Frame(2);
    EXPECT_FALSE(InputSystem::InstanceIfCreated()->IsClicked(MouseButton::Left));
    PushedEvents::MouseButton(MouseButton::Left, false);
    Frame(10);
    ExpectMenu({"MainMenu"}, "MainMenu", {});
}

TEST_F(EditorOverGameEngineTest, KeysTypedIntoAnEditorFieldMoveNobodyAndEscapeThereLeavesTheGame)
{
    ReachMainMenu();
    EnterGame();
    ShowEditor();
    ClickEditor("File Editor");
    ClickEditor("input text", true);
    ASSERT_TRUE(EditorSystem::WantsKeyboard()) << "the File Editor's text has the keyboard";

    InputSystem* input = InputSystem::InstanceIfCreated();
    const Entity* player = SceneSystem::InstanceIfCreated()->GetEntityByName("Player");
    ASSERT_NE(player, nullptr);
    const glm::vec4 before = ComponentManager::InstanceIfCreated()->Get<Transform>(player->GetId())->GetPosition();
    for (int i = 0; i < 8; ++i)
    {
        PushedEvents::Key(SDL_SCANCODE_D, true);
        PushedEvents::Text("d");
        Frame();
        EXPECT_FALSE(input->IsPressed(SDL_SCANCODE_D));
        EXPECT_FALSE(input->PlayerMove());
    }
    PushedEvents::Key(SDL_SCANCODE_D, false);
    Frame(5);
    const glm::vec4 after = ComponentManager::InstanceIfCreated()->Get<Transform>(player->GetId())->GetPosition();
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
    EXPECT_TRUE(InputSystem::IsKeyQueueEmpty()) << "the typed letters went to the field alone";
    EXPECT_TRUE(EditorSystem::WantsKeyboard());

    // The game pauses by itself when another test's window takes the focus, so what shows that Escape stayed
    // in the field is that no system was told of its press.
    std::vector<Received> delivered;
    engine->AddSystem(new InputRecorder(delivered));
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    Frame(10);
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), Received{'k', SDL_SCANCODE_ESCAPE, InputState::Pressed}),
              0);
    EXPECT_NE(SceneSystem::InstanceIfCreated()->GetScene("MVP"), nullptr);
}

// On a slow frame a quick tap's press and release are read in one poll; Dear ImGui looks at each key once a frame.
TEST_F(EditorOverGameEngineTest, AKeyLetGoInThePollThatPressedItStillReachesTheField)
{
    ReachMainMenu();
    ShowEditor();
    const auto names = []
    {
        std::vector<std::string> all;
        for (const Scene* scene : SceneSystem::InstanceIfCreated()->GetScenes())
            for (const Entity* entity : scene->GetEntities().entities)
                all.push_back(entity->GetName());
        return all;
    };
    const std::vector<std::string> before = names();
    ClickEditor("Entity Name", true);
    ASSERT_TRUE(EditorSystem::WantsKeyboard());
    Key(SDL_SCANCODE_END, true);
    Frame(2);
    Key(SDL_SCANCODE_END, false);
    Frame(2);
    for (int tap = 0; tap < 2; ++tap)
    {
        Key(SDL_SCANCODE_BACKSPACE, true);
        Key(SDL_SCANCODE_BACKSPACE, false);
        Frame(3);
    }
    // The name is taken on Enter.
    Key(SDL_SCANCODE_RETURN, true);
    Frame(2);
    Key(SDL_SCANCODE_RETURN, false);
    Frame(2);
    const std::vector<std::string> after = names();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        if (after[i] == before[i])
            continue;
        ++changed;
        ASSERT_GE(before[i].size(), 2u);
        EXPECT_EQ(after[i], before[i].substr(0, before[i].size() - 2)) << "both taps took a letter";
    }
    EXPECT_EQ(changed, 1);
}

TEST_F(EditorOverGameEngineTest, AHeaderWithACloseButtonTakesAClickWhoseMoveCameInTheSamePoll)
{
    ReachMainMenu();
    ShowEditor();
    ImGui::SetWindowPos("Debug", ImVec2(20.0f, 20.0f));
    ImGui::SetWindowSize("Debug", ImVec2(700.0f, 680.0f));
    Frame(2);
    // The first section with a close button, and what is drawn after its header while it is closed.
    drawn.clear();
    Frame();
    std::string section;
    std::string nextWhileClosed;
    for (std::size_t i = 0; i + 2 < drawn.size() && section.empty(); ++i)
    {
        if (drawn[i + 1].label == drawn[i].label + " close")
        {
            section = drawn[i].label;
            nextWhileClosed = drawn[i + 2].label;
        }
    }
    ASSERT_FALSE(section.empty()) << "the chosen entity shows no component section";
    int headerX = 0;
    int headerY = 0;
    ASSERT_TRUE(WidgetPoint(section, false, headerX, headerY));
    // The designer was on another control just before.
    int otherX = 0;
    int otherY = 0;
    ASSERT_TRUE(WidgetPoint("Entity Name", false, otherX, otherY));
    PointAt(otherX, otherY);
    Frame(2);

    MoveAndClickInOnePoll(headerX, headerY);
    Frame(3);
    drawn.clear();
    Frame();
    const auto header = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.label == section; });
    ASSERT_NE(header, drawn.end());
    ASSERT_LT(header + 2, drawn.end());
    EXPECT_NE((header + 2)->label, nextWhileClosed) << "the click did not open " << section;
}

TEST_F(EditorOverGameEngineTest, EscapeThatClosesAnEditorListDoesNotPauseTheGame)
{
    ReachMainMenu();
    EnterGame();
    ShowEditor();
    ClickEditor("Scenes");
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the list is open";
    std::vector<Received> delivered;
    engine->AddSystem(new InputRecorder(delivered));
    const Received escape{'k', SDL_SCANCODE_ESCAPE, InputState::Pressed};
    // Held over a few frames, as a person's key press is.
    Key(SDL_SCANCODE_ESCAPE, true);
    Frame(2);
    Key(SDL_SCANCODE_ESCAPE, false);
    Frame(5);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "Escape closed the list";
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), escape), 0) << "and went no further";
    EXPECT_EQ(SceneSystem::InstanceIfCreated()->GetScene("Pause"), nullptr);
    // With nothing of the editor's open, Escape is the game's.
    Key(SDL_SCANCODE_ESCAPE, true);
    Frame(2);
    Key(SDL_SCANCODE_ESCAPE, false);
    Frame(5);
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), escape), 1);
}
} // namespace

namespace
{
TEST_F(MenuEngineTest, FullScreenSavedIsWhereTheGameStartsAndTheOptionsSaySo)
{
    StopEngine();
    StartWindowed(true);
    EXPECT_TRUE(SDL_GetWindowFlags(PlatformSystem::InstanceIfCreated()->GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    ReachMainMenu();
    // The options' full-screen switch lies under the main menu's Options.
    Click("Options");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    Frame(2);
    EXPECT_TRUE(PlatformSystem::IsFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(PlatformSystem::InstanceIfCreated()->GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_NE(FindButton("Fullscreen: On"), nullptr);
}
} // namespace

namespace
{
// A rebind lasts only as long as its popup. Escape closes the popup and keeps the player on Controls; a popup
// that goes with its screen ends the rebind too. Either way Dash keeps left Shift, and neither a later key nor
// a later click becomes its binding.
struct PopupGone
{
    const char* name;
    std::function<void()> close;
    Names stack;
};

class RebindPopupGoneEngineTest : public MenuEngineTest, public ::testing::WithParamInterface<PopupGone>
{
};

TEST_P(RebindPopupGoneEngineTest, TheRebindEndsWithTheOldBindingKept)
{
    ReachMainMenu();
    Click("Options");
    Click("Controls");
    ExpectMenu({"Controls"}, "Controls", {"MainMenu", "Options"});
    Click("Dash");
    ASSERT_TRUE(InputSystem::InstanceIfCreated()->IsRebinding());
    ASSERT_EQ(PopupText(), "Press a key or button");

    GetParam().close();
    Frame(3);
    EXPECT_EQ(Stack(), GetParam().stack);
    EXPECT_EQ(SceneSystem::InstanceIfCreated()->GetEntityByName("RebindPopup"), nullptr);
    EXPECT_FALSE(InputSystem::InstanceIfCreated()->IsRebinding());

    Key(SDL_SCANCODE_P, true);
    Frame();
    Key(SDL_SCANCODE_P, false);
    Frame();
    // A click away from the rows.
    PushedEvents::Motion(100, 650);
    Frame(2);
    PushedEvents::MouseButton(MouseButton::Left, true);
    Frame();
    PushedEvents::MouseButton(MouseButton::Left, false);
    Frame(3);
    EXPECT_EQ(InputSystem::InstanceIfCreated()->GetKeyBindings().at("Dash"), SDL_SCANCODE_LSHIFT);
    EXPECT_FALSE(InputSystem::InstanceIfCreated()->IsRebinding());
    EXPECT_EQ(Stack(), GetParam().stack) << "Escape went no further than the popup";

    // The rows answer the mouse again, and a new rebind still works.
    if (GetParam().stack == Names{"Controls"})
    {
        Click("Dash");
        ASSERT_TRUE(InputSystem::InstanceIfCreated()->IsRebinding());
        Key(SDL_SCANCODE_F, true);
        Frame();
        Key(SDL_SCANCODE_F, false);
        Frame();
        EXPECT_EQ(InputSystem::InstanceIfCreated()->GetKeyBindings().at("Dash"), SDL_SCANCODE_F);
    }
}

INSTANTIATE_TEST_SUITE_P(MenuEngineTest, RebindPopupGoneEngineTest,
                         ::testing::Values(PopupGone{"Escape",
                                                     []
                                                     {
                                                         PushedEvents::Key(SDL_SCANCODE_ESCAPE, true);
                                                         PushedEvents::Key(SDL_SCANCODE_ESCAPE, false);
                                                     },
                                                     {"Controls"}},
                                           // As the pad's Start or a script would take the player away.
                                           PopupGone{
                                               "LeavingTheScreen", [] { UIActions::Back(nullptr); }, {"Options"}}),
                         [](const ::testing::TestParamInfo<PopupGone>& info) { return std::string(info.param.name); });

// The volumes, the bindings and full screen reach the save folder when Options or Controls are left, not only
// when the game ends: a crash or a power cut afterwards keeps them.
TEST_F(MenuEngineTest, SettingsReachTheDiskWhenOptionsOrControlsAreLeft)
{
    ReachMainMenu();
    const auto saved = [this](const char* file)
    {
        rapidjson::Document document;
        document.Parse(workspace->ReadText(workspace->SaveFolder() / file).c_str());
        return document;
    };
    Click("Options");
    const float music = AudioSystem::GetVolume(0);
    Click("-", "volumeButton_Music");
    const bool fullscreen = PlatformSystem::IsFullscreen();
    Click(fullscreen ? "Fullscreen: On" : "Fullscreen: Off");
    ASSERT_NE(PlatformSystem::IsFullscreen(), fullscreen);
    Click("Controls");
    rapidjson::Document audio = saved(AudioSystem::SettingsFile);
    ASSERT_TRUE(audio.IsObject()) << "leaving Options for Controls writes the settings";
    EXPECT_NEAR(audio["Music"].GetDouble(), music - 0.05, 1e-5);
    rapidjson::Document platform = saved("sys_PlatformSystem.json");
    ASSERT_TRUE(platform.IsObject());
    EXPECT_EQ(platform["Fullscreen"].GetBool(), !fullscreen);

    Click("Attack");
    Key(SDL_SCANCODE_Q, true);
    Frame();
    Key(SDL_SCANCODE_Q, false);
    ASSERT_TRUE(FrameUntil([] { return !SceneSystem::InstanceIfCreated()->GetEntityByName("RebindPopup"); }, 40));
    Click("Back");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    rapidjson::Document input = saved(InputSystem::SettingsFile);
    ASSERT_TRUE(input.IsObject()) << "leaving Controls writes the bindings";
    EXPECT_EQ(input["Attack"]["Key"].GetInt(), SDL_SCANCODE_Q);
    EXPECT_TRUE(engine->IsRunning());
}
} // namespace

namespace
{
// The text of the name field, without its blinking cursor.
std::string NameField()
{
    const Entity* selection = SceneSystem::InstanceIfCreated()->GetEntityByName("Selection");
    UIObject* root = selection ? ComponentManager::InstanceIfCreated()->Get<UIObject>(selection->GetId()) : nullptr;
    UIObject* box = root ? root->GetChild(0) : nullptr;
    const auto* field = box ? dynamic_cast<const UIText*>(box->GetChild(0)) : nullptr;
    std::string text = field ? field->GetText() : std::string("(no field)");
    if (!text.empty() && text.back() == '|')
        text.pop_back();
    return text;
}

// The name takes every character the menu font draws, accented letters too, up to 12 characters however many
// bytes each takes; one the font cannot draw, a broken byte or the cursor's "|" is refused; Backspace takes a whole character
// away; Enter begins the run as Begin does, with that name.
TEST_F(MenuEngineTest, TheNameTakesWhatTheMenuFontDrawsAndEnterBeginsTheRun)
{
    ReachMainMenu();
    Click("Play");
    ExpectMenu({"EnterName"}, "EnterName", {"MainMenu"});
    for (const char* typed : {"Z", "o", "\xC3\xAB", " ", "\xC3\x91", "\xC3\xBA", "\xC3\xB1", "e", "z"})
        PushedEvents::Text(typed);
    Frame(2);
    EXPECT_EQ(NameField(), "Zo\xC3\xAB \xC3\x91\xC3\xBA\xC3\xB1"
                           "ez");

    // An eth (not in the menu font), a broken byte and a control character are refused; so is the cursor's own
    // mark, which Begin takes off the end of the name: typed last, the name would depend on the cursor's blink.
    PushedEvents::Text("\xC3\xB0");
    PushedEvents::Text("\xC3");
    PushedEvents::Text("\x7F");
    PushedEvents::Text("|");
    Frame(2);
    EXPECT_EQ(NameField(), "Zo\xC3\xAB \xC3\x91\xC3\xBA\xC3\xB1"
                           "ez");

    for (int i = 0; i < 3; ++i)
    {
        // With the key code a keyboard gives it, which is what Backspace is known by.
        SDL_Event backspace{};
        backspace.type = SDL_KEYDOWN;
        backspace.key.state = SDL_PRESSED;
        backspace.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        backspace.key.keysym.sym = SDLK_BACKSPACE;
        SDL_PushEvent(&backspace);
        Key(SDL_SCANCODE_BACKSPACE, false);
        Frame(2);
    }
    EXPECT_EQ(NameField(), "Zo\xC3\xAB \xC3\x91\xC3\xBA");
    // Seven accented letters in one event: six fit, the twelfth character is the last kept.
    PushedEvents::Text("\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xBC\xC3\xB6");
    Frame(2);
    const std::string twelve = "Zo\xC3\xAB \xC3\x91\xC3\xBA\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xBC";
    EXPECT_EQ(NameField(), twelve);

    Key(SDL_SCANCODE_RETURN, true);
    Frame();
    Key(SDL_SCANCODE_RETURN, false);
    ASSERT_TRUE(FrameUntil([] { return SceneSystem::InstanceIfCreated()->GetScene("MVP") != nullptr; }, 60))
        << "Enter did not begin the run";
    EXPECT_EQ(ScoreSystem::InstanceIfCreated()->playerName, twelve);
}
} // namespace

namespace
{
// A score whose save could not be written (a read-only table here; a full disk is met the same way) used to look
// saved, and was gone once the game ended. The board now says so in one line of the board's own text, between its
// title and its first row; a save that is written shows no such line.
TEST_F(MenuEngineTest, ASaveThatCannotBeWrittenSaysSoOnTheBoardInOneLine)
{
    const fs::path table = workspace->SaveFolder() / HighScoreTable::FileName;
    // The UI text anywhere on screen that reads text, or null.
    const auto findText = [](const std::string& text) -> const UIText*
    {
        ComponentManager* components = ComponentManager::InstanceIfCreated();
        for (int id : components->GetEntityIds())
        {
            const auto* found = dynamic_cast<const UIText*>(components->Get<UIObject>(id));
            if (found && found->GetText() == text)
                return found;
        }
        return nullptr;
    };
    // What the board draws in the band without the line: the tips of the title's and the first row's letters.
    int drawnWithoutLine = 0;
    for (const bool writable : {true, false})
    {
        SCOPED_TRACE(writable ? "a table that can be written" : "a read-only table");
        // The game starts on the table as it is now.
        StopEngine();
        // A new game has no menus behind it.
        SceneHistory.clear();
        if (writable)
        {
            fs::create_directories(workspace->SaveFolder());
            workspace->WriteText(table, R"({"highScores": [{"name": "Ann", "score": 500}]})");
        }
        else
        {
            fs::permissions(table, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        StartWindowed();
        ReachMainMenu();
        // A run has ended and the player goes on from its breakdown to the board.
        ScoreSystem* scores = ScoreSystem::InstanceIfCreated();
        ScoreSystem::ResetScore();
        scores->playerName = "Wick";
        scores->score = writable ? 700 : 900;
        UIActions::HighScores(nullptr);
        ASSERT_TRUE(FrameUntil([] { return FindButton("Save", "SaveScore") != nullptr; }, 40));
        const std::string before = workspace->ReadText(table);
        Click("Save", "SaveScore");
        // The board settles: the rows have slid and typed.
        Frame(40);
        ASSERT_EQ(SceneSystem::InstanceIfCreated()->GetEntityByName("SaveScore"), nullptr);

        // The band between the title's letters and the first row's.
        const Entity* board = SceneSystem::InstanceIfCreated()->GetEntityByName("HighScores");
        ASSERT_NE(board, nullptr);
        const auto* title = dynamic_cast<const UIText*>(
            ComponentManager::InstanceIfCreated()->Get<UIObject>(board->GetId())->GetChild(0));
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title->GetText(), "High Scores");
        ASSERT_FALSE(scores->leaderboardRows.empty());
        const Entity* firstRow = scores->leaderboardRows.front().scoreText;
        const float bandTop = title->GetPosOffset().y - static_cast<float>(title->GetSize()) / 2.0f;
        const float bandBottom =
            ComponentManager::InstanceIfCreated()->Get<Transform>(firstRow->GetId())->GetPosition().y +
            static_cast<float>(
                dynamic_cast<const UIText*>(ComponentManager::InstanceIfCreated()->Get<UIObject>(firstRow->GetId()))
                    ->GetSize()) /
                2.0f;
        ASSERT_LT(bandBottom, bandTop);

        const UIText* notice = findText(ScoreSystem::SaveFailedText);
        const std::string saved = workspace->ReadText(table);
        if (writable)
        {
            EXPECT_EQ(notice, nullptr);
            EXPECT_NE(saved.find("\"Wick\""), std::string::npos) << saved;
        }
        else
        {
            ASSERT_NE(notice, nullptr) << "the board says nothing of the failed save";
            EXPECT_EQ(saved, before);
            // One line, wholly inside the band, across the middle of the screen.
            const glm::vec4 at = ComponentManager::InstanceIfCreated()->Get<Transform>(notice->GetId())->GetPosition();
            const float half = static_cast<float>(notice->GetSize()) / 2.0f;
            EXPECT_EQ(notice->GetText().find('\n'), std::string::npos);
            EXPECT_GE(at.y - half, bandBottom);
            EXPECT_LE(at.y + half, bandTop);
            EXPECT_EQ(at.x, 0.0f);
            EXPECT_EQ(notice->alignment, static_cast<int>(TextAlignment::Center));
            EXPECT_GE(notice->GetSize(), 10u) << "readable";
        }

        // Pixels drawn in the band, away from the clear colour.
        DrawUI();
        const float pixelsPerUnit = 1280.0f / 720.0f;
        const int top = static_cast<int>(360.0f - bandTop * pixelsPerUnit) + 1;
        const int bottom = static_cast<int>(360.0f - bandBottom * pixelsPerUnit) - 1;
        const std::vector<unsigned char> frame = ReadFrame();
        const auto pixel = [&frame](int x, int y)
        {
            const std::size_t at = (static_cast<std::size_t>(719 - y) * 1280 + static_cast<std::size_t>(x)) * 4;
            return Pixel{frame[at], frame[at + 1], frame[at + 2]};
        };
        const Pixel clear = pixel(4, 4);
        int drawn = 0;
        for (int y = top; y <= bottom; ++y)
        {
            for (int x = 640 - 300; x <= 640 + 300; ++x)
                drawn += Near(pixel(x, y), clear, 30) ? 0 : 1;
        }
        if (writable)
            drawnWithoutLine = drawn;
        else
            EXPECT_GT(drawn, drawnWithoutLine + 500) << "the line is drawn";
    }
}
} // namespace
