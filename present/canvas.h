// The one drawing interface the session, the pause overlay and the launcher
// use. Two presenters implement it: OpenGL 3.3 (with the CRT post-process)
// and SDL2's own renderer (software when asked, no CRT). Nothing outside
// present/ calls GL or SDL's renderer for drawing.
//
// Coordinates are floats in the current logical space: output pixels of
// the drawable (high-DPI aware) by default, or, after SetLogicalSize(w, h),
// a w x h picture letterboxed into the drawable. Colours are 0..255 RGBA.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace present {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

// One vertex of a triangle list: position, colour (0..1 floats, multiplied
// with the texture when there is one) and texture coordinate (0..1).
struct Vertex {
  float x = 0, y = 0;
  float r = 1, g = 1, b = 1, a = 1;
  float u = 0, v = 0;
};

enum class Blend { kNormal, kAdditive };

// Handle of a texture made by CreateTexture; 0 is "no texture".
using TextureId = uint32_t;

// The CRT post-process parameters: six vectors of four floats, the 96-byte
// uniform block the shader reads (src, dst, beam, glow, shape, colour).
struct CrtUniforms {
  float src[4] = {320, 200, 1.0f / 320, 1.0f / 200};
  float dst[4] = {0, 0, 0, 0};
  float beam[4] = {0, 0, 0, 0};    // scanlines, beam_min, beam_max, blur
  float glow[4] = {0, 0, 0, 0};    // mask, mask_bleed, halation, halation_size
  float shape[4] = {0, 0, 0, 0};   // curvature, 0, overflow, brightness
  float colour[4] = {0, 0, 0, 0};  // saturation, contrast, temperature, 0
};
static_assert(sizeof(CrtUniforms) == 96);

class Canvas {
 public:
  virtual ~Canvas() = default;

  // "opengl", or the SDL renderer's own name ("software", ...).
  virtual std::string Name() const = 0;
  // Whether DrawFrame can run the CRT post-process.
  virtual bool CrtAvailable() const = 0;

  // The drawable's size in output pixels.
  virtual void OutputSize(int& w, int& h) const = 0;
  // Letterboxes a w x h logical picture into the drawable; (0, 0) goes
  // back to output pixels.
  virtual void SetLogicalSize(int w, int h) = 0;
  // The letterboxed logical picture in output pixels (the whole drawable
  // without a logical size).
  virtual Rect LogicalViewport() const = 0;

  virtual void Clear(Color c) = 0;
  virtual void FillRect(const Rect& r, Color c, Blend blend = Blend::kNormal) = 0;
  virtual void OutlineRect(const Rect& r, Color c) = 0;
  // A triangle list (three vertices a triangle, or `indices` three a
  // triangle), with `texture` (0 for none) and the blending given.
  virtual void Triangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                         TextureId texture, Blend blend) = 0;
  // Text in the built-in 8x8 font at (x, y) top-left, each glyph cell
  // 8 * scale units square.
  virtual void Text(float x, float y, float scale, const std::string& text, Color c) = 0;

  // A static texture from w x h ARGB8888 pixels (linear filtering);
  // 0 when it cannot be made. Released with the canvas.
  virtual TextureId CreateTexture(int w, int h, const uint32_t* argb) = 0;

  // The emulated machine's 320 x 200 ARGB8888 frame for the next DrawFrame.
  virtual void UploadFrame(const uint32_t* argb) = 0;
  // Draws the frame into `dst` (logical space): through the CRT when
  // `crt` is non-null and the CRT is available (dst and src filled in by
  // the canvas), else plainly with crisp pixels.
  virtual void DrawFrame(const Rect& dst, const CrtUniforms* crt) = 0;

  // The whole target as top-down ARGB8888, after everything drawn so far
  // and before Present.
  virtual bool ReadPixels(std::vector<uint32_t>& argb, int& w, int& h) = 0;
  virtual void Present() = 0;
  // Whether the driver accepted presents that wait for the display's
  // refresh (a swap interval of 1). Accepted is no promise that they wait.
  virtual bool VsyncAccepted() const { return false; }
  // Waits until everything drawn so far is done (for timing the stages).
  virtual void Finish() {}
};

}  // namespace present
