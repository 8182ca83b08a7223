Line and spectrum program of the analyser display: one quad over the whole view, drawn per pixel.
The data texture holds one row per plot layer: row 0 the main filter curve, row 1 the selected
band curve, rows 2 and 3 the analyser spectra. Texel j of a row carries the y pixel positions of
the columns of that layer j - 1, j, j + 1 and j + 2 (clamped to the columns in use) as four floats, so a
pixel reads the four columns around it in one fetch.
Text before the first section marker belongs to neither stage.

#vertex___
#version 330

in vec2 aPosition;
out vec2 viewPos;

void main()
{
    // y negated: the view position runs from (0, 0) at the top left to (1, 1) at the bottom right.
    gl_Position = vec4 (aPosition.x, -aPosition.y, 0.0, 1.0);
    viewPos = vec2 ((aPosition.x + 1.0) * 0.5, (aPosition.y + 1.0) * 0.5);
}

#fragment___
#version 330

// A build may leave out the layers a draw cannot reach; each is in unless defined as 0.
#ifndef WITH_ANALYSER_IN
#define WITH_ANALYSER_IN 1
#endif
#ifndef WITH_ANALYSER_OUT
#define WITH_ANALYSER_OUT 1
#endif
#ifndef WITH_BAND
#define WITH_BAND 1
#endif
#ifndef WITH_MAIN
#define WITH_MAIN 1
#endif
// A layer may also be in without its line: for rows where the line cannot cover a pixel
// (coverage would be exactly 0), only its fill below the curve is worked out. In unless defined
// as 0.
#ifndef WITH_ANALYSER_IN_LINE
#define WITH_ANALYSER_IN_LINE 1
#endif
#ifndef WITH_ANALYSER_OUT_LINE
#define WITH_ANALYSER_OUT_LINE 1
#endif
#ifndef WITH_BAND_LINE
#define WITH_BAND_LINE 1
#endif
// Builds for the pass drawn only where the layers reach leave the crosshair out: that pass runs
// only while the crosshair is hidden.
#ifndef WITH_CROSSHAIR
#define WITH_CROSSHAIR 1
#endif

uniform vec2 resolution;
uniform vec4 dataTexResolution;     // columns in use, last row index, texture width, texture height
uniform vec3 dividePos;             // x pixels of the band region: lower edge, upper edge
uniform vec4 divideColBelow;
uniform vec4 divideColAbove;
uniform vec4 maskH;                 // outer left, outer right, inner left, inner right
uniform vec4 maskV;                 // outer top, outer bottom, inner top, inner bottom
uniform vec4 mainLineColour;
uniform vec2 mainLineThickness;
uniform vec2 fftLineThickness;
uniform vec4 lineAlpha;             // one per row
uniform vec3 mousePosAndAlpha;      // crosshair position in pixels and its alpha
uniform vec4 plotMinY;              // extents of each row in pixels
uniform vec4 plotMaxY;
uniform vec4 plotMinX;
uniform vec4 plotMaxX;
uniform vec2 spectrumAverage;       // y pixels of the mean levels of rows 2 and 3
uniform vec4 backgroundColour;
uniform vec2 framebufferSize;
uniform sampler2D materialTex;

// The view position of the centre of the pixel, from the pixel itself rather than interpolated over
// the geometry drawn, so that every pixel gets the same values whichever rectangle covers it.
vec2 viewPos;
out vec4 fragColour;

// A smooth rise from 0 at a to 1 at b. GLSL leaves smoothstep undefined for a >= b, so every
// falling edge is written as 1 - ramp, and equal edges give a step at a.
float ramp (float a, float b, float v)
{
    if (a == b)
        return step (a, v);

    float t = clamp ((v - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The values of a row at the columns left - 1, left, left + 1 and left + 2, as fractions of the
// view height.
vec4 rowValuesAround (int row, int left)
{
    int k = clamp (left, 0, int (dataTexResolution.z) - 1);
    return texelFetch (materialTex, ivec2 (k, row), 0) / resolution.y;
}

float segmentDistanceSquared (vec2 q, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = clamp (dot (q - a, ab) / max (dot (ab, ab), 1.0e-12), 0.0, 1.0);
    vec2 d = q - a - t * ab;
    return dot (d, d);
}

// The curve of a row around this pixel: x = its value at the pixel (linear between the two
// columns around it), y = the distance from the pixel, in units of the view height,
// over the segments that join the four columns around it. Pixels more than ten half-widths above
// or below all four are simply far; a hidden row is far from every pixel.
vec2 curveHere (int row, float thickness)
{
    float u = thickness / resolution.y * 1.5;
    float columns = dataTexResolution.x;
    float k = viewPos.x * columns;
    float left = floor (k);
    float right = ceil (k);

    if (right == left)
        right = left + 1.0;

    vec4 around = rowValuesAround (row, int (left));
    float y0 = around.x;
    float y1 = around.y;
    float y2 = around.z;
    float y3 = around.w;
    // On a column (k = left) this is exactly y1.
    float value = mix (y1, y2, k - left);

    if (lineAlpha[row] == 0.0)
        return vec2 (value, 10.0 * u);

    float highest = min (min (y0, y1), min (y2, y3));
    float lowest = max (max (y0, y1), max (y2, y3));

    if (viewPos.y < highest - 10.0 * u || viewPos.y > lowest + 10.0 * u)
        return vec2 (value, 10.0 * u);

    // x scaled by width / height, so both axes count in view heights.
    float toHeights = resolution.x / resolution.y;
    vec2 q = vec2 (viewPos.x * toHeights, viewPos.y);
    vec2 a = vec2 ((left - 1.0) / columns * toHeights, y0);
    vec2 b = vec2 (left / columns * toHeights, y1);
    vec2 c = vec2 (right / columns * toHeights, y2);
    vec2 d = vec2 ((right + 1.0) / columns * toHeights, y3);

    return vec2 (value, sqrt (min (segmentDistanceSquared (q, b, c),
                                   min (segmentDistanceSquared (q, a, b), segmentDistanceSquared (q, c, d)))));
}

// The value of a row at this pixel alone, as curveHere gives it.
float valueHere (int row)
{
    float columns = dataTexResolution.x;
    float k = viewPos.x * columns;
    float left = floor (k);
    vec4 around = rowValuesAround (row, int (left));
    return mix (around.y, around.z, k - left);
}

float curveDistance (int row, float thickness)
{
    return curveHere (row, thickness).y;
}

float coverage (float distance, float thickness)
{
    return 1.0 - ramp (0.0, thickness / resolution.y * 1.5, distance);
}

void main()
{
    viewPos = vec2 (gl_FragCoord.x, framebufferSize.y - gl_FragCoord.y) / framebufferSize;
    float W = resolution.x;
    float H = resolution.y;
    vec2 p = viewPos;
    vec2 P = p * resolution;

    // Vignette: faded in from each margin over its fade, never below a tenth.
    float m = ramp (maskH.x, maskH.z, P.x) * (1.0 - ramp (maskH.w, maskH.y, P.x))
            * ramp (maskV.x, maskV.z, P.y) * (1.0 - ramp (maskV.w, maskV.y, P.y));
    m = 0.1 + 0.9 * m;

    // The zones beyond the upper edge and below the lower edge of the band region.
    float d0 = max (0.0, dividePos.x);
    float d1 = dividePos.y;
    float beyond = ramp (min (0.9 * d1, 1.2 * d1) / W, max (0.9 * d1, 1.2 * d1) / W, p.x);
    float below = 1.0 - ramp (0.8 * d0 / W, 1.2 * d0 / W, p.x);

    vec4 result = backgroundColour;

#if WITH_ANALYSER_IN || WITH_ANALYSER_OUT
    // Analyser spectra: filled below their curves down to the bottom margin (the lowest level
    // line), brighter above their mean level. A build without one of them is for rows where its
    // alpha is 0, which gives it no weight.
    bool inAnalyser = P.y > min (plotMinY[2], plotMinY[3]) && P.y <= maskV.y
                      && ((P.x >= plotMinX[2] && P.x <= plotMaxX[2]) || (P.x >= plotMinX[3] && P.x <= plotMaxX[3]));

    if (inAnalyser)
    {
        float T = fftLineThickness.x;
        float highIn = ramp (-0.15 * H * T, 0.0, spectrumAverage.x - P.y);
        float highOut = ramp (-0.15 * H * T, 0.0, spectrumAverage.y - P.y);

#if WITH_ANALYSER_IN
#if WITH_ANALYSER_IN_LINE
        vec2 curve2 = curveHere (2, 2.0 * T);
        float val2 = curve2.x;
        float l2 = coverage (curve2.y, 2.0 * T);
#else
        float val2 = valueHere (2);
        float l2 = 0.0;
#endif
        float fill2 = p.y >= val2 ? 1.0 : 0.0;
        float veryHighIn = ramp (0.0, 0.2 * H * T, spectrumAverage.x - P.y);
        float g2 = 0.18 + pow (0.12 / max ((0.05 + p.y - val2) * 2.0, 0.01), 2.0);
        float a2 = max (fill2 * lineAlpha[2] * (0.5 + 0.35 * veryHighIn) * g2, l2 * lineAlpha[2] * 0.82);
#else
        float a2 = 0.0;
#endif

#if WITH_ANALYSER_OUT
#if WITH_ANALYSER_OUT_LINE
        vec2 curve3 = curveHere (3, 2.0 * T);
        float val3 = curve3.x;
        float l3 = coverage (curve3.y, 2.0 * T);
#else
        float val3 = valueHere (3);
        float l3 = 0.0;
#endif
        float fill3 = p.y >= val3 ? 1.0 : 0.0;
        float veryHighOut = ramp (0.0, 0.2 * H * T, spectrumAverage.y - P.y);
        float g3 = 0.18 + pow (0.12 / max ((0.05 + p.y - val3) * 2.0, 0.01), 2.0);
        float a3 = max (fill3 * lineAlpha[3] * (0.5 + 0.35 * veryHighOut) * g3, l3 * lineAlpha[3] * 0.82);
#else
        float a3 = 0.0;
#endif

        vec4 colourA = vec4 (divideColAbove.rgb * (0.8 + 1.1 * highIn), divideColAbove.a);
        vec4 colourB = vec4 (mainLineColour.rgb * (0.8 + 1.1 * highOut), mainLineColour.a);

        // A signed weight: where the output lies above the input, the colour of the input is
        // taken away, which darkens and fades that area.
        result = mix (result, colourB, a2 - a3);
        result = mix (result, colourA, clamp (a3, 0.0, 1.0));
    }
#endif

#if WITH_BAND
    // The selected band curve and a glow below it, fading towards the middle of the view.
    bool inBand = P.y > plotMinY[1] && p.y <= 0.55 && P.x >= plotMinX[1] && P.x <= plotMaxX[1];

    if (inBand)
    {
        float T = fftLineThickness.x;
#if WITH_BAND_LINE
        vec2 curve1 = curveHere (1, T);
        float val1 = curve1.x;
        float l1 = coverage (curve1.y, T);
#else
        float val1 = valueHere (1);
        float l1 = 0.0;
#endif
        float inside = max (p.y >= val1 ? 1.0 : 0.0, l1);
        float fade = 1.0 - ramp (0.0, 0.55, p.y);

        result = mix (result, mainLineColour, clamp (l1 * 0.3 * fade * lineAlpha[0], 0.0, 1.0));
        result = mix (result, mainLineColour, clamp (inside * 0.3 * fade * fade * lineAlpha[0], 0.0, 1.0));
    }
#endif

#if WITH_MAIN
    // The main filter curve with its glow, tinted outside the band region.
    bool inMain = P.y > plotMinY[0] && P.y < plotMaxY[0] && P.x >= plotMinX[0] && P.x <= plotMaxX[0];

    if (inMain)
    {
        float M = mainLineThickness.x;
        float dist = curveDistance (0, M);
        float u0 = M / H * 2.0;
        float line = 1.0 - ramp (0.0, u0, dist);
        float glow = pow (1.0 - ramp (0.0, 4.0 * u0, dist), 1.5) * (0.4 + 0.6 * (1.0 - m));

        vec4 curve = mainLineColour;
        curve.rgb = mix (curve.rgb, divideColAbove.rgb, beyond);
        curve.rgb = mix (curve.rgb, divideColBelow.rgb, below);

        result = mix (result, curve, clamp (max (line, glow) * lineAlpha[0], 0.0, 1.0));
    }
#endif

    // Fade out over the four outermost columns at each side.
    float edge = (1.0 - ramp (1.0, 4.0, P.x)) + (1.0 - ramp (1.0, 4.0, W - P.x));
    result *= clamp (1.0 - edge, 0.0, 1.0);

#if WITH_CROSSHAIR
    // Crosshair: a column below the mouse and a row to its left, both fading away from it, and
    // faint right around it.
    float crosshairAlpha = mousePosAndAlpha.z;

    if (crosshairAlpha > 0.0)
    {
        vec2 mouse = mousePosAndAlpha.xy;
        vec2 cell = floor (P);
        float vertical = cell.x == mouse.x ? 1.0 - ramp (0.5, H, mouse.y - cell.y) : 0.0;
        float horizontal = cell.y == mouse.y ? 1.0 - ramp (0.5, W / 4.0, cell.x - mouse.x) : 0.0;
        float T = fftLineThickness.x;
        float o = 200.0 - 200.0 * crosshairAlpha;
        float c = max (vertical, horizontal) * (0.4 + 0.6 * ramp (5.0 * T + o, 30.0 * T + o, distance (P, mouse)));

        result.rgb = mix (result.rgb, vec3 (0.9), clamp (c * crosshairAlpha, 0.0, 1.0));
        result.a = max (0.8 * c * crosshairAlpha, result.a);
    }
#endif

    result.a *= m;

    float dither = (fract (sin (dot (P, vec2 (12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    fragColour = vec4 (pow (max (result.rgb + dither, vec3 (0.0)), vec3 (1.0 / 2.2)), clamp (result.a, 0.0, 1.0));
}
