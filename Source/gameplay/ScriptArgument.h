// One "constructor" argument of a script: an int, a float, a string or a bool, as data files and engine code
// hand them to a script's constructor function; engine code may also hand over a position (vec2 or vec4), which
// data files cannot hold.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

enum class ScriptArgumentType : int
{
    Int = 0,
    Float = 1,
    String = 2,
    Bool = 3,
    // Engine-made only; never read from or written to JSON.
    Vec2 = 4,
    Vec4 = 5,
};

class ScriptArgument
{
public:
    // The alternatives are in the order of ScriptArgumentType, so the tag is the variant's index.
    using Value = std::variant<int, float, std::string, bool, glm::vec2, glm::vec4>;

    ScriptArgument(int value) : value(value) {}
    ScriptArgument(float value) : value(value) {}
    // Narrowed, as every script number the engine keeps is a float.
    ScriptArgument(double value) : value(static_cast<float>(value)) {}
    ScriptArgument(std::string value) : value(std::move(value)) {}
    ScriptArgument(const char* value) : value(std::string(value)) {}
    ScriptArgument(bool value) : value(value) {}
    ScriptArgument(const glm::vec2& value) : value(value) {}
    ScriptArgument(const glm::vec4& value) : value(value) {}

    // Always the alternative the value holds: the two cannot disagree.
    ScriptArgumentType GetType() const { return static_cast<ScriptArgumentType>(value.index()); }
    const Value& GetValue() const { return value; }

    bool operator==(const ScriptArgument& other) const = default;

private:
    Value value;
};
