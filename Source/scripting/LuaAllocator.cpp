#include "scripting/LuaAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Blocks in a slab that nobody holds stay poisoned, so the address checker still catches a use after free.
#define LUA_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define LUA_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define LUA_POOL_POISON(address, size) ((void)(address), (void)(size))
#define LUA_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

LuaAllocator::~LuaAllocator()
{
    for (void* slab : slabs)
    {
        LUA_POOL_UNPOISON(slab, kSlabBytes);
        std::free(slab);
    }
}

void* LuaAllocator::Take(std::size_t size)
{
    const std::size_t rounded = (ClassOf(size) + 1) * kGrain;
    SizeClass& sizeClass = classes[ClassOf(size)];
    if (FreeBlock* block = sizeClass.freed)
    {
        LUA_POOL_UNPOISON(block, rounded);
        sizeClass.freed = block->next;
        return block;
    }
    if (sizeClass.next == sizeClass.end)
    {
        void* slab = std::malloc(kSlabBytes);
        if (!slab)
            return nullptr;
        try
        {
            slabs.push_back(slab);
        }
        catch (const std::bad_alloc&)
        {
            std::free(slab);
            return nullptr;
        }
        LUA_POOL_POISON(slab, kSlabBytes);
        sizeClass.next = static_cast<char*>(slab);
        // A whole number of blocks, so the bump pointer meets the end exactly.
        sizeClass.end = sizeClass.next + kSlabBytes / rounded * rounded;
    }
    void* block = sizeClass.next;
    sizeClass.next += rounded;
    LUA_POOL_UNPOISON(block, rounded);
    return block;
}

void LuaAllocator::Give(void* block, std::size_t size)
{
    SizeClass& sizeClass = classes[ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sizeClass.freed;
    sizeClass.freed = freed;
    LUA_POOL_POISON(block, (ClassOf(size) + 1) * kGrain);
}

void* LuaAllocator::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& pool = *static_cast<LuaAllocator*>(self);
    // Without a block, Lua passes the kind of object in oldSize, not a size.
    if (!block)
        oldSize = 0;
    if (newSize > oldSize && newSize - oldSize > pool.limit - std::min(pool.inUse, pool.limit))
        return nullptr;
    void* result = pool.Resize(block, oldSize, newSize);
    if (result || newSize == 0)
        pool.inUse = pool.inUse - oldSize + newSize;
    return result;
}

void* LuaAllocator::Resize(void* block, std::size_t oldSize, std::size_t newSize)
{
    const bool wasSmall = block && oldSize <= kLargest;
    if (newSize == 0)
    {
        if (wasSmall)
            Give(block, oldSize);
        else
            std::free(block);
        return nullptr;
    }
    const bool small = newSize <= kLargest;
    if (!small && (!block || !wasSmall))
        return std::realloc(block, newSize);
    // Within one size class the block stays where it is.
    if (small && wasSmall && ClassOf(oldSize) == ClassOf(newSize))
        return block;
    void* moved = small ? Take(newSize) : std::malloc(newSize);
    // Lua counts on a shrinking block never failing: it stays where it is, larger than it needs. Freed later as
    // a small block, a large one then joins the pool, which can use it.
    if (!moved)
        return block && newSize < oldSize ? block : nullptr;
    if (block)
    {
        std::memcpy(moved, block, std::min(oldSize, newSize));
        if (wasSmall)
            Give(block, oldSize);
        else
            std::free(block);
    }
    return moved;
}
