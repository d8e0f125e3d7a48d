#version 330 core
// The CRT post-process: one output pixel from the 320 x 200 frame, in
// fourteen steps. All filtering is done here from integer texel loads; the
// texture's sampler is never used for filtering.
//
// Notation as in the step comments: (u, v) the texture coordinate, V the
// vertex colour, W x H the texture size (src.xy), Dw x Dh the picture's
// size in output pixels (dst.xy), T(x, y) a texel with the coordinates
// clamped to the texture, L(t) the conversion to linear light.
//
// Texels are read by nearest samples at their centres from textures
// clamped to their edges: that is the texel, clamped as T clamps it, and
// the software renderer does it in fewer steps than an integer load with
// a clamp of its own.
//
// Steps whose strength is 0 cost nothing: the halation (step 5) is built
// only with CRT_HALATION defined, the shadow mask (step 6) only with
// CRT_MASK, and the presenter picks the program for the settings.
//
// On a flat screen the horizontal filter of step 3 and the horizontal half
// of the halation in step 5 depend only on the output column and the
// source row, so they are worked out once for each of those (200 rows of
// the picture's width) instead of once for each of the picture's output
// rows. The canvas compiles this file three times, with one of these
// defined after the version line:
//   CRT_ROWS    the first pass of a flat screen: for its output column and
//               source row, the filtered row of step 3 and the halation's
//               row sum of step 5, into two float textures; the first also
//               keeps the column's shadow mask stripe (step 6) in alpha
//   CRT_FLAT    the second pass of a flat screen: the fourteen steps for an
//               output pixel, steps 3 and 5 reading the first pass's rows
//   CRT_CURVED  a curved screen: the fourteen steps for an output pixel in
//               one pass, every texel loaded here

in vec4 v_colour;
in vec2 v_uv;

uniform sampler2D u_texture;

layout(std140) uniform Params {
    vec4 src;     // W, H, 1 / W, 1 / H
    vec4 dst;     // Dw, Dh, 0, 0
    vec4 beam;    // scanlines, beam_min, beam_max, blur
    vec4 glow;    // mask, mask_bleed, halation, halation_size
    vec4 shape;   // curvature, 0, overflow, brightness
    vec4 colour;  // saturation, contrast, temperature, 0
};

// Worked out on the CPU when the settings change, not for every pixel:
// -0.5 / sigma^2 of the horizontal filter (step 3), the halation's weights
// exp(-i^2 / 2) for i = -2..2, whose products are the 5 x 5 Gaussian of
// step 5, and the shadow mask's factors for a channel's own stripe and for
// the other two (step 6).
uniform float u_blur_falloff;
uniform float u_halation_weight[5];
uniform vec2 u_mask_factor;  // lit, dim

vec3 saturate(vec3 x) { return clamp(x, 0.0, 1.0); }
float saturate(float x) { return clamp(x, 0.0, 1.0); }

// x and y are whole numbers here.
vec3 T(float x, float y) {
    return texture(u_texture, (vec2(x, y) + 0.5) * src.zw).rgb;
}

// The phosphor response: t^2 * (0.8 + 0.2 t), close to gamma 2.2 and cheap.
vec3 L(vec3 t) { return t * t * (0.8 + 0.2 * t); }

vec3 smooth3(vec3 t) { return t * t * (3.0 - 2.0 * t); }
float smooth1(float t) { return t * t * (3.0 - 2.0 * t); }

// Step 6's stripe of the output column at u: the exact remainder of the
// column by 3. fract(p / 3) * 3 in single precision truncates to the wrong
// stripe at columns such as 5, 7 and 10, while (p + 0.5) / 3 is never
// within rounding of a whole number.
float MaskStripe(float u) {
    float p = max(floor(dst.x * u), 0.0);
    return p - 3.0 * floor((p + 0.5) / 3.0);
}

#ifdef CRT_ROWS

layout(location = 0) out vec4 filtered_row;  // step 3 along this source row, the stripe
layout(location = 1) out vec4 halation_row;  // step 5's sum along this source row

void main() {
    float u = v_uv.x;
    float R = floor(gl_FragCoord.y);
    float W = src.x;

    // 1. Screen curvature: none, so the warp leaves u as it is.
    float qx = (u - 0.5) + 0.5;

    // 2. Source position in texels, across.
    float sx = W * qx;
    float c = floor(sx - 0.5);

    // 3. Horizontal filter: a four-tap Gaussian along row R.
    vec3 A = vec3(0.0);
    float wsum = 0.0;
    for (int k = -1; k <= 2; ++k) {
        float dx = (c + float(k) + 0.5) - sx;
        float wk = exp(u_blur_falloff * dx * dx);
        A += wk * L(T(c + float(k), R));
        wsum += wk;
    }
    filtered_row = vec4(A / wsum, MaskStripe(u));

    // 5. Halation, across: the five columns of row R, weighted.
#ifdef CRT_HALATION
    float g = 1.0 + 4.0 * glow.w;
    vec3 sum = vec3(0.0);
    for (int i = -2; i <= 2; ++i)
        sum += u_halation_weight[i + 2] * L(T(floor(sx + float(i) * g), R));
    halation_row = vec4(sum, 1.0);
#else
    halation_row = vec4(0.0, 0.0, 0.0, 1.0);
#endif
}

#else

out vec4 frag_colour;

#ifdef CRT_FLAT
uniform sampler2D u_rows;      // the first pass's filtered rows and stripes
uniform sampler2D u_halation;  // the first pass's halation row sums
uniform vec2 u_rows_texel;     // 1 / the first pass's width, 1 / H

// Source row y (a whole number, clamped as T clamps it) of a first-pass
// texture, at this output column.
vec4 Row(sampler2D rows, float y) {
    return texture(rows, vec2(gl_FragCoord.x, y + 0.5) * u_rows_texel);
}
#endif

void main() {
    float u = v_uv.x;
    float v = v_uv.y;
    vec3 V = v_colour.rgb;
    float W = src.x;
    float H = src.y;
    float Dw = dst.x;
    float Dh = dst.y;

    // 1. Screen curvature: a barrel warp around the centre; outside the
    //    warped screen the tube is black. The edge factors fade the last
    //    couple of output pixels so the warped border is not jagged.
#ifdef CRT_FLAT
    float qx = (u - 0.5) + 0.5;
    float qy = (v - 0.5) + 0.5;
#else
    vec2 d = vec2(u - 0.5, v - 0.5);
    float f = 1.0 + 2.0 * shape.x * (dot(d, d) - 0.25);
    vec2 dq = f * d;
    float qx = dq.x + 0.5;
    float qy = dq.y + 0.5;
#endif
#ifdef CRT_CURVED
    if (qx < 0.0 || qx > 1.0 || qy < 0.0 || qy > 1.0) {
        frag_colour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    float ex = saturate(Dw * 0.5 * (0.5 - abs(dq.x)));
    float ey = saturate(Dh * 0.5 * (0.5 - abs(dq.y)));
#endif

    // 2. Source position in texels: the row above the sample point, the
    //    fraction of the way to the row below, the column left of it.
    float sx = W * qx;
    float sy = H * qy;
    float r = floor(sy - 0.5);
    float fy = sy - 0.5 - r;
    float c = floor(sx - 0.5);

    // 3. Horizontal filter: a four-tap Gaussian along rows r and r + 1.
#ifdef CRT_FLAT
    vec4 rowA = Row(u_rows, r);
    vec3 A = rowA.rgb;
    vec3 B = Row(u_rows, r + 1.0).rgb;
#else
    vec3 A = vec3(0.0);
    vec3 B = vec3(0.0);
    float wsum = 0.0;
    for (int k = -1; k <= 2; ++k) {
        float dx = (c + float(k) + 0.5) - sx;
        float wk = exp(u_blur_falloff * dx * dx);
        A += wk * L(T(c + float(k), r));
        B += wk * L(T(c + float(k), r + 1.0));
        wsum += wk;
    }
    A /= wsum;
    B /= wsum;
#endif

    // 4. Scanline beams: brighter rows draw wider beams; dividing by the
    //    width (times sqrt(pi / 2)) keeps each beam's total light. The
    //    profile exp(-0.5 d^2 / (0.5 w)^2) is written exp2(k d^2 / w^2) with
    //    k = -2 / ln 2, with one division for each beam.
    vec3 sA = sqrt(saturate(A));
    vec3 wA = beam.y + sA * (beam.z - beam.y);
    vec3 iA = 1.0 / wA;
    vec3 gA = exp2((-2.8853901 * fy * fy) * (iA * iA));
    vec3 bA = gA * A * iA * (1.0 / 1.2533);
    float dB = 1.0 - fy;
    vec3 sB = sqrt(saturate(B));
    vec3 wB = beam.y + sB * (beam.z - beam.y);
    vec3 iB = 1.0 / wB;
    vec3 gB = exp2((-2.8853901 * dB * dB) * (iB * iB));
    vec3 bB = gB * B * iB * (1.0 / 1.2533);
    vec3 F = A + smooth1(saturate(fy)) * (B - A);
    vec3 C = F + beam.x * (bA + bB - F);

    // 5. Halation: light scattered in the glass, a wide 5 x 5 Gaussian
    //    (0.16210279 is one over the sum of its weights).
#ifdef CRT_HALATION
    if (glow.z > 0.0) {
        float g = 1.0 + 4.0 * glow.w;
        vec3 sum = vec3(0.0);
        for (int j = -2; j <= 2; ++j) {
#ifdef CRT_FLAT
            sum += u_halation_weight[j + 2] * Row(u_halation, floor(sy + float(j) * g)).rgb;
#else
            for (int i = -2; i <= 2; ++i) {
                float wij = u_halation_weight[i + 2] * u_halation_weight[j + 2];
                sum += wij * L(T(floor(sx + float(i) * g), floor(sy + float(j) * g)));
            }
#endif
        }
        C = (1.0 - 0.5 * glow.z) * C + glow.z * (sum * 0.16210279);
    }
#endif

    // 6. Shadow mask: red, green and blue phosphor stripes, one output
    //    column each, with some light bleeding into the neighbours:
    //    e' = e + mask_bleed (1 - e) / 3 and the factor
    //    1 + 0.5 mask (3 e' - 1), which is u_mask_factor.x where e is 1 and
    //    u_mask_factor.y where it is 0. A flat screen's first pass found
    //    each column's stripe.
#ifdef CRT_MASK
    if (glow.x > 0.0) {
#ifdef CRT_FLAT
        float m = rowA.a;
#else
        float m = MaskStripe(u);
#endif
        vec3 e = vec3(equal(vec3(m), vec3(0.0, 1.0, 2.0)));
        C = C * mix(vec3(u_mask_factor.y), vec3(u_mask_factor.x), e);
    }
#endif

    // 7. Overflow: a channel driven past full brightness spills into the
    //    other two, so saturated highlights go towards white.
    vec3 o = max(C - 1.0, vec3(0.0));
    C += 0.5 * shape.z * vec3(o.g + o.b, o.r + o.b, o.r + o.g);

    // 8. Colour temperature: warmer with positive values.
    C.r *= 1.0 + 0.08 * colour.z;
    C.b *= 1.0 - 0.12 * colour.z;

    // 9. Saturation around the Rec. 709 luma.
    float Y = 0.2126 * C.r + 0.7152 * C.g + 0.0722 * C.b;
    C = Y + colour.x * (C - Y);

    // 10. Back to display gamma.
    C = saturate(pow(saturate(C), vec3(0.45454547)));

    // 11. Contrast: towards an S-curve.
    float kc = saturate(colour.y);
    C = C + kc * (smooth3(C) - C);

    // 12. Brightness.
    C = C * (1.0 + shape.w);

    // 13. Only on a curved screen: fade the warped edges.
#ifdef CRT_CURVED
    if (shape.x > 0.0) C = C * ex * ey;
#endif

    // 14. Output, tinted by the vertex colour.
    frag_colour = vec4(saturate(C) * V, 1.0);
}

#endif
