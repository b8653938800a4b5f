#include "gameplay/CircleCollider.h"

#include "core/Stream.h"

void CircleCollider::Read(Stream& stream)
{
    stream.EnterMember("circleCollider");
    ReadCommon(stream);
    double value = 0.0;
    radius = stream.ReadDouble("radius", value) ? static_cast<float>(value) : 0.0f;
    stream.Pop();
}

void CircleCollider::Write(Stream& stream)
{
    stream.BeginObject("circleCollider");
    WriteCommon(stream);
    stream.WriteDouble("radius", static_cast<double>(radius));
    stream.Pop();
}
