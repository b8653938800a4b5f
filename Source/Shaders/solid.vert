#version 330 core
// The textured quad: world sprites through view and projection, UI through view and ortho. Built with BATCHED
// defined, each vertex carries what the one-by-one draw sets as uniforms for its sprite.

layout(location = 0) in vec4 position;
layout(location = 1) in vec4 texCoord;

#ifdef BATCHED
// The sprite's matrix by its columns: z is flattened to nothing and w stays 1.
layout(location = 2) in vec2 xAxis;
layout(location = 3) in vec2 yAxis;
layout(location = 4) in vec2 translation;
layout(location = 5) in vec4 instanceColor;
// The texture window, read as below.
layout(location = 6) in vec4 texCoordShift;
layout(location = 7) in vec2 instancePlayerPosition;
// fade, grayscale, grayThickness.
layout(location = 8) in vec3 instanceShading;

flat out vec4 color;
flat out float fade;
flat out float grayscale;
flat out float grayThickness;
flat out vec2 playerPosition;
#else
uniform mat4 transform;
// The texture window: u runs from x to z and v from y to w across the quad. Windows past 1 (sheet frames, the
// scrolling background) rely on the texture repeating.
uniform vec4 texCoordShift;
#endif
uniform mat4 view;
uniform mat4 projection;
uniform mat4 ortho;
uniform float screenSpace;

out vec2 uv;
out vec2 worldPosition;

void main()
{
#ifdef BATCHED
    color = instanceColor;
    fade = instanceShading.x;
    grayscale = instanceShading.y;
    grayThickness = instanceShading.z;
    playerPosition = instancePlayerPosition;
    mat4 transform = mat4(vec4(xAxis, 0.0, 0.0), vec4(yAxis, 0.0, 0.0), vec4(0.0), vec4(translation, 0.0, 1.0));
#endif
    vec4 world = transform * position;
    worldPosition = world.xy;
    mat4 lens = screenSpace > 0.5 ? ortho : projection;
    gl_Position = lens * view * world;
    uv = mix(texCoordShift.xy, texCoordShift.zw, texCoord.xy);
}
