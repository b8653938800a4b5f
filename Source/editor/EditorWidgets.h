// The handful of Dear ImGui widget forms every editor panel is built from (lists, buttons, numbers, text fields,
// sections), so each behaves the same everywhere. Each widget can report where it was drawn, which is how the
// editor's tests find something to click.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

class EditorWidgets
{
public:
    // What a number field takes. Every field refuses a value that is not finite; one whose value cannot be negative
    // by what it means (a radius, a box's dimensions, a text size) also refuses one below 0. A scale is not such a
    // field: below 0 it mirrors. An edit is judged by the values it changed, so a value the field already held
    // stops no edit of another. A refused edit leaves the old values, and a note beside the field says why until
    // the field takes a value again.
    enum class Range
    {
        Any,
        NotNegative
    };
    // Why a field of that range refuses value; empty when it takes it.
    static std::string Refusal(double value, Range range);

    // One drawn widget: its label (a list entry's text for a list entry), its ImGui id and its screen rectangle;
    // for a number field also its range and the values it shows.
    struct Drawn
    {
        std::string label;
        ImGuiID id = 0;
        ImVec2 min;
        ImVec2 max;
        Range range = Range::Any;
        std::vector<double> values{};
    };
    using Probe = std::function<void(const Drawn&)>;
    // Null (the default) records nothing.
    static void SetProbe(Probe probe);

    // A combo box over entries with one selectable per entry. An index at or past the end is set back to 0 first;
    // the preview is the selected entry, or emptyPreview for an empty list. True when an entry was picked.
    // A width of 0 keeps ImGui's default item width.
    static bool List(const char* label, const std::vector<std::string>& entries, int& selected, float width = 0.0f,
                     const char* emptyPreview = "");
    // The choice made in a list of objects, held by the object's key (an id that is never reused), not its place.
    struct Chosen
    {
        unsigned long long key = 0;
        // Until a choice is made the first entry is taken.
        bool made = false;
        void Choose(unsigned long long newKey)
        {
            key = newKey;
            made = true;
        }
    };
    // A list of objects, one key per entry, whose choice follows its object while others come, go and move, and
    // clears (an empty preview) once the object is gone, until another is picked. The chosen place, or -1.
    static int ObjectList(const char* label, const std::vector<std::string>& entries,
                          const std::vector<unsigned long long>& keys, Chosen& chosen, float width = 0.0f);
    // A list over fixed choices whose stored value may lie outside them: such a value shows an empty preview and
    // stays until the developer picks a choice. True when a choice was picked.
    static bool Choice(const char* label, const std::vector<std::string>& choices, int& value);
    // A width of 0 fits the label.
    static bool Button(const char* label, float width = 0.0f);
    static bool Check(const char* label, bool& value);
    static bool Int(const char* label, int& value, Range range = Range::Any);
    // No step buttons unless steps are given; format "%.3f".
    static bool Float(const char* label, float& value, float step = 0.0f, float fastStep = 0.0f,
                      Range range = Range::Any);
    static bool Float2(const char* label, float* values, Range range = Range::Any);
    static bool Float3(const char* label, float* values, Range range = Range::Any);
    static bool Float4(const char* label, float* values, Range range = Range::Any);
    static bool Color(const char* label, float* rgba, ImGuiColorEditFlags flags = 0);
    // True on every edit.
    static bool Text(const char* label, std::string& value);
    static bool MultilineText(const char* label, std::string& value, const ImVec2& size = ImVec2(0.0f, 0.0f),
                              ImGuiInputTextFlags flags = 0);
    // Shows value; true only in the frame Enter confirms it, with value holding the typed text. Give it a copy of
    // the live value each frame and apply the copy when it returns true.
    static bool EnterText(const char* label, std::string& value);
    // A modal (no close button) kept within the screen: no taller than most of it, moved up when it grew past its
    // bottom, and scrolled inside, so that its last buttons stay in reach however far it grows.
    static bool BeginModal(const char* name, ImGuiWindowFlags flags);
    // A header with a close button, drawn only while visible; closing clears visible. True while open. After a
    // close, the close buttons wait until the pointer moves: the header that slides up under it is not closed by
    // the click that follows.
    static bool Section(const char* label, bool& visible);
    // A header without a close button. True while open.
    static bool FixedSection(const char* label);
    // A line of coloured text; the text is also its label for the probe.
    static void Note(const std::string& text, const ImVec4& colour);

private:
    static void Record(const std::string& label, Range range = Range::Any, std::vector<double> values = {});
    // The combo box of the lists: one selectable per entry; a selected place of -1 marks none and shows an empty
    // preview. The place picked this frame, or -1.
    static int Combo(const char* label, const std::vector<std::string>& entries, int selected, float width,
                     const char* emptyPreview);

    // Draws a number field over count values with draw; a refused edit puts the old values back.
    template <class T, class Draw> static bool Numbers(const char* label, T* values, int count, Range range, Draw draw);

    static inline Probe probe;
    // Where the pointer was when a section was last closed; close buttons do nothing while it stays there.
    static inline bool closeHeld = false;
    static inline ImVec2 closedAt;
    // Per field, why its last edit was refused.
    static inline std::unordered_map<ImGuiID, std::string> refusals;
};
