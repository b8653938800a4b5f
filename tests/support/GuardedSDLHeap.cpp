/*
 * Install swaps SDL's allocator for one that puts each block in an anonymous mapping of its own
 * and records it in a mutex-guarded map. On free, the block's pages are made inaccessible but
 * never unmapped, so a later touch of that address faults. Blocks SDL allocated before Install are
 * not in the map, so free and realloc pass them on to the saved original functions. Install has to
 * run before the allocations it should guard, and calling it again does nothing.
 */
#include "support/GuardedSDLHeap.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <sys/mman.h>
#include <unistd.h>

#include <SDL2/SDL_stdinc.h>

namespace
{
// Room before the block for nothing but alignment; the bookkeeping lives in the map.
constexpr std::size_t kOffset = 64;

SDL_malloc_func originalMalloc = nullptr;
SDL_calloc_func originalCalloc = nullptr;
SDL_realloc_func originalRealloc = nullptr;
SDL_free_func originalFree = nullptr;

std::mutex& Lock()
{
    static std::mutex mutex;
    return mutex;
}

// Block address to (size, mapping length); blocks allocated before Install are not in it.
std::unordered_map<void*, std::pair<std::size_t, std::size_t>>& Blocks()
{
    // Allocated and never deleted, so frees that come after static destructors have run still find
    // the map.
    static auto* blocks = new std::unordered_map<void*, std::pair<std::size_t, std::size_t>>();
    return *blocks;
}

void* GuardedMalloc(std::size_t size)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds the offset plus the block up to whole pages; with 4096-byte pages, 100 bytes gives
    // (64+100+4095)/4096*4096 = 4096, and 5000 bytes gives 8192.
    const std::size_t length = (kOffset + size + page - 1) / page * page;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    void* block = static_cast<char*>(base) + kOffset;
    std::lock_guard<std::mutex> guard(Lock());
    Blocks()[block] = {size, length};
    return block;
}

void* GuardedCalloc(std::size_t count, std::size_t size)
{
    return GuardedMalloc(count * size); // fresh anonymous pages are zero
}

void GuardedFree(void* block)
{
    if (!block)
        return;
    std::size_t length = 0;
    {
        std::lock_guard<std::mutex> guard(Lock());
        auto found = Blocks().find(block);
        if (found != Blocks().end())
        {
            length = found->second.second;
            Blocks().erase(found);
        }
    }
    // A length of zero means the block was not found, so it came from the original allocator
    // before Install.
    if (length == 0)
    {
        originalFree(block);
        return;
    }
    // Never unmapped, so the address is never handed out again and any later touch faults.
    mprotect(static_cast<char*>(block) - kOffset, length, PROT_NONE);
}

void* GuardedRealloc(void* block, std::size_t size)
{
    if (!block)
        return GuardedMalloc(size);
    std::size_t oldSize = 0;
    bool ours = false;
    {
        std::lock_guard<std::mutex> guard(Lock());
        auto found = Blocks().find(block);
        if (found != Blocks().end())
        {
            ours = true;
            oldSize = found->second.first;
        }
    }
    if (!ours)
        return originalRealloc(block, size);
    // Always moves to a fresh mapping, so the old address faults afterwards; if the mapping fails,
    // the old block stays valid and null is returned.
    void* moved = GuardedMalloc(size);
    if (moved)
    {
        std::memcpy(moved, block, oldSize < size ? oldSize : size);
        GuardedFree(block);
    }
    return moved;
}
} // namespace

void GuardedSDLHeap::Install()
{
    // Without this check, a second call would record the guarded functions as the originals.
    if (originalMalloc)
        return;
    SDL_GetMemoryFunctions(&originalMalloc, &originalCalloc, &originalRealloc, &originalFree);
    SDL_SetMemoryFunctions(GuardedMalloc, GuardedCalloc, GuardedRealloc, GuardedFree);
}
