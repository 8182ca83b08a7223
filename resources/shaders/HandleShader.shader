Band-handle program of the analyser display: one square sprite per handle, centred on it. The
shape of the handle tells the kind of band, the numeral inside it tells which band.

#vertex___
#version 330

in vec2 aPosition;
uniform vec2 resolution;
uniform vec3 handlePos;         // centre in pixels, sprite size in pixels
out vec2 uv;

void main()
{
    vec2 pixel = handlePos.xy + aPosition * handlePos.z * 0.5;
    gl_Position = vec4 (pixel.x / resolution.x * 2.0 - 1.0, 1.0 - pixel.y / resolution.y * 2.0, 0.0, 1.0);
    uv = aPosition;
}

#fragment___
#version 330

uniform float handleIndex;      // 1 to 4 draw I to IV, -1 draws HP, -2 draws LP
uniform vec4 handleColour;      // linear
uniform float handleStyle;      // 0 bell, 1 high shelf, 2 low shelf, 3 flat top, 4 high pass, 5 low pass
uniform vec2 handleState;       // visible, active
uniform vec3 glowState;         // selected, hover, pressed
uniform vec4 backgroundColour;  // linear
in vec2 uv;
out vec4 fragColour;

// A smooth rise from 0 at a to 1 at b; equal edges give a step at a.
float ramp (float a, float b, float v)
{
    if (a == b)
        return step (a, v);

    float t = clamp ((v - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Signed distances, y up.

// A capsule along +x: radius r1 at the origin narrowing to r2 at x = len.
float taperedCapsule (vec2 q, float r1, float r2, float len)
{
    vec2 p = vec2 (abs (q.y), q.x);
    float b = (r1 - r2) / len;
    float a = sqrt (1.0 - b * b);
    float k = dot (p, vec2 (-b, a));

    if (k < 0.0)
        return length (p) - r1;

    if (k > a * len)
        return length (p - vec2 (0.0, len)) - r2;

    return dot (p, vec2 (a, b)) - r1;
}

// A horizontal pill whose straight part runs from -halfLength to halfLength.
float pill (vec2 q, float halfLength, float r)
{
    q.x = max (abs (q.x) - halfLength, 0.0);
    return length (q) - r;
}

// A box with its own radius per corner: upper right, lower right, upper left, lower left.
float roundedBox (vec2 q, vec2 halfSize, vec4 radii)
{
    radii.xy = q.x > 0.0 ? radii.xy : radii.zw;
    radii.x = q.y > 0.0 ? radii.x : radii.y;
    vec2 d = abs (q) - halfSize + radii.x;
    return min (max (d.x, d.y), 0.0) + length (max (d, 0.0)) - radii.x;
}

float shapeDistance (vec2 q, int style)
{
    float r = 1.0 / 12.0;

    if (style == 1)
        return taperedCapsule (q, r, 0.64 * r, 0.8 * r);

    if (style == 2)
        return taperedCapsule (vec2 (-q.x, q.y), r, 0.64 * r, 0.8 * r);

    if (style == 3)
        return pill (q, 0.4 * r, r);

    if (style == 4)
        return roundedBox (q, vec2 (1.1 * r, r), vec4 (0.1, 0.1, 0.9, 0.1) * r);

    if (style == 5)
        return roundedBox (q, vec2 (1.1 * r, r), vec4 (0.9, 0.1, 0.1, 0.1) * r);

    return length (q) - r;
}

// The label, in a glyph space nine times finer than the sprite: strokes 1.2 units tall.
float segment (vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp (dot (pa, ba) / dot (ba, ba), 0.0, 1.0);
    return length (pa - ba * h);
}

float bar (vec2 g, float x)
{
    return segment (g, vec2 (x, -0.6), vec2 (x, 0.6));
}

float letterP (vec2 g, float x)
{
    float d = bar (g, x);
    d = min (d, segment (g, vec2 (x, 0.6), vec2 (x + 0.3, 0.6)));
    d = min (d, segment (g, vec2 (x + 0.3, 0.6), vec2 (x + 0.45, 0.45)));
    d = min (d, segment (g, vec2 (x + 0.45, 0.45), vec2 (x + 0.45, 0.15)));
    d = min (d, segment (g, vec2 (x + 0.45, 0.15), vec2 (x + 0.3, 0.0)));
    return min (d, segment (g, vec2 (x + 0.3, 0.0), vec2 (x, 0.0)));
}

float glyphDistance (vec2 g, int index)
{
    if (index == 1)
        return bar (g, 0.0);

    if (index == 2)
        return min (bar (g, -0.215), bar (g, 0.215));

    if (index == 3)
        return min (bar (g, -0.4), min (bar (g, 0.0), bar (g, 0.4)));

    if (index == 4)
        return min (bar (g, -0.45), min (segment (g, vec2 (-0.15, 0.6), vec2 (0.15, -0.6)),
                                         segment (g, vec2 (0.15, -0.6), vec2 (0.45, 0.6))));

    if (index == -1)
        return min (min (bar (g, -0.8), bar (g, -0.3)),
                    min (segment (g, vec2 (-0.8, 0.0), vec2 (-0.3, 0.0)), letterP (g, 0.1)));

    if (index == -2)
        return min (min (bar (g, -0.7), segment (g, vec2 (-0.7, -0.6), vec2 (-0.25, -0.6))), letterP (g, 0.1));

    return 1000.0;
}

void main()
{
    if (handleState.x == 0.0)
        discard;

    vec2 q = vec2 (uv.x, -uv.y);
    float d = shapeDistance (q, int (round (handleStyle)));

    float selectedGlow = glowState.x;
    float hoverGlow = glowState.y;
    float pressedGlow = glowState.z;

    float core = 1.0 - ramp (0.01, 0.13, d);
    float innerCore = 1.0 - ramp (0.1, 0.2, 3.0 * d);
    float border = 1.0 - ramp (0.08 + 0.02 * pressedGlow, 0.17, d);
    float halo = (1.0 - ramp (0.5, 1.0, d)) * min (0.999, 0.02 / max (d, 1.0e-4));
    float label = 1.0 - ramp (0.0, 0.2, glyphDistance (q * 9.0, int (round (handleIndex))));

    vec3 base = mix (handleColour.rgb, vec3 (0.4), 1.0 - selectedGlow);
    float haloStrength = max (halo * selectedGlow, halo * hoverGlow * 0.5);

    vec3 colour = mix (base, base * border * (0.6 + 0.4 * hoverGlow), border);
    colour = mix (colour, vec3 (1.0), core);
    colour = mix (colour, backgroundColour.rgb, innerCore);
    colour = mix (colour, vec3 (1.0), label);

    float alpha = max (border, max (haloStrength, innerCore)) * (0.2 + 0.8 * handleState.y);

    if (handleState.y == 0.0)
        alpha *= 0.8;

    float dither = (fract (sin (dot (uv, vec2 (12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    fragColour = vec4 (pow (max (colour + dither, vec3 (0.0)), vec3 (1.0 / 2.2)), alpha);
}
