#include "gameplay/CollisionBroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ComponentManager.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"

namespace
{
// A shape wider than this many cells goes on the list every row looks at: filed in the grid it would widen every
// row's look-back.
constexpr double kMaxCellsAcross = 4.0;
// Cell coordinates beyond this are not worth the grid either.
constexpr double kMaxCellCoordinate = 1.0e9;
// The grid covers the shapes' extent at the pass start with at most this many cells per shape (plus a few);
// larger cells are used when the shapes are spread thinly over a wide area.
constexpr double kCellsPerShape = 4.0;
} // namespace

void CollisionBroadPhase::Begin(const std::vector<int>& passIds, const ComponentManager& components, bool everyPair)
{
    manager = &components;
    ids = passIds;
    const std::size_t n = ids.size();
    row = kNone;
    current = kNone;
    queued.clear();
    queuedNext = 0;
    exhaustive = everyPair;
    if (exhaustive)
        return;

    // Where each id stands in the pass, to find a contact's index: a table over the span of ids when they are
    // close together, else the ids sorted. An id listed twice makes the pairs ambiguous.
    const auto [lowest, highest] = std::minmax_element(ids.begin(), ids.end());
    const std::int64_t span = n == 0 ? 0 : static_cast<std::int64_t>(*highest) - *lowest + 1;
    idBase = n == 0 ? 0 : *lowest;
    byId.clear();
    indexById.clear();
    if (span <= static_cast<std::int64_t>(8 * n + 1024))
    {
        indexById.assign(static_cast<std::size_t>(span), kNoIndex);
        for (std::size_t i = 0; i < n; ++i)
        {
            std::uint32_t& slot = indexById[static_cast<std::size_t>(ids[i] - idBase)];
            if (slot != kNoIndex)
            {
                exhaustive = true;
                return;
            }
            slot = static_cast<std::uint32_t>(i);
        }
    }
    else
    {
        for (std::size_t i = 0; i < n; ++i)
            byId.emplace_back(ids[i], static_cast<std::uint32_t>(i));
        std::sort(byId.begin(), byId.end());
        for (std::size_t i = 1; i < byId.size(); ++i)
        {
            if (byId[i].first == byId[i - 1].first)
            {
                exhaustive = true;
                return;
            }
        }
    }

    // Each shape's bounds, and every pair whose contact has to end wherever its shapes are.
    bounds.resize(n);
    colliders.resize(n);
    transforms.resize(n);
    foundContacts.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
        Collider* collider = manager->Get<Collider>(ids[i]);
        colliders[i] = collider;
        transforms[i] = manager->Get<Transform>(ids[i]);
        bounds[i] = Measure(collider, transforms[i]);
        if (collider)
            FindContacts(static_cast<std::uint32_t>(i), *collider);
    }
    // Partners by lower index, in one array: contactPartners[contactStart[a] .. contactStart[a + 1]).
    contactStart.assign(n + 1, 0);
    for (const FoundContact& found : foundContacts)
        ++contactStart[found.low + 1];
    for (std::size_t i = 0; i < n; ++i)
        contactStart[i + 1] += contactStart[i];
    contactPartners.resize(foundContacts.size());
    contactFill.assign(contactStart.begin(), contactStart.end() - 1);
    for (const FoundContact& found : foundContacts)
        contactPartners[contactFill[found.low]++] = found;

    // Cells about the size of a typical shape: a row then looks at two or three cells each way.
    extents.clear();
    for (const Bounds& b : bounds)
    {
        const float extent = std::max(b.maxX - b.minX, b.maxY - b.minY);
        if (b.present && std::isfinite(extent))
            extents.push_back(extent);
    }
    float typical = 1.0f;
    if (!extents.empty())
    {
        auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
        std::nth_element(extents.begin(), middle, extents.end());
        if (*middle > 0.0f)
            typical = *middle;
    }
    SetCellSize(typical);

    for (Bounds& b : bounds)
    {
        // Measured before the cell size was known.
        Classify(b);
    }
    PlaceGrid();
    hugeIndexes.clear();
    filedIn.assign(n, kUnfiled);
    nextInCell.resize(n);
    prevInCell.resize(n);
    reachX = 0.0;
    reachY = 0.0;
    retiredBelow = 0;
    for (std::size_t i = 0; i < n; ++i)
        Insert(i);

    queuedInRow.assign(n, 0);
    contactInRow.assign(n, 0);
    holdsInRow.assign(n, 0);
    rowStamp = 0;
    scriptRan = false;
    refreshes = 0;
}

void CollisionBroadPhase::StartRow(std::size_t a)
{
    row = a;
    current = a;
    queued.clear();
    queuedNext = 0;
    nearby.clear();
    queriedX0 = 0;
    queriedX1 = -1;
    if (exhaustive)
        return;
    Retire(a);
    if (++rowStamp == 0)
    {
        std::fill(queuedInRow.begin(), queuedInRow.end(), 0);
        std::fill(contactInRow.begin(), contactInRow.end(), 0);
        rowStamp = 1;
    }
    rowBox = bounds[row];
    QueryRow();
    for (std::size_t k = contactStart[a]; k < contactStart[a + 1]; ++k)
    {
        const std::uint32_t partner = contactPartners[k].high;
        if (contactInRow[partner] != rowStamp)
            holdsInRow[partner] = 0;
        holdsInRow[partner] |= contactPartners[k].holds;
        contactInRow[partner] = rowStamp;
        if (queuedInRow[partner] != rowStamp)
        {
            queuedInRow[partner] = rowStamp;
            queued.insert(std::upper_bound(queued.begin(), queued.end(), partner), partner);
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
    if (queuedNext == queued.size())
        return kNone;
    current = queued[queuedNext++];
    return current;
}

void CollisionBroadPhase::Refresh(std::size_t index)
{
    if (exhaustive || index >= ids.size() || !Update(index, Measure(colliders[index], transforms[index])) ||
        row == kNone)
        return;
    if (index != row)
    {
        Offer(index);
        return;
    }
    // Everything overlapping the row's box has been offered; a push that keeps the shape inside it (the usual
    // small one) needs no new look-up.
    const Bounds& moved = bounds[row];
    if (!moved.present || (rowBox.present && !rowBox.huge && !moved.huge && moved.minX >= rowBox.minX &&
                           moved.minY >= rowBox.minY && moved.maxX <= rowBox.maxX && moved.maxY <= rowBox.maxY))
        return;
    if (rowBox.present)
    {
        rowBox.minX = std::min(rowBox.minX, moved.minX);
        rowBox.minY = std::min(rowBox.minY, moved.minY);
        rowBox.maxX = std::max(rowBox.maxX, moved.maxX);
        rowBox.maxY = std::max(rowBox.maxY, moved.maxY);
        rowBox.huge = rowBox.huge || moved.huge;
    }
    else
    {
        rowBox = moved;
    }
    QueryRow();
}

void CollisionBroadPhase::RefreshAll()
{
    if (exhaustive)
        return;
    scriptRan = true;
    // Past this many, reading every shape again costs more than testing every remaining pair.
    if (++refreshes > ids.size() / 2)
    {
        exhaustive = true;
        queued.clear();
        queuedNext = 0;
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        colliders[i] = manager->Get<Collider>(ids[i]);
        transforms[i] = manager->Get<Transform>(ids[i]);
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        Refresh(i);
}

std::uint32_t CollisionBroadPhase::IndexOf(int id) const
{
    if (!byId.empty())
    {
        const auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, std::uint32_t{0}));
        return found != byId.end() && found->first == id ? found->second : kNoIndex;
    }
    const std::int64_t slot = static_cast<std::int64_t>(id) - idBase;
    return slot >= 0 && slot < static_cast<std::int64_t>(indexById.size()) ? indexById[static_cast<std::size_t>(slot)]
                                                                           : kNoIndex;
}

Collider* CollisionBroadPhase::ColliderAt(std::size_t index) const
{
    return exhaustive ? manager->Get<Collider>(ids[index]) : colliders[index];
}

Transform* CollisionBroadPhase::TransformAt(std::size_t index) const
{
    return exhaustive ? manager->Get<Transform>(ids[index]) : transforms[index];
}

CollisionBroadPhase::Bounds CollisionBroadPhase::Measure(const Collider* collider, const Transform* transform) const
{
    Bounds b;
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
    const float across = std::max(b.maxX - b.minX, b.maxY - b.minY);
    const float farthest =
        std::max(std::max(std::abs(b.minX), std::abs(b.maxX)), std::max(std::abs(b.minY), std::abs(b.maxY)));
    // A difference or extent that overflows compares false, and so counts as huge.
    b.huge = !(std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minY) && std::isfinite(b.maxY) &&
               across <= hugeAcross && farthest <= hugeFarthest);
}

void CollisionBroadPhase::SetCellSize(float size)
{
    cellSize = size;
    inverseCellSize = 1.0 / cellSize;
    hugeAcross = static_cast<float>(kMaxCellsAcross * cellSize);
    hugeFarthest = static_cast<float>(kMaxCellCoordinate * cellSize);
}

void CollisionBroadPhase::PlaceGrid()
{
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    std::size_t placed = 0;
    for (const Bounds& b : bounds)
    {
        if (!b.present || b.huge)
            continue;
        minX = placed == 0 ? b.minX : std::min<double>(minX, b.minX);
        minY = placed == 0 ? b.minY : std::min<double>(minY, b.minY);
        maxX = placed == 0 ? b.maxX : std::max<double>(maxX, b.maxX);
        maxY = placed == 0 ? b.maxY : std::max<double>(maxY, b.maxY);
        ++placed;
    }
    const double limit = kCellsPerShape * static_cast<double>(placed) + 16.0;
    double size = cellSize;
    while (((maxX - minX) / size + 1.0) * ((maxY - minY) / size + 1.0) > limit)
        size *= 2.0;
    // Larger cells only turn fewer shapes away as too large.
    SetCellSize(static_cast<float>(size));
    originX = minX;
    originY = minY;
    gridColumns = static_cast<std::int64_t>((maxX - minX) / size) + 1;
    gridRows = static_cast<std::int64_t>((maxY - minY) / size) + 1;
    cellHead.assign(static_cast<std::size_t>(gridColumns * gridRows), -1);
}

std::int64_t CollisionBroadPhase::ColumnOf(double x) const
{
    // Clamped to the grid: shapes that wander off it share its edge cells, and since clamping keeps the order of
    // coordinates, a shape filed between two columns is still found between them.
    const double at = std::floor((x - originX) * inverseCellSize);
    return static_cast<std::int64_t>(std::clamp(at, 0.0, static_cast<double>(gridColumns - 1)));
}

std::int64_t CollisionBroadPhase::RowOf(double y) const
{
    const double at = std::floor((y - originY) * inverseCellSize);
    return static_cast<std::int64_t>(std::clamp(at, 0.0, static_cast<double>(gridRows - 1)));
}

std::int32_t CollisionBroadPhase::CellOf(const Bounds& b) const
{
    return static_cast<std::int32_t>(RowOf(b.minY) * gridColumns + ColumnOf(b.minX));
}

bool CollisionBroadPhase::Overlap(const Bounds& a, const Bounds& b)
{
    if (!a.present || !b.present)
        return false;
    if (a.huge || b.huge)
        return true;
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool CollisionBroadPhase::Update(std::size_t index, const Bounds& newBounds)
{
    if (bounds[index] == newBounds)
        return false;
    const std::int32_t filed = filedIn[index];
    if (filed >= 0 && newBounds.present && !newBounds.huge && CellOf(newBounds) == filed)
    {
        bounds[index] = newBounds;
        reachX = std::max<double>(reachX, static_cast<double>(newBounds.maxX) - newBounds.minX);
        reachY = std::max<double>(reachY, static_cast<double>(newBounds.maxY) - newBounds.minY);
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
    if (!b.present || index < retiredBelow)
        return;
    const auto value = static_cast<std::int32_t>(index);
    if (b.huge)
    {
        hugeIndexes.push_back(static_cast<std::uint32_t>(index));
        filedIn[index] = kHuge;
        return;
    }
    const std::int32_t cell = CellOf(b);
    const std::int32_t head = cellHead[static_cast<std::size_t>(cell)];
    nextInCell[index] = head;
    prevInCell[index] = -1;
    if (head >= 0)
        prevInCell[static_cast<std::size_t>(head)] = value;
    cellHead[static_cast<std::size_t>(cell)] = value;
    filedIn[index] = cell;
    reachX = std::max<double>(reachX, static_cast<double>(b.maxX) - b.minX);
    reachY = std::max<double>(reachY, static_cast<double>(b.maxY) - b.minY);
}

void CollisionBroadPhase::Remove(std::size_t index)
{
    const std::int32_t filed = filedIn[index];
    filedIn[index] = kUnfiled;
    if (filed == kUnfiled)
        return;
    if (filed == kHuge)
    {
        const auto found = std::find(hugeIndexes.begin(), hugeIndexes.end(), static_cast<std::uint32_t>(index));
        if (found != hugeIndexes.end())
        {
            *found = hugeIndexes.back();
            hugeIndexes.pop_back();
        }
        return;
    }
    const std::int32_t next = nextInCell[index];
    const std::int32_t prev = prevInCell[index];
    if (next >= 0)
        prevInCell[static_cast<std::size_t>(next)] = prev;
    if (prev >= 0)
        nextInCell[static_cast<std::size_t>(prev)] = next;
    else
        cellHead[static_cast<std::size_t>(filed)] = next;
}

void CollisionBroadPhase::Retire(std::size_t upTo)
{
    for (; retiredBelow <= upTo && retiredBelow < ids.size(); ++retiredBelow)
        Remove(retiredBelow);
}

CollisionBroadPhase::PairContacts CollisionBroadPhase::ContactsWith(std::size_t index) const
{
    if (exhaustive)
        return {};
    if (contactInRow[index] != rowStamp)
        return {.rowMayHold = false, .otherMayHold = false, .exact = true};
    return {.rowMayHold = (holdsInRow[index] & kLowHolds) != 0,
            .otherMayHold = (holdsInRow[index] & kHighHolds) != 0,
            .exact = !scriptRan};
}

void CollisionBroadPhase::FindContacts(std::uint32_t index, const Collider& collider)
{
    const std::vector<int>& contacts = collider.GetContacts();
    std::size_t unmet = collider.GetLiveContacts();
    // Lists only grow, and most of a long one is ended entries: test a block at once for any live one.
    constexpr std::size_t kBlock = 16;
    const int* entries = contacts.data();
    const std::size_t count = contacts.size();
    for (std::size_t start = 0; start < count && unmet > 0; start += kBlock)
    {
        const std::size_t end = std::min(start + kBlock, count);
        if (end - start == kBlock)
        {
            // Read as 64-bit words: half the work of testing each entry.
            std::uint64_t words[kBlock / 2];
            std::memcpy(words, entries + start, sizeof(words));
            std::uint64_t any = 0;
            for (std::uint64_t word : words)
                any |= word;
            if (any == 0)
                continue;
        }
        for (std::size_t k = start; k < end; ++k)
        {
            if (entries[k] == 0)
                continue;
            --unmet;
            const std::uint32_t other = IndexOf(entries[k]);
            if (other == kNoIndex || other == index)
                continue;
            if (index < other)
                foundContacts.push_back({.low = index, .high = other, .holds = kLowHolds});
            else
                foundContacts.push_back({.low = other, .high = index, .holds = kHighHolds});
        }
    }
}

void CollisionBroadPhase::QueryRow()
{
    const Bounds& self = rowBox;
    if (!self.present)
        return;
    if (self.huge)
    {
        for (std::size_t j = current + 1; j < ids.size(); ++j)
            Offer(j);
        return;
    }
    // A shape overlapping the box has its lower corner no further left or down than the box's by its own size.
    // The margin covers rounding in the subtraction.
    const auto lookBack = [](float low, double reach)
    { return static_cast<double>(low) - reach - 1.0e-9 * (std::abs(static_cast<double>(low)) + reach); };
    const std::int64_t x0 = ColumnOf(lookBack(self.minX, reachX));
    const std::int64_t x1 = ColumnOf(self.maxX);
    const std::int64_t y0 = RowOf(lookBack(self.minY, reachY));
    const std::int64_t y1 = RowOf(self.maxY);
    if (x0 >= queriedX0 && x1 <= queriedX1 && y0 >= queriedY0 && y1 <= queriedY1)
    {
        // A push that keeps the row within the cells it looked at: only what was set aside there can pair now.
        recheck.swap(nearby);
        nearby.clear();
        for (std::uint32_t j : recheck)
            Offer(j);
        return;
    }
    queriedX0 = x0;
    queriedX1 = x1;
    queriedY0 = y0;
    queriedY1 = y1;
    nearby.clear();
    for (std::uint32_t j : hugeIndexes)
        Offer(j);
    for (std::int64_t y = y0; y <= y1; ++y)
    {
        for (std::int64_t x = x0; x <= x1; ++x)
        {
            for (std::int32_t j = cellHead[static_cast<std::size_t>(y * gridColumns + x)]; j >= 0;
                 j = nextInCell[static_cast<std::size_t>(j)])
                Offer(static_cast<std::size_t>(j));
        }
    }
}

void CollisionBroadPhase::Offer(std::size_t index)
{
    if (current == kNone || index <= current || queuedInRow[index] == rowStamp)
        return;
    if (!Overlap(rowBox, bounds[index]))
    {
        nearby.push_back(static_cast<std::uint32_t>(index));
        return;
    }
    queuedInRow[index] = rowStamp;
    const auto value = static_cast<std::uint32_t>(index);
    queued.insert(std::upper_bound(queued.begin() + static_cast<std::ptrdiff_t>(queuedNext), queued.end(), value),
                  value);
}
