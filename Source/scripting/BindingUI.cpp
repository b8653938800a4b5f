// UI nodes for scripts: the four node usertypes, the conversions to a node's own kind and the functions that
// make nodes for addChild, and the table UIType. Registered by BindingAll right after the component types,
// whose Sprite and Component the node types build on.
#include <memory>
#include <string>

#include "graphics/SpriteSource.h"
#include "scripting/LuaError.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
using UIObjectInit = LuaInit<UITYPE, const glm::vec4&, const std::string&, int, const glm::vec3&, const glm::vec3&>;
using UIButtonInit = LuaInit<const glm::vec4&, const std::string&, int, const glm::vec3&, const glm::vec3&,
                             const std::string&, const std::string&, const std::string&, const std::string&>;

// A UI action by its name, as a key does what a button would (Enter on the name field begins the run); false
// when the table has no such action. It acts for no button, as the controller's B calls "back".
bool RunUIAction(const std::string& name)
{
    const UIAction action = UISystem::GetAction(name);
    if (!action)
        return false;
    action(nullptr);
    return true;
}

bool IsSelfOrAncestor(const UIObject* candidate, const UIObject* node)
{
    for (; node; node = node->GetParent())
    {
        if (node == candidate)
            return true;
    }
    return false;
}

// Only nodes that newWindow or newText made can be handed over: a node that belongs to Lua or to a tree would
// otherwise be deleted twice. The script's value stays a reference to the node, which its parent now holds.
void AddChild(UIObject& node, LuaTake<UIObject, LuaHandOver::Reference> child)
{
    UIObject* added = child.Get();
    if (!added)
        return;
    if (added->GetParent() || IsSelfOrAncestor(added, &node))
    {
        // Nothing was taken: the script still holds the node as before.
        child.GetBox()->ownership = LuaOwnership::Unowned;
        throw LuaError(added->GetParent() ? "the node already has a parent" : "a node cannot be added below itself");
    }
    node.AddChild(added);
}

int ChildrenSize(const UIObject& node)
{
    return static_cast<int>(node.GetChildren().size());
}

std::string GetUISpriteName(const UIObject* node)
{
    return node && node->GetSpriteSource() ? node->GetSpriteSource()->GetName() : std::string();
}

UIText* MakeText(UIObject* node)
{
    return dynamic_cast<UIText*>(node);
}

UIButton* MakeButton(UIObject* node)
{
    return dynamic_cast<UIButton*>(node);
}

// The node's script is loaded before it is handed out; a script that fails leaves as a Lua error and the node
// is not leaked.
template <class Node> LuaUnowned<Node> WithDefaultScript(std::unique_ptr<Node> node)
{
    node->SetScript("default");
    return {node.release()};
}

LuaUnowned<UIObject> NewWindow(const glm::vec4& color, const std::string& spriteSource, int frame,
                               const glm::vec3& posOffset, const glm::vec3& scaleOffset)
{
    LuaUnowned<UIWindow> window =
        WithDefaultScript(std::make_unique<UIWindow>(color, spriteSource, frame, posOffset, scaleOffset));
    return {window.object};
}

LuaUnowned<UIText> NewText(const glm::vec4& color, const std::string& spriteSource, int frame,
                           const glm::vec3& posOffset, const glm::vec3& scaleOffset, const std::string& text, int size)
{
    auto node = std::make_unique<UIText>(color, spriteSource, frame, posOffset, scaleOffset);
    node->SetText(text);
    node->SetSize(static_cast<unsigned>(size));
    return WithDefaultScript(std::move(node));
}

// The names set the action from the UI action table; a name it does not hold clears the action.
void SetOnClick(UIButton& button, const std::string& name)
{
    button.onClick = UISystem::GetAction(name);
}

void SetOnHover(UIButton& button, const std::string& name)
{
    button.onHover = UISystem::GetAction(name);
}

void SetOnRelease(UIButton& button, const std::string& name)
{
    button.onRelease = UISystem::GetAction(name);
}
} // namespace

void LuaState::BindingUI()
{
    lua_State* state = GetState();
    // Text nodes have no key of their own.
    LuaTable::Create(state, "UIType").Set("Object", 0).Set("Window", 1).Set("Button", 2);

    LuaUsertype<UIObject>(state, "UIObject")
        .Constructors<LuaInit<>, UIObjectInit>()
        .Bases<Sprite, Component>()
        .Method("getChild", &UIObject::GetChild)
        .Method("addChild", &AddChild)
        .Method("popChild", &UIObject::PopChild)
        .Method("childrenSize", &ChildrenSize)
        .Method("setPosOffset", &UIObject::SetPosOffset)
        .Method("getPosOffset", &UIObject::GetPosOffset)
        .Method("setScaleOffset", &UIObject::SetScaleOffset)
        .Method("getScaleOffset", &UIObject::GetScaleOffset)
        .Method("setEnabled", &UIObject::SetEnabled)
        .Method("isEnabled", &UIObject::IsEnabled)
        .Method("setScript", &UIObject::SetScript)
        .Method("setFade", &UIObject::SetFade)
        .Method("getFade", [](const UIObject& node) { return node.GetFade(); })
        .Method("setColor", [](UIObject& node, float r, float g, float b, float a) { node.SetColor(r, g, b, a); })
        .Method("setSprite", [](UIObject& node, const std::string& name) { node.SetSprite(name); });

    LuaTable::Globals(state)
        .Function("getUISpriteName", &GetUISpriteName)
        .Function("makeText", &MakeText)
        .Function("makeButton", &MakeButton);

    LuaUsertype<UIWindow>(state, "UIWindow").Constructors<LuaInit<>>().Bases<UIObject, Sprite, Component>();

    LuaUsertype<UIButton>(state, "UIButton")
        .Constructors<LuaInit<>, UIButtonInit>()
        .Bases<UIObject, Sprite, Component>()
        .Method("setOnClick", &SetOnClick)
        .Method("setOnHover", &SetOnHover)
        .Method("setOnRelease", &SetOnRelease)
        .Method("isHovered", &UIButton::IsHovered)
        .Method("isClicked", &UIButton::IsClicked);

    LuaUsertype<UIText>(state, "UIText")
        .Constructors<LuaInit<>>()
        .Bases<UIObject, Sprite, Component>()
        .Method("setText", &UIText::SetText)
        .Method("getText", &UIText::GetText)
        .Method("canDraw", &UIText::CanDraw)
        .Method("setSize", [](UIText& text, int size) { text.SetSize(static_cast<unsigned>(size)); })
        .Method("setPosOffset", &UIObject::SetPosOffset);

    LuaTable::Globals(state)
        .Function("newWindow", &NewWindow)
        .Function("newText", &NewText)
        .Function("runUIAction", &RunUIAction);
}
