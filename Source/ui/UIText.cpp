/*
 * Reads, writes and draws a text node: the shared UIObject body plus the string, font name,
 * alignment, anchor and size, all under "uiText". Render decodes the UTF-8 text into code points,
 * scales every glyph by the requested size over the font's own pixel size, moves the start for the
 * anchor and the alignment, and passes all the glyph quads to the renderer in one DrawGlyphs call
 * before drawing the children. CanDraw checks whether the font has a glyph for every character of
 * a string.
 */
#include "ui/UIText.h"

#include <algorithm>
#include <vector>

#include "core/AssetLibrary.h"
#include "core/Stream.h"
#include "core/Utf8.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"

namespace
{
void ReadText(Stream& stream, const char* key, std::string& value)
{
    // An absent key keeps the current value; a present key that fails to read clears the string.
    if (stream.HasMember(key) && !stream.ReadString(key, value))
        value.clear();
}

void ReadInteger(Stream& stream, const char* key, int& value)
{
    // An absent key keeps the current value; a present key that fails to read sets 0.
    if (stream.HasMember(key) && !stream.ReadInt(key, value))
        value = 0;
}

} // namespace

void UIText::Read(Stream& stream)
{
    stream.EnterMember("uiText");
    ReadBody(stream);
    ReadText(stream, "text", text);
    ReadText(stream, "font", font);
    ReadInteger(stream, "alignment", alignment);
    ReadInteger(stream, "anchor", anchor);
    if (stream.HasMember("size"))
    {
        int value = 0;
        stream.ReadInt("size", value);
        size = static_cast<std::uint32_t>(value);
    }
    stream.Pop();
}

void UIText::Write(Stream& stream)
{
    stream.BeginObject("uiText");
    WriteBody(stream);
    stream.WriteString("text", text);
    stream.WriteString("font", font);
    stream.WriteInt("alignment", alignment);
    stream.WriteInt("anchor", anchor);
    stream.WriteInt("size", static_cast<int>(size));
    stream.Pop();
}

bool UIText::CanDraw(const std::string& characters) const
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Font* typeface = assets ? assets->GetFont(font) : nullptr;
    // Without the font, every string fails; with it, the empty string passes.
    if (!typeface)
        return false;
    std::size_t at = 0;
    while (at < characters.size())
    {
        char32_t code = 0;
        // Fails at the first malformed UTF-8 sequence or the first code point the font lacks.
        if (!Utf8::Next(characters, at, code) || !typeface->HasGlyph(code))
            return false;
    }
    return true;
}

void UIText::Render(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale)
{
    if (!enabled)
        return;
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Font* typeface = assets->GetFont(font);
    glm::mat4 matrix(1.0f);
    Renderer* drawer = nullptr;
    // A font the catalogue lacks, or one without a pixel size, has nothing to lay out.
    if (typeface && typeface->size > 0 && GetPlacement(matrix))
        drawer = assets->GetRenderer(renderer);
    if (drawer)
    {
        // k maps font pixels to the requested size: a 48-pixel font drawn at size 24 gives k =
        // 0.5, which halves every glyph's width, height, bearing and advance.
        const float k = static_cast<float>(size) / static_cast<float>(typeface->size);
        float x0 = matrix[3][0];
        float y = matrix[3][1];
        drawer->SetView(view);
        drawer->SetOrtho(ortho);

        // The text is UTF-8: a name may hold "ë" or "Ñ", which the font draws as one glyph each.
        static std::vector<char32_t> codes;
        codes.clear();
        Utf8::Decode(text, codes);
        // Every line is spaced by the tallest glyph in the whole text, scaled by k.
        int tallest = 0;
        for (char32_t c : codes)
            tallest = std::max(tallest, typeface->GetGlyph(c).rows);
        const float lineHeight = k * static_cast<float>(tallest);
        // Middle lowers y by half a line and Bottom by a whole line: with k 0.5 and a tallest
        // glyph of 40 rows, Middle lowers y by 10; any other anchor leaves y at the placement.
        if (anchor == static_cast<int>(TextAnchor::Middle))
            y -= lineHeight / 2.0f;
        else if (anchor == static_cast<int>(TextAnchor::Bottom))
            y -= lineHeight;

        if (alignment == static_cast<int>(TextAlignment::Center) || alignment == static_cast<int>(TextAlignment::Right))
        {
            // Every line is placed by the width of the first.
            float width = 0.0f;
            for (char32_t c : codes)
            {
                if (c == '\n')
                    break;
                width += static_cast<float>(typeface->GetGlyph(c).advance);
            }
            width *= k;
            // A first line whose advances add up to 200 at k 0.5 is 100 wide, so Center starts 50
            // to the left and Right starts 100 to the left.
            x0 -= alignment == static_cast<int>(TextAlignment::Center) ? width / 2.0f : width;
        }

        // Reused from text to text: Render draws its glyphs before its children's.
        static std::vector<Renderer::GlyphQuad> quads;
        quads.clear();
        float x = x0;
        for (char32_t c : codes)
        {
            if (c == '\n')
            {
                // A newline draws no quad; it moves back to the line start and down one line
                // height.
                x = x0;
                y -= lineHeight;
                continue;
            }
            const Glyph glyph = typeface->GetGlyph(c);
            const float gw = static_cast<float>(glyph.width) * k;
            const float gh = static_cast<float>(glyph.rows) * k;
            // Only the diagonal and the translation are overwritten, so any off-diagonal part of
            // the placement stays in each glyph's matrix.
            matrix[0][0] = gw;
            matrix[1][1] = gh;
            // The quad is centred: bearingX moves the glyph from the pen, half its width centres
            // it, and y plus the scaled bearingY is taken as the glyph's top, so half its height
            // is subtracted.
            matrix[3][0] = x + static_cast<float>(glyph.bearingX) * k + gw / 2.0f;
            matrix[3][1] = y + static_cast<float>(glyph.bearingY) * k - gh / 2.0f;
            quads.push_back({glyph.textureId, matrix});
            x += static_cast<float>(glyph.advance) * k;
        }
        // The whole text goes out in one call, with the fade set through SetFade.
        drawer->DrawGlyphs(quads, color, fade);
    }
    // The children still draw when the font or the placement is missing, as long as this node is
    // enabled.
    RenderChildren(view, ortho, parentOffset, parentScale);
}
