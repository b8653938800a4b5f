#version 330 core
// The quad for the circle programs: hands on the vertex's own position so the fragment knows where in the quad
// it lies.

layout(location = 0) in vec4 position;
layout(location = 1) in vec4 texCoord;

uniform mat4 transform;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 ortho;
uniform float screenSpace;
// The texture window, read as in solid.vert.
uniform vec4 texCoordShift;

out vec2 uv;
out vec2 local;
out vec2 worldPosition;

void main()
{
    vec4 world = transform * position;
    worldPosition = world.xy;
    local = position.xy;
    mat4 lens = screenSpace > 0.5 ? ortho : projection;
    gl_Position = lens * view * world;
    uv = mix(texCoordShift.xy, texCoordShift.zw, texCoord.xy);
}
