/*
 * Drives the whole engine through the main menu, options, controls and quit-confirm scenes with
 * injected SDL mouse and keyboard events and a virtual controller, then reads the JSON settings
 * the engine writes when it shuts down. The fixture copies the game data into a temporary
 * workspace, installs a clock that only moves when Frame adds 50 ticks, and starts the engine.
 * Every helper advances the game only through Frame, so input and time move together. Click and
 * the controller's press helper find buttons by the text of their first child, and ExpectMenu
 * checks the scene stack, the current scene and the history after each step. SavedSettings must
 * come last, since it runs the engine to its end and stops it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <rapidjson/document.h>

#include "audio/AudioSystem.h"
#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "support/EngineFixture.h"
#include "support/VirtualPad.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/UIActions.h"
#include "ui/UIButton.h"
#include "ui/UIText.h"

namespace fs = std::filesystem;

namespace
{
using Names = std::vector<std::string>;

// The whole game on its own data in a 1280 x 720 window, 50 ms a frame: a player walks through the menus with
// the mouse or with a game controller, and the saved settings hold what was changed.
class MenuWalkthroughTest : public EngineFixture
{
protected:
    // The data, the shader link, the platform settings and the clock all have to be in place
    // before StartEngine, because the engine reads them as it starts.
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The source tree comes from a path fixed by the build, so the copied data matches the
        // checked-out game.
        const fs::path source(QUARRELWICK_SOURCE_DIR);
        fs::copy(source / "Data", workspace->Root() / "Data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(workspace->Root() / "Source");
        // A symlink puts the shader folder at the same relative place as in the source tree
        // without copying it.
        fs::create_directory_symlink(source / "Source" / "Shaders", workspace->Root() / "Source" / "Shaders");
        // Written before the engine starts, so the window opens windowed at the fixture's size.
        workspace->WriteText(workspace->SaveFolder() / "sys_PlatformSystem.json", R"({"Fullscreen": false})");
        // The lambda captures this and returns ticks, so game time advances only when Frame adds
        // to it.
        TimeSystem::SetClock([this] { return ticks; });
        StartEngine();
        ASSERT_NE(PlatformSystem::Existing()->GetWindow(), nullptr) << "no window: run the tests under Xvfb";
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        // The clock is cleared after the fixture is torn down, so no later code can call a lambda
        // that points into a destroyed fixture.
        TimeSystem::SetClock(nullptr);
    }

    void Frame(int frames = 1)
    {
        // The loop stops early once the engine has stopped, so frames asked for after a quit are
        // skipped instead of stepping a finished engine.
        for (int i = 0; i < frames && engine->IsRunning(); ++i)
        {
            // At 50 a frame, 20 frames make one second. The popup's 40-frame limit is therefore
            // two seconds.
            ticks += 50;
            Step();
        }
    }

    // Frames until the condition holds; false after the limit.
    bool FrameUntil(const std::function<bool()>& condition, int limit = 200)
    {
        for (int i = 0; i < limit && engine->IsRunning(); ++i)
        {
            // The condition is checked before each frame, so a condition that already holds costs
            // no frame. The last check after the loop catches a condition made true by the final
            // frame.
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    static Names Stack()
    {
        Names names;
        for (const Scene* scene : SceneSystem::Existing()->GetScenes())
            names.push_back(scene->GetName());
        return names;
    }

    // SceneHistory is copied into a vector so gtest can compare it with a Names literal and print
    // it.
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
        ComponentManager* components = ComponentManager::Existing();
        const SceneSystem* scenes = SceneSystem::Existing();
        // Entities are scanned in id order and the first match wins. Pass an entity base name when
        // several buttons share a label, such as "-".
        for (int id : components->GetEntityIds())
        {
            UIObject* root = components->GetUI(id);
            const Entity* owner = scenes->GetEntity(id);
            if (!root || !owner || (!entity.empty() && owner->GetBaseName() != entity))
                continue;
            // A root that is itself a button goes to the front, so it is tested before the buttons
            // collected beneath it.
            std::vector<UIButton*> buttons = ButtonSelectSystem::CollectButtons(root);
            if (root->GetUIType() == UITYPE::Button)
                buttons.insert(buttons.begin(), static_cast<UIButton*>(root));
            for (UIButton* button : buttons)
            {
                // Buttons whose first child is not a UIText are skipped rather than failing the
                // cast.
                const auto* text = dynamic_cast<const UIText*>(button->GetChild(0));
                if (text && text->GetText() == label)
                    return button;
            }
        }
        return nullptr;
    }

    // Moves the mouse onto the button's centre, presses and releases the left button over it.
    void Click(const std::string& label, const std::string& entity = "")
    {
        UIButton* button = FindButton(label, entity);
        ASSERT_NE(button, nullptr) << label;
        const glm::vec4 position = ComponentManager::Existing()->GetTransform(button->GetId())->GetPosition();
        // World units map to pixels at 1280/720 about 1.778, with the origin at the window centre
        // and y flipped because SDL's y grows downward. For example, a button at (90, 45) lands at
        // x 640+160=800, y 360-80=280.
        const float pixelsPerUnit = 1280.0f / 720.0f;
        const int x = static_cast<int>(640.0f + (position.x + button->GetPosOffset().x) * pixelsPerUnit);
        const int y = static_cast<int>(360.0f - (position.y + button->GetPosOffset().y) * pixelsPerUnit);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
        // Two frames let the motion event be handled and the hover state update before it is
        // checked. A failed hover means the mapping or the layout does not match.
        Frame(2);
        ASSERT_TRUE(button->IsHovered()) << label;
        // Press and release go in separate frames so the button sees a down and then an up. The
        // three frames after the release let the action and any scene switch finish before the
        // caller checks the menu.
        MouseButton(true);
        Frame(2);
        MouseButton(false);
        Frame(3);
    }

    static void MouseButton(bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = MouseButton::Left;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }

    static void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        // The keycode is derived from the scancode, so handlers that read either field see the
        // same key.
        event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
        SDL_PushEvent(&event);
    }

    // The text the rebind popup shows, or "" without a popup.
    static std::string PopupText()
    {
        // The popup's message is the first child of its UI root. No entity, no UI or a non-text
        // child all give the empty string.
        const Entity* popup = SceneSystem::Existing()->GetEntityByName("RebindPopup");
        UIObject* root = popup ? ComponentManager::Existing()->GetUI(popup->GetId()) : nullptr;
        const auto* text = root ? dynamic_cast<const UIText*>(root->GetChild(0)) : nullptr;
        return text ? text->GetText() : std::string();
    }

    // Runs to the end: the settings are written when the engine shuts down.
    rapidjson::Document SavedSettings(const char* file)
    {
        // Allows up to 100 frames (five seconds) for the quit to stop the engine. StopEngine then
        // makes sure the settings file is written before it is read.
        EXPECT_TRUE(FrameUntil([this] { return !engine->IsRunning(); }, 100)) << "the game did not end";
        StopEngine();
        rapidjson::Document document;
        // A missing or malformed file leaves the document as a non-object, which the tests'
        // IsObject assertions catch.
        document.Parse(workspace->ReadText(workspace->SaveFolder() / file).c_str());
        return document;
    }

    void ReachMainMenu()
    {
        // Waits up to 200 frames (ten seconds) for the splash to hand over. The two extra frames
        // let the menu settle before the first check.
        ASSERT_TRUE(FrameUntil([] { return Stack() == Names{"MainMenu"}; })) << "the splash never moved on";
        Frame(2);
        ExpectMenu({"MainMenu"}, "MainMenu", {});
    }

    // The only time source of the engine during a test, starting at 0.
    std::uint64_t ticks = 0;
};

TEST_F(MenuWalkthroughTest, WithTheMouseAPlayerSetsTheMusicRebindsAttackAndQuits)
{
    ReachMainMenu();

    Click("Options");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    // Channel 0 is the volume saved under "Music". One press of "-" lowers it by 0.05.
    const float music = AudioSystem::GetVolume(0);
    Click("-", "volumeButton_Music");
    EXPECT_NEAR(AudioSystem::GetVolume(0), music - 0.05f, 1e-5f);

    Click("Controls");
    ExpectMenu({"Controls"}, "Controls", {"MainMenu", "Options"});
    Click("Attack");
    ASSERT_TRUE(InputSystem::Existing()->IsRebinding());
    EXPECT_EQ(PopupText(), "Press a key or button");
    // The key goes down and up in separate frames, as a player would press it, while the rebind
    // popup waits for input.
    Key(SDL_SCANCODE_Q, true);
    Frame();
    Key(SDL_SCANCODE_Q, false);
    Frame();
    EXPECT_FALSE(InputSystem::Existing()->IsRebinding());
    EXPECT_EQ(PopupText(), " Action \n\nRebound!");
    // The popup must be gone within 40 frames, which is two seconds of clock.
    EXPECT_TRUE(FrameUntil([] { return !SceneSystem::Existing()->GetEntityByName("RebindPopup"); }, 40))
        << "the popup leaves by itself after a second";

    Click("Back");
    ExpectMenu({"Options"}, "Options", {"MainMenu"});
    Click("Back");
    ExpectMenu({"MainMenu"}, "MainMenu", {});
    // Quit opens the confirmation scene with MainMenu in the history. "Yes" there ends the engine,
    // which SavedSettings waits for.
    Click("Quit");
    ExpectMenu({"Verdix"}, "Verdix", {"MainMenu"});
    Click("Yes");

    const rapidjson::Document audio = SavedSettings(AudioSystem::SettingsFile);
    ASSERT_TRUE(audio.IsObject());
    EXPECT_NEAR(audio["Music"].GetDouble(), music - 0.05, 1e-5);
    // Read only after SavedSettings has stopped the engine, so the input settings file is
    // complete.
    rapidjson::Document input;
    input.Parse(workspace->ReadText(workspace->SaveFolder() / InputSystem::SettingsFile).c_str());
    ASSERT_TRUE(input.IsObject());
    EXPECT_EQ(input["Attack"]["Key"].GetInt(), SDL_SCANCODE_Q);
}

TEST_F(MenuWalkthroughTest, WithTheControllerAloneTheSamePathWorks)
{
    VirtualPad pad;
    ReachMainMenu();
    ButtonSelectSystem* select = ButtonSelectSystem::Existing();

    // Selects the button of that label with the d-pad (up walks from the lowest button upwards), presses A.
    const auto press = [&](const std::string& label, const std::string& entity = "")
    {
        UIButton* target = FindButton(label, entity);
        ASSERT_NE(target, nullptr) << label;
        // Presses up at most 20 times while nothing is selected or the selection is not the
        // target, four frames per press. A target that is never reached fails the assertions
        // below.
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
        // A is held for two frames and then given three more, matching Click, so the action and
        // the scene switch finish before checks.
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
    ASSERT_TRUE(InputSystem::Existing()->IsRebinding());
    // B does nothing while the popup is up; X becomes the controller's Attack.
    pad.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    Frame();
    pad.SetButton(SDL_CONTROLLER_BUTTON_X, false);
    Frame();
    EXPECT_EQ(PopupText(), " Action \n\nRebound!");
    // B is pressed while the popup still shows. The stack must stay at Controls.
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
    Frame();
    EXPECT_EQ(Stack(), Names{"Controls"});
    EXPECT_TRUE(FrameUntil([] { return !SceneSystem::Existing()->GetEntityByName("RebindPopup"); }, 40));

    // B goes back twice, then from the main menu asks to quit.
    for (const Names& expected : {Names{"Options"}, Names{"MainMenu"}, Names{"Verdix"}})
    {
        // Each B press follows the same two-plus-three frame timing as press, then the expected
        // stack is checked.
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
