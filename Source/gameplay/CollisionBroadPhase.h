// The collision pass's broad phase: a uniform grid of collider bounds that hands out, row by row, only the pairs
// that can do anything (overlapping bounds, or a contact to end), in the order the all-pairs loop visits them.
// Each shape is filed in the one cell of its lower corner, on a list threaded through flat arrays, so filing,
// moving and dropping a shape allocate nothing; a row looks back by the widest filed shape to find it.
// It follows every change the pass makes: pushes move one entity; a script may change anything, so after one
// runs every collider's bounds are read again. When scripts run so often in one pass that this rereading would
// cost more than the pairs themselves, the rest of the pass hands out every pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Collider;
class ComponentManager;
class Transform;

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
    // Whether each collider of the row's pair with the index may hold the other's id in its contacts. Only the
    // visit of the pair itself adds or clears those entries, and a collider a script adds starts with none, so
    // one that held no such entry at the pass start holds none now. Until a script runs nothing else can replace
    // a collider either, and the pass start's answer is exact.
    struct PairContacts
    {
        bool rowMayHold = true;
        bool otherMayHold = true;
        bool exact = false;
    };
    PairContacts ContactsWith(std::size_t index) const;
    // The collider of the entity at the index, or null. Read at the pass start and again after every script, as
    // only scripts add or remove components.
    Collider* ColliderAt(std::size_t index) const;
    // The Transform of the entity at the index, or null, read as the collider is.
    Transform* TransformAt(std::size_t index) const;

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
    Bounds Measure(const Collider* collider, const Transform* transform) const;
    // Marks bounds the grid should not hold: not finite, or too large for the cell size.
    void Classify(Bounds& b) const;
    // The grid column or row of a coordinate, clamped to the grid.
    std::int64_t ColumnOf(double x) const;
    std::int64_t RowOf(double y) const;
    // The cell a shape is filed in: the one holding its lower corner.
    std::int32_t CellOf(const Bounds& bounds) const;
    static bool Overlap(const Bounds& a, const Bounds& b);
    // Lays the grid over the shapes' extent and empties its cells, growing the cells when the extent is wide.
    void PlaceGrid();
    // Files the index under its new bounds; true when the bounds changed.
    bool Update(std::size_t index, const Bounds& bounds);
    // Files the index by its bounds, unless its row has started: then it can no longer be a candidate.
    void Insert(std::size_t index);
    void Remove(std::size_t index);
    // Drops the indexes up to the row's own from the grid.
    void Retire(std::size_t upTo);
    // Queues every index after the current pair whose bounds overlap the row's box.
    void QueryRow();
    // Queues one index when it comes after the current pair, is not queued yet and may pair with the row; one
    // that does not overlap the row's box yet is set aside as nearby.
    void Offer(std::size_t index);

    const ComponentManager* manager = nullptr;
    std::vector<int> ids;
    std::vector<Bounds> bounds;
    std::vector<Collider*> colliders;
    std::vector<Transform*> transforms;
    // Where an index is filed: a cell, kHuge, or kUnfiled.
    static constexpr std::int32_t kUnfiled = -1;
    static constexpr std::int32_t kHuge = -2;
    std::vector<std::int32_t> filedIn;
    // Row-major cells, each the first index of its list (or -1); the lists run through nextInCell and prevInCell.
    std::vector<std::int32_t> cellHead;
    std::vector<std::int32_t> nextInCell;
    std::vector<std::int32_t> prevInCell;
    // The widest and tallest filed shape so far in the pass: how far left and down of a box a shape it overlaps
    // can be filed.
    double reachX = 0.0;
    double reachY = 0.0;
    // Indexes below this are never filed again.
    std::size_t retiredBelow = 0;
    double originX = 0.0;
    double originY = 0.0;
    std::int64_t gridColumns = 1;
    std::int64_t gridRows = 1;
    std::vector<std::uint32_t> hugeIndexes;
    float cellSize = 1.0f;
    // Multiplied rather than divided by: cells only need a rule that keeps the order of coordinates.
    double inverseCellSize = 1.0;
    // Bounds wider, or further out, than these are huge.
    float hugeAcross = 1.0f;
    float hugeFarthest = 1.0f;
    void SetCellSize(float size);
    // The shapes' sizes at the pass start, kept for their capacity.
    std::vector<float> extents;

    static constexpr std::uint32_t kNoIndex = static_cast<std::uint32_t>(-1);
    // The index of the id in the pass, or kNoIndex.
    std::uint32_t IndexOf(int id) const;
    // Index by id - idBase when the ids lie close together; else (id, index) sorted by id.
    std::vector<std::uint32_t> indexById;
    int idBase = 0;
    std::vector<std::pair<int, std::uint32_t>> byId;
    // Which side of a pair holds the other in its contacts.
    static constexpr std::uint8_t kLowHolds = 1;
    static constexpr std::uint8_t kHighHolds = 2;
    struct FoundContact
    {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::uint8_t holds = 0;
    };
    // Pairs holding a contact at the start of the pass, and the higher indexes grouped by the lower one.
    std::vector<FoundContact> foundContacts;
    std::vector<std::size_t> contactStart;
    std::vector<std::size_t> contactFill;
    std::vector<FoundContact> contactPartners;
    // Files the live entries of one contact list, skipping the ended ones (0) a block at a time.
    void FindContacts(std::uint32_t index, const Collider& collider);

    std::size_t row = kNone;
    std::size_t current = kNone;
    // The row's queued indexes in increasing order; those before queuedNext have been handed out.
    std::vector<std::uint32_t> queued;
    std::size_t queuedNext = 0;
    // queuedInRow[i] == rowStamp while i is queued or done in this row.
    std::vector<std::uint32_t> queuedInRow;
    // contactInRow[i] == rowStamp when the row and i held a contact at the pass start; holdsInRow[i] then says
    // which side held it (kLowHolds: the row).
    std::vector<std::uint32_t> contactInRow;
    std::vector<std::uint8_t> holdsInRow;
    // A script has run in this pass.
    bool scriptRan = false;
    // Every place the row's shape has been in during the row: whatever overlaps it has been offered.
    Bounds rowBox;
    // The cells the row last looked at, and the indexes offered since then that did not overlap the row's box:
    // whatever is filed in those cells now was either queued or set aside, as every move is offered.
    std::int64_t queriedX0 = 0;
    std::int64_t queriedX1 = -1;
    std::int64_t queriedY0 = 0;
    std::int64_t queriedY1 = -1;
    std::vector<std::uint32_t> nearby;
    std::vector<std::uint32_t> recheck;
    std::uint32_t rowStamp = 0;

    std::size_t refreshes = 0;
    // Set for the rest of the pass once rereading stopped paying: every later pair is a candidate.
    bool exhaustive = false;
};
