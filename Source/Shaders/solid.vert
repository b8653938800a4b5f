#version 330 core
// The textured quad: world sprites through view and projection, UI through view and ortho.

layout(location = 0) in vec4 position;
layout(location = 1) in vec4 texCoord;

uniform mat4 transform;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 ortho;
uniform float screenSpace;
// The texture window: u runs from x to z; v covers one window height (w - y) ending at y. The frame formula
// puts y at the top edge of a sheet cell, so this is the cell itself, numbered from the picture's top left; other
// windows are shifted down by their own height, which repeating textures do not show.
uniform vec4 texCoordShift;

out vec2 uv;
out vec2 worldPosition;

void main()
{
    vec4 world = transform * position;
    worldPosition = world.xy;
    mat4 lens = screenSpace > 0.5 ? ortho : projection;
    gl_Position = lens * view * world;
    float cellHeight = texCoordShift.w - texCoordShift.y;
    uv = vec2(mix(texCoordShift.x, texCoordShift.z, texCoord.x), texCoordShift.y + (texCoord.y - 1.0) * cellHeight);
}
