#version 330 core
// Colour times texture, faded; the grey-out greys everything outside a circle of colour around the player.

in vec2 uv;
in vec2 worldPosition;

uniform vec4 color;
uniform float fade;
uniform sampler2D texture1;
uniform float textureSample;
uniform float grayscale;
// The radius of the circle around the player that keeps its colour, in world units.
uniform float grayThickness;
uniform vec4 playerPosition;

out vec4 fragColor;

const float kSoftEdge = 6.0;

void main()
{
    vec4 result = color;
    if (textureSample > 0.5)
        result *= texture(texture1, uv);
    result.a *= fade;
    if (grayscale > 0.0)
    {
        float distanceToPlayer = distance(worldPosition, playerPosition.xy);
        float outside = smoothstep(grayThickness - kSoftEdge, grayThickness, distanceToPlayer);
        float luminance = dot(result.rgb, vec3(0.299, 0.587, 0.114));
        result.rgb = mix(result.rgb, vec3(luminance), grayscale * outside);
    }
    fragColor = result;
}
