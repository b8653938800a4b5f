/*
 * Handles the editor's saves. It checks file names, writes an object or a text to disk, and shows
 * the last result next to the button that caused it. It also asks "Save Anyway?" when a save comes
 * with warnings. A caller asks SaveButton, then passes its warnings to Confirm. Confirm either
 * allows the save or stores the question under the button's id. On later frames that button runs
 * Ask, and "Save Anyway" makes SaveButton return true again. That repeated save then passes
 * Confirm, because the approval matches the file and the exact warning text.
 */
#include "editor/EditorFiles.h"

#include <filesystem>

#include <imgui_internal.h>

#include "core/Object.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "editor/EditorWidgets.h"

bool EditorFiles::AcceptName(const std::string& name, const char* kind)
{
    // Refuses empty names, any "..", slashes and control characters. For example, "a/b" is refused
    // while "ab" passes.
    bool accepted = !name.empty() && name.find("..") == std::string::npos;
    for (const char c : name)
    {
        const unsigned char code = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || code < 0x20 || code == 0x7f)
            accepted = false;
    }
    if (accepted)
        return true;
    // The name itself may hold a line break; the trace shows such characters as "?" to stay one line.
    std::string shown = name;
    for (char& c : shown)
    {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7f)
            c = '?';
    }
    Trace::Print("Editor Refused %s Name: \"%s\"", kind, shown.c_str());
    Fail(name.empty() ? std::string("Save failed, a file needs a name")
                      : "Save failed, the name could lead outside ./Data/: \"" + shown + "\"");
    return false;
}

bool EditorFiles::SaveButton(const char* label, float width, unsigned long long subject)
{
    const bool clicked = EditorWidgets::Button(label, width);
    const ImGuiID id = ImGui::GetItemID();
    // Only the button that raised the question opens the popup, and never in the frame it is
    // clicked.
    const bool answered = !clicked && id == questionOrigin && !question.empty() && Ask();
    if (clicked)
    {
        // A fresh click drops any pending question and approval, so an old answer cannot approve a
        // new save.
        question.clear();
        approved.clear();
    }
    if (clicked || answered)
    {
        // A click that saves nothing (an empty list) leaves no result to show.
        lastOrigin = id;
        lastSubject = subject;
        lastResult.clear();
    }
    else if (id == lastOrigin && subject == lastSubject && !lastResult.empty())
    {
        ImGui::SameLine();
        const ImVec4 colour = lastSucceeded ? ImVec4(0.6f, 1.0f, 0.6f, 1.0f) : ImVec4(1.0f, 0.4f, 0.4f, 1.0f);
        EditorWidgets::Note(lastResult, colour);
    }
    return clicked || answered;
}

bool EditorFiles::Ask()
{
    const char* title = "Save Anyway?";
    if (!ImGui::IsPopupOpen(title))
        ImGui::OpenPopup(title);
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return false;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 36.0f);
    EditorWidgets::Note(question, ImVec4(1.0f, 0.8f, 0.4f, 1.0f));
    ImGui::PopTextWrapPos();
    bool saveAnyway = false;
    if (EditorWidgets::Button("Save Anyway"))
    {
        // The approval records the file and the exact warning text, and Confirm requires both to
        // match.
        approved = questionFile + "\n" + question;
        saveAnyway = true;
    }
    ImGui::SameLine();
    const bool cancel = EditorWidgets::Button("Cancel");
    if (saveAnyway || cancel)
    {
        if (cancel)
            Fail("Not saved, the file is kept: " + questionFile);
        // Either answer clears the question, so SaveButton stops calling Ask.
        question.clear();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return saveAnyway;
}

bool EditorFiles::Confirm(const std::string& fileName, const std::vector<std::string>& warnings)
{
    std::string text;
    for (const std::string& warning : warnings)
        text += (text.empty() ? "" : "\n") + warning;
    if (text.empty())
        return true;
    // An approval is used once and then cleared, so each later save with warnings asks again.
    const bool agreed = approved == fileName + "\n" + text;
    approved.clear();
    if (agreed)
        return true;
    questionFile = fileName;
    question = text;
    // lastOrigin is the button whose click SaveButton just reported, so Confirm must follow
    // SaveButton in the same frame.
    questionOrigin = lastOrigin;
    lastResult.clear();
    return false;
}

std::string EditorFiles::OverwriteWarning(const Object& object, const std::string& fileName)
{
    std::error_code error;
    // No warning is given when saving back to the file the object came from, or to a new file.
    // With the error_code overload, a filesystem error counts as "does not exist" instead of
    // throwing.
    if (fileName == object.GetSourceFile() || !std::filesystem::exists("./Data/" + fileName, error))
        return std::string();
    return fileName + " already exists and was not read into this: saving replaces it.";
}

bool EditorFiles::SaveObject(Object& object, const std::string& fileName, const std::string& shownName)
{
    Stream stream(fileName, true);
    Trace::Print("Serilzation of File: %s.json", shownName.c_str());
    stream.NewDocument();
    object.Write(stream);
    const bool saved = stream.WriteFile();
    // The file now holds this object, so saving it there again replaces nothing else.
    if (saved)
        object.SetSourceFile(fileName);
    Report(saved, fileName, "./Data/" + fileName);
    return saved;
}

bool EditorFiles::SaveText(const std::string& path, const std::string& text)
{
    // A data file the game cannot parse would break the next start, so such a text is not written.
    const std::string problem = path.ends_with(".json") ? Stream::ParseProblem(text) : std::string();
    if (!problem.empty())
    {
        Trace::Print("Editor Refused Unreadable JSON: %s: %s", path.c_str(), problem.c_str());
        Fail("Save refused, the file is kept: " + path + " would not parse: " + problem);
        return false;
    }
    const bool saved = Stream::ReplaceFile(path, text);
    if (!saved)
        Trace::Print("Editor Could Not Save: %s", path.c_str());
    Report(saved, path, path);
    return saved;
}

void EditorFiles::Report(bool saved, const std::string& fileName, const std::string& path)
{
    lastSucceeded = saved;
    if (saved)
        lastResult = "Saved " + fileName;
    else if (Stream::IsReadOnly(path))
        lastResult = "Save failed, the file is read-only: " + fileName;
    else
        lastResult = "Save failed, the old file is kept: " + fileName;
}

void EditorFiles::Fail(const std::string& reason)
{
    lastSucceeded = false;
    lastResult = reason;
}

std::string EditorFiles::ArchetypeName(const std::string& fileName)
{
    // "ent_" in front and ".json" behind; anything shorter has no name in it.
    return fileName.size() > 9 ? fileName.substr(4, fileName.size() - 9) : std::string();
}
