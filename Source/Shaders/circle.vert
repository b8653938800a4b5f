#version 330 core
// The quad for the circle programs: hands on the vertex's own position so the fragment knows where in the quad
// it lies. Built with BATCHED defined, each vertex carries its sprite's values, as in solid.vert.

layout(location = 0) in vec4 position;
layout(location = 1) in vec4 texCoord;

#ifdef BATCHED
layout(location = 2) in mat4 transform;
layout(location = 6) in vec4 instanceColor;
layout(location = 7) in vec4 texCoordShift;
layout(location = 8) in vec4 instancePlayerPosition;
// fade, grayscale, grayThickness.
layout(location = 9) in vec4 instanceShading;

flat out vec4 color;
flat out float fade;
flat out float grayscale;
flat out float grayThickness;
flat out vec4 playerPosition;
#else
uniform mat4 transform;
// The texture window, read as in solid.vert.
uniform vec4 texCoordShift;
#endif
uniform mat4 view;
uniform mat4 projection;
uniform mat4 ortho;
uniform float screenSpace;

out vec2 uv;
out vec2 local;
out vec2 worldPosition;

void main()
{
#ifdef BATCHED
    color = instanceColor;
    fade = instanceShading.x;
    grayscale = instanceShading.y;
    grayThickness = instanceShading.z;
    playerPosition = instancePlayerPosition;
#endif
    vec4 world = transform * position;
    worldPosition = world.xy;
    local = position.xy;
    mat4 lens = screenSpace > 0.5 ? ortho : projection;
    gl_Position = lens * view * world;
    uv = mix(texCoordShift.xy, texCoordShift.zw, texCoord.xy);
}
