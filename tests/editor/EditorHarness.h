// The engine on the "editor" fixture data without a window, and the editor's panels driven in ImGui frames of
// the test's own: no back end, no layout file, mouse and keys put straight into ImGuiIO. ImGui's assertions stay
// live, so an unbalanced Begin/End or a bad call aborts the test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <imgui.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/SceneSystem.h"
#include "editor/EditorSystem.h"
#include "editor/EditorWidgets.h"
#include "support/EngineFixture.h"

class EditorHarness : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "editor"; }

    void SetUp() override
    {
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            previousDriver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        EngineFixture::SetUp();
        BeforeStart();
        StartEngine();
        editor = EditorSystem::GetInstance();
        scenes = SceneSystem::GetInstance();
        components = ComponentManager::GetInstance();
        ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // Tall enough for a creation form with every section open.
        io.DisplaySize = ImVec2(1600.0f, 6000.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // Key i of ImGui's list lives at index i + 1 of KeysDown, as a back end would map it.
        for (int key = 0; key < ImGuiKey_COUNT; ++key)
            io.KeyMap[key] = key + 1;
        EditorWidgets::SetProbe([this](const EditorWidgets::Drawn& drawn) { drawnNow.push_back(drawn); });
    }

    // What a test puts into the working directory before the engine starts and reads it.
    virtual void BeforeStart() {}

    void TearDown() override
    {
        EditorWidgets::SetProbe(nullptr);
        EngineFixture::TearDown();
        if (previousDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
    }

    // One ImGui frame of the "Debug" window filling the display. Widget ids must not repeat within a frame.
    void Frame()
    {
        drawnNow.clear();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        editor->ShowDebugWindow();
        ImGui::Render();
        drawn = drawnNow;
        std::set<ImGuiID> ids;
        for (const EditorWidgets::Drawn& item : drawn)
        {
            const bool first = item.id == 0 || ids.insert(item.id).second;
            EXPECT_TRUE(first) << "repeated widget id for \"" << item.label << "\"";
        }
        // Keys and characters last one frame.
        ImGuiIO& io = ImGui::GetIO();
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        io.KeyCtrl = false;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // The occurrence-th widget drawn last frame with that label; after names a widget that must come earlier.
    const EditorWidgets::Drawn* Find(const std::string& label, int occurrence = 0, const std::string& after = "") const
    {
        bool started = after.empty();
        for (const EditorWidgets::Drawn& item : drawn)
        {
            if (!started)
            {
                started = item.label == after;
                continue;
            }
            if (item.label == label && occurrence-- == 0)
                return &item;
        }
        return nullptr;
    }
    bool Shown(const std::string& label) const { return Find(label) != nullptr; }
    // The labels drawn last frame strictly between two widgets, such as the entries of an open list.
    std::vector<std::string> Between(const std::string& first, const std::string& last) const
    {
        std::vector<std::string> labels;
        bool inside = false;
        for (const EditorWidgets::Drawn& item : drawn)
        {
            if (inside && item.label == last)
                break;
            if (inside)
                labels.push_back(item.label);
            inside = inside || item.label == first;
        }
        return labels;
    }

    // Moves there, presses and releases the left button, a frame each: a button acts in the release frame.
    // fraction picks a point across the widget (the first field of a float2 lies left of 0.25).
    void Click(const std::string& label, int occurrence = 0, const std::string& after = "", float fraction = 0.5f)
    {
        // A window that has just appeared may still move in its next frame; aim at where it settles.
        Frame();
        const EditorWidgets::Drawn* item = Find(label, occurrence, after);
        ASSERT_NE(item, nullptr) << "no widget \"" << label << "\" was drawn";
        if (std::getenv("EDITOR_HARNESS_DEBUG"))
        {
            for (const EditorWidgets::Drawn& d : drawn)
                printf("  %s %u (%.0f,%.0f)-(%.0f,%.0f)\n", d.label.c_str(), d.id, d.min.x, d.min.y, d.max.x, d.max.y);
            printf("click %s\n", label.c_str());
        }
        const ImVec2 at(item->min.x + (item->max.x - item->min.x) * fraction, (item->min.y + item->max.y) * 0.5f);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        Frame();
        io.MouseDown[0] = true;
        Frame();
        io.MouseDown[0] = false;
        Frame();
        // What the click changed shows from the next frame on.
        Frame();
    }

    void PressKey(ImGuiKey key, bool ctrl = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[io.KeyMap[key]] = true;
        io.KeyCtrl = ctrl;
        Frame();
    }

    // Clicks into a text or number field, replaces all of its text and, when asked, confirms with Enter.
    void Type(const std::string& label, const std::string& text, bool enter = true, int occurrence = 0,
              const std::string& after = "", float fraction = 0.5f)
    {
        Click(label, occurrence, after, fraction);
        PressKey(ImGuiKey_A, true);
        PressKey(ImGuiKey_Backspace);
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        Frame();
        if (enter)
            PressKey(ImGuiKey_Enter);
        // Clicking elsewhere ends the edit, as a developer moving on would.
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(io.DisplaySize.x - 2.0f, io.DisplaySize.y - 2.0f);
        Frame();
        io.MouseDown[0] = true;
        Frame();
        io.MouseDown[0] = false;
        Frame();
    }

    // Opens a list and picks the entry with that text.
    void Pick(const std::string& list, const std::string& entry, int occurrence = 0, const std::string& after = "")
    {
        Click(list, occurrence, after);
        Click(entry, 0, list);
    }

    bool TraceHas(const std::string& line) const
    {
        const std::vector<std::string> lines = TraceLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    EditorSystem* editor = nullptr;
    SceneSystem* scenes = nullptr;
    ComponentManager* components = nullptr;
    std::vector<EditorWidgets::Drawn> drawn;

private:
    std::vector<EditorWidgets::Drawn> drawnNow;
    std::string previousDriver;
};
