// The collision pass's broad phase: a uniform grid of collider bounds that hands out, row by row, only the pairs
// that can do anything (overlapping bounds, or a contact to end), in the order the all-pairs loop visits them.
// It follows every change the pass makes: pushes move one entity; a script may change anything, so after one
// runs every collider's bounds are read again. When scripts run so often in one pass that this rereading would
// cost more than the pairs themselves, the rest of the pass hands out every pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class ComponentManager;

class CollisionBroadPhase
{
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Reads the bounds and contacts of the pass's ids. With everyPair, or when an id is listed twice (whose pairs
    // cannot be told apart by id), it hands out every pair instead.
    void Begin(const std::vector<int>& ids, const ComponentManager& manager, bool everyPair = false);
    // Starts the candidates of row a: the indexes b > a whose pair may collide or end a contact.
    void StartRow(std::size_t a);
    // The next candidate of the row in increasing order, or kNone.
    std::size_t Next();
    // The entity at the index may have moved: its own push.
    void Refresh(std::size_t index);
    // A script ran: anything may have moved, grown, appeared or gone.
    void RefreshAll();

private:
    struct Bounds
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
        // No collider, no Transform, or a shape that never collides: only a contact can pair it.
        bool present = false;
        // Too large or not finite for the grid: a candidate of every row.
        bool huge = false;
        bool operator==(const Bounds&) const = default;
    };
    struct CellRange
    {
        std::int64_t x0 = 0;
        std::int64_t y0 = 0;
        std::int64_t x1 = -1;
        std::int64_t y1 = -1;
        bool operator==(const CellRange&) const = default;
    };

    Bounds Measure(int id) const;
    // Marks bounds the grid should not hold: not finite, or too large for the cell size.
    void Classify(Bounds& b) const;
    CellRange CellsOf(const Bounds& bounds) const;
    static bool Overlap(const Bounds& a, const Bounds& b);
    static std::uint64_t Key(std::int64_t x, std::int64_t y);
    // Files the index under its new bounds; true when the bounds changed.
    bool Update(std::size_t index, const Bounds& bounds);
    void Insert(std::size_t index);
    void Remove(std::size_t index);
    // Queues every index after the current pair whose bounds overlap the row's.
    void QueryRow();
    // Queues one index when it comes after the current pair, is not queued yet and may pair with the row.
    void Offer(std::size_t index);

    const ComponentManager* manager = nullptr;
    std::vector<int> ids;
    std::vector<Bounds> bounds;
    std::vector<CellRange> cells;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    std::vector<std::uint32_t> hugeIndexes;
    float cellSize = 1.0f;

    // Pairs (lower index, higher index) holding a contact at the start of the pass, sorted.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> contactPairs;

    std::size_t row = kNone;
    std::size_t current = kNone;
    // A min-heap of the row's queued indexes.
    std::vector<std::uint32_t> queued;
    // queuedInRow[i] == rowStamp while i is queued or done in this row.
    std::vector<std::uint32_t> queuedInRow;
    std::uint32_t rowStamp = 0;

    std::size_t refreshes = 0;
    // Set for the rest of the pass once rereading stopped paying: every later pair is a candidate.
    bool exhaustive = false;
};
