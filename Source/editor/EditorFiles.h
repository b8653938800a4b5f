// How the editor writes to ./Data/: it checks the names a developer types before they can become file names,
// saves objects as JSON through the stream's safe replace, and keeps the outcome of the last save to show.
#pragma once

#include <string>

class Object;

class EditorFiles
{
public:
    // False, with a trace line naming the kind ("Scene", "Entity"), for a name that is empty or holds "/", "\",
    // ".." or a control character: such a name could lead a save outside ./Data/.
    static bool AcceptName(const std::string& name, const char* kind);

    // Saves the object as fileName in ./Data/ with the trace line "Serilzation of File: " + shownName + ".json".
    // A failed write leaves the old file whole; either way the outcome becomes LastResult.
    static bool SaveObject(Object& object, const std::string& fileName, const std::string& shownName);
    // Replaces the text file at path (a path under ./Data/, as the file directory lists them) safely.
    static bool SaveText(const std::string& path, const std::string& text);

    // The archetype name in an archetype file name: ent_Bomber.json gives Bomber.
    static std::string ArchetypeName(const std::string& fileName);

    // What the last save did, for the editor window; empty before the first save.
    static const std::string& LastResult() { return lastResult; }
    static bool LastSucceeded() { return lastSucceeded; }

private:
    static void Report(bool saved, const std::string& fileName);

    static inline std::string lastResult;
    static inline bool lastSucceeded = true;
};
