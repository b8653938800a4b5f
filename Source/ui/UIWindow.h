// A UI node that draws its sprite as one screen-space quad: panels, backgrounds, images and bars of the menus.
#pragma once

#include "ui/UIObject.h"

class UIWindow : public UIObject
{
public:
    UIWindow() : UIObject(UITYPE::Window) {}
    UIWindow(const glm::vec4& color, const std::string& spriteSource, int frame, const glm::vec3& posOffset,
             const glm::vec3& scaleOffset)
        : UIObject(UITYPE::Window, color, spriteSource, frame, posOffset, scaleOffset)
    {
    }
    UIWindow(const UIWindow& source) = default;
    ~UIWindow() override = default;

    // The object factory's creator for "uiWindow".
    static UIWindow* Create() { return new UIWindow(); }
    Component* Clone() const override { return new UIWindow(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;
    // The quad, then the children; without a transform only the children.
    void Render(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale) override;

protected:
    // For buttons, which are windows of their own kind.
    UIWindow(UITYPE type, const glm::vec4& color, const std::string& spriteSource, int frame,
             const glm::vec3& posOffset, const glm::vec3& scaleOffset)
        : UIObject(type, color, spriteSource, frame, posOffset, scaleOffset)
    {
    }
    explicit UIWindow(UITYPE type) : UIObject(type) {}
};
