Grid-line program of the analyser display. Vertices are line ends in plot pixels, already on
pixel centres; lines fade out at the margins of the plot.

#vertex___
#version 330

in vec2 aPosition;
uniform vec2 resolution;
uniform vec2 position;          // top left of the layers in the plot
out vec2 linePos;

void main()
{
    linePos = aPosition;

    // One pixel lower than the vertex.
    gl_Position = vec4 ((aPosition.x + position.x) / resolution.x * 2.0 - 1.0,
                        -(((aPosition.y + position.y + 1.0) / resolution.y) * 2.0 - 1.0),
                        0.0, 1.0);
}

#fragment___
#version 330

uniform vec4 lineColour;
uniform vec4 maskH;             // outer left, outer right, inner left, inner right
uniform vec4 maskV;             // outer top, outer bottom, inner top, inner bottom
in vec2 linePos;
out vec4 fragColour;

// A smooth rise from 0 at a to 1 at b; equal edges give a step at a.
float ramp (float a, float b, float v)
{
    if (a == b)
        return step (a, v);

    float t = clamp ((v - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main()
{
    float m = ramp (maskH.x, maskH.z, linePos.x) * (1.0 - ramp (maskH.w, maskH.y, linePos.x))
            * ramp (maskV.x, maskV.z, linePos.y) * (1.0 - ramp (maskV.w, maskV.y, linePos.y));

    fragColour = vec4 (lineColour.rgb, lineColour.a * m);
}
