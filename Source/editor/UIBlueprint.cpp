/*
 * Draws and builds UI blueprints for both record types, which the explicit instantiations at the
 * end compile here. Edit redraws every field each frame and recurses into the children; Build
 * reads the same fields to construct a node of the chosen kind, then recurses so that each child
 * record yields a child node. Both pick the kind through KindName, so an index outside uiTypes
 * edits as a plain object and builds one.
 */
#include "editor/UIBlueprint.h"

#include <imgui.h>

#include "editor/EditorWidgets.h"
#include "editor/EntityUIObjectBlueprint.h"
#include "editor/UIObjectBlueprint.h"
#include "editor/UIObjectInspector.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
// True only for record types that declare a fade member, such as UIObjectBlueprint; for the others
// the fade field and the SetFade call compile away.
template <class Record>
concept HasFade = requires(Record& record)
{
    record.fade;
};

// A field drawn on a new, empty string every frame: it shows only what is being typed, and every change sets
// the slot to the action of that name (none until the text names one).
void ActionField(const char* label, UIAction& slot)
{
    std::string typed;
    if (EditorWidgets::Text(label, typed))
        slot = UISystem::GetAction(typed);
}
} // namespace

template <class Record> const std::string& UIBlueprint<Record>::KindName() const
{
    // Returned by reference, so it must outlive the call, which a function-local static does.
    static const std::string none;
    // Example: uiType 2 gives "Button"; -1 or 4 gives the empty string, which matches none of the
    // kinds compared against below.
    return uiType >= 0 && uiType < static_cast<int>(uiTypes.size()) ? uiTypes[uiType] : none;
}

template <class Record> void UIBlueprint<Record>::Edit()
{
    EditorWidgets::Color("UI Color", &color.x);
    EditorWidgets::List("Render Option", renderOptions, renderOption);
    EditorWidgets::Int("Frame Index", frame);
    // Cast down to the derived record, since the fade lives there and not in this base.
    if constexpr (HasFade<Record>)
        EditorWidgets::Float("Fade", static_cast<Record*>(this)->fade);
    EditorWidgets::Text("Texture", texture);
    EditorWidgets::List("UI Type", uiTypes, uiType);
    EditorWidgets::Text("Script", script);
    EditorWidgets::Float3("Position Offset", &posOffset.x);
    EditorWidgets::Float3("Scale Offset", &scaleOffset.x);
    EditorWidgets::Check("Enabled", enabled);
    // The button and text fields show only while that kind is chosen; their values stay in the
    // blueprint while another kind is shown.
    if (KindName() == "Button")
        ShowButtonFields();
    if (KindName() == "Text")
        ShowTextFields();
    // Each child is edited by the same Edit, so nesting goes as deep as the blueprint does.
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
    {
        const std::string header = "Child " + std::to_string(i);
        // The id scope takes in the header too, so that a child's own "Child 0" differs from its parent's.
        ImGui::PushID(i);
        if (EditorWidgets::FixedSection(header.c_str()))
        {
            ImGui::Indent(20.0f);
            children[i].Edit();
            ImGui::Unindent(20.0f);
        }
        ImGui::PopID();
    }
    if (EditorWidgets::Button("Add Child"))
        children.emplace_back();
    // The button is checked first, so it still draws when there are no children; a click then does
    // nothing.
    if (EditorWidgets::Button("Pop Child") && !children.empty())
        children.pop_back();
}

template <class Record> void UIBlueprint<Record>::ShowButtonFields()
{
    ActionField("OnHover", onHover);
    ActionField("OnClick", onClick);
    ActionField("OnHold", onHold);
    ActionField("OnRelease", onRelease);
}

template <class Record> void UIBlueprint<Record>::ShowTextFields()
{
    EditorWidgets::Text("Text", text);
    EditorWidgets::Int("Size", size, EditorWidgets::Range::NotNegative);
    EditorWidgets::Choice("Alignment", UIObjectInspector::Alignments, alignment);
    EditorWidgets::Choice("Anchor", UIObjectInspector::Anchors, anchor);
}

template <class Record> UIObject* UIBlueprint<Record>::Build() const
{
    const std::string& kind = KindName();
    UIObject* node = nullptr;
    if (kind == "Window")
        node = new UIWindow(color, texture, frame, posOffset, scaleOffset);
    else if (kind == "Button")
    {
        // The four empty strings leave the button's action names blank; the handlers are copied
        // straight from the blueprint just after.
        auto* button = new UIButton(color, texture, frame, posOffset, scaleOffset, "", "", "", "");
        button->onHover = onHover;
        button->onClick = onClick;
        button->onHold = onHold;
        button->onRelease = onRelease;
        node = button;
    }
    else if (kind == "Text")
        node = new UIText(color, texture, frame, posOffset, scaleOffset, text, static_cast<unsigned>(size), alignment,
                          anchor);
    else
        node = new UIObject(UITYPE::Object, color, texture, frame, posOffset, scaleOffset);
    // A renderOption outside the list keeps the renderer the node was constructed with.
    if (renderOption >= 0 && renderOption < static_cast<int>(renderOptions.size()))
        node->renderer = renderOptions[renderOption];
    // The node has no children yet, so the fade stays on it alone.
    if constexpr (HasFade<Record>)
        node->SetFade(static_cast<const Record*>(this)->fade);
    // A script that fails to load is traced inside LoadScript, so the build goes on.
    UIObjectInspector::LoadScript(*node, script);
    node->SetEnabled(enabled);
    // Each child is built recursively and attached in the blueprint's order.
    for (const Record& child : children)
        node->AddChild(child.Build());
    return node;
}

// The member templates are defined only in this file, so these two record types are the only ones
// that can use them.
template class UIBlueprint<UIObjectBlueprint>;
template class UIBlueprint<EntityUIObjectBlueprint>;
