// Reads JSON text into a Stream and writes objects out as text, through a workspace's data folder.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "core/Object.h"
#include "core/Stream.h"
#include "support/TempWorkspace.h"

namespace json_io
{
// A stream over the text, positioned at its root object.
inline std::unique_ptr<Stream> Load(const TempWorkspace& workspace, const std::string& text)
{
    workspace.WriteText("Data/input.json", text);
    auto stream = std::make_unique<Stream>("input.json", true);
    if (!stream->ReadFile())
        throw std::runtime_error("fixture JSON did not parse");
    return stream;
}

// What the object writes into an empty document, as the file's text.
inline std::string Written(const TempWorkspace& workspace, Object& object)
{
    Stream stream("output.json", true);
    stream.NewDocument();
    object.Write(stream);
    stream.WriteFile();
    return workspace.ReadText("Data/output.json");
}
} // namespace json_io
