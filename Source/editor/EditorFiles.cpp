#include "editor/EditorFiles.h"

#include "core/Object.h"
#include "core/Stream.h"
#include "core/Trace.h"

bool EditorFiles::AcceptName(const std::string& name, const char* kind)
{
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
    return false;
}

bool EditorFiles::SaveObject(Object& object, const std::string& fileName, const std::string& shownName)
{
    Stream stream(fileName, true);
    Trace::Print("Serilzation of File: %s.json", shownName.c_str());
    stream.NewDocument();
    object.Write(stream);
    const bool saved = stream.WriteFile();
    Report(saved, fileName);
    return saved;
}

bool EditorFiles::SaveText(const std::string& path, const std::string& text)
{
    const bool saved = Stream::ReplaceFile(path, text);
    if (!saved)
        Trace::Print("Editor Could Not Save: %s", path.c_str());
    Report(saved, path);
    return saved;
}

void EditorFiles::Report(bool saved, const std::string& fileName)
{
    lastSucceeded = saved;
    lastResult = saved ? "Saved " + fileName : "Save failed, the old file is kept: " + fileName;
}

std::string EditorFiles::ArchetypeName(const std::string& fileName)
{
    // "ent_" in front and ".json" behind; anything shorter has no name in it.
    return fileName.size() > 9 ? fileName.substr(4, fileName.size() - 9) : std::string();
}
