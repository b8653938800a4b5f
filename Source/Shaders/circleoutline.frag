#version 330 core
// A ring of the given thickness just inside the circle of the given radius, in the quad's own units.

in vec2 uv;
in vec2 local;
in vec2 worldPosition;

uniform vec4 color;
uniform float fade;
uniform float radius;
uniform vec4 center;
uniform float thickness;

out vec4 fragColor;

void main()
{
    float fromCenter = distance(local, center.xy);
    float edge = fwidth(fromCenter);
    float outer = 1.0 - smoothstep(radius - edge, radius, fromCenter);
    float inner = smoothstep(radius - thickness - edge, radius - thickness, fromCenter);
    float ring = outer * inner;
    if (ring <= 0.0)
        discard;
    fragColor = vec4(color.rgb, color.a * fade * ring);
}
