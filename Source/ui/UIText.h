// A UI node that draws a string with a bitmap font, one textured quad per character, aligned and anchored on
// the node's centre point: menu labels, name fields, scores and dialogue lines.
#pragma once

#include <cstdint>

#include "ui/UIObject.h"

enum class TextAlignment : int
{
    Left = 0,
    Center = 1,
    Right = 2,
};

enum class TextAnchor : int
{
    Top = 0,
    Middle = 1,
    Bottom = 2,
};

class UIText : public UIObject
{
public:
    static constexpr const char* DefaultFont = "CaesarDressing-Regular";

    UIText() : UIObject(UITYPE::Text) {}
    UIText(const glm::vec4& color, const std::string& spriteSource, int frame, const glm::vec3& posOffset,
           const glm::vec3& scaleOffset)
        : UIObject(UITYPE::Text, color, spriteSource, frame, posOffset, scaleOffset)
    {
    }
    UIText(const std::string& text, unsigned size) : UIObject(UITYPE::Text), text(text), size(size) {}
    UIText(const glm::vec4& color, const std::string& spriteSource, int frame, const glm::vec3& posOffset,
           const glm::vec3& scaleOffset, const std::string& text, unsigned size, int alignment, int anchor)
        : UIObject(UITYPE::Text, color, spriteSource, frame, posOffset, scaleOffset), text(text), alignment(alignment),
          anchor(anchor), size(size)
    {
    }
    UIText(const UIText& source) = default;
    ~UIText() override = default;

    // The object factory's creator for "uiText".
    static UIText* Create() { return new UIText(); }
    Component* Clone() const override { return new UIText(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;
    // The glyphs, then the children; without a transform only the children.
    void Render(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale) override;

    void SetText(const std::string& value) { text = value; }
    const std::string& GetText() const { return text; }
    // Whether the text's font draws every character of the UTF-8 text; false for malformed text or no font.
    bool CanDraw(const std::string& characters) const;
    void SetSize(unsigned value) { size = value; }
    unsigned GetSize() const { return size; }

    std::string text;
    std::string font = DefaultFont;
    int alignment = static_cast<int>(TextAlignment::Center);
    int anchor = static_cast<int>(TextAnchor::Middle);
    // Height in UI units of a glyph as tall as the font's pixel size.
    std::uint32_t size = 0;
};
