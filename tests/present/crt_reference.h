// The CRT post-process computed on the CPU, step by step, in 32-bit floats,
// for comparing with what the GL presenter draws. Written for the tests from
// the description of the steps; it shares no code with the shader.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "present/canvas.h"

namespace crt_reference {

using Rgb = std::array<float, 3>;

struct Source {
  const std::vector<uint32_t>* frame;  // 320 x 200 ARGB8888
  Rgb Texel(float x, float y) const {
    const int ix = std::clamp(static_cast<int>(x), 0, 319);
    const int iy = std::clamp(static_cast<int>(y), 0, 199);
    const uint32_t p = (*frame)[static_cast<size_t>(iy) * 320 + static_cast<size_t>(ix)];
    return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f};
  }
};

inline float Sat(float x) { return std::min(std::max(x, 0.0f), 1.0f); }
inline Rgb Linear(Rgb t) {
  for (float& c : t) c = c * c * (0.8f + 0.2f * c);
  return t;
}
inline float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// The colour of the output pixel whose centre has texture coordinate
// (u, v), for a picture Dw x Dh output pixels large (vertex colour white).
inline Rgb Pixel(const Source& tex, const present::CrtUniforms& p, float u, float v) {
  const float W = 320, H = 200;
  const float Dw = p.dst[0], Dh = p.dst[1];
  const float scanlines = p.beam[0], beam_min = p.beam[1], beam_max = p.beam[2], blur = p.beam[3];
  const float mask = p.glow[0], bleed = p.glow[1], halation = p.glow[2], halation_size = p.glow[3];
  const float curvature = p.shape[0], overflow = p.shape[2], brightness = p.shape[3];
  const float saturation = p.colour[0], contrast = p.colour[1], temperature = p.colour[2];

  // Curvature.
  const float dx0 = u - 0.5f, dy0 = v - 0.5f;
  const float f = 1.0f + 2.0f * curvature * (dx0 * dx0 + dy0 * dy0 - 0.25f);
  const float wx = f * dx0, wy = f * dy0;
  const float qx = wx + 0.5f, qy = wy + 0.5f;
  if (qx < 0 || qx > 1 || qy < 0 || qy > 1) return {0, 0, 0};
  const float ex = Sat(Dw * 0.5f * (0.5f - std::fabs(wx)));
  const float ey = Sat(Dh * 0.5f * (0.5f - std::fabs(wy)));

  // Source position.
  const float sx = W * qx, sy = H * qy;
  const float row = std::floor(sy - 0.5f);
  const float fy = sy - 0.5f - row;
  const float col = std::floor(sx - 0.5f);
  const float sigma = 0.5f * blur + 0.25f;

  // Horizontal filter over four columns of two rows.
  Rgb a{}, b{};
  float total = 0;
  for (int k = -1; k <= 2; ++k) {
    const float dist = (col + static_cast<float>(k) + 0.5f) - sx;
    const float w = std::exp(-0.5f * dist * dist / (sigma * sigma));
    const Rgb ta = Linear(tex.Texel(col + static_cast<float>(k), row));
    const Rgb tb = Linear(tex.Texel(col + static_cast<float>(k), row + 1));
    for (int c = 0; c < 3; ++c) {
      a[c] += w * ta[c];
      b[c] += w * tb[c];
    }
    total += w;
  }
  Rgb out{};
  for (int c = 0; c < 3; ++c) {
    a[c] /= total;
    b[c] /= total;
    // Scanline beams.
    const float wa = beam_min + std::sqrt(Sat(a[c])) * (beam_max - beam_min);
    const float ga = std::exp(-0.5f * fy * fy / ((0.5f * wa) * (0.5f * wa)));
    const float ba = ga * a[c] / (wa * 1.2533f);
    const float db = 1.0f - fy;
    const float wb = beam_min + std::sqrt(Sat(b[c])) * (beam_max - beam_min);
    const float gb = std::exp(-0.5f * db * db / ((0.5f * wb) * (0.5f * wb)));
    const float bb = gb * b[c] / (wb * 1.2533f);
    const float blend = a[c] + Smooth(Sat(fy)) * (b[c] - a[c]);
    out[c] = blend + scanlines * (ba + bb - blend);
  }

  // Halation.
  if (halation > 0) {
    const float step = 1.0f + 4.0f * halation_size;
    Rgb sum{};
    for (int j = -2; j <= 2; ++j)
      for (int i = -2; i <= 2; ++i) {
        const float w = std::exp(-static_cast<float>(i * i + j * j) / 2.0f);
        const Rgb t = Linear(tex.Texel(std::floor(sx + static_cast<float>(i) * step),
                                       std::floor(sy + static_cast<float>(j) * step)));
        for (int c = 0; c < 3; ++c) sum[c] += w * t[c];
      }
    for (int c = 0; c < 3; ++c)
      out[c] = (1.0f - 0.5f * halation) * out[c] + halation * sum[c] * 0.16210279f;
  }

  // Shadow mask, the phase the exact column remainder.
  if (mask > 0) {
    const long column = static_cast<long>(std::floor(Dw * u));
    const int m = static_cast<int>(column % 3);
    for (int c = 0; c < 3; ++c) {
      const float e = c == m ? 1.0f : 0.0f;
      const float e2 = e + bleed * (1.0f - e) / 3.0f;
      out[c] *= 1.0f + 0.5f * mask * (3.0f * e2 - 1.0f);
    }
  }

  // Overflow into the other channels.
  Rgb over{};
  for (int c = 0; c < 3; ++c) over[c] = std::max(out[c] - 1.0f, 0.0f);
  out[0] += 0.5f * overflow * (over[1] + over[2]);
  out[1] += 0.5f * overflow * (over[0] + over[2]);
  out[2] += 0.5f * overflow * (over[0] + over[1]);

  // Temperature, saturation.
  out[0] *= 1.0f + 0.08f * temperature;
  out[2] *= 1.0f - 0.12f * temperature;
  const float luma = 0.2126f * out[0] + 0.7152f * out[1] + 0.0722f * out[2];
  for (float& c : out) c = luma + saturation * (c - luma);

  // Gamma, contrast, brightness, edge fade, output.
  const float k = Sat(contrast);
  for (float& c : out) {
    c = Sat(std::pow(Sat(c), 0.45454547f));
    c = c + k * (Smooth(c) - c);
    c = c * (1.0f + brightness);
    if (curvature > 0) c = c * ex * ey;
    c = Sat(c);
  }
  return out;
}

}  // namespace crt_reference
