/*
 * Wraps Dear ImGui widgets so that each drawn item can be reported to an optional probe (label,
 * id, screen rectangle, range and current numbers) right after it is drawn. Number fields check
 * every edit: a value that is not finite, or below 0 where the range forbids it, is put back, and
 * a red note keyed by the field's id stays beside it on later frames until an edit is accepted.
 * The lists turn ImGui's combo into index or key selection, and Section keeps one click from
 * closing two headers in turn.
 */
#include "editor/EditorWidgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

void EditorWidgets::SetProbe(Probe newProbe)
{
    probe = std::move(newProbe);
}

// Reads ImGui's last item, so it must run straight after the widget it describes; without a probe
// it does nothing.
void EditorWidgets::Record(const std::string& label, Range range, std::vector<double> values)
{
    if (probe)
        probe(Drawn{label, ImGui::GetItemID(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), range,
                    std::move(values)});
}

// An empty string means the value is taken; for example -0.5 under NotNegative gives the "below 0"
// refusal.
std::string EditorWidgets::Refusal(double value, Range range)
{
    // An infinite or NaN value spreads through physics and drawing and no later edit brings it back.
    if (!std::isfinite(value))
        return "Not taken: not a finite number";
    if (range == Range::NotNegative && value < 0)
        return "Not taken: must not be below 0";
    return {};
}

int EditorWidgets::Combo(const char* label, const std::vector<std::string>& entries, int selected, float width,
                         const char* emptyPreview)
{
    // An object may carry an empty name; its row still needs something to read and click.
    const auto shown = [](const std::string& entry) { return entry.empty() ? "(unnamed)" : entry.c_str(); };
    // An empty list shows emptyPreview and a selection of -1 shows a blank box; a non-negative
    // selection must lie inside entries.
    const char* preview = entries.empty() ? emptyPreview : selected < 0 ? "" : shown(entries[selected]);
    if (width > 0.0f)
        ImGui::SetNextItemWidth(width);
    if (probe)
    {
        // Once open, the combo's popup is the last item, so the box is measured before it is drawn.
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 size(width > 0.0f ? width : ImGui::CalcItemWidth(), ImGui::GetFrameHeight());
        probe(Drawn{label, ImGui::GetID(label), min, ImVec2(min.x + size.x, min.y + size.y)});
    }
    // A closed combo returns -1 at once, so its entries are neither drawn nor recorded.
    if (!ImGui::BeginCombo(label, preview))
        return -1;
    int picked = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    {
        // Entries may repeat (two scenes of one name); the index keeps their ids apart.
        ImGui::PushID(i);
        const bool isSelected = i == selected;
        if (ImGui::Selectable(shown(entries[i]), isSelected))
            picked = i;
        Record(shown(entries[i]));
        if (isSelected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return picked;
}

bool EditorWidgets::List(const char* label, const std::vector<std::string>& entries, int& selected, float width,
                         const char* emptyPreview)
{
    // A selection out of range is written back as 0 even when nothing is picked: a list that
    // shrank from 6 entries to 3 while 5 was selected now marks the first one.
    if (selected < 0 || selected >= static_cast<int>(entries.size()))
        selected = 0;
    const int picked = Combo(label, entries, entries.empty() ? -1 : selected, width, emptyPreview);
    if (picked < 0)
        return false;
    selected = picked;
    return true;
}

int EditorWidgets::ObjectList(const char* label, const std::vector<std::string>& entries,
                              const std::vector<unsigned long long>& keys, Chosen& chosen, float width)
{
    // Until a choice has been made, the first key is chosen, so a fresh list starts on its first
    // object.
    if (!chosen.made && !keys.empty())
        chosen.Choose(keys.front());
    const auto found = std::find(keys.begin(), keys.end(), chosen.key);
    // Once its object is gone nothing is chosen: the list marks no entry until one is picked.
    int selected = found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
    const int picked = Combo(label, entries, selected, width, "");
    if (picked >= 0)
    {
        selected = picked;
        chosen.Choose(keys[picked]);
    }
    // The index of the chosen key in this frame's keys, or -1 when its object is no longer listed.
    return selected;
}

bool EditorWidgets::Choice(const char* label, const std::vector<std::string>& choices, int& value)
{
    // Unlike List, a value out of range is left as it is and shown with no entry marked, rather
    // than reset to 0.
    if (value >= 0 && value < static_cast<int>(choices.size()))
        return List(label, choices, value);
    const int picked = Combo(label, choices, -1, 0.0f, "");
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

template <class T, class Draw>
bool EditorWidgets::Numbers(const char* label, T* values, int count, Range range, Draw draw)
{
    // Not kept alive here: that would hide from ImGui that the field drawn next holds the active id.
    const ImGuiID id = ImGui::GetCurrentWindow()->GetIDNoKeepAlive(label);
    // Room for four values only, so count must not exceed 4; Float4 is the widest caller.
    T before[4];
    std::copy(values, values + count, before);
    bool changed = draw();
    if (changed)
    {
        std::string refusal;
        // Compared bit for bit: a NaN the field already held is not a change.
        for (int i = 0; i < count && refusal.empty(); ++i)
        {
            if (std::memcmp(&values[i], &before[i], sizeof(T)) != 0)
                refusal = Refusal(static_cast<double>(values[i]), range);
        }
        if (refusal.empty())
            refusals.erase(id);
        else
        {
            // Every value is put back, including those that were in range, so a multi-value field
            // never keeps half an edit.
            std::copy(before, before + count, values);
            changed = false;
            // Kept across frames by the field's id; only a later accepted edit of the same field
            // erases it.
            refusals[id] = refusal;
        }
    }
    // The values are copied only when a probe will read them.
    Record(label, range, probe ? std::vector<double>(values, values + count) : std::vector<double>());
    const auto refused = refusals.find(id);
    if (refused != refusals.end())
    {
        ImGui::SameLine();
        Note(refused->second, ImVec4(1.0f, 0.4f, 0.4f, 1.0f));
    }
    return changed;
}

bool EditorWidgets::Int(const char* label, int& value, Range range)
{
    return Numbers(label, &value, 1, range, [&] { return ImGui::InputInt(label, &value); });
}

bool EditorWidgets::Float(const char* label, float& value, float step, float fastStep, Range range)
{
    return Numbers(label, &value, 1, range, [&] { return ImGui::InputFloat(label, &value, step, fastStep, "%.3f"); });
}

bool EditorWidgets::Float2(const char* label, float* values, Range range)
{
    return Numbers(label, values, 2, range, [&] { return ImGui::InputFloat2(label, values, "%.3f"); });
}

bool EditorWidgets::Float3(const char* label, float* values, Range range)
{
    return Numbers(label, values, 3, range, [&] { return ImGui::InputFloat3(label, values, "%.3f"); });
}

bool EditorWidgets::Float4(const char* label, float* values, Range range)
{
    return Numbers(label, values, 4, range, [&] { return ImGui::InputFloat4(label, values, "%.3f"); });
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

bool EditorWidgets::BeginModal(const char* name, ImGuiWindowFlags flags)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A modal may grow to the full width but only 90% of the display's height, so its bottom stays
    // in view.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(display.x, display.y * 0.9f));
    if (const ImGuiWindow* window = ImGui::FindWindowByName(name); window && window->WasActive)
    {
        // A modal that ran past the bottom last frame is moved up, keeping its x: with a 720-high
        // display, a 300-high window at y 500 ends at 800 and is placed at y 420.
        if (window->Pos.y + window->Size.y > display.y)
            ImGui::SetNextWindowPos(ImVec2(window->Pos.x, ImMax(0.0f, display.y - window->Size.y)));
    }
    return ImGui::BeginPopupModal(name, nullptr, flags);
}

bool EditorWidgets::Section(const char* label, bool& visible)
{
    if (!visible)
        return false;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // The guard against a second close lasts only while the pointer stays within 2 pixels of where
    // the last close happened.
    if (closeHeld && (ImAbs(pointer.x - closedAt.x) > 2.0f || ImAbs(pointer.y - closedAt.y) > 2.0f))
        closeHeld = false;
    const bool open = ImGui::CollapsingHeader(label, &visible);
    // The header that slid under the pointer after another one closed would take the same click; a
    // close within those 2 pixels is undone and the header stays open.
    if (!visible && closeHeld)
        visible = true;
    else if (!visible)
    {
        closeHeld = true;
        closedAt = pointer;
    }
    Record(label);
    if (probe)
    {
        // Where ImGui puts the header's close button: a font-sized square at the right end of the header.
        const ImGuiContext& g = *GImGui;
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        const float size = g.FontSize;
        // For example, with a 13-pixel font and a horizontal frame padding of 4, the square starts
        // 21 pixels left of the header's right edge, but never left of the header itself.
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
    // Wrapped at the panel's edge, so that a long note is read whole.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(colour, "%s", text.c_str());
    ImGui::PopTextWrapPos();
    Record(text);
}
