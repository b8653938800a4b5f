/*
 * Reads and writes the three fields under the member "attachment", and places the entity by
 * normalising the direction and stepping the offset along it from the parent's position.
 */
#include "gameplay/Attachment.h"

#include <cmath>

#include "core/Stream.h"

void Attachment::Read(Stream& stream)
{
    stream.EnterMember("attachment");
    // Cleared first, so a stream without "parentName" leaves the name empty rather than keeping
    // the previous one.
    parentName.clear();
    stream.ReadString("parentName", parentName);
    direction = stream.ReadVec4("direction");
    offset = stream.ReadFloat("offset");
    stream.Pop();
}

void Attachment::Write(Stream& stream)
{
    stream.BeginObject("attachment");
    stream.WriteString("parentName", parentName);
    stream.WriteVec4("direction", direction);
    stream.WriteDouble("offset", static_cast<double>(offset));
    stream.Pop();
}

bool Attachment::PlaceFrom(const glm::vec4& parent, glm::vec4& placed) const
{
    const glm::vec4& d = direction;
    // The length covers all four components, but only x and y move the result. Default (0,0,0,1):
    // the length is 1 and x, y add nothing. Direction (3,4,0,0) with offset 0.25: the length is 5,
    // so the entity is placed at parent + (0.15, 0.2).
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
    if (length == 0.0f)
        return false;
    // z is forced to 0 and w to 1, whatever the parent's values were.
    placed = glm::vec4(parent.x + d.x / length * offset, parent.y + d.y / length * offset, 0.0f, 1.0f);
    return true;
}
