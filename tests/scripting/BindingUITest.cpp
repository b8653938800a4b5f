/*
 * Checks the Lua bindings for UI nodes from both sides: scripts fetch the root of entity 5 with
 * compManager:getUI, build windows, texts and buttons, and hang them in the tree, and C++ then
 * reads the resulting nodes directly. The fixture files one plain UIObject under id 5 before each
 * test, and Run and ExpectError pass chunks to the shared ScriptWorld. The tests pin the ownership
 * rules: nodes from newWindow and newText may be handed to a tree once, nodes that Lua or the
 * engine own are refused, and a handed-over node stays a live reference until C++ deletes it.
 */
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

// A chunk that must fail, and a part of the error it must give.
struct ErrorRow
{
    // Shown through SCOPED_TRACE, so a failing row names itself.
    const char* name;
    const char* code;
    const char* error;
};

// UI nodes as scripts see them: the root of entity 5 is a plain node filed in the component manager.
class BindingUITest : public ::testing::Test
{
protected:
    BindingUITest()
    {
        root = new UIObject();
        // Scripts reach this node as compManager:getUI(5); no node is filed under any other id, so
        // getUI(6) answers nil.
        root->SetId(5);
        ComponentManager::GetInstance()->AddComponent(root);
        // Takes and drops whatever the world has collected so far, so the texts a test takes back
        // later are only its own.
        world.Take();
    }

    // Runs the chunk; a Lua error fails the test with its message.
    void Run(const std::string& code)
    {
        const LuaResult result = world.Run(code);
        // An ASSERT in a helper returns from the helper only, so the test body still goes on after
        // a failed chunk.
        ASSERT_TRUE(result.ok) << result.message;
    }

    // Passes when the chunk fails and the error text contains the given fragment anywhere.
    void ExpectError(const std::string& code, const std::string& error)
    {
        const LuaResult result = world.Run(code);
        ASSERT_FALSE(result.ok);
        EXPECT_NE(result.message.find(error), std::string::npos) << result.message;
    }

    ScriptWorld world;
    UIObject* root = nullptr;
};

TEST_F(BindingUITest, NodesMadeForATreeJoinItAndLeaveIt)
{
    // Shows that out-of-range indexes such as 1 and -1 give nil, that makeText and makeButton give
    // nil for the wrong kind, that a fade set on the root is read back on its child, and that
    // popping an empty root is not an error.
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
    // Each of newWindow and newText logs one load of the default script.
    EXPECT_EQ(world.Take(), (Texts{"us_default loaded", "us_default loaded"}))
        << "both nodes had their default script before they were returned";
}

TEST_F(BindingUITest, TheMadeNodesCarryTheirKindScriptAndValues)
{
    // The window's position offset is set again after it is made, so the C++ side must see the
    // later value of 7, 8.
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
    // The window was made with no id, yet it reports 5, the id of the root it was added to.
    EXPECT_EQ(window->GetId(), 5);
    EXPECT_EQ(window->GetPosOffset(), glm::vec3(7.0f, 8.0f, 0.0f));
    EXPECT_EQ(window->GetScaleOffset(), glm::vec3(5.0f, 6.0f, 0.0f));
    // The third argument of newWindow, 2 here, is the frame.
    EXPECT_EQ(window->GetFrame(), 2u);
    EXPECT_EQ(window->GetColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    const auto* text = dynamic_cast<const UIText*>(root->GetChild(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Score");
    EXPECT_EQ(text->GetSize(), 30u);
}

TEST_F(BindingUITest, OnlyNodesMadeForATreeCanBeHandedToOne)
{
    const ErrorRow rows[] = {
        {"a node of Lua's own", "compManager:getUI(5):addChild(UIWindow.new())", "belongs to Lua"},
        {"a node of a tree", "local r = compManager:getUI(5) r:addChild(r)", "belongs to the engine"},
        {"a node handed over twice",
         "local r = compManager:getUI(5) local w = newWindow(vec4(1,1,1,1), '', 0, vec3(0,0,0), vec3(1,1,0)) "
         "r:addChild(w) r:addChild(w)",
         "already handed over"},
    };
    for (const ErrorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        ExpectError(row.code, row.error);
    }
    // At most one child is left: the first two rows add nothing, and in the third row the first
    // addChild takes w before the second is refused.
    EXPECT_LE(root->GetChildren().size(), 1u);
}

// After addChild the script's value is a reference to the node its parent now holds: it reads, writes and calls
// through to that node until the engine deletes it, and then raises an error instead of reading freed memory.
TEST_F(BindingUITest, AnAddedNodeStaysALiveReferenceUntilTheEngineDeletesIt)
{
    // Globals rather than locals, so the later chunks can reach the same values.
    Run(R"(
        root = compManager:getUI(5)
        panel = newWindow(vec4(1, 0, 0, 1), "", 0, vec3(0, 0, 0), vec3(1, 1, 0))
        label = newText(vec4(1, 1, 1, 1), "", 0, vec3(0, 0, 0), vec3(1, 1, 0), "Hello", 30)
        panel:addChild(label)
        label:setText("x")
        assert(label:getText() == "x")
        label:setPosOffset(3, 4)
        label:setEnabled(false)
        root:addChild(panel)
        panel:setColor(0, 1, 0, 1)
        assert(panel:childrenSize() == 1 and panel:getChild(0) == label)
        assert(makeText(root:getChild(0):getChild(0)) == label)
    )");
    ASSERT_EQ(root->GetChildren().size(), 1u);
    const UIObject* panel = root->GetChild(0);
    EXPECT_EQ(panel->GetColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_EQ(panel->GetChildren().size(), 1u);
    const auto* label = dynamic_cast<const UIText*>(panel->GetChild(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "x");
    EXPECT_EQ(label->GetPosOffset(), glm::vec3(3.0f, 4.0f, 0.0f));
    EXPECT_FALSE(label->IsEnabled());

    // References taken through getChild and makeText before the deletion, to show that copies are
    // cut off as well as the original values.
    Run("child = root:getChild(0):getChild(0) asText = makeText(child)");
    // Popping from C++ deletes the panel and the label below it, so every use below must fail.
    root->PopChild();
    for (const char* use : {"label:getText()", "label:setText('y')", "panel:childrenSize()", "child:isEnabled()",
                            "asText:getText()"})
    {
        SCOPED_TRACE(use);
        ExpectError(use, "deleted by the engine");
    }
}

// A node goes into one tree once, and never below itself: such a call is an error and takes nothing over.
TEST_F(BindingUITest, ANodeWithAParentOrBelowItselfIsNotAdded)
{
    const ErrorRow rows[] = {
        {"a node that already has a parent",
         "local other = newWindow(vec4(1,1,1,1), '', 0, vec3(0,0,0), vec3(1,1,0)) other:addChild(node) "
         "compManager:getUI(5):addChild(other) compManager:getUI(5):addChild(node)",
         "already handed over"},
        {"itself", "node:addChild(node)", "below itself"},
        {"its own ancestor",
         "local child = newWindow(vec4(1,1,1,1), '', 0, vec3(0,0,0), vec3(1,1,0)) node:addChild(child) "
         "child:addChild(node)",
         "below itself"},
    };
    for (const ErrorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh global node for each row, so no row depends on what an earlier one refused.
        Run("node = newWindow(vec4(1,1,1,1), '', 0, vec3(0,0,0), vec3(1,1,0))");
        ExpectError(row.code, row.error);
        // Refused, the node is still the script's to hand to a tree, which frees it with the fixture.
        const LuaResult adopted = world.Run("compManager:getUI(5):addChild(node)");
        // Only the first row's node already sits under another node, so only there is the second
        // hand-over refused.
        EXPECT_EQ(adopted.ok, std::string(row.name) != "a node that already has a parent") << adopted.message;
    }
    // No refused call left a node in the root's list with a wrong parent.
    for (const UIObject* child : root->GetChildren())
        EXPECT_EQ(child->GetParent(), root);
}

TEST_F(BindingUITest, ButtonsTakeTheirActionsByNameAndAnswerTheirState)
{
    // Made and filed from C++, so its action pointers can be read directly after the script has
    // named them.
    auto* button = new UIButton();
    button->onRelease = &UIActions::Quit;
    root->AddChild(button);
    // Also shows that UIButton.new and UIObject.new make nodes of the right kind, and that the
    // UIType table holds Object, Window and Button but no Text.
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
    // Runs the root's "self" script; the expected fade of 0.25 and the one logged value of 1 are
    // what that script produces when it reaches its node through this.
    root->Update(0.1f, glm::vec2(0.0f), glm::vec2(1.0f));
    EXPECT_FLOAT_EQ(root->GetFade(), 0.25f);
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_EQ(world.log[0].value, 1.0);
}
} // namespace
