/*
 * Tests the vec2, vec3 and vec4 Lua types on a bare base-library state. The fixture registers the
 * three types and binds origin and setOrigin to a C++ vec4. A Lua show helper turns a vector into
 * its components as text. The tests cover construction, element-wise arithmetic with numbers on
 * either side, equality, rejected operations, and that vectors cross between C++ and Lua as
 * copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LuaTestState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaVectorType.h"

namespace
{
class LuaVectorTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LuaRegisterVector<glm::vec2>(lua.State(), "vec2");
        LuaRegisterVector<glm::vec3>(lua.State(), "vec3");
        LuaRegisterVector<glm::vec4>(lua.State(), "vec4");
        // origin returns a reference to the fixture member, yet the last test shows Lua still
        // receives an independent copy.
        LuaTable::Globals(lua.State())
            .Function("origin", [this]() -> glm::vec4& { return origin; })
            .Function("setOrigin", [this](const glm::vec4& value) { origin = value; });
        // Components joined by spaces; a vec2 has no z, so reading it gives nil.
        ASSERT_TRUE(lua.Run("function show(v) local s = v.x .. ' ' .. v.y "
                            "if v.z then s = s .. ' ' .. v.z end if v.w then s = s .. ' ' .. v.w end return s end"));
    }

    // Builds a Lua call of show around expression, so the text comes from Lua's own number
    // formatting.
    std::string Show(const std::string& expression) { return lua.Eval<std::string>("show(" + expression + ")"); }

    LuaTestState lua;
    glm::vec4 origin{1.0f, 2.0f, 3.0f, 1.0f};
};

TEST_F(LuaVectorTypeTest, ConstructionAndArithmetic)
{
    struct Case
    {
        const char* expression;
        const char* components;
    };
    // Expected texts use Lua's float formatting, hence 3.0 rather than 3, and 0.1 shows its
    // single-precision value widened to a double.
    const Case cases[] = {
        {"vec2(3)", "3.0 3.0"},
        {"vec4(2)", "2.0 2.0 2.0 2.0"},
        {"vec3(1, 2, 3)", "1.0 2.0 3.0"},
        {"vec2(0.1, 0)", "0.10000000149012 0.0"}, // components are floats
        {"vec2(4, 8) / 2", "2.0 4.0"},
        {"2 / vec2(4, 8)", "2.0 4.0"}, // the vector divided by the number
        {"vec2(6, 8) / vec2(2, 4)", "3.0 2.0"},
        {"vec2(4, 8) - 1", "3.0 7.0"},
        {"1 - vec2(4, 8)", "3.0 7.0"}, // the number subtracted from the vector
        {"vec2(5, 5) - vec2(1, 2)", "4.0 3.0"},
        {"2 * vec2(1, 2)", "2.0 4.0"},
        {"vec2(1, 2) * 2", "2.0 4.0"},
        {"vec2(2, 3) * vec2(4, 5)", "8.0 15.0"},
        {"vec4(1, 2, 3, 1) * 2", "2.0 4.0 6.0 2.0"}, // w takes part
        {"vec3(1, 2, 3) + vec3(1)", "2.0 3.0 4.0"},
        {"vec2(1, 2) + 1", "2.0 3.0"},
        {"1 + vec2(1, 2)", "2.0 3.0"},
    };
    // The expression is streamed after a failed comparison so the failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.expression), c.components) << c.expression;
}

TEST_F(LuaVectorTypeTest, DivisionByZeroGivesInfinityAndNaN)
{
    // Per component, 1/0 gives +infinity in x and 0/0 gives NaN in y, with no error raised.
    glm::vec2 result = lua.Eval<glm::vec2>("vec2(1, 0) / vec2(0, 0)");
    EXPECT_TRUE(std::isinf(result.x) && result.x > 0);
    EXPECT_TRUE(std::isnan(result.y));
}

TEST_F(LuaVectorTypeTest, AnythingElseRaisesALuaError)
{
    // Covers wrong arity, non-numbers, mixed sizes, unsupported operators (unary minus, <, #, ..)
    // and writing a component a vec2 lacks.
    for (const char* code :
         {"vec2()", "vec3(1, 2)", "vec4(1, 2, 3)", "vec2('a', 1)", "vec2(1, 2, 3)", "return vec3(1) + vec2(1)",
          "return vec2(1) * 'x'", "return vec2(1) * nil", "return -vec2(1)", "return vec2(1) < vec2(2)",
          "return #vec2(1)", "return vec2(1) .. 'a'", "local v = vec2(1); v.z = 1"})
        EXPECT_FALSE(lua.Run(code)) << code;
    // The message names the constructor and lists the Lua types of the arguments it was given.
    EXPECT_NE(lua.Run("vec3(1, 2)").message.find("no overload of 'vec3' takes the arguments (number, number)"),
              std::string::npos);
    EXPECT_TRUE(lua.Eval<bool>("vec2.new == nil and vec4.new == nil"));
}

TEST_F(LuaVectorTypeTest, Equality)
{
    struct Case
    {
        const char* expression;
        bool equal;
    };
    // Vectors of different sizes are never equal, even when the leading components match, and a
    // NaN vector equals only the very same value.
    const Case cases[] = {
        {"vec2(1, 2) == vec2(1, 2)", true},
        {"vec2(1, 2) == vec2(2, 1)", false},
        {"vec2(1, 2) == vec3(1, 2, 0)", false},
        {"vec3(1, 2, 0) == vec2(1, 2)", false},
        {"vec2(1) == 1", false},
        {"vec2(0/0) == vec2(0/0)", false},
        {"(function() local v = vec2(0/0) return v == v end)()", true},
        {"vec4(1, 2, 3, 4) ~= vec4(1, 2, 3, 5)", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lua.Eval<bool>(c.expression), c.equal) << c.expression;
}

TEST_F(LuaVectorTypeTest, FieldsAreReadWriteOnTheValueAndEngineVectorsAreCopies)
{
    EXPECT_EQ(lua.Eval<float>("(function() local v = vec2(1, 2); v.y = 5; return v.y end)()"), 5.0f);
    // Writing to the vector returned by origin changes only the Lua copy, so the C++ member keeps
    // its value.
    ASSERT_TRUE(lua.Run("local o = origin(); o.x = 9; o.w = 7"));
    EXPECT_EQ(origin, glm::vec4(1.0f, 2.0f, 3.0f, 1.0f));
    // setOrigin copies v at the call, so the later v.x = 0 does not reach origin.
    ASSERT_TRUE(lua.Run("local v = vec4(5); setOrigin(v); v.x = 0"));
    EXPECT_EQ(origin, glm::vec4(5.0f));
}
} // namespace
