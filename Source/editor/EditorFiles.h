// How the editor writes to ./Data/: it checks a name before it becomes a file name, saves objects as JSON
// through the stream's safe replace, and shows the outcome of the last save beside the button that asked for it.
#pragma once

#include <string>
#include <vector>

#include <imgui.h>

class Object;

class EditorFiles
{
public:
    // False, with a trace line naming the kind ("Scene", "Entity") and a failed save as the last result, for a
    // name that is empty or holds "/", "\", ".." or a control character: such a name could lead a save outside
    // ./Data/, and an empty one gives a file ("scn_.json") that nothing can load by name.
    static bool AcceptName(const std::string& name, const char* kind);

    // A button whose click starts a save of the subject (a key of the object it would save now: a scene's serial,
    // an entity's id); from the next frame on, the outcome stands beside it while that object is the one it saves.
    // A question its save asked (see Confirm) opens as a modal here; "Save Anyway" makes it report a click again.
    static bool SaveButton(const char* label, float width = 0.0f, unsigned long long subject = 0);
    // True when the save of fileName may go on: nothing to warn of, or the developer answered "Save Anyway" to
    // these very warnings. Otherwise the button that started the save asks, and nothing is written yet.
    static bool Confirm(const std::string& fileName, const std::vector<std::string>& warnings);
    // The warning for a save over an existing file other than the one the object was read from.
    static std::string OverwriteWarning(const Object& object, const std::string& fileName);

    // Saves the object as fileName in ./Data/ with the trace line "Serilzation of File: " + shownName + ".json".
    // A failed write leaves the old file whole; either way the outcome becomes LastResult.
    static bool SaveObject(Object& object, const std::string& fileName, const std::string& shownName);
    // Replaces the text file at path (a path under ./Data/, as the file directory lists them) safely. A .json
    // text that does not parse is refused with the parser's message.
    static bool SaveText(const std::string& path, const std::string& text);

    // The archetype name in an archetype file name: ent_Bomber.json gives Bomber.
    static std::string ArchetypeName(const std::string& fileName);

    // What the last save did, for the editor window; empty before the first save.
    static const std::string& LastResult() { return lastResult; }
    static bool LastSucceeded() { return lastSucceeded; }

private:
    // The path is where the file lies, to tell a read-only file from other failures.
    static void Report(bool saved, const std::string& fileName, const std::string& path);
    static void Fail(const std::string& reason);

    static inline std::string lastResult;
    static inline bool lastSucceeded = true;
    // The save button whose click the last result answers; 0 for a save no button asked for.
    static inline ImGuiID lastOrigin = 0;
    static inline unsigned long long lastSubject = 0;
    // The open question: the file, its warnings, the button that asks it; and the answer "Save Anyway" gave.
    static bool Ask();
    static inline std::string questionFile;
    static inline std::string question;
    static inline ImGuiID questionOrigin = 0;
    static inline std::string approved;
};
