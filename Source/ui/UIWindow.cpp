/*
 * Reads and writes a window's body under a "uiWindow" member, and draws it. Render draws the quad
 * through the named renderer when GetPlacement yields a matrix, then renders the children whether
 * or not the quad was drawn.
 */
#include "ui/UIWindow.h"

#include "core/AssetLibrary.h"
#include "core/Stream.h"
#include "graphics/Renderer.h"

void UIWindow::Read(Stream& stream)
{
    stream.EnterMember("uiWindow");
    ReadBody(stream);
    stream.Pop();
}

void UIWindow::Write(Stream& stream)
{
    stream.BeginObject("uiWindow");
    WriteBody(stream);
    stream.Pop();
}

void UIWindow::Render(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale)
{
    // A disabled window returns before RenderChildren, so its whole subtree is hidden.
    if (!enabled)
        return;
    glm::mat4 matrix(1.0f);
    if (GetPlacement(matrix))
    {
        Renderer* drawer = AssetLibrary::GetInstance()->GetRenderer(renderer);
        // A renderer name the library cannot resolve skips only the quad.
        if (drawer)
        {
            drawer->SetSpriteSource(spriteSource);
            drawer->SetFrame(spriteSource, static_cast<int>(frame));
            drawer->SetTransform(matrix);
            drawer->SetView(view);
            drawer->SetOrtho(ortho);
            drawer->Draw(color, fade);
        }
    }
    RenderChildren(view, ortho, parentOffset, parentScale);
}
