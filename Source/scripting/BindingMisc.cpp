// The factory table and the global helpers scripts use in place of the string library: time, vectors, audio,
// strings, random numbers and the window, with the tables ChannelGroup and SoundMode.
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <glm/vec4.hpp>

#include "audio/AudioSystem.h"
#include "audio/ChannelGroup.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "core/TimeSystem.h"
#include "core/Trace.h"
#include "editor/EditorSystem.h"
#include "platform/PlatformSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"
#include "ui/ScoreSystem.h"

namespace
{
// Names reach the factory from scripts: none may leave ./Data/.
bool SafeName(const std::string& fileName)
{
    if (ObjectFactory::IsSafeFileName(fileName))
        return true;
    Trace::Print("Refused File Outside the Data Folder: %s", fileName.c_str());
    return false;
}

// What the factory built belongs to nobody until a script hands it on (an entity to a scene with NewEntity).
LuaUnowned<Object> FileBuild(const std::string& type, const std::string& fileName)
{
    if (!SafeName(fileName))
        return {};
    ObjectFactory* factory = ObjectFactory::GetInstance();
    return {factory ? factory->BuildFromFile(type, fileName) : nullptr};
}

// Scripts have no function that gives them a stream; the stream carries the file it came from.
LuaUnowned<Object> StreamBuild(const std::string& type, Stream* stream)
{
    if (!stream || !SafeName(stream->GetFileName()))
        return {};
    ObjectFactory* factory = ObjectFactory::GetInstance();
    return {factory ? factory->BuildFromStream(type, *stream) : nullptr};
}

LuaUnowned<Entity> EntityBuild(const std::string& fileName)
{
    Object* built = FileBuild("entity", fileName).object;
    auto* entity = dynamic_cast<Entity*>(built);
    if (built && !entity)
        delete built;
    return {entity};
}

// Before TimeSystem has made the frame-time record (a constructor run while the first scene loads) every time
// reads 0.
float GetTime()
{
    const FrameTime* time = TimeSystem::GetFrameTime();
    return time ? time->totalTime : 0.0f;
}

float GetDt()
{
    const FrameTime* time = TimeSystem::GetFrameTime();
    return time ? time->dt * time->timeScale : 0.0f;
}

float GetUnscaledDt()
{
    const FrameTime* time = TimeSystem::GetFrameTime();
    return time ? time->dt : 0.0f;
}

// Only x and y take part; z becomes 0 and w passes through.
glm::vec4 Normalize(const glm::vec4& v)
{
    if (v.x == 0.0f && v.y == 0.0f)
        return glm::vec4(0.0f, 0.0f, 0.0f, v.w);
    const float length = std::sqrt(v.y * v.y + v.x * v.x);
    return glm::vec4(v.x / length, v.y / length, 0.0f, v.w);
}

// What the editor overlay recorded in its last frame: scripts ignore clicks that fall on it.
bool ImGuiWindowHover()
{
    const EditorSystem* editor = EditorSystem::InstanceIfCreated();
    return editor && editor->IsOverlayHovered();
}

float GetGroupVolume(const std::string& name)
{
    if (name == "Master")
        return AudioSystem::GetVolume(static_cast<int>(ChannelGroup::Master));
    if (name == "Music")
        return AudioSystem::GetVolume(static_cast<int>(ChannelGroup::Music));
    if (name == "Sound")
        return AudioSystem::GetVolume(static_cast<int>(ChannelGroup::Sfx));
    return 0.0f;
}

std::string FloatToString(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// start is a 0-based byte position; a negative start counts as beyond the end, a negative count takes the rest.
std::string Substring(const std::string& text, lua_Integer start, lua_Integer count)
{
    if (start < 0 || static_cast<std::size_t>(start) > text.size())
        throw std::out_of_range("invalid string position");
    return text.substr(static_cast<std::size_t>(start),
                       count < 0 ? std::string::npos : static_cast<std::size_t>(count));
}

// True exactly when sub first occurs at pos; -1 stands for "does not occur".
bool CheckStringFor(const std::string& text, const std::string& sub, lua_Integer pos)
{
    const std::size_t found = text.find(sub);
    return found == std::string::npos ? pos == -1 : static_cast<lua_Integer>(found) == pos;
}

// The text is data, never a format.
void TraceText(const std::string& text)
{
    Trace::Print("%s", text.c_str());
}

// (x, y) turned clockwise by angle degrees: the row vector times the rotation about z.
glm::vec4 CreateStrafe(float angle, float x, float y)
{
    const float radians = angle * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return glm::vec4(x * c + y * s, -x * s + y * c, 0.0f, 0.0f);
}
} // namespace

void LuaState::BindingMisc()
{
    lua_State* state = GetState();
    LuaRegisterOpaque<Stream>(state, "Stream");
    LuaTable::Create(state, "factory")
        .Function("fileBuild", &FileBuild)
        .Function("streamBuild", &StreamBuild)
        .Function("entityBuild", &EntityBuild);

    LuaTable globals = LuaTable::Globals(state);
    globals.Function("getTime", &GetTime)
        .Function("getDt", &GetDt)
        .Function("getUnscaledDt", &GetUnscaledDt)
        .Function("normalize", &Normalize)
        .Function("ImGuiWindowHover", &ImGuiWindowHover)
        .Function("lerp", [](float a, float b, float t) { return std::lerp(a, b, t); })
        .Function("getGroupVolume", &GetGroupVolume)
        .Function("getGroupVolumeByEnum", &AudioSystem::GetVolume)
        .Function("getCurrentPitch", &AudioSystem::GetCurrentPitch)
        .Function("getSoundRemaining", &AudioSystem::GetSoundRemaining)
        .Function("resetSound", &AudioSystem::ResetSound);
    LuaTable::Create(state, "ChannelGroup")
        .Set("Master", static_cast<int>(ChannelGroup::Master))
        .Set("Music", static_cast<int>(ChannelGroup::Music))
        .Set("Sfx", static_cast<int>(ChannelGroup::Sfx));
    globals.Function("getVolume", &AudioSystem::GetVolume).Function("setVolume", &AudioSystem::SetVolume);
    // The mode bits of a sound and its channel; "2D" can only be read as SoundMode["2D"].
    LuaTable::Create(state, "SoundMode").Set("Default", 0).Set("Loop_Off", 1).Set("Loop", 2).Set("2D", 8);
    globals.Function("stringAdd", [](const std::string& a, const std::string& b) { return a + b; })
        .Function("intToString", [](lua_Integer value) { return std::to_string(value); })
        .Function("floatToString", &FloatToString)
        .Function("stringSize", [](const std::string& text) { return static_cast<lua_Integer>(text.size()); })
        .Function("substring", &Substring)
        .Function("checkStringFor", &CheckStringFor)
        .Function("trace", &TraceText)
        .Function("randomFloat", &PRNG::RandomFloat)
        .Function("randomInt", &PRNG::RandomInt)
        .Function("seedRandom", &PRNG::Seed)
        .Function("getScore", &ScoreSystem::GetScore)
        .Function("getScoreMultiplier", &ScoreSystem::GetScoreMultiplier)
        .Function("resetScoreMultiplier", &ScoreSystem::ResetScoreMultiplier)
        .Function("resetScore", &ScoreSystem::ResetScore)
        .Function("setTimeLeft", &ScoreSystem::SetTimeLeft)
        .Function("setHealthLeft", &ScoreSystem::SetHealthLeft)
        .Function("gameWon", &ScoreSystem::GameWon)
        .Function("createBreakdown", &ScoreSystem::CreateBreakdown)
        .Function("skipBreakdown", &ScoreSystem::SkipBreakdown)
        .Function("createLeaderboard", &ScoreSystem::CreateLeaderboard)
        .Function("createStrafe", &CreateStrafe)
        .Function("isFullscreen", &PlatformSystem::IsFullscreen);
}
