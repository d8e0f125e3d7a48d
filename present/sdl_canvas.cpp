/*
 * Draws the canvas through an SDL_Renderer. Callers pass logical coordinates, and the calls that
 * take them recompute the letterbox map from the current output size, so a resize needs no
 * notification. The frame takes its own path: UploadFrame fills a streaming texture, and DrawFrame
 * copies it to the screen directly or by way of an enlarged render target. The canvas owns the
 * renderer and its textures; CreateSdlCanvas hands it a renderer that was created successfully.
 */
#include "present/sdl_canvas.h"

#include <algorithm>
#include <cstring>

#include "present/font.h"
#include "present/letterbox.h"

namespace present {
namespace {

SDL_BlendMode ToSdl(Blend blend) {
  return blend == Blend::kAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Written as !(v > 0) so that NaN gives 0 too, since converting it to an integer is undefined. The
// added half rounds: 0.5 becomes 127.5 + 0.5 = 128.
Uint8 Byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}

class SdlCanvas final : public Canvas {
 public:
  explicit SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) name_ = info.name;
    vsync_ = SDL_RenderSetVSync(renderer_, 1) == 0;
    // A failed frame or font texture stays null, and the methods that use it then do nothing.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               320, 200);
    if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    std::vector<uint32_t> atlas = FontAtlas();
    font_ = MakeStatic(kFontAtlasWidth, kGlyphSize, atlas.data(), SDL_ScaleModeNearest);
  }

  // Textures go before the renderer, because SDL_DestroyRenderer frees those still attached and
  // their pointers would then dangle.
  ~SdlCanvas() override {
    for (SDL_Texture* t : textures_)
      if (t) SDL_DestroyTexture(t);
    if (font_) SDL_DestroyTexture(font_);
    if (frame_) SDL_DestroyTexture(frame_);
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    SDL_DestroyRenderer(renderer_);
  }

  std::string Name() const override { return name_; }
  bool CrtAvailable() const override { return false; }

  void OutputSize(int& w, int& h) const override {
    w = h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  void SetLogicalSize(int w, int h) override {
    logical_w_ = w;
    logical_h_ = h;
  }
  Rect LogicalViewport() const override { return Map().viewport; }

  void Clear(Color c) override {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }

  void FillRect(const Rect& r, Color c, Blend blend) override {
    Rect o = Map().Map(r);
    SDL_FRect rect{o.x, o.y, o.w, o.h};
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
  }

  void OutlineRect(const Rect& r, Color c) override {
    Rect o = Map().Map(r);
    SDL_FRect rect{o.x, o.y, o.w, o.h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderDrawRectF(renderer_, &rect);
  }

  void Triangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                 TextureId texture, Blend blend) override {
    SDL_Texture* tex = nullptr;
    if (texture != 0) {
      // Ids are index + 1, so id 1 is textures_[0]; an unknown id draws nothing rather than
      // falling back to untextured triangles.
      if (texture > textures_.size() || !textures_[texture - 1]) return;
      tex = textures_[texture - 1];
    }
    DrawGeometry(vertices, indices, tex, blend);
  }

  void Text(float x, float y, float scale, const std::string& text, Color c) override {
    if (!font_) return;
    // Glyph by glyph as rectangle copies: SDL's software triangle filler
    // maps texture coordinates on a wide strip a few texels off.
    const std::vector<Vertex> quads = TextVertices(x, y, scale, text, c);
    const LogicalMap map = Map();
    // Colour and alpha modulation stay with the font texture between calls, so both are set for
    // each text.
    SDL_SetTextureColorMod(font_, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(font_, c.a);
    // Six vertices make one glyph, of which the first and fifth are opposite corners and suffice
    // for a rectangle copy.
    for (size_t i = 0; i + 6 <= quads.size(); i += 6) {
      const Vertex& tl = quads[i];
      const Vertex& br = quads[i + 4];
      // u is a fraction of the atlas width; adding a half before the cast keeps a value such as
      // 15.9999 from truncating to texel 15.
      const SDL_Rect src{static_cast<int>(tl.u * kFontAtlasWidth + 0.5f), 0, kGlyphSize,
                         kGlyphSize};
      const SDL_FRect dst{map.X(tl.x), map.Y(tl.y), map.X(br.x) - map.X(tl.x),
                          map.Y(br.y) - map.Y(tl.y)};
      SDL_RenderCopyF(renderer_, font_, &src, &dst);
    }
  }

  TextureId CreateTexture(int w, int h, const uint32_t* argb) override {
    if (w <= 0 || h <= 0 || !argb) return 0;
    SDL_Texture* t = MakeStatic(w, h, argb, SDL_ScaleModeLinear);
    if (!t) return 0;
    // Entries are appended and not removed until destruction, so an id keeps naming the same
    // texture.
    textures_.push_back(t);
    return static_cast<TextureId>(textures_.size());
  }

  void UploadFrame(const uint32_t* argb) override {
    if (frame_) SDL_UpdateTexture(frame_, nullptr, argb, 320 * 4);
  }

  void DrawFrame(const Rect& dst, const CrtUniforms*) override {
    if (!frame_) return;
    Rect o = Map().Map(dst);
    SDL_FRect rect{o.x, o.y, o.w, o.h};
    // Null means the frame itself is drawn, with the nearest sampling set in the constructor.
    SDL_Texture* enlarged = Enlarged(o.w, o.h);
    SDL_RenderCopyF(renderer_, enlarged ? enlarged : frame_, nullptr, &rect);
  }

  bool ReadPixels(std::vector<uint32_t>& argb, int& w, int& h) override {
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) != 0)
      return false;
    // Alpha is forced opaque, whatever the target held: 0x00123456 becomes 0xFF123456.
    for (uint32_t& p : argb) p |= 0xFF000000u;
    return true;
  }

  void Present() override { SDL_RenderPresent(renderer_); }
  bool VsyncAccepted() const override { return vsync_; }
  void Finish() override { SDL_RenderFlush(renderer_); }

 private:
  LogicalMap Map() const {
    int w = 0, h = 0;
    OutputSize(w, h);
    return MakeLogicalMap(w, h, logical_w_, logical_h_);
  }

  // Sharp scaling of the frame to w x h output pixels, in two steps: here
  // the frame is copied texel by texel (nearest) into a render target at
  // the largest whole multiple of its size that fits, each axis on its own;
  // the caller draws that with linear filtering. Every texel then keeps a
  // flat core and blends into the next over about one output pixel, where
  // nearest sampling alone would make columns of uneven width (3 and 4
  // pixels by turns at 1180 x 800). Null when nearest sampling is exact (a
  // whole multiple) or no render target can be had.
  SDL_Texture* Enlarged(float w, float h) {
    // At 1180 x 738 both factors are 3, so the target is 960 x 600 and the caller stretches it by
    // about 1.23. The minimum of 1 covers pictures smaller than the frame.
    const int kx = std::max(1, static_cast<int>(w / 320));
    const int ky = std::max(1, static_cast<int>(h / 200));
    // 1280 x 800 is exactly 4 times on both axes and needs no second step.
    if (static_cast<float>(kx * 320) == w && static_cast<float>(ky * 200) == h) return nullptr;
    // The target is kept between frames and remade when a multiple changes; after a failed
    // creation the null pointer makes the next frame try again.
    if (!enlarged_ || enlarged_w_ != kx * 320 || enlarged_h_ != ky * 200) {
      if (enlarged_) SDL_DestroyTexture(enlarged_);
      enlarged_w_ = kx * 320;
      enlarged_h_ = ky * 200;
      enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    enlarged_w_, enlarged_h_);
      if (!enlarged_) return nullptr;
      SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
    }
    // The previous target is put back even when the copy fails, or later drawing would land in the
    // texture.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, enlarged_) != 0) return nullptr;
    // With blending off the copy replaces the old contents, so no clear is needed and the last
    // frame cannot show through.
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    const bool copied = SDL_RenderCopy(renderer_, frame_, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, before);
    return copied ? enlarged_ : nullptr;
  }

  // Makes a texture whose pixels are set once, from `argb` holding w * h packed pixels. The caller
  // owns the result; null when SDL cannot create it.
  SDL_Texture* MakeStatic(int w, int h, const uint32_t* argb, SDL_ScaleMode scale) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, scale);
    return t;
  }

  void DrawGeometry(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                    SDL_Texture* tex, Blend blend) {
    if (vertices.empty()) return;
    const LogicalMap map = Map();
    std::vector<SDL_Vertex> out(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vertex& v = vertices[i];
      out[i].position = {map.X(v.x), map.Y(v.y)};
      out[i].color = {Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)};
      out[i].tex_coord = {v.u, v.v};
    }
    // One index out of range drops the whole batch, before SDL could read past the vertex array.
    // Empty indices pass the loop, and SDL then takes the vertices three at a time in order.
    for (int index : indices)
      if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return;
    if (tex) SDL_SetTextureBlendMode(tex, ToSdl(blend));
    // Untextured geometry blends with the draw blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    SDL_RenderGeometry(renderer_, tex, out.data(), static_cast<int>(out.size()),
                       indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
  }

  SDL_Renderer* renderer_;
  bool vsync_ = false;
  std::string name_ = "unknown";
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // the frame at a whole multiple, for sharp scaling
  int enlarged_w_ = 0;
  int enlarged_h_ = 0;
  SDL_Texture* font_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  int logical_w_ = 0;
  int logical_h_ = 0;
};

}  // namespace

std::unique_ptr<Canvas> CreateSdlCanvas(SDL_Window* window, const char* driver) {
  // -1 lets SDL pick the first driver that fits the flags.
  int index = -1;
  Uint32 flags = 0;
  if (driver) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name &&
          std::strcmp(info.name, driver) == 0)
        index = i;
    }
    if (index < 0) {
      SDL_SetError("no render driver named %s", driver);
      return nullptr;
    }
    if (std::strcmp(driver, "software") == 0) flags = SDL_RENDERER_SOFTWARE;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
  if (!renderer) return nullptr;
  return std::make_unique<SdlCanvas>(renderer);
}

}  // namespace present
