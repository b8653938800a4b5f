// The handful of Dear ImGui widget forms every editor panel is built from (lists, buttons, numbers, text fields,
// sections), so each behaves the same everywhere. Each widget can report where it was drawn, which is how the
// editor's tests find something to click.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

class EditorWidgets
{
public:
    // One drawn widget: its label (a list entry's text for a list entry), its ImGui id and its screen rectangle.
    struct Drawn
    {
        std::string label;
        ImGuiID id = 0;
        ImVec2 min;
        ImVec2 max;
    };
    using Probe = std::function<void(const Drawn&)>;
    // Null (the default) records nothing.
    static void SetProbe(Probe probe);

    // A combo box over entries with one selectable per entry. An index at or past the end is set back to 0 first;
    // the preview is the selected entry, or emptyPreview for an empty list. True when an entry was picked.
    // A width of 0 keeps ImGui's default item width.
    static bool List(const char* label, const std::vector<std::string>& entries, int& selected, float width = 0.0f,
                     const char* emptyPreview = "");
    // A list over fixed choices whose stored value may lie outside them: such a value shows an empty preview and
    // stays until the developer picks a choice. True when a choice was picked.
    static bool Choice(const char* label, const std::vector<std::string>& choices, int& value);
    // A width of 0 fits the label.
    static bool Button(const char* label, float width = 0.0f);
    static bool Check(const char* label, bool& value);
    static bool Int(const char* label, int& value);
    // No step buttons unless steps are given; format "%.3f".
    static bool Float(const char* label, float& value, float step = 0.0f, float fastStep = 0.0f);
    static bool Float2(const char* label, float* values);
    static bool Float3(const char* label, float* values);
    static bool Float4(const char* label, float* values);
    static bool Color(const char* label, float* rgba, ImGuiColorEditFlags flags = 0);
    // True on every edit.
    static bool Text(const char* label, std::string& value);
    static bool MultilineText(const char* label, std::string& value, const ImVec2& size = ImVec2(0.0f, 0.0f),
                              ImGuiInputTextFlags flags = 0);
    // Shows value; true only in the frame Enter confirms it, with value holding the typed text. Give it a copy of
    // the live value each frame and apply the copy when it returns true.
    static bool EnterText(const char* label, std::string& value);
    // A header with a close button, drawn only while visible; closing clears visible. True while open.
    static bool Section(const char* label, bool& visible);
    // A header without a close button. True while open.
    static bool FixedSection(const char* label);
    // A line of coloured text; the text is also its label for the probe.
    static void Note(const std::string& text, const ImVec4& colour);

private:
    static void Record(const std::string& label);

    static inline Probe probe;
};
