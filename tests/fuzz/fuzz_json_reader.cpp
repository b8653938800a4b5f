// Fuzz target: arbitrary bytes as a data file for the JSON reader, then the typed reads the engine's objects
// make, walked through every array and the keys the game's files use.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "FuzzWorkspace.h"
#include "core/Stream.h"

namespace
{
const char* const kKeys[] = {"scene",  "name",        "container", "entity", "entityFile", "components",   "transform",
                             "sprite", "constructor", "actions",   "Music",  "Fullscreen", "spriteSources"};

void Walk(Stream& stream, int depth)
{
    std::string text;
    int whole = 0;
    double number = 0.0;
    bool flag = false;
    for (const char* key : kKeys)
    {
        stream.ReadString(key, text);
        stream.ReadInt(key, whole);
        stream.ReadDouble(key, number);
        stream.ReadBool(key, flag);
        stream.ReadVec4(key);
        if (depth < 8 && stream.HasMember(key))
        {
            stream.EnterMember(key);
            Walk(stream, depth + 1);
            stream.Pop();
        }
    }
    const unsigned size = stream.GetArraySize();
    for (unsigned i = 0; i < size && i < 64; ++i)
    {
        stream.GetArrayElementKind(static_cast<int>(i));
        stream.ReadArrayString(static_cast<int>(i));
        if (depth < 8)
        {
            stream.EnterElement(static_cast<int>(i));
            Walk(stream, depth + 1);
            stream.Pop();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzworkspace::Enter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file("Data/fuzz.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Stream stream("fuzz.json", true);
    // Twice into one stream: the second read takes the place of the first.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (!stream.ReadFile())
            return 0;
        Walk(stream, 0);
    }
    return 0;
}
