#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <lua.hpp>
#include <string>
#include <vector>

#include "scripting/LuaAllocator.h"
#include "support/CaseName.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
constexpr std::size_t kSmall = LuaAllocator::kLargest;

void Fill(void* block, std::size_t size, unsigned char seed)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i + seed) % 251);
}

bool Holds(const void* block, std::size_t size, unsigned char seed)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>((i + seed) % 251))
            return false;
    return true;
}

struct ResizeCase
{
    const char* what;
    std::size_t from;
    std::size_t to;
};

class LuaAllocatorResizeTest : public ::testing::TestWithParam<ResizeCase>
{
};

// A block keeps its contents, up to the smaller size, whichever way it changes size; its neighbours, made
// before and after it, are not touched.
TEST_P(LuaAllocatorResizeTest, ContentsSurviveAResize)
{
    const ResizeCase& c = GetParam();
    LuaAllocator pool;
    void* before = LuaAllocator::Allocate(&pool, nullptr, LUA_TTABLE, c.from);
    void* block = LuaAllocator::Allocate(&pool, nullptr, LUA_TSTRING, c.from);
    void* after = LuaAllocator::Allocate(&pool, nullptr, LUA_TTABLE, c.from);
    ASSERT_TRUE(before && block && after);
    Fill(before, c.from, 1);
    Fill(block, c.from, 2);
    Fill(after, c.from, 3);

    void* resized = LuaAllocator::Allocate(&pool, block, c.from, c.to);
    ASSERT_NE(resized, nullptr);
    EXPECT_TRUE(Holds(resized, std::min(c.from, c.to), 2));
    Fill(resized, c.to, 4);
    EXPECT_TRUE(Holds(before, c.from, 1));
    EXPECT_TRUE(Holds(after, c.from, 3));

    EXPECT_EQ(LuaAllocator::Allocate(&pool, resized, c.to, 0), nullptr);
    LuaAllocator::Allocate(&pool, before, c.from, 0);
    LuaAllocator::Allocate(&pool, after, c.from, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LuaAllocatorResizeTest,
                         ::testing::Values(ResizeCase{"within one size", 17, 30},
                                           ResizeCase{"to a larger small size", 24, 200},
                                           ResizeCase{"to a smaller small size", 200, 24},
                                           ResizeCase{"from small to large", 40, 4 * kSmall},
                                           ResizeCase{"from large to small", 4 * kSmall, 40},
                                           ResizeCase{"between large sizes", 2 * kSmall, 64 * kSmall},
                                           ResizeCase{"at the largest small size", kSmall, kSmall + 1}),
                         CaseName());

// Many live blocks of every small size at once, spread over several slabs: no two overlap, and each keeps what
// was written to it while the others were made and freed.
TEST(LuaAllocatorTest, LiveBlocksNeverOverlap)
{
    LuaAllocator pool;
    struct Live
    {
        void* block;
        std::size_t size;
        unsigned char seed;
    };
    std::vector<Live> live;
    for (int round = 0; round < 4000; ++round)
    {
        const std::size_t size = 1 + static_cast<std::size_t>(round * 37) % kSmall;
        const auto seed = static_cast<unsigned char>(round);
        void* block = LuaAllocator::Allocate(&pool, nullptr, LUA_TSTRING, size);
        ASSERT_NE(block, nullptr);
        Fill(block, size, seed);
        live.push_back({block, size, seed});
        // Every third round one block goes, so freed blocks are taken again.
        if (round % 3 == 2)
        {
            const Live gone = live[live.size() / 2];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
            LuaAllocator::Allocate(&pool, gone.block, gone.size, 0);
        }
    }
    for (const Live& each : live)
        EXPECT_TRUE(Holds(each.block, each.size, each.seed)) << each.size;
    for (const Live& each : live)
        LuaAllocator::Allocate(&pool, each.block, each.size, 0);
}

#if defined(__SANITIZE_ADDRESS__)
// A block given back is poisoned until it is handed out again, so a read of freed Lua memory is still caught.
TEST(LuaAllocatorTest, AFreedBlockIsPoisonedUntilTakenAgain)
{
    LuaAllocator pool;
    void* block = LuaAllocator::Allocate(&pool, nullptr, LUA_TSTRING, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(__asan_region_is_poisoned(block, 40));
    LuaAllocator::Allocate(&pool, block, 40, 0);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + 39));
    void* again = LuaAllocator::Allocate(&pool, nullptr, LUA_TSTRING, 40);
    EXPECT_EQ(again, block);
    EXPECT_FALSE(__asan_region_is_poisoned(again, 40));
    LuaAllocator::Allocate(&pool, again, 40, 0);
}
#endif
} // namespace
