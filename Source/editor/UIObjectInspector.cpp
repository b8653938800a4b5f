/*
 * Draws the inspector for a live UI node, writing each change straight into the node. Show reads
 * each value into a local, lets a widget edit it, and writes it back only when the widget reports
 * a change; it then recurses into the children and offers a modal that pushes a new child. A
 * button's action fields share a file-wide map of typed names, keyed by the slot's address and the
 * widget id, so text that names no action survives from one frame to the next.
 */
#include "editor/UIObjectInspector.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "core/Trace.h"
#include "editor/EditorWidgets.h"
#include "gameplay/Script.h"
#include "graphics/SpriteSource.h"
#include "scripting/LuaError.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
// Indexed by the node's UITYPE value; Show prints no kind for a value outside these four.
const char* const KindNames[] = {"Object", "Window", "Button", "Text"};

// What an action field holds while its text names no action. A mistyped name stays in the field while the slot
// keeps the action it had before the typing began, until a known name is typed; an emptied field empties the slot
// but, until the edit ends, still remembers that action. Dropped when the slot changes by other means.
struct TypedName
{
    std::string typed;
    UIAction before = nullptr;
    UIAction now = nullptr;
};
// A function-local static, so the map lives across frames. The key pairs the slot's address with
// the label's id in the current id scope, so the same label on two buttons stays apart.
std::map<std::pair<const UIAction*, ImGuiID>, TypedName>& TypedNames()
{
    static std::map<std::pair<const UIAction*, ImGuiID>, TypedName> names;
    return names;
}

void ActionField(const char* label, UIAction& slot)
{
    auto& names = TypedNames();
    const auto key = std::make_pair(&slot, ImGui::GetID(label));
    auto found = names.find(key);
    // An entry whose remembered value no longer matches the slot is outdated by a change made by
    // other means, so it is dropped and the field falls back to the slot's action name.
    if (found != names.end() && found->second.now != slot)
    {
        names.erase(found);
        found = names.end();
    }
    // With no pending entry, the field shows the name of the slot's current action.
    std::string name = found != names.end() ? found->second.typed : UISystem::GetActionName(slot);
    if (EditorWidgets::Text(label, name))
    {
        // The action from before the typing began: while a mistyped name is pending, the stored
        // one, not the slot, which may already have been emptied.
        const UIAction before = found != names.end() ? found->second.before : slot;
        const UIAction action = UISystem::GetAction(name);
        if (action)
        {
            slot = action;
            names.erase(key);
        }
        else
        {
            // Example: the slot holds A and "Jmp" names no action: the slot keeps A and {"Jmp", A,
            // A} is stored, so the field still shows "Jmp" next frame and later mistyping still
            // falls back to A.
            slot = name.empty() ? nullptr : before;
            names[key] = TypedName{name, before, slot};
        }
    }
    // Looked up again because the branch above may have added or erased the entry.
    found = names.find(key);
    if (found == names.end())
        return;
    if (found->second.typed.empty())
    {
        // An emptied field keeps its entry, and with it the action to restore, only until the edit
        // ends.
        if (ImGui::IsItemDeactivated())
            names.erase(found);
        return;
    }
    ImGui::SameLine();
    // Warns on the same line for as long as the typed text names no action.
    EditorWidgets::Note("No action is named \"" + found->second.typed + "\"", ImVec4(1.0f, 0.8f, 0.4f, 1.0f));
}
} // namespace

void UIObjectInspector::LoadScript(UIObject& node, const std::string& name)
{
    try
    {
        node.SetScript(name);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

void UIObjectInspector::Show(UIObject& node)
{
    const UITYPE type = node.GetUIType();
    const bool isText = type == UITYPE::Text;
    ImGui::Text("UI Type");
    const int kind = static_cast<int>(type);
    // Guards the KindNames lookup against a type outside its four entries.
    if (kind >= 0 && kind < 4)
        ImGui::BulletText("%s", KindNames[kind]);
    bool enabled = node.IsEnabled();
    if (EditorWidgets::Check("Enabled", enabled))
        node.SetEnabled(enabled);
    // Text nodes hide the color, renderer, frame and sprite here, and the scale offset further
    // down.
    if (!isText)
    {
        glm::vec4 color = node.color;
        if (EditorWidgets::Color("UI Color", &color.x))
            node.color = color;
        std::string renderer = node.renderer;
        if (EditorWidgets::EnterText("Render Option:", renderer))
            node.renderer = renderer;
        int frame = static_cast<int>(node.frame);
        if (EditorWidgets::Int("Frame Index", frame))
            node.SetFrame(frame);
        // A node with no sprite source shows an empty name.
        std::string sheet = node.spriteSource ? node.spriteSource->GetName() : std::string();
        if (EditorWidgets::EnterText("SpriteSource", sheet))
            node.SetSprite(sheet);
    }
    float fade = node.fade;
    if (EditorWidgets::Float("Fade", fade, 0.05f, 0.1f))
        node.SetFade(fade);
    // Shown by its short name and, on a change, reloaded through LoadScript, which traces a load
    // failure.
    std::string script = node.GetScript().GetShortName();
    if (EditorWidgets::EnterText("Script", script))
        LoadScript(node, script);
    glm::vec3 offset = node.GetPosOffset();
    // Only x and y are edited; the offset's z is neither shown nor changed.
    if (EditorWidgets::Float2("Position Offset", &offset.x))
        node.SetPosOffset(offset.x, offset.y);
    if (!isText)
    {
        glm::vec3 scale = node.GetScaleOffset();
        if (EditorWidgets::Float2("Scale Offset", &scale.x))
            node.SetScaleOffset(scale.x, scale.y);
    }
    if (type == UITYPE::Button)
        ShowButton(node);
    if (isText)
        ShowText(node);
    // Held by value, so this loop's list does not change while the nested inspectors run.
    const std::vector<UIObject*> children = node.GetChildren();
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
    {
        const std::string header = "Child " + std::to_string(i);
        ImGui::PushID(i);
        if (EditorWidgets::FixedSection(header.c_str()))
        {
            ImGui::Indent(20.0f);
            Show(*children[i]);
            ImGui::Unindent(20.0f);
        }
        ImGui::PopID();
    }
    if (EditorWidgets::Button("Push Child"))
        ImGui::OpenPopup("New Child");
    ShowNewChild(node);
    if (EditorWidgets::Button("Pop Child"))
        node.PopChild();
}

void UIObjectInspector::ShowButton(UIObject& node)
{
    // Show calls this only for a Button node, which is what makes the downcast valid.
    auto& button = static_cast<UIButton&>(node);
    ActionField("OnHover", button.onHover);
    ActionField("OnClick", button.onClick);
    ActionField("OnHold", button.onHold);
    ActionField("OnRelease", button.onRelease);
    EditorWidgets::Check("Selectable", button.selectable);
    EditorWidgets::Check("Change Scale", button.changeScale);
    EditorWidgets::Check("Change Color", button.changeColor);
}

void UIObjectInspector::ShowText(UIObject& node)
{
    // Show calls this only for a Text node, which is what makes the downcast valid.
    auto& text = static_cast<UIText&>(node);
    EditorWidgets::MultilineText("Text", text.text);
    int size = static_cast<int>(text.size);
    // Edited as an int with the NotNegative range before it goes back as an unsigned size.
    if (EditorWidgets::Int("Size", size, EditorWidgets::Range::NotNegative))
        text.size = static_cast<std::uint32_t>(size);
    EditorWidgets::Choice("Alignment", Alignments, text.alignment);
    EditorWidgets::Choice("Anchor", Anchors, text.anchor);
}

void UIObjectInspector::ShowNewChild(UIObject& node)
{
    // Draws nothing until Push Child has opened the popup.
    if (!EditorWidgets::BeginModal("New Child", 0))
        return;
    UIObject* child = nullptr;
    if (EditorWidgets::Button("UIWindow"))
        child = new UIWindow();
    ImGui::SameLine();
    if (EditorWidgets::Button("UIButton"))
        child = new UIButton();
    if (EditorWidgets::Button("UIText"))
        child = new UIText();
    // A new child gets the default script before it is attached, and the modal closes at once.
    if (child)
    {
        LoadScript(*child, "default");
        node.AddChild(child);
        ImGui::CloseCurrentPopup();
    }
    if (EditorWidgets::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    // Reached only when BeginModal returned true, which is when ImGui requires a matching
    // EndPopup.
    ImGui::EndPopup();
}
