#include "scripting/LuaInterpreter.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <lua.hpp>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <thread>

#include "scripting/LuaAllocator.h"
#include "scripting/LuaError.h"

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The hook runs once per this many VM instructions: a few microseconds apart, cheap between them.
constexpr int kHookInstructions = 10000;
// A call this old starts to look for a quit request, at most this often: pumping the window's events is
// not free, and a call of normal length never does it.
constexpr milliseconds kQuitCheckAfter(100);
constexpr milliseconds kQuitCheckEvery(50);
// How often the watching thread looks at the open window.
constexpr milliseconds kWatchEvery(20);
// States that can get the hook within one window: the outermost one's and those of nested windows.
constexpr int kMaxHooked = 4;
// Tells the thread that runs Lua to put the hook on. Ignored by default, so one that arrives after the handler
// has gone does nothing.
constexpr int kArmSignal = SIGURG;

std::atomic<std::int64_t> callTimeoutMs(5000);
std::string stopReason;

// Written by the thread that runs Lua, read by it and by its signal handler, which interrupts it: relaxed and
// release/acquire order is all the compiler needs there. The watching thread reads only windowSerial and
// windowThread.
std::atomic<int> windowDepth(0);
std::atomic<lua_State*> innermost(nullptr);
// Odd while a window is open; every outermost window has its own value, so the watching thread tells a window
// that stays open from a stream of short ones.
std::atomic<std::uint64_t> windowSerial(0);
std::atomic<pthread_t> windowThread{};

// Written by the watching thread before it signals: the window to arm and how long it was open at least.
std::atomic<std::uint64_t> armRequest(0);
std::atomic<std::int64_t> openedForMs(0);

// Set once the hook is on for the open window; the states that have it.
std::atomic<bool> armed(false);
lua_State* hooked[kMaxHooked] = {};
int hookedCount = 0;
// Set by the hook on its first run in a window.
bool deadlineSet = false;
Clock::time_point deadline;
Clock::time_point nextQuitCheck;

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
    if (windowDepth.load(std::memory_order_relaxed) == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (!deadlineSet)
    {
        // The window opened at least this long ago: the deadline may come a little late, never early.
        const milliseconds openedFor(openedForMs.load(std::memory_order_relaxed));
        deadline = now + milliseconds(callTimeoutMs.load(std::memory_order_relaxed)) - openedFor;
        nextQuitCheck = now + std::max(kQuitCheckAfter - openedFor, milliseconds(0));
        deadlineSet = true;
    }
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

void Hook(lua_State* state)
{
    if (std::find(hooked, hooked + hookedCount, state) != hooked + hookedCount || hookedCount == kMaxHooked)
        return;
    // Lua allows setting a hook from a signal handler that interrupts the state.
    lua_sethook(state, &Watchdog, LUA_MASKCOUNT, kHookInstructions);
    hooked[hookedCount++] = state;
}

void OnArmSignal(int)
{
    // Only for the window the watching thread saw: a later one may already have opened.
    if (windowSerial.load(std::memory_order_acquire) != armRequest.load(std::memory_order_relaxed) ||
        armed.load(std::memory_order_relaxed))
        return;
    if (lua_State* state = innermost.load(std::memory_order_relaxed))
    {
        Hook(state);
        armed.store(true, std::memory_order_relaxed);
    }
}

// The watching thread: runs while any watched state is open.
class Sentry
{
public:
    ~Sentry() { Stop(); }

    void Start()
    {
        struct sigaction action = {};
        action.sa_handler = &OnArmSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kArmSignal, &action, &previousAction);
        stopping = false;
        thread = std::thread(&Sentry::Run, this);
    }

    void Stop()
    {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
        sigaction(kArmSignal, &previousAction, nullptr);
    }

private:
    void Run()
    {
        std::uint64_t seen = 0;
        std::uint64_t signalled = 0;
        int ticks = 0;
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, kWatchEvery, [this] { return stopping; }))
        {
            const std::uint64_t serial = windowSerial.load(std::memory_order_acquire);
            if (serial % 2 == 0 || serial != seen)
            {
                seen = serial;
                ticks = 0;
                continue;
            }
            const milliseconds openedFor = ++ticks * kWatchEvery;
            const milliseconds armAfter = std::min(kQuitCheckAfter, milliseconds(callTimeoutMs.load()));
            if (serial == signalled || openedFor < armAfter)
                continue;
            signalled = serial;
            openedForMs.store(openedFor.count(), std::memory_order_relaxed);
            armRequest.store(serial, std::memory_order_release);
            pthread_kill(windowThread.load(std::memory_order_relaxed), kArmSignal);
        }
    }

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    struct sigaction previousAction = {};
};

Sentry sentry;
int watchedStates = 0;

// Lua calls this for an error outside every protected call; throwing leaves by C++ unwinding instead of abort().
int Panic(lua_State* state)
{
    const char* text = lua_tostring(state, -1);
    throw LuaError(text ? text : "unprotected Lua error");
}
} // namespace

LuaInterpreter::LuaInterpreter() : allocator(std::make_unique<LuaAllocator>()), cell(std::make_shared<Cell>())
{
    // Warnings stay off, as luaL_newstate leaves them.
    cell->state = lua_newstate(&LuaAllocator::Allocate, allocator.get());
    if (!cell->state)
        throw std::bad_alloc();
    lua_atpanic(cell->state, &Panic);
    *static_cast<LuaInterpreter**>(lua_getextraspace(cell->state)) = this;
    watched = callTimeoutMs.load() > 0;
    if (watched && watchedStates++ == 0)
        sentry.Start();
}

LuaInterpreter::~LuaInterpreter()
{
    // Finalizers run inside lua_close and may still release references, so the cell is cleared afterwards.
    lua_close(cell->state);
    cell->state = nullptr;
    if (watched && --watchedStates == 0)
        sentry.Stop();
}

std::shared_ptr<LuaInterpreter::Cell> LuaInterpreter::CellOf(lua_State* state)
{
    if (!state)
        return nullptr;
    LuaInterpreter* owner = *static_cast<LuaInterpreter**>(lua_getextraspace(state));
    return owner ? owner->cell : nullptr;
}

LuaInterpreter::CallWindow::CallWindow(lua_State* state)
{
    const LuaInterpreter* owner = *static_cast<LuaInterpreter**>(lua_getextraspace(state));
    watched = owner && owner->watched;
    if (!watched)
        return;
    previous = innermost.load(std::memory_order_relaxed);
    innermost.store(state, std::memory_order_relaxed);
    const int depth = windowDepth.load(std::memory_order_relaxed);
    windowDepth.store(depth + 1, std::memory_order_relaxed);
    if (depth == 0)
    {
        windowThread.store(pthread_self(), std::memory_order_relaxed);
        windowSerial.store(windowSerial.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    else if (armed.load(std::memory_order_relaxed))
    {
        Hook(state);
    }
}

LuaInterpreter::CallWindow::~CallWindow()
{
    if (!watched)
        return;
    const int depth = windowDepth.load(std::memory_order_relaxed) - 1;
    if (depth == 0)
        windowSerial.store(windowSerial.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    windowDepth.store(depth, std::memory_order_relaxed);
    innermost.store(previous, std::memory_order_relaxed);
    if (depth > 0 || !armed.load(std::memory_order_relaxed))
        return;
    for (int i = 0; i < hookedCount; ++i)
        lua_sethook(hooked[i], nullptr, 0, 0);
    hookedCount = 0;
    deadlineSet = false;
    armed.store(false, std::memory_order_relaxed);
}

void LuaInterpreter::SetCallTimeout(std::chrono::milliseconds timeout)
{
    callTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds LuaInterpreter::GetCallTimeout()
{
    return std::chrono::milliseconds(callTimeoutMs.load());
}

std::string LuaInterpreter::TakeStopReason()
{
    std::string reason;
    reason.swap(stopReason);
    return reason;
}
