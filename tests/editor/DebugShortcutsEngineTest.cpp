#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "editor/DebugSystem.h"
#include "editor/EditorSystem.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "graphics/CameraSystem.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"

namespace
{
// Keeps the messages the shortcuts send, as their type and payload, in delivery order.
class ShortcutRecorder : public System
{
public:
    explicit ShortcutRecorder(std::vector<std::string>& log) : log(log) {}
    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
    bool HandleMessage(Message* message) override
    {
        if (const SwitchScene* switchTo = MessageAs<SwitchScene>(message))
            log.push_back("SwitchScene " + switchTo->sceneName);
        else if (const EnableGodMode* godMode = MessageAs<EnableGodMode>(message))
            log.push_back("EnableGodMode " + godMode->entityName);
        else if (MessageAs<DebugDraw>(message))
            log.push_back("DebugDraw");
        else if (MessageAs<Fullscreen>(message))
            log.push_back("Fullscreen");
        else if (MessageAs<ViewDearImGui>(message))
            log.push_back("ViewDearImGui");
        return false;
    }

private:
    std::vector<std::string>& log;
};

// The whole engine on the debug fixture: a "Player" circle (radius 30, over a blue 60 x 60 sprite) at the origin
// with 100 health, a "Spike" circle of radius 12 shifted by its offset to (0, -40) that takes 1 health from what
// it touches every frame, and a rotated "Wall" box of 40 x 30 at (-120, 50). The camera stays on the player at
// the origin. Keys reach SDL's queue; frames last 50 ms of the test's clock.
class DebugShortcutsEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "debug"; }

    void SetUp() override
    {
        RenderFixture::SetUp();
        TimeSystem::SetClock([this] { return now; });
        StartWindowed();
        engine->AddSystem(new ShortcutRecorder(log));
        Frame();
    }
    void TearDown() override
    {
        RenderFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 50;
            Step();
        }
    }
    static void Key(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Left Control and the key down together, two frames for the press to be polled and delivered, both up.
    void Shortcut(SDL_Scancode scancode)
    {
        Key(SDL_SCANCODE_LCTRL, true);
        Key(scancode, true);
        Frame(2);
        Key(scancode, false);
        Key(SDL_SCANCODE_LCTRL, false);
        Frame();
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // The sprites and the outlines as the frame draws them, without the swap, so the pixels can be read.
    static void Draw()
    {
        PlatformSystem::InstanceIfCreated()->Render();
        GraphicsSystem::InstanceIfCreated()->Render();
        DebugSystem::InstanceIfCreated()->Render();
        glFinish();
    }
    // Where a world point lands in the window (origin top left).
    static glm::ivec2 OnScreen(float x, float y)
    {
        const CameraSystem* camera = CameraSystem::InstanceIfCreated();
        const glm::vec3 eye = camera->GetPosition();
        const float pixelsPerUnit = 360.0f / camera->GetZoom();
        return {static_cast<int>(640.0f + (x - eye.x) * pixelsPerUnit),
                static_cast<int>(360.0f - (y - eye.y) * pixelsPerUnit)};
    }
    // Whether any pixel within two of the world point is near the colour: edges are one pixel wide.
    bool ColourAround(float x, float y, const Pixel& colour) const
    {
        const glm::ivec2 centre = OnScreen(x, y);
        for (int dy = -2; dy <= 2; ++dy)
        {
            for (int dx = -2; dx <= 2; ++dx)
            {
                if (Near(At(centre.x + dx, centre.y + dy), colour))
                    return true;
            }
        }
        return false;
    }
    Pixel AtWorld(float x, float y) const
    {
        const glm::ivec2 point = OnScreen(x, y);
        return At(point.x, point.y);
    }
    static int PlayerHealth()
    {
        const int id = SceneSystem::GetInstance()->GetEntityId("Player");
        return ComponentManager::GetInstance()->Get<Health>(id)->GetHealth();
    }
    static std::string BaseScene()
    {
        const std::vector<Scene*> scenes = SceneSystem::GetInstance()->GetScenes();
        return scenes.empty() ? std::string() : scenes.back()->GetName();
    }

    std::uint64_t now = 0;
    std::vector<std::string> log;
};

const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlue{0, 0, 255};
const Pixel kBlack{0, 0, 0};
} // namespace

TEST_F(DebugShortcutsEngineTest, CtrlGraveDrawsEveryColliderOutlineOverTheSpritesAndASecondHidesThem)
{
    Draw();
    EXPECT_TRUE(Near(AtWorld(29.0f, 0.0f), kBlue)) << "no outlines before the shortcut";
    EXPECT_FALSE(ColourAround(-140.0f, 50.0f, kRed));

    Shortcut(SDL_SCANCODE_GRAVE);
    EXPECT_EQ(Take(), std::vector<std::string>{"DebugDraw"});
    EXPECT_TRUE(EditorSystem::InstanceIfCreated()->IsVisible()) << "the editor opens with the outlines";
    Draw();
    // The player's circle: a red ring just inside the radius, over the sprite; the fill lets the sprite show.
    EXPECT_TRUE(Near(AtWorld(29.0f, 0.0f), kRed));
    EXPECT_TRUE(Near(AtWorld(0.0f, 29.0f), kRed));
    EXPECT_TRUE(Near(AtWorld(0.0f, 10.0f), kBlue));
    EXPECT_TRUE(Near(AtWorld(25.0f, 25.0f), kBlue)) << "outside the circle, inside the square sprite";
    EXPECT_TRUE(Near(AtWorld(40.0f, 0.0f), kBlack));
    // The spike's circle sits at its offset, (0, -40), radius 12; its centre is off the sprite.
    EXPECT_TRUE(ColourAround(11.6f, -40.0f, kRed));
    EXPECT_TRUE(Near(AtWorld(0.0f, -40.0f), kBlack));
    // The wall's box: four one-pixel red edges, axis-aligned although the entity is rotated, nothing inside.
    EXPECT_TRUE(ColourAround(-140.0f, 50.0f, kRed)) << "left edge";
    EXPECT_TRUE(ColourAround(-100.0f, 50.0f, kRed)) << "right edge";
    EXPECT_TRUE(ColourAround(-120.0f, 65.0f, kRed)) << "top edge";
    EXPECT_TRUE(ColourAround(-120.0f, 35.0f, kRed)) << "bottom edge";
    EXPECT_TRUE(Near(AtWorld(-120.0f, 50.0f), kBlack));
    EXPECT_TRUE(Near(AtWorld(-130.0f, 58.0f), kBlack));
    EXPECT_FALSE(ColourAround(-145.0f, 50.0f, kRed)) << "nothing beyond the box";

    Shortcut(SDL_SCANCODE_GRAVE);
    EXPECT_EQ(Take(), std::vector<std::string>{"DebugDraw"});
    EXPECT_FALSE(EditorSystem::InstanceIfCreated()->IsVisible());
    Draw();
    EXPECT_TRUE(Near(AtWorld(29.0f, 0.0f), kBlue));
    EXPECT_FALSE(ColourAround(-140.0f, 50.0f, kRed));
}

TEST_F(DebugShortcutsEngineTest, CtrlGTogglesThePlayersDamageAndItsOutlineTurnsGreenMeanwhile)
{
    const int start = PlayerHealth();
    Frame(4);
    ASSERT_LT(PlayerHealth(), start) << "the spike hurts the player";

    Shortcut(SDL_SCANCODE_G);
    EXPECT_EQ(Take(), std::vector<std::string>{"EnableGodMode Player"});
    const int god = PlayerHealth();
    Frame(10);
    EXPECT_EQ(PlayerHealth(), god);

    Shortcut(SDL_SCANCODE_GRAVE);
    Take();
    Draw();
    EXPECT_TRUE(Near(AtWorld(29.0f, 0.0f), kGreen)) << "a switched-off circle is outlined green";
    EXPECT_TRUE(ColourAround(11.6f, -40.0f, kRed));

    Shortcut(SDL_SCANCODE_G);
    EXPECT_EQ(Take(), std::vector<std::string>{"EnableGodMode Player"});
    Frame(4);
    EXPECT_LT(PlayerHealth(), god);
    Draw();
    EXPECT_TRUE(Near(AtWorld(29.0f, 0.0f), kRed));
}

TEST_F(DebugShortcutsEngineTest, CtrlRRestartsTheGameSceneAndCtrlMGoesToTheMainMenu)
{
    Shortcut(SDL_SCANCODE_R);
    EXPECT_EQ(Take(), std::vector<std::string>{"SwitchScene MVP"});
    EXPECT_EQ(BaseScene(), "MVP");

    Shortcut(SDL_SCANCODE_M);
    EXPECT_EQ(Take(), std::vector<std::string>{"SwitchScene MainMenu"});
    EXPECT_EQ(BaseScene(), "MainMenu");
}

TEST_F(DebugShortcutsEngineTest, CtrlReturnTogglesFullScreenAndBack)
{
    ASSERT_FALSE(PlatformSystem::IsFullscreen());
    Shortcut(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Take(), std::vector<std::string>{"Fullscreen"});
    EXPECT_TRUE(PlatformSystem::IsFullscreen());
    Shortcut(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Take(), std::vector<std::string>{"Fullscreen"});
    EXPECT_FALSE(PlatformSystem::IsFullscreen());
}

TEST_F(DebugShortcutsEngineTest, CtrlIOpensTheEditorAloneAndTheOutlinesThenTakeItOver)
{
    const EditorSystem* editor = EditorSystem::InstanceIfCreated();
    ASSERT_FALSE(editor->IsVisible());
    Shortcut(SDL_SCANCODE_I);
    EXPECT_EQ(Take(), std::vector<std::string>{"ViewDearImGui"});
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_FALSE(DebugSystem::InstanceIfCreated()->enabled);

    // The outlines come on and the editor stays open; turning them off closes it too.
    Shortcut(SDL_SCANCODE_GRAVE);
    EXPECT_TRUE(DebugSystem::InstanceIfCreated()->enabled);
    EXPECT_TRUE(editor->IsVisible());
    Shortcut(SDL_SCANCODE_GRAVE);
    EXPECT_FALSE(DebugSystem::InstanceIfCreated()->enabled);
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(Take(), (std::vector<std::string>{"DebugDraw", "DebugDraw"}));
}

TEST_F(DebugShortcutsEngineTest, CtrlFFastForwardsAndCtrlPFreesTheCameraWithoutSendingAnything)
{
    Shortcut(SDL_SCANCODE_F);
    EXPECT_EQ(TimeSystem::GetFrameTime()->timeScale, 2.5f);
    Shortcut(SDL_SCANCODE_F);
    EXPECT_EQ(TimeSystem::GetFrameTime()->timeScale, 1.0f);

    ASSERT_TRUE(CameraSystem::InstanceIfCreated()->IsFollowing());
    Shortcut(SDL_SCANCODE_P);
    EXPECT_FALSE(CameraSystem::InstanceIfCreated()->IsFollowing());
    EXPECT_TRUE(Take().empty());
}

TEST_F(DebugShortcutsEngineTest, HoldingTheKeysFiresEachShortcutOnce)
{
    Key(SDL_SCANCODE_LCTRL, true);
    Key(SDL_SCANCODE_GRAVE, true);
    Key(SDL_SCANCODE_G, true);
    Key(SDL_SCANCODE_RETURN, true);
    Frame();
    for (int i = 0; i < 10; ++i)
    {
        // What the keyboard sends while keys stay down.
        Key(SDL_SCANCODE_LCTRL, true, true);
        Key(SDL_SCANCODE_GRAVE, true, true);
        Key(SDL_SCANCODE_G, true, true);
        Key(SDL_SCANCODE_RETURN, true, true);
        Frame();
    }
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"DebugDraw", "EnableGodMode Player", "Fullscreen"}));
    EXPECT_TRUE(DebugSystem::InstanceIfCreated()->enabled);
    EXPECT_TRUE(PlatformSystem::IsFullscreen());
    const int id = SceneSystem::GetInstance()->GetEntityId("Player");
    EXPECT_FALSE(ComponentManager::GetInstance()->Get<Collider>(id)->GetIsActive());
}

// The cases where the key alone, or with the wrong Control, must do nothing.
struct NoShortcutCase
{
    const char* name;
    SDL_Scancode control; // SDL_SCANCODE_UNKNOWN for none
    bool controlFirst;    // Control goes down in an earlier frame than the key
    SDL_Scancode key;
};

class DebugShortcutsNoFireEngineTest : public DebugShortcutsEngineTest,
                                       public ::testing::WithParamInterface<NoShortcutCase>
{
};

TEST_P(DebugShortcutsNoFireEngineTest, SendsNothing)
{
    const NoShortcutCase& row = GetParam();
    if (row.controlFirst)
    {
        Key(row.key, true);
        Frame(2);
        Key(row.control, true);
        Frame(2);
    }
    else
    {
        if (row.control != SDL_SCANCODE_UNKNOWN)
            Key(row.control, true);
        Key(row.key, true);
        Frame(2);
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(DebugSystem::InstanceIfCreated()->enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DebugShortcutsNoFireEngineTest,
    ::testing::Values(
        NoShortcutCase{
            .name = "KeyAlone", .control = SDL_SCANCODE_UNKNOWN, .controlFirst = false, .key = SDL_SCANCODE_GRAVE},
        NoShortcutCase{
            .name = "RightControl", .control = SDL_SCANCODE_RCTRL, .controlFirst = false, .key = SDL_SCANCODE_G},
        NoShortcutCase{.name = "ControlAfterTheKey",
                       .control = SDL_SCANCODE_LCTRL,
                       .controlFirst = true,
                       .key = SDL_SCANCODE_GRAVE},
        NoShortcutCase{.name = "KeyWithoutAShortcut",
                       .control = SDL_SCANCODE_LCTRL,
                       .controlFirst = false,
                       .key = SDL_SCANCODE_K}),
    [](const ::testing::TestParamInfo<NoShortcutCase>& info) { return std::string(info.param.name); });
