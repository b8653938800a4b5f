// Pins its entity to a parent entity, named by its base name, at a fixed distance along a direction.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "core/Component.h"

class Attachment : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Attachment;

    Attachment() : Component(kType) {}
    Attachment(const Attachment& other) = default;
    Attachment& operator=(const Attachment&) = delete;
    ~Attachment() override = default;
    static Component* Create() { return new Attachment(); }
    Component* Clone() const override { return new Attachment(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void SetOffset(float value) { offset = value; }
    float GetOffset() const { return offset; }
    void SetDirection(const glm::vec4& value) { direction = value; }
    glm::vec4 GetDirection() const { return direction; }
    void SetParentName(const std::string& value) { parentName = value; }
    std::string& GetParentName() { return parentName; }

    // Where the attached entity sits for a parent at that position. False, and placed untouched, when the
    // direction has no length (every component 0): there is nowhere to put it, and NaN must not reach a transform.
    bool PlaceFrom(const glm::vec4& parentPosition, glm::vec4& placed) const;

    glm::vec4 direction{0.0f, 0.0f, 0.0f, 1.0f};
    float offset = 0.25f;
    std::string parentName;
};
