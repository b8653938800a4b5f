#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "gameplay/Script.h"
#include "support/ScriptWorld.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
using Texts = std::vector<std::string>;

// UI nodes as scripts see them: the root of entity 5 is a plain node filed in the component manager.
class BindingUITest : public ::testing::Test
{
protected:
    BindingUITest()
    {
        root = new UIObject();
        root->SetId(5);
        ComponentManager::GetInstance()->AddComponent(root);
        world.Take();
    }

    // Runs the chunk; a Lua error fails the test with its message.
    void Run(const std::string& code)
    {
        const LuaResult result = world.Run(code);
        ASSERT_TRUE(result.ok) << result.message;
    }

    ScriptWorld world;
    UIObject* root = nullptr;
};

TEST_F(BindingUITest, NodesMadeForATreeJoinItAndLeaveIt)
{
    Run(R"(
        local root = compManager:getUI(5)
        assert(root:childrenSize() == 0)
        local panel = newWindow(vec4(1, 0, 0, 1), "", 0, vec3(0, -185, 0), vec3(2, 1, 0))
        local label = newText(vec4(1, 1, 1, 1), "", 0, vec3(0, 0, 0), vec3(1, 1, 0), "Hello", 30)
        assert(label:getText() == "Hello")
        panel:addChild(label)
        assert(getUISpriteName(panel) == "", "no sheet, no name")
        root:addChild(panel)
        assert(root:childrenSize() == 1)
        local first = root:getChild(0)
        assert(makeText(first) == nil and makeButton(first) == nil)
        local text = makeText(first:getChild(0))
        assert(text ~= nil and makeButton(first:getChild(0)) == nil)
        text:setText("Bye")
        assert(root:getChild(1) == nil and root:getChild(-1) == nil)
        root:setFade(0.5)
        assert(first:getFade() == 0.5)
        root:popChild()
        assert(root:childrenSize() == 0)
        root:popChild()
        assert(compManager:getUI(6) == nil)
    )");
    EXPECT_EQ(world.Take(), (Texts{"us_default loaded", "us_default loaded"}))
        << "both nodes had their default script before they were returned";
}

TEST_F(BindingUITest, TheMadeNodesCarryTheirKindScriptAndValues)
{
    Run(R"(
        local root = compManager:getUI(5)
        root:addChild(newWindow(vec4(0.5, 0.5, 0.5, 1), "", 2, vec3(3, 4, 0), vec3(5, 6, 0)))
        root:addChild(newText(vec4(1, 1, 1, 1), "", 0, vec3(0, 0, 0), vec3(1, 1, 0), "Score", 30))
        root:getChild(0):setPosOffset(7, 8)
        root:getChild(0):setColor(0, 1, 0, 1)
    )");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    const UIObject* window = root->GetChild(0);
    EXPECT_EQ(window->GetUIType(), UITYPE::Window);
    EXPECT_EQ(window->GetScript().GetName(), "us_default");
    EXPECT_EQ(window->GetId(), 5);
    EXPECT_EQ(window->GetPosOffset(), glm::vec3(7.0f, 8.0f, 0.0f));
    EXPECT_EQ(window->GetScaleOffset(), glm::vec3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(window->GetFrame(), 2u);
    EXPECT_EQ(window->GetColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    const auto* text = dynamic_cast<const UIText*>(root->GetChild(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Score");
    EXPECT_EQ(text->GetSize(), 30u);
}

TEST_F(BindingUITest, OnlyNodesMadeForATreeCanBeHandedToOne)
{
    struct Row
    {
        const char* name;
        const char* code;
        const char* error;
    };
    const Row rows[] = {
        {"a node of Lua's own", "compManager:getUI(5):addChild(UIWindow.new())", "belongs to Lua"},
        {"a node of a tree", "local r = compManager:getUI(5) r:addChild(r)", "belongs to the engine"},
        {"a node handed over twice",
         "local r = compManager:getUI(5) local w = newWindow(vec4(1,1,1,1), '', 0, vec3(0,0,0), vec3(1,1,0)) "
         "r:addChild(w) r:addChild(w)",
         "already handed over"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const LuaResult result = world.Run(row.code);
        ASSERT_FALSE(result.ok);
        EXPECT_NE(result.message.find(row.error), std::string::npos) << result.message;
    }
    EXPECT_LE(root->GetChildren().size(), 1u);
}

TEST_F(BindingUITest, ButtonsTakeTheirActionsByNameAndAnswerTheirState)
{
    auto* button = new UIButton();
    button->onRelease = &UIActions::Quit;
    root->AddChild(button);
    Run(R"(
        local b = makeButton(compManager:getUI(5):getChild(0))
        assert(not b:isHovered() and not b:isClicked())
        b:setOnClick("back")
        b:setOnHover("options")
        b:setOnRelease("noSuchAction")
        local made = UIButton.new(vec4(1, 1, 1, 1), "", 0, vec3(0, 0, 0), vec3(1, 1, 0), "back", "", "x", "quit")
        assert(makeButton(made) ~= nil and makeText(made) == nil)
        local o = UIObject.new(UIType.Window, vec4(1, 1, 1, 1), "", 3, vec3(1, 2, 0), vec3(1, 1, 0))
        assert(o:getPosOffset().y == 2 and o:childrenSize() == 0)
        assert(UIType.Object == 0 and UIType.Window == 1 and UIType.Button == 2 and UIType.Text == nil)
    )");
    EXPECT_EQ(button->GetOnClick(), &UIActions::Back);
    EXPECT_EQ(button->GetOnHover(), &UIActions::Options);
    EXPECT_EQ(button->GetOnRelease(), nullptr) << "a name the table does not hold clears the action";
}

TEST_F(BindingUITest, AScriptReachesItsOwnNodeThroughThis)
{
    root->SetScript("self");
    root->AddChild(new UIWindow());
    root->Update(0.1f, glm::vec2(0.0f), glm::vec2(1.0f));
    EXPECT_FLOAT_EQ(root->GetFade(), 0.25f);
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_EQ(world.log[0].value, 1.0);
}
} // namespace
