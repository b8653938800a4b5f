// Owns one Lua state; registry references into it learn through a shared cell when it has been closed.
#pragma once

#include <memory>

struct lua_State;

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

private:
    std::shared_ptr<Cell> cell;
};
