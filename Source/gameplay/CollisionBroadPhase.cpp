#include "gameplay/CollisionBroadPhase.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ComponentManager.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"

namespace
{
// A shape wider than this many cells goes on the list every row looks at, rather than into hundreds of cells.
constexpr double kMaxCellsAcross = 16.0;
// Cell coordinates beyond this are not worth the grid either (and would not fit its keys).
constexpr double kMaxCellCoordinate = 1.0e9;
} // namespace

void CollisionBroadPhase::Begin(const std::vector<int>& passIds, const ComponentManager& components, bool everyPair)
{
    manager = &components;
    ids = passIds;
    const std::size_t n = ids.size();
    row = kNone;
    current = kNone;
    queued.clear();
    exhaustive = everyPair;
    if (exhaustive)
        return;

    std::unordered_map<int, std::uint32_t> indexOf;
    indexOf.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        if (!indexOf.emplace(ids[i], static_cast<std::uint32_t>(i)).second)
        {
            exhaustive = true;
            return;
        }
    }

    bounds.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        bounds[i] = Measure(ids[i]);

    // Cells about the size of a typical shape: most shapes then sit in one to four cells.
    std::vector<float> extents;
    extents.reserve(n);
    for (const Bounds& b : bounds)
    {
        const float extent = std::max(b.maxX - b.minX, b.maxY - b.minY);
        if (b.present && std::isfinite(extent))
            extents.push_back(extent);
    }
    cellSize = 1.0f;
    if (!extents.empty())
    {
        auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
        std::nth_element(extents.begin(), middle, extents.end());
        if (*middle > 0.0f)
            cellSize = *middle;
    }

    grid.clear();
    hugeIndexes.clear();
    cells.assign(n, CellRange{});
    for (std::size_t i = 0; i < n; ++i)
    {
        // Measured before the cell size was known.
        Classify(bounds[i]);
        Insert(i);
    }

    // A pair whose contact has to end is a candidate wherever its shapes are.
    contactPairs.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
        Collider* collider = manager->GetCollider(ids[i]);
        if (!collider)
            continue;
        for (int contact : collider->GetContacts())
        {
            const auto other = contact == 0 ? indexOf.end() : indexOf.find(contact);
            if (other == indexOf.end() || other->second == i)
                continue;
            const auto index = static_cast<std::uint32_t>(i);
            contactPairs.emplace_back(std::min(index, other->second), std::max(index, other->second));
        }
    }
    std::sort(contactPairs.begin(), contactPairs.end());
    contactPairs.erase(std::unique(contactPairs.begin(), contactPairs.end()), contactPairs.end());

    queuedInRow.assign(n, 0);
    rowStamp = 0;
    refreshes = 0;
}

void CollisionBroadPhase::StartRow(std::size_t a)
{
    row = a;
    current = a;
    queued.clear();
    if (exhaustive)
        return;
    if (++rowStamp == 0)
    {
        std::fill(queuedInRow.begin(), queuedInRow.end(), 0);
        rowStamp = 1;
    }
    QueryRow();
    const auto first = std::lower_bound(contactPairs.begin(), contactPairs.end(),
                                        std::make_pair(static_cast<std::uint32_t>(a), std::uint32_t{0}));
    for (auto pair = first; pair != contactPairs.end() && pair->first == a; ++pair)
    {
        if (queuedInRow[pair->second] != rowStamp)
        {
            queuedInRow[pair->second] = rowStamp;
            queued.push_back(pair->second);
            std::push_heap(queued.begin(), queued.end(), std::greater<>());
        }
    }
}

std::size_t CollisionBroadPhase::Next()
{
    if (exhaustive)
    {
        if (current + 1 >= ids.size())
            return kNone;
        return ++current;
    }
    if (queued.empty())
        return kNone;
    std::pop_heap(queued.begin(), queued.end(), std::greater<>());
    current = queued.back();
    queued.pop_back();
    return current;
}

void CollisionBroadPhase::Refresh(std::size_t index)
{
    if (exhaustive || index >= ids.size() || !Update(index, Measure(ids[index])) || row == kNone)
        return;
    if (index == row)
        QueryRow();
    else
        Offer(index);
}

void CollisionBroadPhase::RefreshAll()
{
    if (exhaustive)
        return;
    // Past this many, reading every shape again costs more than testing every remaining pair.
    if (++refreshes > ids.size() / 2)
    {
        exhaustive = true;
        queued.clear();
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        Refresh(i);
}

CollisionBroadPhase::Bounds CollisionBroadPhase::Measure(int id) const
{
    Bounds b;
    Collider* collider = manager->GetCollider(id);
    const Transform* transform = manager->GetTransform(id);
    if (!collider || !transform || collider->GetColliderType() == ColliderType::Line)
        return b;

    const float x = transform->position.x;
    const float y = transform->position.y;
    if (collider->GetColliderType() == ColliderType::Circle)
    {
        // Circle against circle uses the offset centre, circle against box the entity position: cover both.
        const float r = std::abs(static_cast<const CircleCollider*>(collider)->GetRadius());
        const glm::vec4 offset = collider->GetOffset();
        b.minX = std::min(x, x + offset.x) - r;
        b.maxX = std::max(x, x + offset.x) + r;
        b.minY = std::min(y, y + offset.y) - r;
        b.maxY = std::max(y, y + offset.y) + r;
    }
    else
    {
        const glm::vec3 dimensions = static_cast<const BoxCollider*>(collider)->GetDimensions();
        const float halfWidth = std::abs(dimensions.x) * 0.5f;
        const float halfHeight = std::abs(dimensions.y) * 0.5f;
        b.minX = x - halfWidth;
        b.maxX = x + halfWidth;
        b.minY = y - halfHeight;
        b.maxY = y + halfHeight;
    }
    // The exact tests round; a little slack keeps shapes that touch exactly among the candidates.
    const float slack = 1.0e-5f * (std::abs(b.minX) + std::abs(b.maxX) + std::abs(b.minY) + std::abs(b.maxY)) + 1.0e-6f;
    b.minX -= slack;
    b.minY -= slack;
    b.maxX += slack;
    b.maxY += slack;
    b.present = true;
    Classify(b);
    return b;
}

void CollisionBroadPhase::Classify(Bounds& b) const
{
    if (!b.present)
        return;
    const double across = std::max(static_cast<double>(b.maxX) - b.minX, static_cast<double>(b.maxY) - b.minY);
    const double farthest = std::max({std::abs(static_cast<double>(b.minX)), std::abs(static_cast<double>(b.maxX)),
                                      std::abs(static_cast<double>(b.minY)), std::abs(static_cast<double>(b.maxY))});
    b.huge = !std::isfinite(across) || !std::isfinite(farthest) || across / cellSize > kMaxCellsAcross ||
             farthest / cellSize > kMaxCellCoordinate;
}

CollisionBroadPhase::CellRange CollisionBroadPhase::CellsOf(const Bounds& b) const
{
    const auto cell = [this](float value) { return static_cast<std::int64_t>(std::floor(value / cellSize)); };
    return {cell(b.minX), cell(b.minY), cell(b.maxX), cell(b.maxY)};
}

bool CollisionBroadPhase::Overlap(const Bounds& a, const Bounds& b)
{
    if (!a.present || !b.present)
        return false;
    if (a.huge || b.huge)
        return true;
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

std::uint64_t CollisionBroadPhase::Key(std::int64_t x, std::int64_t y)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool CollisionBroadPhase::Update(std::size_t index, const Bounds& newBounds)
{
    if (bounds[index] == newBounds)
        return false;
    const bool sameCells = bounds[index].present && newBounds.present && !bounds[index].huge && !newBounds.huge &&
                           CellsOf(newBounds) == cells[index];
    if (sameCells)
    {
        bounds[index] = newBounds;
        return true;
    }
    Remove(index);
    bounds[index] = newBounds;
    Insert(index);
    return true;
}

void CollisionBroadPhase::Insert(std::size_t index)
{
    const Bounds& b = bounds[index];
    if (!b.present)
        return;
    const auto value = static_cast<std::uint32_t>(index);
    if (b.huge)
    {
        hugeIndexes.push_back(value);
        return;
    }
    const CellRange range = CellsOf(b);
    cells[index] = range;
    for (std::int64_t x = range.x0; x <= range.x1; ++x)
    {
        for (std::int64_t y = range.y0; y <= range.y1; ++y)
            grid[Key(x, y)].push_back(value);
    }
}

void CollisionBroadPhase::Remove(std::size_t index)
{
    const Bounds& b = bounds[index];
    if (!b.present)
        return;
    const auto value = static_cast<std::uint32_t>(index);
    const auto drop = [value](std::vector<std::uint32_t>& list)
    {
        const auto found = std::find(list.begin(), list.end(), value);
        if (found != list.end())
        {
            *found = list.back();
            list.pop_back();
        }
    };
    if (b.huge)
    {
        drop(hugeIndexes);
        return;
    }
    const CellRange& range = cells[index];
    for (std::int64_t x = range.x0; x <= range.x1; ++x)
    {
        for (std::int64_t y = range.y0; y <= range.y1; ++y)
        {
            const auto cell = grid.find(Key(x, y));
            if (cell != grid.end())
                drop(cell->second);
        }
    }
}

void CollisionBroadPhase::QueryRow()
{
    const Bounds& self = bounds[row];
    if (!self.present)
        return;
    if (self.huge)
    {
        for (std::size_t j = current + 1; j < ids.size(); ++j)
            Offer(j);
        return;
    }
    for (std::uint32_t j : hugeIndexes)
        Offer(j);
    const CellRange range = CellsOf(self);
    for (std::int64_t x = range.x0; x <= range.x1; ++x)
    {
        for (std::int64_t y = range.y0; y <= range.y1; ++y)
        {
            const auto cell = grid.find(Key(x, y));
            if (cell == grid.end())
                continue;
            for (std::uint32_t j : cell->second)
                Offer(j);
        }
    }
}

void CollisionBroadPhase::Offer(std::size_t index)
{
    if (current == kNone || index <= current || queuedInRow[index] == rowStamp || !Overlap(bounds[row], bounds[index]))
        return;
    queuedInRow[index] = rowStamp;
    queued.push_back(static_cast<std::uint32_t>(index));
    std::push_heap(queued.begin(), queued.end(), std::greater<>());
}
