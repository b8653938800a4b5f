/*
 * Tests the LuaState sandbox that BindingAll builds. The first test checks that string, table, os,
 * coroutine, utf8 and debug are absent, while the base functions, math, io and package are present
 * along with the vec2, vec3 and vec4 constructors. The second test checks that the engine's
 * replacement setmetatable keeps Lua's results and error messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"
#include "support/ScriptCases.h"

namespace
{
TEST(LuaStateTest, OpensOnlyTheFourLibrariesAndRegistersTheVectors)
{
    LuaState lua;
    lua.BindingAll();
    // The whole check is one chunk returning a single boolean, and a load or runtime failure
    // streams Lua's message left on the stack.
    ASSERT_EQ(luaL_dostring(lua.GetState(),
                            "return string == nil and table == nil and os == nil and coroutine == nil "
                            "and utf8 == nil and debug == nil "
                            "and print ~= nil and math ~= nil and io ~= nil and require ~= nil and package ~= nil "
                            "and vec2(1).y == 1 and vec3(1).z == 1 and vec4(1).w == 1"),
              LUA_OK)
        << lua_tostring(lua.GetState(), -1);
    // The chunk's boolean result is the value on top of the stack.
    EXPECT_TRUE(lua_toboolean(lua.GetState(), -1));
    // Strings have no methods without the string library.
    EXPECT_NE(luaL_dostring(lua.GetState(), "return ('abc'):upper()"), LUA_OK);
}
// setmetatable is the engine's own (it notes script finalizers for the collection), but scripts see Lua's.
TEST(LuaStateTest, SetmetatableBehavesAsLuasOwn)
{
    LuaState lua;
    lua.BindingAll();
    // Each case has a name and code, and cases given a third text must raise an error whose
    // message contains it.
    RunScriptCases(
        lua.GetState(),
        {
            {"returns its first argument", "local t = {} assert(setmetatable(t, {}) == t)"},
            {"the metatable takes effect", "assert(setmetatable({}, {__index = function() return 7 end}).x == 7)"},
            {"nil removes it", "local t = setmetatable({}, {}) setmetatable(t, nil) "
                               "assert(getmetatable(t) == nil)"},
            {"a finalizer runs", "done = false setmetatable({}, {__gc = function() done = true end}) "
                                 "collectgarbage() assert(done)"},
            {"only tables", "setmetatable(1, {})", "bad argument #1 to 'setmetatable' (table expected, got number)"},
            {"a table or nil", "setmetatable({}, 1)", "bad argument #2 to 'setmetatable' (nil or table expected"},
            {"a protected metatable stays", "setmetatable(setmetatable({}, {__metatable = 'locked'}), {})",
             "cannot change a protected metatable"},
        });
}
} // namespace
