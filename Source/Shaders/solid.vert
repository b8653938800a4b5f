#version 330 core
// The textured quad: world sprites through view and projection, UI through view and ortho.

layout(location = 0) in vec4 position;
layout(location = 1) in vec4 texCoord;

uniform mat4 transform;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 ortho;
uniform float screenSpace;
// The texture window: u runs from x to z and v from y to w across the quad. Windows past 1 (sheet frames, the
// scrolling background) rely on the texture repeating.
uniform vec4 texCoordShift;

out vec2 uv;
out vec2 worldPosition;

void main()
{
    vec4 world = transform * position;
    worldPosition = world.xy;
    mat4 lens = screenSpace > 0.5 ? ortho : projection;
    gl_Position = lens * view * world;
    uv = mix(texCoordShift.xy, texCoordShift.zw, texCoord.xy);
}
