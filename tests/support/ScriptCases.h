// Tables of Lua one-liners for binding tests: each runs as a chunk and must succeed, or fail with a given text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LuaChunk.h"

struct ScriptCase
{
    const char* what;
    const char* code;
    const char* error = nullptr; // null when the script must succeed, else a text its error must contain
};

// Runs every case in the given Lua state, in order, so later cases may use globals earlier ones set.
inline void RunScriptCases(lua_State* state, const std::vector<ScriptCase>& cases)
{
    for (const ScriptCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        const LuaResult result = RunChunk(state, test.code);
        if (!test.error)
        {
            EXPECT_TRUE(result) << result.message;
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_NE(result.message.find(test.error), std::string::npos) << result.message;
    }
}
