#version 330 core
// Colour times texture, faded; the grey-out greys everything outside a circle of colour around the player.

in vec2 uv;
in vec2 worldPosition;

uniform sampler2D texture1;
uniform float textureSample;
// Per sprite: uniforms drawn one by one, handed on by the vertex shader when batched.
#ifdef BATCHED
flat in vec4 color;
flat in float fade;
flat in float grayscale;
flat in float grayThickness;
flat in vec2 playerPosition;
#else
uniform vec4 color;
uniform float fade;
uniform float grayscale;
// The radius of the circle around the player that keeps its colour, in world units.
uniform float grayThickness;
uniform vec4 playerPosition;
#endif

out vec4 fragColor;

// Decided per draw here; a batched run knows both and is built with them set, so that the software renderer does
// not work out per pixel what the run leaves out.
#ifndef SAMPLES_TEXTURE
#define SAMPLES_TEXTURE (textureSample > 0.5)
#endif
#ifndef GREYS_OUT
#define GREYS_OUT (grayscale > 0.0)
#endif

const float kSoftEdge = 6.0;

void main()
{
    vec4 result = color;
    if (SAMPLES_TEXTURE)
        result *= texture(texture1, uv);
    result.a *= fade;
    if (GREYS_OUT)
    {
        float distanceToPlayer = distance(worldPosition, playerPosition.xy);
        float outside = smoothstep(grayThickness - kSoftEdge, grayThickness, distanceToPlayer);
        float luminance = dot(result.rgb, vec3(0.299, 0.587, 0.114));
        result.rgb = mix(result.rgb, vec3(luminance), grayscale * outside);
    }
    fragColor = result;
}
