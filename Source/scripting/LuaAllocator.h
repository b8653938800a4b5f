// Lua's memory: small blocks come from slabs kept per size, so the objects a script makes one after another (an
// entity's closures, upvalues and tables) lie one after another, and a frame that runs the entities in the order
// they were made reads memory in that order too. Larger blocks come from the C heap.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

class LuaAllocator
{
public:
    LuaAllocator() = default;
    // Returns every slab; the state using it must be closed first.
    ~LuaAllocator();
    LuaAllocator(const LuaAllocator&) = delete;
    LuaAllocator& operator=(const LuaAllocator&) = delete;

    // Lua's allocation function (lua_Alloc) with a LuaAllocator as its user data: newSize 0 frees, otherwise the
    // block grows or shrinks with its contents kept, or null when there is no memory or the blocks held would
    // pass the limit. Never throws: Lua turns null into its "not enough memory" error.
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);

    // The most Lua may hold at once. A script that runs away with memory then fails alone, while the engine
    // still has room to go on.
    void SetLimit(std::size_t bytes) { limit = bytes; }
    std::size_t GetInUse() const { return inUse; }
    static constexpr std::size_t kDefaultLimit = std::size_t(1) << 30;

    // The largest block a slab holds; blocks are rounded up to a multiple of kGrain.
    static constexpr std::size_t kLargest = 256;
    static constexpr std::size_t kGrain = 16;

private:
    static constexpr std::size_t kClasses = kLargest / kGrain;
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    struct FreeBlock
    {
        FreeBlock* next;
    };
    // Per size: blocks given back (taken again first) and the rest of the newest slab.
    struct SizeClass
    {
        FreeBlock* freed = nullptr;
        char* next = nullptr;
        char* end = nullptr;
    };

    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    // Allocate without the limit.
    void* Resize(void* block, std::size_t oldSize, std::size_t newSize);
    void* Take(std::size_t size);
    void Give(void* block, std::size_t size);

    std::size_t limit = kDefaultLimit;
    // The sizes Lua asked for, of every block it holds.
    std::size_t inUse = 0;
    std::array<SizeClass, kClasses> classes{};
    std::vector<void*> slabs;
};
