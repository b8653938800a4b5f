/*
 * Tests entities and their container: id numbering and names, reading from and writing to JSON
 * streams, the fixed orders in which component keys are read and components cloned, written and
 * removed, and name lookup. The fixture reopens system creation, makes a component manager, and
 * afterwards deletes that manager and any object factory the reads created. ReadEntity writes a
 * data file into the temporary workspace and reads a new Entity from it through a Stream.
 * RecordingComponent writes each of its clones, writes and deletions, tagged with its type number,
 * to a log the fixture shares, so order tests can compare logs line by line.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "ui/UIButton.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"
#include "support/TempWorkspace.h"

namespace
{
// Logs its clones, writes and deletions by component type, so the order of each can be checked.
class RecordingComponent : public Component
{
public:
    // Refers to the fixture's log, which must outlive every component made with it.
    RecordingComponent(ComponentType type, std::vector<std::string>& log) : Component(type), log(log) {}
    ~RecordingComponent() override { log.push_back("delete " + std::to_string(GetType())); }
    Component* Clone() const override
    {
        log.push_back("clone " + std::to_string(GetType()));
        // The clone logs to the same list.
        return new RecordingComponent(static_cast<ComponentType>(GetType()), log);
    }
    void Write(Stream& stream) override
    {
        log.push_back("write " + std::to_string(GetType()));
        // Writes one int under a key named for its type, so each type produces its own member.
        stream.WriteInt("type" + std::to_string(GetType()), GetType());
    }

private:
    std::vector<std::string>& log;
};

// The log lines expected when each type in the order given does the action named by the prefix.
std::vector<std::string> Prefixed(const std::string& prefix, const std::vector<ComponentType>& types)
{
    std::vector<std::string> lines;
    for (ComponentType type : types)
        lines.push_back(prefix + std::to_string(static_cast<int>(type)));
    return lines;
}

class EntityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An engine shut down earlier in this process closes creation; these tests run without one.
        System::SetCreationClosed(false);
        manager = ComponentManager::GetInstance();
    }
    void TearDown() override
    {
        // The factory exists only if a read created it; deleting null does nothing.
        delete ObjectFactory::InstanceIfCreated();
        delete manager;
    }

    // Reads an entity from a data file whose root holds the given "entity" object.
    Entity* ReadEntity(const std::string& entityJson)
    {
        // The file goes under Data/, and the Stream opens it by its bare name.
        workspace.WriteText("Data/ent_E.json", "{ \"entity\": " + entityJson + " }");
        Stream stream("ent_E.json", true);
        // An unreadable file fails the test but still yields an entity.
        EXPECT_TRUE(stream.ReadFile());
        auto* entity = new Entity();
        entity->Read(stream);
        // However the entity JSON is shaped, Read must leave the stream's stack at depth 1.
        EXPECT_EQ(stream.GetStackDepth(), 1u);
        return entity;
    }

    std::vector<std::string> TraceLines() const
    {
        return workspace.TraceLines();
    }

    TempWorkspace workspace;
    ComponentManager* manager = nullptr;
    // Filled by RecordingComponents and cleared between phases by the tests.
    std::vector<std::string> log;
};

// Every type, in an order that is none of the three under test.
const std::vector<ComponentType> kShuffled = {
    ComponentType::Time,       ComponentType::UIObject,  ComponentType::Sprite,    ComponentType::ActionList,
    ComponentType::Health,     ComponentType::Spawner,   ComponentType::Collider,  ComponentType::AudioEmitter,
    ComponentType::Physics,    ComponentType::Transform, ComponentType::Animation, ComponentType::ParticleEmitter,
    ComponentType::Attachment,
};
// The order in which cloning and writing meet an entity's components.
const std::vector<ComponentType> kCloneAndWriteOrder = {
    ComponentType::ActionList,   ComponentType::Animation,       ComponentType::Attachment, ComponentType::Collider,
    ComponentType::Health,       ComponentType::Physics,         ComponentType::Sprite,     ComponentType::Transform,
    ComponentType::Spawner,      ComponentType::ParticleEmitter, ComponentType::Time,       ComponentType::UIObject,
    ComponentType::AudioEmitter,
};
// The order in which removing an entity deletes its components, which differs from the order
// above.
const std::vector<ComponentType> kRemovalOrder = {
    ComponentType::Collider,     ComponentType::Physics,         ComponentType::Sprite,     ComponentType::Transform,
    ComponentType::Health,       ComponentType::Attachment,      ComponentType::ActionList, ComponentType::Animation,
    ComponentType::Spawner,      ComponentType::ParticleEmitter, ComponentType::Time,       ComponentType::UIObject,
    ComponentType::AudioEmitter,
};
} // namespace

TEST_F(EntityTest, IdsCountUpAndNamesCarryThem)
{
    Entity first;
    Entity second;
    // Ids count up by one per entity.
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_EQ(Entity::LastId(), second.GetId());
    // A default-built entity's name carries no id.
    EXPECT_EQ(first.GetName(), "Entity");
    EXPECT_FALSE(first.IsDestroyed());
    first.Destroy();
    EXPECT_TRUE(first.IsDestroyed());

    // The copy takes the next id, not its source's id, and its name gets a '#' and that id.
    Entity clone(first);
    EXPECT_EQ(clone.GetId(), second.GetId() + 1);
    EXPECT_EQ(clone.GetName(), "Entity#" + std::to_string(clone.GetId()));
    EXPECT_FALSE(clone.IsDestroyed()) << "a clone starts undestroyed whatever its source";
}

TEST_F(EntityTest, ReadGivesTheRunTimeNameAndWriteTheBaseName)
{
    struct Case
    {
        const char* json;
        std::string baseName;
    };
    // A string name, a missing name, and a name that is not a string; the last two both leave the
    // base name empty.
    const Case cases[] = {
        {R"({"name": "Enemy", "components": {}})", "Enemy"},
        {R"({"components": {}})", ""},
        {R"({"name": 5})", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        Entity* entity = ReadEntity(c.json);
        // The run-time name is always the base name, '#' and the id, even when the base name is
        // empty.
        EXPECT_EQ(entity->GetName(), c.baseName + "#" + std::to_string(entity->GetId()));
        EXPECT_EQ(entity->GetBaseName(), c.baseName);

        Stream out("ent_Out.json", true);
        out.NewDocument();
        entity->Write(out);
        ASSERT_TRUE(out.WriteFile());
        rapidjson::Document written;
        written.Parse(workspace.ReadText("Data/ent_Out.json").c_str());
        // Write stores the base name, not the run-time name, so a written file reads back to the
        // same base name.
        EXPECT_EQ(std::string(written["entity"]["name"].GetString()), c.baseName);
        // "components" is written as an object even when the source had none.
        EXPECT_TRUE(written["entity"]["components"].IsObject());
        delete entity;
    }
}

TEST_F(EntityTest, ComponentKeysAreReadInTheirFixedOrderWhateverTheFileOrder)
{
    Trace trace;
    Entity* entity = ReadEntity(R"({"name": "Mixed", "components": {
        "uiText": {}, "transform": {"position": [1.0, 2.0, 0.0, 1.0]}, "unknownThing": {}, "time": {},
        "sprite": {}, "boxCollider": {}, "circleCollider": {}, "actionList": {}}})");

    // The keys the factory traced, in the order it met them.
    std::vector<std::string> built;
    for (const std::string& line : TraceLines())
    {
        // Only the factory's lines: a UI node's script load and the asset catalogue write their own.
        const auto colon = line.find(": ");
        // Only lines starting with a factory prefix are kept.
        const bool fromFactory = line.rfind("Building Object", 0) == 0 || line.rfind("Could Not Build", 0) == 0;
        if (colon != std::string::npos && fromFactory)
            built.push_back(line.substr(colon + 2));
    }
    // A key is traced once when it is built, or once as unknown while no class answers for it; other
    // members of "components" are not looked at.
    std::vector<std::string> order = built;
    // Removes adjacent repeats, so a key traced several times in a row counts once.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    // The fixed read order, not the file order; unknownThing does not appear.
    EXPECT_EQ(order, (std::vector<std::string>{"actionList", "circleCollider", "boxCollider", "sprite", "time",
                                               "transform", "uiText"}));

    ASSERT_NE(manager->Get<Transform>(entity->GetId()), nullptr);
    // The position is read from [1, 2, 0, 1].
    EXPECT_EQ(manager->Get<Transform>(entity->GetId())->GetPosition(), glm::vec4(1, 2, 0, 1));
    EXPECT_NE(manager->Get<Time>(entity->GetId()), nullptr);
    delete entity;
}

TEST_F(EntityTest, EveryComponentKeyIsReadInTheReadOrderAndTheLaterKeyOfATypeWins)
{
    // Every key, listed in the file back to front.
    const std::vector<std::string> readOrder = {
        "actionList", "animation", "attachment", "audioEmitter", "circleCollider", "boxCollider",
        "health",     "physics",   "spawner",    "sprite",       "time",           "transform",
        "particleEmitter", "uiObject", "uiWindow", "uiButton",  "uiText",
    };
    // An entity of the given name whose "components" holds an empty member per key, in the order given.
    const auto readWith = [this](const std::string& name, const std::vector<std::string>& keys)
    {
        std::string members;
        for (const std::string& key : keys)
            members += std::string(members.empty() ? "" : ", ") + "\"" + key + "\": {}";
        return ReadEntity(R"({"name": ")" + name + R"(", "components": {)" + members + "}}");
    };
    Trace trace;
    // The keys go into the file in reverse, so a matching order must come from the reader, not the
    // file.
    Entity* entity = readWith("Every", std::vector<std::string>(readOrder.rbegin(), readOrder.rend()));
    std::vector<std::string> built;
    for (const std::string& line : TraceLines())
    {
        if (line.rfind("Building Object From Stream: ", 0) == 0)
            built.push_back(line.substr(line.find(": ") + 2));
    }
    // Every key is built once, in the read order.
    EXPECT_EQ(built, readOrder);
    // Seventeen keys but only thirteen components: the two collider keys share the Collider store
    // and the four UI keys share the UIObject store, so later keys replace earlier ones.
    EXPECT_EQ(manager->GetComponents(entity->GetId()).size(), 13u);
    delete entity;

    // Which class a type's store holds when a file carries several of its keys.
    struct Case
    {
        std::vector<std::string> keys;
        const Component* (*filed)(const ComponentManager&, int);
        // The dynamic type the store must hold afterwards.
        const std::type_info& winner;
    };
    // A lambda that captures nothing converts to the plain function pointer the table needs.
    const auto collider = [](const ComponentManager& m, int id) -> const Component* { return m.Get<Collider>(id); };
    const auto ui = [](const ComponentManager& m, int id) -> const Component* { return m.Get<UIObject>(id); };
    // In each case the winner is the key read last for that store; for example, boxCollider is
    // read after circleCollider, so BoxCollider wins.
    const Case cases[] = {
        {{"boxCollider", "circleCollider"}, collider, typeid(BoxCollider)},
        {{"circleCollider"}, collider, typeid(CircleCollider)},
        {{"uiText", "uiButton", "uiWindow", "uiObject"}, ui, typeid(UIText)},
        {{"uiButton", "uiWindow", "uiObject"}, ui, typeid(UIButton)},
        {{"uiObject", "uiWindow"}, ui, typeid(UIWindow)},
        {{"uiObject"}, ui, typeid(UIObject)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys.front());
        Entity* read = readWith("Pair", c.keys);
        const Component* filed = c.filed(*manager, read->GetId());
        ASSERT_NE(filed, nullptr);
        // typeid of the dereferenced pointer gives the dynamic type of the filed component.
        EXPECT_TRUE(typeid(*filed) == c.winner) << typeid(*filed).name();
        // Frees this case's components so no case sees an earlier one's.
        manager->RemoveEntity(read->GetId());
        delete read;
    }
}

TEST_F(EntityTest, CloneAndWriteFollowTheEntityOrderAndRemovalTheStoreOrder)
{
    Entity source;
    // Filed under the source's id in the kShuffled order, which matches neither order under test.
    for (ComponentType type : kShuffled)
    {
        auto* component = new RecordingComponent(type, log);
        component->SetId(source.GetId());
        manager->AddComponent(component);
    }

    // The copy constructor clones each component in kCloneAndWriteOrder and files the clones under
    // the new id.
    Entity* clone = new Entity(source);
    EXPECT_EQ(log, Prefixed("clone ", kCloneAndWriteOrder));
    EXPECT_EQ(manager->GetComponents(clone->GetId()).size(), kShuffled.size());
    for (Component* component : manager->GetComponents(clone->GetId()))
        EXPECT_EQ(component->GetId(), clone->GetId());

    log.clear();
    Stream out("ent_Out.json", true);
    out.NewDocument();
    clone->Write(out);
    // Write meets the components in the same order as cloning.
    EXPECT_EQ(log, Prefixed("write ", kCloneAndWriteOrder));

    log.clear();
    manager->RemoveEntity(clone->GetId());
    // Removal deletes them in kRemovalOrder, leaving nothing under the clone's id.
    EXPECT_EQ(log, Prefixed("delete ", kRemovalOrder));
    EXPECT_TRUE(manager->GetComponents(clone->GetId()).empty());
    EXPECT_EQ(manager->GetComponents(source.GetId()).size(), kShuffled.size()) << "the source keeps its own";
    // Deletes only the entity; its components were already removed.
    delete clone;
}

TEST(EntityContainerTest, FindEntityMatchesBaseNamesOrWholeNames)
{
    EntityContainer container;
    auto* enemy = new Entity();
    enemy->SetName("Enemy#3");
    auto* player = new Entity();
    player->SetName("Player#7");
    auto* second = new Entity();
    second->SetName("Player#9");
    // Fills the container's list directly, in this order.
    container.entities = {enemy, player, second};

    struct Case
    {
        const char* name;
        Entity* expected;
    };
    // A base name matches the first entity carrying it (Player gives the #7 one); a whole name
    // must match exactly; partial names, a different case and the empty string match nothing.
    const Case cases[] = {
        {"Player", player}, {"Player#7", player}, {"Player#9", second}, {"Player#8", nullptr},
        {"Play", nullptr},  {"player", nullptr},  {"Enemy", enemy},     {"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(container.FindEntity(c.name), c.expected);
        // FindEntityId gives 0 when no entity matches.
        EXPECT_EQ(container.FindEntityId(c.name), c.expected ? c.expected->GetId() : 0);
    }
    // An empty container finds nothing.
    EXPECT_EQ(EntityContainer().FindEntity("Player"), nullptr);
    for (Entity* entity : container.entities)
        delete entity;
}
