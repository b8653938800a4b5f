/*
 * Reads and writes a circle collider inside a "circleCollider" object: the shared keys, then the
 * radius, written as a double.
 */
#include "gameplay/CircleCollider.h"

#include "core/Stream.h"

void CircleCollider::Read(Stream& stream)
{
    stream.EnterMember("circleCollider");
    ReadCommon(stream);
    radius = stream.ReadFloat("radius");
    stream.Pop();
}

void CircleCollider::Write(Stream& stream)
{
    stream.BeginObject("circleCollider");
    WriteCommon(stream);
    stream.WriteDouble("radius", static_cast<double>(radius));
    stream.Pop();
}
