// Owns one Lua state; registry references into it learn through a shared cell when it has been closed.
#pragma once

#include <chrono>
#include <memory>
#include <string>

struct lua_State;
class LuaAllocator;

class LuaInterpreter
{
public:
    // What references keep of their state: the state while it is open, null once it is closed.
    struct Cell
    {
        lua_State* state = nullptr;
    };

    // A fresh state without libraries; a Lua error that nothing protects throws LuaError.
    LuaInterpreter();
    ~LuaInterpreter();
    LuaInterpreter(const LuaInterpreter&) = delete;
    LuaInterpreter& operator=(const LuaInterpreter&) = delete;

    lua_State* GetState() const { return cell->state; }

    // The cell of a state opened by this class, also when asked through one of its threads. Only states of this
    // class may be passed: they alone carry their owner in Lua's extra space.
    static std::shared_ptr<Cell> CellOf(lua_State* state);

    // A runaway script must not hold the game hostage. Every call the engine makes into Lua runs inside a
    // CallWindow; a count hook ends it with the Lua error "script timed out" once it has run longer than the
    // timeout, or sooner when the player asks to quit (window closed, Ctrl+C). Windows nest: the outermost
    // one holds the deadline. The hook slows every Lua instruction, so a watching thread puts it on only once
    // a window has stayed open for a tenth of a second (or the whole timeout, when that is shorter); a call of
    // normal length runs without it and reads no clock.
    class CallWindow
    {
    public:
        explicit CallWindow(lua_State* state);
        ~CallWindow();
        CallWindow(const CallWindow&) = delete;
        CallWindow& operator=(const CallWindow&) = delete;

    private:
        lua_State* previous = nullptr;
        // Opened on a watched state; a window on any other state changes nothing.
        bool watched = false;
    };
    // The wall time one call from the engine may take. Zero: states made from then on have no hook at all.
    static void SetCallTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds GetCallTimeout();
    // Why the hook last ended a call ("script timed out", or that the game is quitting), once: the first
    // caller to ask reports it, so one runaway call leaves one trace line however deeply it was nested.
    static std::string TakeStopReason();

private:
    // Made before the state and released after it.
    std::unique_ptr<LuaAllocator> allocator;
    std::shared_ptr<Cell> cell;
    // Made while the timeout was above zero: its calls are watched.
    bool watched = false;
};
