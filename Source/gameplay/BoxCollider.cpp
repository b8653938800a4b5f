/*
 * Reads and writes a box collider inside a "boxCollider" object: the shared collider keys, then
 * its dimensions.
 */
#include "gameplay/BoxCollider.h"

#include "core/Stream.h"

void BoxCollider::Read(Stream& stream)
{
    stream.EnterMember("boxCollider");
    ReadCommon(stream);
    dimensions = stream.ReadVec3("dimensions");
    stream.Pop();
}

void BoxCollider::Write(Stream& stream)
{
    stream.BeginObject("boxCollider");
    WriteCommon(stream);
    stream.WriteVec3("dimensions", dimensions);
    stream.Pop();
}
