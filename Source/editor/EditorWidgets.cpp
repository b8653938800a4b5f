#include "editor/EditorWidgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

void EditorWidgets::SetProbe(Probe newProbe)
{
    probe = std::move(newProbe);
}

void EditorWidgets::Record(const std::string& label)
{
    if (probe)
        probe(Drawn{label, ImGui::GetItemID(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
}

bool EditorWidgets::List(const char* label, const std::vector<std::string>& entries, int& selected, float width,
                         const char* emptyPreview)
{
    if (selected < 0 || selected >= static_cast<int>(entries.size()))
        selected = 0;
    // An object may carry an empty name; its row still needs something to read and click.
    const auto shown = [](const std::string& entry) { return entry.empty() ? "(unnamed)" : entry.c_str(); };
    const char* preview = entries.empty() ? emptyPreview : shown(entries[selected]);
    if (width > 0.0f)
        ImGui::SetNextItemWidth(width);
    if (probe)
    {
        // Once open, the combo's popup is the last item, so the box is measured before it is drawn.
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 size(width > 0.0f ? width : ImGui::CalcItemWidth(), ImGui::GetFrameHeight());
        probe(Drawn{label, ImGui::GetID(label), min, ImVec2(min.x + size.x, min.y + size.y)});
    }
    if (!ImGui::BeginCombo(label, preview))
        return false;
    bool picked = false;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    {
        // Entries may repeat (two scenes of one name); the index keeps their ids apart.
        ImGui::PushID(i);
        const bool isSelected = i == selected;
        if (ImGui::Selectable(shown(entries[i]), isSelected))
        {
            selected = i;
            picked = true;
        }
        Record(shown(entries[i]));
        if (isSelected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return picked;
}

bool EditorWidgets::Choice(const char* label, const std::vector<std::string>& choices, int& value)
{
    if (value >= 0 && value < static_cast<int>(choices.size()))
        return List(label, choices, value);
    int picked = -1;
    if (ImGui::BeginCombo(label, ""))
    {
        for (int i = 0; i < static_cast<int>(choices.size()); ++i)
        {
            if (ImGui::Selectable(choices[i].c_str(), false))
                picked = i;
            Record(choices[i]);
        }
        ImGui::EndCombo();
    }
    if (picked < 0)
        return false;
    value = picked;
    return true;
}

bool EditorWidgets::Button(const char* label, float width)
{
    const bool clicked = ImGui::Button(label, ImVec2(width, 0.0f));
    Record(label);
    return clicked;
}

bool EditorWidgets::Check(const char* label, bool& value)
{
    const bool changed = ImGui::Checkbox(label, &value);
    Record(label);
    return changed;
}

bool EditorWidgets::Int(const char* label, int& value)
{
    const bool changed = ImGui::InputInt(label, &value);
    Record(label);
    return changed;
}

bool EditorWidgets::Float(const char* label, float& value, float step, float fastStep)
{
    const bool changed = ImGui::InputFloat(label, &value, step, fastStep, "%.3f");
    Record(label);
    return changed;
}

bool EditorWidgets::Float2(const char* label, float* values)
{
    const bool changed = ImGui::InputFloat2(label, values, "%.3f");
    Record(label);
    return changed;
}

bool EditorWidgets::Float3(const char* label, float* values)
{
    const bool changed = ImGui::InputFloat3(label, values, "%.3f");
    Record(label);
    return changed;
}

bool EditorWidgets::Float4(const char* label, float* values)
{
    const bool changed = ImGui::InputFloat4(label, values, "%.3f");
    Record(label);
    return changed;
}

bool EditorWidgets::Color(const char* label, float* rgba, ImGuiColorEditFlags flags)
{
    const bool changed = ImGui::ColorEdit4(label, rgba, flags);
    Record(label);
    return changed;
}

bool EditorWidgets::Text(const char* label, std::string& value)
{
    const bool changed = ImGui::InputText(label, &value);
    Record(label);
    return changed;
}

bool EditorWidgets::MultilineText(const char* label, std::string& value, const ImVec2& size, ImGuiInputTextFlags flags)
{
    const bool changed = ImGui::InputTextMultiline(label, &value, size, flags);
    Record(label);
    return changed;
}

bool EditorWidgets::EnterText(const char* label, std::string& value)
{
    const bool entered = ImGui::InputText(label, &value, ImGuiInputTextFlags_EnterReturnsTrue);
    Record(label);
    return entered;
}

bool EditorWidgets::Section(const char* label, bool& visible)
{
    if (!visible)
        return false;
    const bool open = ImGui::CollapsingHeader(label, &visible);
    Record(label);
    if (probe)
    {
        // Where ImGui puts the header's close button: a font-sized square at the right end of the header.
        const ImGuiContext& g = *GImGui;
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        const float size = g.FontSize;
        const float x = ImMax(min.x, max.x - g.Style.FramePadding.x * 2.0f - size);
        probe(Drawn{std::string(label) + " close", 0, ImVec2(x, min.y), ImVec2(x + size, min.y + size)});
    }
    return open;
}

bool EditorWidgets::FixedSection(const char* label)
{
    const bool open = ImGui::CollapsingHeader(label);
    Record(label);
    return open;
}

void EditorWidgets::Note(const std::string& text, const ImVec4& colour)
{
    ImGui::TextColored(colour, "%s", text.c_str());
    Record(text);
}
