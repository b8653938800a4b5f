/*
 * Keeps an offscreen framebuffer with one colour renderbuffer sized to the window. Fit recreates
 * it only when the size or alpha change, and Bind makes it the target. CopyToWindow blits it to
 * the default framebuffer, and Release deletes both objects and zeroes the sizes.
 */
#include "graphics/FrameTarget.h"

#include "core/Trace.h"

void FrameTarget::Fit(int newWidth, int newHeight, bool withAlpha)
{
    // An unchanged size and format keep the existing picture; with no framebuffer it is always
    // rebuilt.
    if (framebuffer && newWidth == width && newHeight == height && withAlpha == alpha)
        return;
    Release();
    if (newWidth <= 0 || newHeight <= 0)
        return;
    width = newWidth;
    height = newHeight;
    alpha = withAlpha;

    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, withAlpha ? GL_RGBA8 : GL_RGB8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Trace::Print("[GL] Frames are drawn straight into the window: offscreen framebuffer incomplete (0x%x)",
                     static_cast<unsigned>(status));
        Release();
    }
    // After a failed build framebuffer is 0 here, so this binds the window and drawing goes
    // straight to it.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void FrameTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void FrameTarget::CopyToWindow() const
{
    if (!framebuffer)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The copy obeys the scissor test; a frame that ended with a scissor box on must still be shown whole.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
    // The source and destination rectangles match, so nothing is scaled or filtered.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void FrameTarget::Release()
{
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    if (colour)
        glDeleteRenderbuffers(1, &colour);
    framebuffer = 0;
    colour = 0;
    width = 0;
    height = 0;
}
