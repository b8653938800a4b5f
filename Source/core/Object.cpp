#include "core/Object.h"

#include <unordered_set>

namespace
{
// The serials of the objects that have one and still exist. Never destroyed: objects may still be deleted while
// statics go away.
std::unordered_set<unsigned>& LiveSerials()
{
    static auto* live = new std::unordered_set<unsigned>();
    return *live;
}
} // namespace

Object::~Object()
{
    if (serial == 0)
        return;
    LiveSerials().erase(serial);
    ++deletions;
}

unsigned Object::GetSerial() const
{
    if (serial == 0)
    {
        serial = ++lastSerial;
        LiveSerials().insert(serial);
    }
    return serial;
}

bool Object::Exists(unsigned serial)
{
    return serial != 0 && LiveSerials().contains(serial);
}
