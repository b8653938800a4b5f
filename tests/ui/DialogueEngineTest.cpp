/*
 * Runs the whole engine on the "dialogue" fixture and checks what a dialogue request makes: three
 * entities (box, text, speaker), the action scripts queued on each, where they start, when they
 * join the scene, and, in a windowed run, that the box shows on screen, waits for a key and
 * leaves. Each test calls Start first, then CacheArchetypes before posting its dialogue message,
 * so that LastBuilt can find the three ids by counting back from Entity::LastId. The other helpers
 * read back action names, trace lines, typed text and UI pixels, and Key pushes SDL keyboard
 * events that the engine reads at the next Frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>
#include <filesystem>
#include <glad/gl.h>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "gameplay/Script.h"
#include "platform/PlatformSystem.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"
#include "support/GameScriptsFixture.h"
#include "support/LuaChunk.h"
#include "ui/DialogueSystem.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

namespace
{
namespace fs = std::filesystem;

// The whole engine on the "dialogue" fixture with the game's own scripts and dialogue archetypes.
class DialogueEngineTest : public GameScriptsFixture
{
protected:
    std::string FixtureName() const override { return "dialogue"; }

    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        // The three dialogue archetypes come from the source tree's Data, so each test builds the
        // game's real box, text and speaker.
        for (const char* file : {DialogueSystem::BoxFile, DialogueSystem::TextFile, DialogueSystem::SpeakerFile})
            fs::copy_file(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / file, workspace->Root() / "Data" / file);
    }

    void Start()
    {
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        // If the engine made no DialogueSystem this stays null, and the ASSERT below stops Start
        // there.
        dialogue = DialogueSystem::InstanceIfCreated();
        ASSERT_NE(dialogue, nullptr);
    }

    // Builds each archetype once (the copies go to the scene), so that the next dialogue's three entities get
    // consecutive ids.
    static void CacheArchetypes()
    {
        for (const char* file : {DialogueSystem::BoxFile, DialogueSystem::TextFile, DialogueSystem::SpeakerFile})
        {
            // The dynamic_cast skips anything the factory builds that is not an Entity; posting
            // NewEntity hands each copy on to the scene.
            if (auto* entity = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", file)))
                MessageSystem::PostMessage(new NewEntity(entity));
        }
    }

    // The dialogue's three entities were the last built: box, text, speaker.
    struct Built
    {
        int box;
        int text;
        int speaker;
    };
    // Example: if Entity::LastId() is 42 after the dialogue message, the box is 40, the text 41
    // and the speaker 42. This holds only if nothing else is built between the three.
    static Built LastBuilt() { return {Entity::LastId() - 2, Entity::LastId() - 1, Entity::LastId()}; }

    // The names come in the list's order, so a test can compare the whole run; an entity without
    // an ActionList gives an empty vector.
    static std::vector<std::string> ActionNames(int id)
    {
        std::vector<std::string> names;
        if (const ActionList* list = ComponentManager::GetInstance()->Get<ActionList>(id))
            for (const Action* action : list->GetActions())
                names.push_back(action->GetScript().GetShortName());
        return names;
    }

    bool TraceHas(const std::string& part) const
    {
        const std::vector<std::string> lines = TraceLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // The UI pass alone into the back buffer, not swapped, then the colour at window pixel (x, y), origin top left.
    static glm::ivec3 UIPixel(int x, int y)
    {
        PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
        // The platform pass runs before the UI pass, in the order the two are called here.
        platform->Render();
        UISystem::InstanceIfCreated()->Render();
        // glFinish makes sure the drawing is done before the pixel is read back.
        glFinish();
        unsigned char rgba[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so y is flipped: on a 720-pixel window, y 627 reads row
        // 720 - 1 - 627 = 92.
        glReadPixels(x, platform->GetWindowHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    static void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        // Type and state are set together, and sym is derived from the scancode, so code that
        // reads either field sees the same key.
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        // SDL_PushEvent returns 1 once the event is queued; the engine only sees it at its next
        // event pump, that is, the next Frame.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static std::string Typed(int id)
    {
        // Only the first typeString action is read; if there is none, a marker string comes back
        // so that a failed EXPECT_EQ shows why.
        const Action* typing = ComponentManager::GetInstance()->Get<ActionList>(id)->FindByName("typeString");
        return typing ? typing->GetScript().GetField("getString").Call<std::string>() : "(no typeString)";
    }

    DialogueSystem* dialogue = nullptr;
};

// A match allows up to tolerance on every channel: (240, 190, 95) against (242, 191, 89) differs
// by 2, 1 and 6 and counts as near.
bool NearColor(const glm::ivec3& actual, const glm::ivec3& expected, int tolerance = 8)
{
    const glm::ivec3 d = glm::abs(actual - expected);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

TEST_F(DialogueEngineTest, AThreeChunkTextGivesTheTextEntityItsWholeRun)
{
    Start();
    // Caching first keeps the archetype builds out of the dialogue's own run of ids.
    CacheArchetypes();
    MessageSystem::PostMessage(new MakeSceneDialogue("Tallow",
                                                     "The candle burns low tonight, little knight. Hold the courtyard "
                                                     "until dawn, and do not let the soot reach the old clock.",
                                                     true, 0));
    const Built built = LastBuilt();
    EXPECT_TRUE(dialogue->GetActive());
    // The whole text is put on the text entity at once, so nothing is left waiting in the system's
    // queue.
    EXPECT_TRUE(dialogue->GetQueue().empty());

    EXPECT_EQ(ActionNames(built.box), (std::vector<std::string>{"moveToPos"}));
    EXPECT_EQ(ActionNames(built.speaker), (std::vector<std::string>{"moveToPos", "fadeUIIn"}));
    // The text is cut into three chunks: each gets a typeString and a wait, and only then does the
    // dialogue wait for a key and tear itself down.
    const std::vector<std::string> expected = {
        "moveToPos", "typeString",           "wait",        "typeString",     "wait",           "typeString",
        "wait",      "waitForKeyboardInput", "clearText",   "clearOtherText", "moveOtherToPos", "setDialogueInactive",
        "delete",    "deleteOther",          "deleteOther",
    };
    EXPECT_EQ(ActionNames(built.text), expected);
    // Every action blocks except setDialogueInactive.
    for (const Action* action : ComponentManager::GetInstance()->Get<ActionList>(built.text)->GetActions())
        EXPECT_EQ(action->isBlocking, action->GetScript().GetShortName() != "setDialogueInactive");

    // Placed below the screen: box and text at the spawn point, the speaker at its own x.
    ComponentManager* components = ComponentManager::GetInstance();
    EXPECT_EQ(components->Get<Transform>(built.box)->GetPosition(), glm::vec4(0.0f, -300.0f, 0.0f, 1.0f));
    EXPECT_EQ(components->Get<Transform>(built.text)->GetPosition(), glm::vec4(0.0f, -300.0f, 0.0f, 1.0f));
    EXPECT_EQ(components->Get<Transform>(built.speaker)->GetPosition(), glm::vec4(-50.0f, -300.0f, 0.0f, 1.0f));

    // The three join the base scene at the next delivery.
    Frame();
    SceneSystem* scenes = SceneSystem::GetInstance();
    EXPECT_NE(scenes->GetEntity(built.box), nullptr);
    EXPECT_NE(scenes->GetEntity(built.text), nullptr);
    EXPECT_NE(scenes->GetEntity(built.speaker), nullptr);
}

TEST_F(DialogueEngineTest, TheInputVariantRunsTheNamedScriptWithoutItsConstructor)
{
    Start();
    CacheArchetypes();
    // The input variant puts the named script where the key wait would go.
    MessageSystem::PostMessage(new MakeSceneDialogueInput("Tallow", "Walk a little.", "awaitTask"));
    const Built built = LastBuilt();
    const std::vector<std::string> names = ActionNames(built.text);
    // The run is 11 actions, with the named script fourth and clearText straight after it.
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[3], "awaitTask");
    EXPECT_EQ(names[4], "clearText");
    EXPECT_TRUE(dialogue->GetActive());
    Frame();
    // After a frame the trace must not hold "never called", which is what this test takes to mean
    // that the named script's constructor did not run.
    EXPECT_FALSE(TraceHas("never called"));
}

TEST_F(DialogueEngineTest, ABoxWithoutTransformJoinsTheSceneButStartsNothing)
{
    // The box archetype is replaced by one with an action list but no transform.
    workspace->WriteText("Data/ent_DialogueBox.json",
                         R"({"entity": {"name": "DialogueBox", "components": {"actionList": []}}})");
    Start();
    CacheArchetypes();
    MessageSystem::PostMessage(new MakeSceneDialogue("Tallow", "Hello.", false, 0));
    const Built built = LastBuilt();
    // Without the box's transform no dialogue starts and the text gets no actions, yet the box is
    // still delivered to the scene.
    EXPECT_FALSE(dialogue->GetActive());
    EXPECT_TRUE(dialogue->GetQueue().empty());
    EXPECT_TRUE(ActionNames(built.text).empty());
    Frame();
    EXPECT_NE(SceneSystem::GetInstance()->GetEntity(built.box), nullptr);
}

TEST_F(DialogueEngineTest, AMissingArchetypeStartsNoDialogueAndLeavesNothingBehind)
{
    // Taking the speaker archetype away makes the dialogue impossible to build.
    fs::remove(workspace->Root() / "Data" / "ent_DialogueSpeaker.json");
    Start();
    const std::size_t before = ComponentManager::GetInstance()->GetEntityIds().size();
    MessageSystem::PostMessage(new MakeSceneDialogue("Tallow", "Hello.", true, 0));
    Frame();
    EXPECT_FALSE(dialogue->GetActive());
    // The entity count after a frame equals the count before, so no box or text is left over from
    // the failed build.
    EXPECT_EQ(ComponentManager::GetInstance()->GetEntityIds().size(), before);
}
TEST_F(DialogueEngineTest, ADialogueFromAScriptComesUpWaitsForAKeyAndLeaves)
{
    // The window is drawn, so the shaders are needed and the window must be 1280 x 720.
    fs::create_directories(workspace->Root() / "Source");
    // The shaders are linked in rather than copied, so the workspace draws with the game's own.
    fs::create_directory_symlink(fs::path(QUARRELWICK_SOURCE_DIR) / "Source" / "Shaders",
                                 workspace->Root() / "Source" / "Shaders");
    workspace->WriteText(workspace->SaveFolder() / "sys_PlatformSystem.json", "{ \"Fullscreen\": false }");
    Start();
    ASSERT_NE(PlatformSystem::InstanceIfCreated()->GetWindow(), nullptr) << "no window: run the tests under Xvfb";
    CacheArchetypes();
    // A frame delivers the cached archetypes before the first pixel is read.
    Frame();

    // The box's gold portrait stands 225 units left of the box; in at (0, -150) that is pixel (240, 627).
    const glm::ivec3 portrait(242, 191, 89);
    const glm::ivec3 before = UIPixel(240, 627);
    // Before the dialogue, the portrait's pixel must not already have the portrait's colour, or
    // the later checks would prove nothing.
    EXPECT_FALSE(NearColor(before, portrait));

    lua_State* lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
    // Posting through Lua's postMessage runs the path that game scripts use.
    ASSERT_TRUE(RunChunk(lua, R"(postMessage(Message.MakeSceneDialogue("Tallow", "Hello, knight.", true, 0)))"));
    const Built built = LastBuilt();
    // The text fits in one chunk, so the single typeString holds all of it.
    EXPECT_EQ(Typed(built.text), "Hello, knight.");
    EXPECT_TRUE(dialogue->GetActive());

    // In (0.2 s), typed (0.14 s), the chunk's wait (0.1 s): then it waits for a key, however long.
    Frame(60);
    // The key wait at the front means every action before it has finished and left the list.
    EXPECT_EQ(ActionNames(built.text).front(), "waitForKeyboardInput");
    const auto* typed = dynamic_cast<const UIText*>(ComponentManager::GetInstance()->Get<UIObject>(built.text));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetText(), "Hello, knight.");
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Transform>(built.box)->GetPosition(),
              glm::vec4(0.0f, -150.0f, 0.0f, 1.0f));
    EXPECT_TRUE(NearColor(UIPixel(240, 627), portrait)) << "the box is up";
    EXPECT_TRUE(dialogue->GetActive());

    // The key is held for three frames and then released, so the key wait sees both the press and
    // the release.
    Key(SDL_SCANCODE_SPACE, true);
    Frame(3);
    Key(SDL_SCANCODE_SPACE, false);
    Frame(60);
    EXPECT_FALSE(dialogue->GetActive());
    SceneSystem* scenes = SceneSystem::GetInstance();
    EXPECT_EQ(scenes->GetEntity(built.box), nullptr);
    EXPECT_EQ(scenes->GetEntity(built.text), nullptr);
    EXPECT_EQ(scenes->GetEntity(built.speaker), nullptr);
    // Once the dialogue has left, the pixel must match the colour from before it started.
    EXPECT_TRUE(NearColor(UIPixel(240, 627), before)) << "the box is gone";
}
} // namespace
