/*
 * Draws through OpenGL by funnelling rectangles, triangles, text and the frame into one Draw
 * routine, which maps logical coordinates to output pixels, sets the GL state it depends on and
 * streams the vertices. The frame takes its own path: UploadFrame replaces the texels of a fixed
 * 320 x 200 texture, and DrawFrame shows them either through a program chosen by GlCrt::Prepare or
 * through the sharp one. CreateGlCanvas makes the context first and then runs Init, which must
 * succeed before anything is drawn. The window size is asked for again at each draw, so a resize
 * needs no notice.
 */
#include "present/gl_canvas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "base/log.h"
#include "present/font.h"
#include "present/gl_crt.h"
#include "present/letterbox.h"

namespace present {
namespace {

// Positions arrive in output pixels, top-left origin.
const char kVertexShader[] = R"glsl(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
uniform vec2 u_target;
out vec4 v_colour;
out vec2 v_uv;
void main() {
    vec2 ndc = a_position / u_target * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    v_colour = a_colour;
    v_uv = a_uv;
}
)glsl";

// Rectangles, triangles and text: the vertex colour times the texture (a
// white texel when there is none).
const char kPlainShader[] = R"glsl(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
out vec4 frag_colour;
uniform sampler2D u_texture;
void main() { frag_colour = v_colour * texture(u_texture, v_uv); }
)glsl";

// The frame without the CRT: sharp bilinear. Inside a texel the colour is
// flat; across a texel edge it blends over exactly one output pixel, so a
// non-integer scale gives neither uneven pixel widths nor blur, and an
// integer scale gives the texels exactly.
const char kSharpShader[] = R"glsl(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
out vec4 frag_colour;
uniform sampler2D u_texture;
uniform vec2 u_scale;  // output pixels per texel
vec4 T(ivec2 p, ivec2 size) { return texelFetch(u_texture, clamp(p, ivec2(0), size - 1), 0); }
void main() {
    ivec2 size = textureSize(u_texture, 0);
    vec2 t = v_uv * vec2(size);
    vec2 edge = floor(t + 0.5);
    vec2 w = clamp((t - edge) * u_scale + 0.5, 0.0, 1.0);
    ivec2 i = ivec2(edge);
    vec4 top = mix(T(i + ivec2(-1, -1), size), T(i + ivec2(0, -1), size), w.x);
    vec4 bottom = mix(T(i + ivec2(-1, 0), size), T(i, size), w.x);
    frag_colour = mix(top, bottom, w.y) * v_colour;
}
)glsl";

// Returns 0 on failure with `log` never empty; the shader object is already deleted then, so the
// caller has something to free only on success.
GLuint CompileShader(GLenum stage, const char* source, std::string& log) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminating NUL and is 0 when the driver has no log, so at
  // least one byte is kept. Assigning through c_str() below then cuts the text at the NUL.
  std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  log = text.c_str();
  if (log.empty()) log = "compile failed";
  glDeleteShader(shader);
  return 0;
}

// A linked program from the shared vertex shader and `fragment`; 0 with
// `log` set (the driver's info log) on failure.
GLuint BuildProgram(const char* fragment, std::string& log) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader, log);
  if (!vs) return 0;
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader still attached is only marked here and goes away with the program, so neither the
  // success nor the failure path has to free it later.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) {
    // glUniform calls write to the program in use, so it has to be bound first. Unit 0 is where
    // Draw binds its texture.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
  }
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  log = text.c_str();
  if (log.empty()) log = "link failed";
  glDeleteProgram(program);
  return 0;
}

// Whitespace and line breaks of a driver's info log folded into one line.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // Skips a blank at the start or after another blank, so "a", two line breaks, a tab and "b"
    // come out as "a b".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Leaves the new texture bound on the active unit. The minification filter has to be set, because
// GL's default expects mipmaps and none are made here; a texture without them would count as
// incomplete.
GLuint MakeTexture(int w, int h, const uint32_t* argb, GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // ARGB8888 words are B, G, R, A in memory on a little-endian host;
  // the _REV packed type reads them as words on any host.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  return texture;
}

// Owns the GL context and the objects made in it, while the window is only borrowed and must
// outlive the canvas. Public calls take logical coordinates, and the private Draw turns them into
// output pixels.
class GlCanvas final : public Canvas {
 public:
  GlCanvas(SDL_Window* window, SDL_GLContext context, bool vsync)
      : window_(window), context_(context), vsync_(vsync) {}

  // The context must be current while its objects are deleted, and goes last. This also runs after
  // a failed Init, when some names are still 0; GL ignores a 0 passed to these texture, buffer and
  // vertex array deletions.
  ~GlCanvas() override {
    SDL_GL_MakeCurrent(window_, context_);
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    const GLuint own[] = {frame_, font_, white_};
    glDeleteTextures(3, own);
    for (GLuint p : {plain_, sharp_})
      if (p) glDeleteProgram(p);
    crt_.Release();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &ubo_);
    glDeleteVertexArrays(1, &vao_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }

  // The fixed programs and textures; false (error set) when the plain or
  // sharp program does not build. A CRT that does not build is logged
  // and left out.
  bool Init(const char* crt_source, std::string& error) {
    plain_ = BuildProgram(kPlainShader, error);
    if (!plain_) return false;
    sharp_ = BuildProgram(kSharpShader, error);
    if (!sharp_) return false;
    std::string crt_log;
    if (!crt_.Build(crt_source, BuildProgram, crt_log))
      base::Log("crt: shader: %s", OneLine(crt_log).c_str());

    glGenVertexArrays(1, &vao_);
    // The vertex array remembers the element buffer and the attribute layout, so it is bound
    // before both are set up. SetVertexLayout in turn ties the attributes to whatever is in
    // GL_ARRAY_BUFFER, so vbo_ must be bound before that call.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &ubo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    SetVertexLayout();
    // Storage for the block is allocated once and DrawFrame overwrites its contents. Binding point
    // 0 is the one GlCrt::Build gives the shader's Params block.
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(CrtUniforms), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo_);

    // Multiplying by white leaves the vertex colour unchanged, so untextured shapes can share the
    // plain program with text.
    const uint32_t white = 0xFFFFFFFFu;
    white_ = MakeTexture(1, 1, &white, GL_NEAREST);
    const std::vector<uint32_t> atlas = FontAtlas();
    font_ = MakeTexture(kFontAtlasWidth, kGlyphSize, atlas.data(), GL_NEAREST);
    // Opaque black, so a DrawFrame before the first UploadFrame shows black rather than undefined
    // texels.
    const std::vector<uint32_t> black(320 * 200, 0xFF000000u);
    frame_ = MakeTexture(320, 200, black.data(), GL_NEAREST);
    // Dithering would make read-back pixels differ from what was drawn.
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // GL keeps an error until it is asked for, so this one check covers the set-up calls above.
    if (glGetError() != GL_NO_ERROR) {
      error = "GL set-up failed";
      return false;
    }
    return true;
  }

  std::string Name() const override { return "opengl"; }
  bool CrtAvailable() const override { return crt_.Ready(); }

  void OutputSize(int& w, int& h) const override {
    // The drawable is measured in pixels, which on a high-density display can be more than the
    // window's own size.
    w = h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
  }
  void SetLogicalSize(int w, int h) override {
    logical_w_ = w;
    logical_h_ = h;
  }
  Rect LogicalViewport() const override { return Map().viewport; }

  void Clear(Color c) override {
    Begin();
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void FillRect(const Rect& r, Color c, Blend blend) override {
    // Colour bytes become 0..1, so 255 gives exactly 1.0.
    const float cr = c.r / 255.0f, cg = c.g / 255.0f, cb = c.b / 255.0f, ca = c.a / 255.0f;
    const std::vector<Vertex> quad = {{r.x, r.y, cr, cg, cb, ca, 0, 0},
                                      {r.x + r.w, r.y, cr, cg, cb, ca, 0, 0},
                                      {r.x, r.y + r.h, cr, cg, cb, ca, 0, 0},
                                      {r.x + r.w, r.y + r.h, cr, cg, cb, ca, 0, 0}};
    // The corners run top left, top right, bottom left, bottom right; the two triangles share the
    // diagonal from corner 1 to corner 2.
    Draw(plain_, white_, quad, {0, 1, 2, 1, 3, 2}, blend);
  }

  void OutlineRect(const Rect& r, Color c) override {
    // Four one-output-pixel bands inside the rectangle's edges.
    const LogicalMap map = Map();
    // One output pixel in logical units: at a scale of 4 it is 0.25. The side bands start one
    // pixel down and are two pixels shorter than the rectangle, so a translucent colour is not
    // blended twice in the corners.
    const float px = 1.0f / map.sx, py = 1.0f / map.sy;
    FillRect({r.x, r.y, r.w, py}, c, Blend::kNormal);
    FillRect({r.x, r.y + r.h - py, r.w, py}, c, Blend::kNormal);
    FillRect({r.x, r.y + py, px, r.h - 2 * py}, c, Blend::kNormal);
    FillRect({r.x + r.w - px, r.y + py, px, r.h - 2 * py}, c, Blend::kNormal);
  }

  void Triangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                 TextureId texture, Blend blend) override {
    GLuint tex = white_;
    if (texture != 0) {
      // An id is its index in textures_ plus one, and 0 means untextured. With two textures made,
      // id 2 takes entry 1 and id 3 draws nothing.
      if (texture > textures_.size()) return;
      tex = textures_[texture - 1];
    }
    Draw(plain_, tex, vertices, indices, blend);
  }

  void Text(float x, float y, float scale, const std::string& text, Color c) override {
    // TextVertices lists each triangle's corners in full, so no indices are needed and Draw takes
    // the vertices three at a time.
    Draw(plain_, font_, TextVertices(x, y, scale, text, c), {}, Blend::kNormal);
  }

  TextureId CreateTexture(int w, int h, const uint32_t* argb) override {
    if (w <= 0 || h <= 0 || !argb) return 0;
    GLint max_size = 0;
    Begin();
    // The limit is a property of the context, so Begin has to come before the query. An image
    // wider or taller than it gives 0, the same id as no texture.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (w > max_size || h > max_size) return 0;
    textures_.push_back(MakeTexture(w, h, argb, GL_LINEAR));
    return static_cast<TextureId>(textures_.size());
  }

  // Reads exactly 320 * 200 = 64000 words from `argb`, row by row with the top row first, into the
  // existing storage.
  void UploadFrame(const uint32_t* argb) override {
    Begin();
    glBindTexture(GL_TEXTURE_2D, frame_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 320, 200, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  }

  void DrawFrame(const Rect& dst, const CrtUniforms* crt) override {
    const std::vector<Vertex> quad = {{dst.x, dst.y, 1, 1, 1, 1, 0, 0},
                                      {dst.x + dst.w, dst.y, 1, 1, 1, 1, 1, 0},
                                      {dst.x, dst.y + dst.h, 1, 1, 1, 1, 0, 1},
                                      {dst.x + dst.w, dst.y + dst.h, 1, 1, 1, 1, 1, 1}};
    const Rect out = Map().Map(dst);
    if (crt && crt_.Ready()) {
      // A copy, since the canvas fills in src and dst while the caller's settings stay as they
      // are.
      CrtUniforms u = *crt;
      u.src[0] = 320;
      u.src[1] = 200;
      u.src[2] = 1.0f / 320;
      u.src[3] = 1.0f / 200;
      u.dst[0] = out.w;
      u.dst[1] = out.h;
      u.dst[2] = u.dst[3] = 0;
      Begin();
      glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof u, &u);
      int target_w = 0, target_h = 0;
      OutputSize(target_w, target_h);
      // The block must be uploaded before this line, because Prepare may already draw a pass that
      // reads it. That pass changes the viewport, program and vertex array, which Draw sets again
      // afterwards. The nullopt turns blending off, so the frame replaces what lies beneath it.
      Draw(crt_.Prepare(u, out, target_w, frame_), frame_, quad, {0, 1, 2, 1, 3, 2}, std::nullopt);
    } else {
      glUseProgram(sharp_);
      // A 960 x 600 picture gives 3 on both axes. The first pixel centre past a texel edge is then
      // 1/6 texel away, and 1/6 * 3 + 0.5 = 1 picks that texel alone, without a blend.
      glUniform2f(glGetUniformLocation(sharp_, "u_scale"), out.w / 320.0f, out.h / 200.0f);
      Draw(sharp_, frame_, quad, {0, 1, 2, 1, 3, 2}, std::nullopt);
    }
  }

  bool ReadPixels(std::vector<uint32_t>& argb, int& w, int& h) override {
    Begin();
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    const size_t row = static_cast<size_t>(w);
    std::vector<uint32_t> bottom_up(row * static_cast<size_t>(h));
    // The back buffer holds what has been drawn since the last swap; its contents are undefined
    // after Present, so a read-back belongs before it.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottom_up.data());
    // An error left behind by an earlier GL call is reported here as well and makes the read fail.
    if (glGetError() != GL_NO_ERROR) return false;
    argb.resize(bottom_up.size());
    // GL returns the bottom row first: with h = 600, output row 0 comes from row 599. Alpha is
    // forced to opaque, whatever blending left in the buffer.
    for (int y = 0; y < h; ++y)
      for (size_t x = 0; x < row; ++x)
        argb[static_cast<size_t>(y) * row + x] =
            bottom_up[static_cast<size_t>(h - 1 - y) * row + x] | 0xFF000000u;
    return true;
  }

  void Present() override { SDL_GL_SwapWindow(window_); }
  bool VsyncAccepted() const override { return vsync_; }
  void Finish() override {
    Begin();
    // Returns only once the GPU has completed the commands given so far, so a clock read
    // afterwards includes their cost.
    glFinish();
  }

 private:
  LogicalMap Map() const {
    int w = 0, h = 0;
    OutputSize(w, h);
    return MakeLogicalMap(w, h, logical_w_, logical_h_);
  }

  // Another GL user (a test, SDL) may have changed the current context.
  void Begin() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }

  // Draws triangles given in logical coordinates. Empty `indices` means three consecutive vertices
  // a triangle, and an empty `blend` means overwriting. Texture coordinates and colours pass
  // through unmapped.
  void Draw(GLuint program, GLuint texture, const std::vector<Vertex>& vertices,
            const std::vector<int>& indices, std::optional<Blend> blend) {
    if (vertices.empty()) return;
    // One index out of range drops the whole call, since GL would otherwise fetch vertices beyond
    // the buffer. The negative test comes first because the cast would turn -1 into a huge number.
    for (int index : indices)
      if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return;
    Begin();
    int w = 0, h = 0;
    OutputSize(w, h);
    // With no area there is nothing to draw, and the vertex shader would divide by a zero
    // u_target.
    if (w <= 0 || h <= 0) return;
    const LogicalMap map = MakeLogicalMap(w, h, logical_w_, logical_h_);
    // The buffer is a member so that its memory is reused from one draw to the next.
    mapped_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      mapped_[i] = vertices[i];
      mapped_[i].x = map.X(vertices[i].x);
      mapped_[i].y = map.Y(vertices[i].y);
    }
    glViewport(0, 0, w, h);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_target"), static_cast<float>(w),
                static_cast<float>(h));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!blend) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      // Additive adds colour * alpha and leaves the target's alpha alone: 0.5 at alpha 0.5 over
      // 0.5 gives 0.75. The normal blend gives alpha factors of its own, so half-transparent paint
      // on an opaque target stays opaque: 0.5 + 1 * 0.5 = 1.
      if (*blend == Blend::kAdditive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage at every draw lets the driver keep the old contents for draws still in flight
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mapped_.size() * sizeof(Vertex)),
                 mapped_.data(), GL_STREAM_DRAW);
    if (indices.empty()) {
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mapped_.size()));
    } else {
      // This fills ibo_, which is bound through vao_. The null pointer below is therefore an
      // offset of 0 into that buffer, and the ints can be read as unsigned because negative ones
      // were rejected above.
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(int)),
                   indices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    }
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  bool vsync_;
  GLuint plain_ = 0, sharp_ = 0;
  GlCrt crt_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, ubo_ = 0;
  GLuint white_ = 0, font_ = 0, frame_ = 0;
  // Only grows until the destructor runs, so an id once handed out keeps naming the same texture.
  std::vector<GLuint> textures_;
  std::vector<Vertex> mapped_;
  int logical_w_ = 0;
  int logical_h_ = 0;
};

}  // namespace

std::unique_ptr<Canvas> CreateGlCanvas(SDL_Window* window, std::string& error,
                                       const char* crt_source) {
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    error = "the window was not made for OpenGL";
    return nullptr;
  }
  // SDL applies these attributes to contexts created afterwards, so they have to precede
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // SDL's own renderer, should it be made next, sets what it needs.
  SDL_GL_ResetAttributes();
  if (!context) {
    error = SDL_GetError();
    return nullptr;
  }
  // epoxy_gl_version returns ten times the major version plus the minor, so 33 means 3.3. It asks
  // the current context, hence the make-current before it.
  if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33) {
    error = epoxy_gl_version() < 33 ? "OpenGL 3.3 is not available" : SDL_GetError();
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  // Vsync where the driver offers it; the pacing copes without.
  const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
  // From here the canvas owns the context, so when Init fails, dropping the canvas also deletes
  // the context.
  auto canvas = std::make_unique<GlCanvas>(window, context, vsync);
  if (!canvas->Init(crt_source, error)) return nullptr;
  return canvas;
}

}  // namespace present
