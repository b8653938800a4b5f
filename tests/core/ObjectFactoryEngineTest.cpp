/*
 * Checks ObjectFactory inside a running engine set up by SceneFixture. An entity file is parsed
 * once into a cached archetype that later requests clone, scenes are rebuilt from their file on
 * every request, type names must match exactly, and file names that could reach outside the Data
 * folder are refused. Most checks take a mark in the trace before a call and compare only the
 * lines written after it.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "core/Stream.h"
#include "core/Time.h"
#include "core/Transform.h"

namespace
{
class ObjectFactoryEngineTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The engine's own factory, so whatever the fixture already loaded is in its cache.
        factory = engine->GetFactory();
    }

    // The trace lines written after the first mark lines.
    std::vector<std::string> LinesSince(std::size_t mark) const
    {
        const std::vector<std::string> lines = TraceLines();
        // The mark is clamped to the line count, so a mark past the end yields an empty list
        // instead of an iterator out of range.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end()};
    }

    ObjectFactory* factory = nullptr;
};
} // namespace

TEST_F(ObjectFactoryEngineTest, AnArchetypeFileIsParsedOnceAndClonedOnEveryRequest)
{
    const std::size_t mark = TraceLines().size();
    std::unique_ptr<Object> first(factory->BuildFromFile("entity", "ent_Chaser.json"));
    std::unique_ptr<Object> second(factory->BuildFromFile("entity", "ent_Chaser.json"));
    // Only the first request adds lines (one file build, two component streams, one archetype
    // load); the second clones the cached archetype and adds none.
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{
                                    "Building Object From File: entity",
                                    "Building Object From Stream: time",
                                    "Building Object From Stream: transform",
                                    "Loading Entity Archetype: ent_Chaser.json",
                                }));
    auto* a = dynamic_cast<Entity*>(first.get());
    auto* b = dynamic_cast<Entity*>(second.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // The archetype is kept under its file name, with an id apart from both clones.
    Entity* archetype = factory->GetArchetype("ent_Chaser.json");
    ASSERT_NE(archetype, nullptr);
    EXPECT_NE(a->GetId(), b->GetId());
    EXPECT_NE(a->GetId(), archetype->GetId());
    // A clone's name is Chaser, then #, then the clone's own id.
    EXPECT_EQ(a->GetName(), "Chaser#" + std::to_string(a->GetId()));
    EXPECT_TRUE(IsLive(a->GetId()));
    EXPECT_TRUE(IsLive(b->GetId()));
    EXPECT_FALSE(IsLive(archetype->GetId())) << "no system may walk the archetype";
    ASSERT_NE(components->Get<Transform>(archetype->GetId()), nullptr) << "its components stay for later clones";

    // Clones copy the archetype's current state, as the editor relies on.
    components->Get<Transform>(archetype->GetId())->SetPosition(50, 60);
    // The third request clones the archetype as it is now, at 50, 60, while the earlier clone
    // keeps the position it copied.
    std::unique_ptr<Object> third(factory->BuildFromFile("entity", "ent_Chaser.json"));
    auto* c = static_cast<Entity*>(third.get());
    EXPECT_EQ(components->Get<Transform>(c->GetId())->GetPosition(), glm::vec4(50, 60, 0, 1));
    EXPECT_EQ(components->Get<Transform>(a->GetId())->GetPosition(), glm::vec4(-4, 8, 0, 1));
    EXPECT_NE(components->Get<Time>(c->GetId()), nullptr);

    // Clones are removed from the component manager by id; the unique_ptrs then free the entity
    // objects.
    for (Entity* entity : {a, b, c})
        components->RemoveEntity(entity->GetId());
}

TEST_F(ObjectFactoryEngineTest, TypeNamesAreExactAndCaseSensitive)
{
    // Each case builds from this file; only the exact lower-case name transform builds, and it
    // carries the file's rotation of 30.
    workspace->WriteText("Data/ent_Probe.json", R"({"transform": {"rotation": 30.0}})");
    struct Case
    {
        const char* type;
        bool builds;
    };
    const Case cases[] = {
        {"transform", true}, {"Transform", false}, {"transform ", false}, {"", false}, {"noSuchType", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Stream stream("ent_Probe.json", true);
        ASSERT_TRUE(stream.ReadFile());
        const std::size_t mark = TraceLines().size();
        std::unique_ptr<Object> built(factory->BuildFromStream(c.type, stream));
        EXPECT_EQ(built != nullptr, c.builds);
        const std::vector<std::string> lines = LinesSince(mark);
        ASSERT_EQ(lines.size(), 1u);
        // Exactly one trace line per attempt: a build line on success, otherwise a failure line
        // naming the type.
        EXPECT_EQ(lines[0],
                  std::string(c.builds ? "Building Object From Stream: " : "Could Not Build Object: ") + c.type);
        if (c.builds)
        {
            EXPECT_EQ(static_cast<Transform*>(built.get())->GetRotation(), 30.0f);
        }
    }
}

TEST_F(ObjectFactoryEngineTest, AMissingArchetypeIsNotCachedAndIsTriedAgain)
{
    const std::size_t mark = TraceLines().size();
    // The file does not exist yet: the failed open is traced, then the entity build fails.
    EXPECT_EQ(factory->BuildFromFile("entity", "ent_Late.json"), nullptr);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"Failed to Open File to Read: ent_Late.json",
                                                          "Could Not Build Object: entity"}));
    // A failure leaves no cache entry, so the next request tries the file again.
    EXPECT_EQ(factory->GetArchetypes().count("ent_Late.json"), 0u);

    // Once the file is written, the same name loads and the clone's name starts with Late#.
    workspace->WriteText("Data/ent_Late.json", R"({"entity": {"name": "Late", "components": {}}})");
    std::unique_ptr<Object> late(factory->BuildFromFile("entity", "ent_Late.json"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetName().rfind("Late#", 0), 0u);
    components->RemoveEntity(static_cast<Entity*>(late.get())->GetId());
}

TEST_F(ObjectFactoryEngineTest, NamesThatWouldLeaveTheDataFolderAreRefusedBeforeAnyFileIsOpened)
{
    // A real file one level up, which a careless join would reach.
    workspace->WriteText("ent_Outside.json", R"({"entity": {"name": "Outside", "components": {}}})");
    // Parent steps, a subfolder, a backslash, a name containing .., an embedded NUL followed by
    // more text, and an absolute path are all tried. The NUL case is built with an explicit length
    // of 17 so the string keeps the NUL and the x; cut at the NUL it would name ent_Bomber.json.
    const std::string names[] = {"../ent_Outside.json", "./../ent_Outside.json",
                                 "sub/ent_Bomber.json", "..\\ent_Outside.json",
                                 "ent_..json",          std::string("ent_Bomber.json\0x", 17),
                                 "/etc/passwd"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        for (const char* type : {"entity", "scene"})
        {
            const std::size_t mark = TraceLines().size();
            EXPECT_EQ(factory->BuildFromFile(type, name), nullptr);
            const std::vector<std::string> lines = LinesSince(mark);
            // Each refusal leaves exactly two lines, the refusal and then the failed build for
            // that type, with no open-failure line in between.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].rfind("Refused File Outside the Data Folder: ", 0), 0u);
            EXPECT_EQ(lines[1], std::string("Could Not Build Object: ") + type);
        }
    }
    // The refusals leave the archetype cached under the plain name in place.
    EXPECT_TRUE(factory->GetArchetypes().count("ent_Bomber.json")) << "the plain name still works";
}

TEST_F(ObjectFactoryEngineTest, ScenesAreBuiltFromTheFileEveryTime)
{
    std::unique_ptr<Object> first(factory->BuildFromFile("scene", "scn_MainMenu.json"));
    std::unique_ptr<Object> second(factory->BuildFromFile("scene", "scn_MainMenu.json"));
    ASSERT_NE(dynamic_cast<Scene*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<Scene*>(second.get()), nullptr);
    // Three scene builds in all: the splash scene loaded when the fixture starts, and one for each
    // request here.
    EXPECT_EQ(CountLines("Building Object From File: scene"), 1u + 2u) << "the splash scene and these two";
    // Scenes never enter the archetype cache.
    EXPECT_EQ(factory->GetArchetypes().count("scn_MainMenu.json"), 0u);
}
