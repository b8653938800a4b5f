#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LuaTestState.h"

namespace
{
// Pushes the value of a Lua expression and keeps it in a reference.
LuaRef RefTo(LuaTestState& lua, const std::string& expression)
{
    EXPECT_EQ(luaL_dostring(lua.State(), ("return " + expression).c_str()), LUA_OK);
    return LuaRef::Pop(lua.State());
}

TEST(LuaRefTest, CopiesHoldReferencesOfTheirOwn)
{
    LuaTestState lua;
    LuaRef original = RefTo(lua, "{ marker = 7 }");
    LuaRef copy = original;
    LuaRef assigned;
    assigned = original;
    original.Reset();
    // New references reuse the registry slot just freed; a copy sharing that slot would now see them.
    LuaRef fillers[] = {RefTo(lua, "'filler'"), RefTo(lua, "'filler'")};
    lua.CollectGarbage();
    EXPECT_TRUE(original.IsNil());
    EXPECT_EQ(copy.Get("marker").As<int>(), 7);
    copy.Reset();
    LuaRef moreFillers[] = {RefTo(lua, "'filler'"), RefTo(lua, "'filler'")};
    EXPECT_EQ(assigned.Get("marker").As<int>(), 7);

    LuaRef moved = std::move(assigned);
    EXPECT_EQ(assigned.GetState(), nullptr); // moving empties the source
    EXPECT_EQ(moved.Get("marker").As<int>(), 7);
}

TEST(LuaRefTest, ReleasingAfterTheStateIsClosedDoesNothing)
{
    std::optional<LuaTestState> lua;
    lua.emplace();
    LuaRef function = RefTo(*lua, "function() end");
    LuaRef copy = function;
    lua.reset();
    EXPECT_EQ(function.GetState(), nullptr);
    EXPECT_EQ(function.GetType(), LUA_TNIL);
    EXPECT_FALSE(function.PCall());
    EXPECT_THROW(function.Call(), LuaError);
    LuaRef copyOfClosed = copy;
    EXPECT_EQ(copyOfClosed.GetState(), nullptr);
    copy.Reset(); // the destructors of the rest run at the end of the scope
}

TEST(LuaRefTest, FieldsAreReadThroughMetatablesAndWrittenRaw)
{
    LuaTestState lua;
    // An environment: a table whose reads fall back to the globals.
    LuaRef environment = RefTo(lua, "setmetatable({}, { __index = _G })");
    environment.Set("count", 3);
    environment.Set("name", std::string("env"));
    EXPECT_EQ(environment.Get("count").As<int>(), 3);
    EXPECT_EQ(environment.Get("name").As<std::string>(), "env");
    EXPECT_EQ(environment.Get("print").GetType(), LUA_TFUNCTION);
    EXPECT_TRUE(environment.Get("nowhere").IsNil());
    EXPECT_TRUE(lua.Eval<bool>("count == nil")); // the globals are untouched
    EXPECT_TRUE(RefTo(lua, "5").Get("x").IsNil());
    EXPECT_THROW(RefTo(lua, "5").Set("x", 1), LuaError);
    EXPECT_THROW(environment.Get("name").As<int>(), LuaError);
}

TEST(LuaRefTest, ProtectedCallsReportTheErrorWithATraceback)
{
    LuaTestState lua;
    ASSERT_TRUE(lua.Run("function record(a, b, c) got = tostring(a) .. b .. tostring(c) end "
                        "function broken() error('hook failed') end"));
    LuaRef record = RefTo(lua, "record");
    EXPECT_TRUE(record.PCall(1.5f, std::string("x"), true));
    EXPECT_EQ(lua.Eval<std::string>("got"), "1.5xtrue");

    int top = lua_gettop(lua.State());
    LuaResult failed = RefTo(lua, "broken").PCall();
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message.find("hook failed"), std::string::npos);
    EXPECT_NE(failed.message.find("stack traceback"), std::string::npos);
    EXPECT_EQ(lua_gettop(lua.State()), top);

    // Calling nil, or a reference that was never set, is an error that changes nothing.
    EXPECT_FALSE(RefTo(lua, "nil").PCall(1));
    EXPECT_FALSE(LuaRef().PCall());
}

TEST(LuaRefTest, UnprotectedCallsThrowLuaErrorWithLuasMessage)
{
    LuaTestState lua;
    ASSERT_TRUE(lua.Run("function add(a, b) return a + b end function broken() error('constructor failed') end"));
    EXPECT_EQ(RefTo(lua, "add").Call<int>(2, 3), 5);
    EXPECT_THROW(RefTo(lua, "add").Call<std::string>(2, 3), LuaError);
    try
    {
        RefTo(lua, "broken").Call();
        ADD_FAILURE() << "no error";
    }
    catch (const LuaError& error)
    {
        EXPECT_NE(std::string(error.what()).find("constructor failed"), std::string::npos);
    }
    EXPECT_EQ(lua.Eval<int>("add(1, 1)"), 2); // the state is still usable
}
} // namespace
