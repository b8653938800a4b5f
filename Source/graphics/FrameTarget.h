// The offscreen picture a frame is drawn into, copied to the window when the frame is shown. Drawing never touches
// the window's own buffer until then. With Mesa's software renderer on X11 that matters: its first draw into the
// window after a swap asks the X server for the window's size, and the answer waits until the server has taken the
// whole last picture; drawing offscreen lets the next frame be made while the server does that.
#pragma once

#include <glad/gl.h>

class FrameTarget
{
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes the picture width x height, in the window's colour format (with alpha only when the window has it);
    // nothing when it already is. Its content is undefined after a change. A size of 0 leaves no picture, and
    // when the GL cannot make it (traced) there is none either: frames are then drawn straight into the window and
    // the copy does nothing.
    void Fit(int width, int height, bool withAlpha);
    // Makes the picture the framebuffer drawn into and read from.
    void Bind() const;
    // Copies the picture into the window's back buffer, pixel for pixel, and binds the picture again.
    void CopyToWindow() const;
    // Deletes the GL objects; needs the context that made them, so its owner calls it while that lives.
    void Release();

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
    int width = 0;
    int height = 0;
    bool alpha = false;
};
