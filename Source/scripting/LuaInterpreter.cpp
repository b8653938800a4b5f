#include "scripting/LuaInterpreter.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <lua.hpp>
#include <new>
#include <string>

#include "scripting/LuaError.h"

namespace
{
using Clock = std::chrono::steady_clock;

// The hook runs once per this many VM instructions: a few microseconds apart, cheap between them.
constexpr int kHookInstructions = 10000;
// A call this old starts to look for a quit request, at most this often: pumping the window's events is
// not free, and a call of normal length never does it.
constexpr std::chrono::milliseconds kQuitCheckAfter(100);
constexpr std::chrono::milliseconds kQuitCheckEvery(50);

std::chrono::milliseconds callTimeout(5000);
int windowDepth = 0;
Clock::time_point deadline;
Clock::time_point nextQuitCheck;
std::string stopReason;

// Closing the window and Ctrl+C both reach SDL's queue as a quit event, once the events are pumped. It is
// only looked at, not taken: the platform system still finds it and the game then quits.
bool QuitRequested()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// Raises the error at the running function's line: level 0 inside a hook, which luaL_error would skip.
[[noreturn]] void Stop(lua_State* state, const char* reason)
{
    stopReason = reason;
    luaL_where(state, 0);
    lua_pushstring(state, reason);
    lua_concat(state, 2);
    lua_error(state);
    std::abort();
}

void Watchdog(lua_State* state, lua_Debug*)
{
    if (windowDepth == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (now >= deadline)
    {
        Stop(state, "script timed out");
    }
    if (now >= nextQuitCheck)
    {
        nextQuitCheck = now + kQuitCheckEvery;
        if (QuitRequested())
        {
            Stop(state, "script stopped: the game is quitting");
        }
    }
}

// Lua calls this for an error outside every protected call; throwing leaves by C++ unwinding instead of abort().
int Panic(lua_State* state)
{
    const char* text = lua_tostring(state, -1);
    throw LuaError(text ? text : "unprotected Lua error");
}
} // namespace

LuaInterpreter::LuaInterpreter() : cell(std::make_shared<Cell>())
{
    cell->state = luaL_newstate();
    if (!cell->state)
        throw std::bad_alloc();
    lua_atpanic(cell->state, &Panic);
    if (callTimeout.count() > 0)
        lua_sethook(cell->state, &Watchdog, LUA_MASKCOUNT, kHookInstructions);
    *static_cast<LuaInterpreter**>(lua_getextraspace(cell->state)) = this;
}

LuaInterpreter::~LuaInterpreter()
{
    // Finalizers run inside lua_close and may still release references, so the cell is cleared afterwards.
    lua_close(cell->state);
    cell->state = nullptr;
}

std::shared_ptr<LuaInterpreter::Cell> LuaInterpreter::CellOf(lua_State* state)
{
    if (!state)
        return nullptr;
    LuaInterpreter* owner = *static_cast<LuaInterpreter**>(lua_getextraspace(state));
    return owner ? owner->cell : nullptr;
}

LuaInterpreter::CallWindow::CallWindow()
{
    if (windowDepth++ > 0)
        return;
    const Clock::time_point now = Clock::now();
    deadline = now + callTimeout;
    nextQuitCheck = now + kQuitCheckAfter;
}

LuaInterpreter::CallWindow::~CallWindow()
{
    --windowDepth;
}

void LuaInterpreter::SetCallTimeout(std::chrono::milliseconds timeout)
{
    callTimeout = timeout;
}

std::chrono::milliseconds LuaInterpreter::GetCallTimeout()
{
    return callTimeout;
}

std::string LuaInterpreter::TakeStopReason()
{
    std::string reason;
    reason.swap(stopReason);
    return reason;
}
