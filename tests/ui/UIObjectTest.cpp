/*
 * Tests the UI node tree directly, without the engine loop, on a ScriptWorld that supplies a
 * workspace and a Lua state whose `record` calls are collected by Take(). Build() loads JSON text
 * into a Stream, has ObjectFactory build the node named by its type key, and casts the result to
 * UIObject. Written() writes a node back as its own key and parses the text, so tests read the
 * output as a rapidjson document. The tests cover default scripts, reading and writing children of
 * every kind, tree operations, disabled nodes, scripts that delete their own tree, cloning, and
 * reading nodes as entity components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "gameplay/Script.h"
#include "scripting/LuaTable.h"
#include "support/JsonIo.h"
#include "support/ScriptWorld.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
using Texts = std::vector<std::string>;

class UIObjectTest : public ::testing::Test
{
protected:
    // A node of the type read from the JSON text (the object holding its key).
    std::unique_ptr<UIObject> Build(const std::string& type, const std::string& json)
    {
        std::unique_ptr<Stream> stream = json_io::Load(world.workspace, json);
        Object* built = ObjectFactory::GetInstance()->BuildFromStream(type, *stream);
        EXPECT_EQ(stream->GetStackDepth(), 1u) << "the reader leaves the stream where it found it";
        // The built object is handed to a unique_ptr so each test's tree is destroyed when the
        // test ends.
        return std::unique_ptr<UIObject>(dynamic_cast<UIObject*>(built));
    }

    // The node written as its own key into a new document, parsed back.
    rapidjson::Document Written(UIObject& node)
    {
        rapidjson::Document document;
        document.Parse(json_io::Written(world.workspace, node).c_str());
        return document;
    }

    ScriptWorld world;
};

TEST_F(UIObjectTest, ANodeWithoutScriptRunsTheDefaultAndWritesItBack)
{
    std::unique_ptr<UIObject> node = Build("uiObject", R"({"uiObject": {"sprite": {"color": [1.0, 1.0, 1.0, 1.0]}}})");
    ASSERT_NE(node, nullptr);
    // A node with no script loads "us_default"; "probe" likewise loads "us_probe", so the script
    // name is read with "us_" before it.
    EXPECT_EQ(world.Take(), Texts{"us_default loaded"});
    EXPECT_EQ(node->GetScript().GetName(), "us_default");
    EXPECT_TRUE(node->GetChildren().empty());

    const rapidjson::Document written = Written(*node);
    const rapidjson::Value& body = written["uiObject"];
    // The name is written back without the "us_" prefix, so reading and writing round-trip to the
    // same text.
    EXPECT_STREQ(body["script"].GetString(), "default");
    ASSERT_TRUE(body["children"].IsArray());
    EXPECT_EQ(body["children"].Size(), 0u);
    // No constructor key is written when the node has no constructor arguments, while an empty
    // children array and "enabled" always are.
    EXPECT_FALSE(body.HasMember("constructor"));
    EXPECT_TRUE(body["enabled"].GetBool());
}

TEST_F(UIObjectTest, ChildrenOfEveryKindAreReadAndWrittenUnderTheirKeys)
{
    // The children test the edge cases of reading. An "enabled" of 3 is not a boolean, and an
    // element with no node key is skipped. A size of 26.0 is not an integer, and "noSuchAction"
    // names no action.
    std::unique_ptr<UIObject> root = Build("uiWindow", R"({"uiWindow": {
        "sprite": {"color": [1.0, 1.0, 1.0, 1.0]}, "script": "probe", "posOffset": [5.0, 6.0, 0.0],
        "children": [
            {"uiObject": {"script": "probe", "constructor": ["inner"], "enabled": 3,
                          "children": [{"uiText": {"text": "deep"}}]}},
            {"nothing": {}},
            {"uiText": {"text": "after", "size": 26.0, "alignment": 2}},
            {"uiButton": {"onClick": "back", "onHover": "noSuchAction", "selectable": false}}
        ]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetUIType(), UITYPE::Window);
    EXPECT_EQ(root->GetPosOffset(), glm::vec3(5.0f, 6.0f, 0.0f));
    ASSERT_EQ(root->GetChildren().size(), 3u) << "an element without a node key adds nothing";

    UIObject* plain = root->GetChild(0);
    EXPECT_EQ(plain->GetUIType(), UITYPE::Object);
    EXPECT_FALSE(plain->IsEnabled()) << "an \"enabled\" that is not a boolean reads as false";
    EXPECT_EQ(plain->GetParent(), root.get());
    ASSERT_EQ(plain->GetChildren().size(), 1u);
    EXPECT_EQ(static_cast<UIText*>(plain->GetChild(0))->GetText(), "deep");

    auto* text = dynamic_cast<UIText*>(root->GetChild(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "after");
    EXPECT_EQ(text->GetSize(), 0u) << "26.0 is not an integer";
    EXPECT_EQ(text->alignment, 2);
    // An unset font reads as the default "CaesarDressing-Regular".
    EXPECT_EQ(text->font, "CaesarDressing-Regular");

    auto* button = dynamic_cast<UIButton*>(root->GetChild(2));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetOnClick(), &UIActions::Back);
    // An unknown action name gives a null handler, which is written back as an empty string.
    EXPECT_EQ(button->GetOnHover(), nullptr);
    EXPECT_FALSE(button->selectable);

    const rapidjson::Document written = Written(*root);
    const rapidjson::Value& children = written["uiWindow"]["children"];
    ASSERT_EQ(children.Size(), 3u);
    const rapidjson::Value& plainBody = children[0]["uiObject"];
    EXPECT_STREQ(plainBody["script"].GetString(), "probe");
    ASSERT_TRUE(plainBody["constructor"].IsArray());
    EXPECT_STREQ(plainBody["constructor"][0].GetString(), "inner");
    EXPECT_STREQ(plainBody["children"][0]["uiText"]["text"].GetString(), "deep");
    EXPECT_STREQ(children[1]["uiText"]["text"].GetString(), "after");
    EXPECT_EQ(children[1]["uiText"]["size"].GetInt(), 0);
    const rapidjson::Value& buttonBody = children[2]["uiButton"];
    EXPECT_STREQ(buttonBody["onClick"].GetString(), "back");
    EXPECT_STREQ(buttonBody["onHover"].GetString(), "");
    EXPECT_FALSE(buttonBody["selectable"].GetBool());
}

TEST_F(UIObjectTest, TreeOperationsKeepIdsParentsAndFades)
{
    UIObject root;
    root.SetId(7);
    // GetChild returns null for a negative or out-of-range index, and PopChild on an empty node
    // does nothing.
    EXPECT_EQ(root.GetChild(-1), nullptr);
    EXPECT_EQ(root.GetChild(0), nullptr);
    root.PopChild();

    auto* branch = new UIWindow();
    auto* leaf = new UIText("leaf", 20);
    branch->AddChild(leaf);
    // A node not yet under an entity has id 0; attaching the branch to root gives the branch and
    // its leaf root's id 7.
    EXPECT_EQ(leaf->GetId(), 0);
    root.AddChild(branch);
    EXPECT_EQ(branch->GetId(), 7);
    EXPECT_EQ(leaf->GetId(), 7) << "the whole subtree takes the entity id";
    EXPECT_EQ(branch->GetParent(), &root);
    EXPECT_EQ(root.GetChild(1), nullptr);

    // A fade set on the root reaches every node below it.
    root.SetFade(0.5f);
    for (const UIObject* node : {static_cast<const UIObject*>(&root), static_cast<const UIObject*>(branch),
                                 static_cast<const UIObject*>(leaf)})
        EXPECT_FLOAT_EQ(node->GetFade(), 0.5f);

    root.PopChild();
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(UIObjectTest, ADisabledNodeRunsItsScriptButNotItsChildren)
{
    std::unique_ptr<UIObject> root = Build("uiObject", R"({"uiObject": {
        "script": "probe", "constructor": ["root"], "enabled": false,
        "children": [{"uiObject": {"script": "probe", "constructor": ["child"]}}]}})");
    ASSERT_NE(root, nullptr);
    // Take() here discards the load and constructor records, so only the update records are
    // compared.
    world.Take();

    // The disabled root still records its own update, but its child records nothing until the root
    // is enabled.
    root->Update(0.25f, glm::vec2(0.0f), glm::vec2(1.0f));
    EXPECT_EQ(world.Take(), Texts{"root update"});
    root->SetEnabled(true);
    root->Update(0.25f, glm::vec2(0.0f), glm::vec2(1.0f));
    EXPECT_EQ(world.Take(), (Texts{"root update", "child update"}));
}

// A node's script may delete the node's whole tree (a UI script that removes its own scene): the walk ends there,
// without reading the deleted node or its children again. It read freed memory, which the sanitizer reports.
TEST_F(UIObjectTest, AScriptThatDeletesItsTreeEndsTheWalk)
{
    world.workspace.WriteText("Data/script/us_leaver.lua", R"(
function update(dt)
    record("leaver update")
    deleteTree()
end
)");
    for (const char* leaver : {"root", "first child"})
    {
        SCOPED_TRACE(leaver);
        const std::string rootScript = std::string(leaver) == "root" ? "leaver" : "probe";
        const std::string childScript = std::string(leaver) == "root" ? "probe" : "leaver";
        std::unique_ptr<UIObject> root = Build("uiObject", R"({"uiObject": {"script": ")" + rootScript +
                                                               R"(", "constructor": ["root"], "children": [
            {"uiObject": {"script": ")" + childScript + R"(", "constructor": ["first"]}},
            {"uiObject": {"script": "probe", "constructor": ["second"]}}]}})");
        ASSERT_NE(root, nullptr);
        // deleteTree resets the test's unique_ptr, destroying the whole tree from inside the
        // script's update.
        LuaTable::Globals(world.State()).Function("deleteTree", [&root] { root.reset(); });
        world.Take();

        // A raw pointer is taken first because root is null once the script has run.
        UIObject* node = root.get();
        node->Update(0.25f, glm::vec2(0.0f), glm::vec2(1.0f));
        EXPECT_EQ(root, nullptr);
        // When the root leaves, only its own update runs. When the first child leaves, the root
        // has already updated and the second child never does.
        const Texts expected =
            std::string(leaver) == "root" ? Texts{"leaver update"} : Texts{"root update", "leaver update"};
        EXPECT_EQ(world.Take(), expected);
    }
}

TEST_F(UIObjectTest, ACopyLoadsEveryScriptAgainAndRepeatsTheConstructors)
{
    std::unique_ptr<UIObject> root = Build("uiButton", R"({"uiButton": {
        "script": "probe", "constructor": ["button"], "selectable": false, "onClick": "quit",
        "children": [{"uiText": {"script": "probe", "constructor": ["label"], "text": "Quit", "size": 30}}]}})");
    ASSERT_NE(root, nullptr);
    root->SetId(3);
    world.Take();

    // Clone loads every script anew and runs the constructors again, root first and then child, as
    // the record order shows.
    std::unique_ptr<Component> copy(root->Clone());
    EXPECT_EQ(world.Take(), (Texts{"us_probe loaded", "constructor button", "us_probe loaded", "constructor label"}));
    auto* button = dynamic_cast<UIButton*>(copy.get());
    ASSERT_NE(button, nullptr);
    // The copy has id 0 but keeps selectable and the onClick handler, and reports the UIObject
    // component type.
    EXPECT_EQ(button->GetId(), 0);
    EXPECT_FALSE(button->selectable);
    EXPECT_EQ(button->GetOnClick(), &UIActions::Quit);
    EXPECT_EQ(button->GetType(), static_cast<int>(ComponentType::UIObject));
    auto* label = dynamic_cast<UIText*>(button->GetChild(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Quit");
    EXPECT_EQ(label->GetParent(), nullptr) << "a cloned child waits for SetId on its root";

    button->Update(0.0f, glm::vec2(0.0f), glm::vec2(1.0f));
    // Without a transform, the button's Update returns before any script runs, so nothing is
    // recorded.
    EXPECT_TRUE(world.Take().empty()) << "a button without a transform does nothing at all";
}

TEST_F(UIObjectTest, TheFactoryBuildsEachKindAndAnEntityKeepsReadingAfterItsTree)
{
    for (const char* type : {"uiObject", "uiWindow", "uiButton", "uiText"})
        EXPECT_TRUE(ObjectFactory::GetInstance()->HasCreator(type)) << type;

    world.workspace.WriteText("Data/entities.json", R"({"list": [
        {"entity": {"name": "Menu", "components": {
            "uiText": {"text": "root", "children": [{"uiButton": {}}]},
            "transform": {"position": [1.0, 2.0, 0.0, 1.0], "scale": [3.0, 4.0, 0.0, 0.0]}}}},
        {"entity": {"name": "Next", "components": {"uiWindow": {"enabled": false}}}}]})");
    Stream stream("entities.json", true);
    ASSERT_TRUE(stream.ReadFile());
    stream.EnterMember("list");
    std::vector<std::unique_ptr<Entity>> entities;
    for (int i = 0; i < 2; ++i)
    {
        // Each element is entered from "list" and popped afterwards, so the next EnterElement
        // starts from the list again.
        stream.EnterElement(i);
        entities.emplace_back(static_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromStream("entity", stream)));
        stream.Pop();
    }
    ComponentManager* components = ComponentManager::GetInstance();
    auto* menu = dynamic_cast<UIText*>(components->Get<UIObject>(entities[0]->GetId()));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetText(), "root");
    // A child read inside an entity takes the entity's id, as AddChild does with SetId.
    EXPECT_EQ(menu->GetChild(0)->GetId(), entities[0]->GetId());
    // The transform follows the uiText with its children, so finding it shows that reading the
    // tree left the stream ready for the next component.
    EXPECT_NE(components->Get<Transform>(entities[0]->GetId()), nullptr);
    UIObject* next = components->Get<UIObject>(entities[1]->GetId());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetUIType(), UITYPE::Window);
    EXPECT_FALSE(next->IsEnabled());
    for (const auto& entity : entities)
        components->RemoveEntity(entity->GetId());
}
} // namespace

// A script that is missing now (a file renamed, a typo mended later) must not take its arguments out of the file
// with the next save, nor out of the copies an archetype makes.
TEST_F(UIObjectTest, ANodeWhoseScriptFailsToLoadKeepsItsConstructorArguments)
{
    std::unique_ptr<UIObject> node = Build("uiText", R"({"uiText": {
        "script": "noSuchScript", "constructor": [3, 0.8, "timeStop", true], "text": "x", "size": 30}})");
    ASSERT_NE(node, nullptr);
    // The clone of a node whose script failed to load must keep the arguments too, so both nodes
    // are written and checked.
    std::unique_ptr<Component> copy(node->Clone());
    auto* copied = dynamic_cast<UIObject*>(copy.get());
    ASSERT_NE(copied, nullptr);
    for (UIObject* written : {node.get(), copied})
    {
        const rapidjson::Document document = Written(*written);
        const rapidjson::Value& body = document["uiText"];
        EXPECT_STREQ(body["script"].GetString(), "noSuchScript");
        ASSERT_TRUE(body.HasMember("constructor"));
        const rapidjson::Value& arguments = body["constructor"];
        ASSERT_EQ(arguments.Size(), 4u);
        EXPECT_EQ(arguments[0].GetInt(), 3);
        // The number is compared after a cast to float, so a value held in single precision still
        // matches 0.8f.
        EXPECT_EQ(static_cast<float>(arguments[1].GetDouble()), 0.8f);
        EXPECT_STREQ(arguments[2].GetString(), "timeStop");
        EXPECT_TRUE(arguments[3].GetBool());
    }
}
