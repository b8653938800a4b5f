#include <gtest/gtest.h>

#include <string>

#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"

namespace
{
TEST(LuaStateTest, OpensOnlyTheFourLibrariesAndRegistersTheVectors)
{
    LuaState lua;
    lua.BindingAll();
    ASSERT_EQ(luaL_dostring(lua.GetState(),
                            "return string == nil and table == nil and os == nil and coroutine == nil "
                            "and utf8 == nil and debug == nil "
                            "and print ~= nil and math ~= nil and io ~= nil and require ~= nil and package ~= nil "
                            "and vec2(1).y == 1 and vec3(1).z == 1 and vec4(1).w == 1"),
              LUA_OK)
        << lua_tostring(lua.GetState(), -1);
    EXPECT_TRUE(lua_toboolean(lua.GetState(), -1));
    // Strings have no methods without the string library.
    EXPECT_NE(luaL_dostring(lua.GetState(), "return ('abc'):upper()"), LUA_OK);
}
} // namespace
