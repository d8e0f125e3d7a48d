/*
 * Compiles variants of one CRT fragment shader and picks the program that draws the picture's
 * quad. Build makes the set with every step and has to succeed before Prepare is called; Prepare
 * adds the reduced sets on first need and falls back to the full one. For a flat screen, Prepare
 * first filters the frame into two float textures of kRows rows, which the returned program reads
 * from units 1 and 2. A curved screen, or a first pass whose target cannot be made, gets the
 * one-pass program instead.
 */
#include "present/gl_crt.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "base/log.h"

namespace present {

// With 4-byte floats a Vertex is 32 bytes: position at offset 0, colour at 8, texture coordinate
// at 24.
void SetVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
}

std::string CrtVariant(const char* source, const char* define,
                       const std::vector<const char*>& more) {
  std::string text = source;
  size_t at = text.find('\n');
  // A source that is a single line without a newline gets one, so the defines still start on a
  // line of their own.
  if (at == std::string::npos) {
    text += '\n';
    at = text.size();
  } else {
    ++at;
  }
  std::string defines = std::string("#define ") + define + "\n";
  for (const char* d : more) defines += std::string("#define ") + d + "\n";
  text.insert(at, defines + "#line 2\n");
  return text;
}

int CrtStepsFor(const CrtUniforms& u) {
  // The result doubles as the index into sets_: halation 0.3 with mask 0 gives 1, both above 0
  // give 3.
  return (u.glow[2] > 0 ? kCrtHalationStep : 0) | (u.glow[0] > 0 ? kCrtMaskStep : 0);
}

float CrtBlurFalloff(float blur) {
  // The 0.25 keeps sigma above zero at blur 0, where the falloff is -8; blur 0.5 gives sigma 0.5
  // and -2.
  const float sigma = 0.5f * blur + 0.25f;
  return -0.5f / (sigma * sigma);
}

// Mask 0 gives 1 and 1, no change. Mask 1 with bleed 0 gives 2 and 0.5, which still average 1 over
// the three stripes; bleed 1 raises the dim factor to 1.
CrtMaskFactors CrtMaskFactorsFor(float mask, float bleed) {
  // e' is 1 on a channel's own stripe and bleed / 3 on the others.
  return {1.0f + 0.5f * mask * (3.0f * 1.0f - 1.0f),
          1.0f + 0.5f * mask * (3.0f * (bleed / 3.0f) - 1.0f)};
}

// All or nothing: a set ends up with three programs or with none, which is why a nonzero `curved`
// is enough to show that a set is usable.
bool GlCrt::BuildSet(int steps, std::string& log) {
  Programs& set = sets_[steps];
  std::vector<const char*> more;
  if (steps & kCrtHalationStep) more.push_back("CRT_HALATION");
  if (steps & kCrtMaskStep) more.push_back("CRT_MASK");
  struct Variant {
    const char* define;
    GLuint* program;
  };
  const Variant variants[] = {
      {"CRT_ROWS", &set.rows}, {"CRT_FLAT", &set.flat}, {"CRT_CURVED", &set.curved}};
  bool built = true;
  for (const Variant& v : variants) {
    *v.program = build_(CrtVariant(source_.c_str(), v.define, more).c_str(), log);
    if (!*v.program) {
      built = false;
      break;
    }
    const GLuint block = glGetUniformBlockIndex(*v.program, "Params");
    if (block == GL_INVALID_INDEX) {
      log = "no uniform block Params";
      built = false;
      break;
    }
    glUniformBlockBinding(*v.program, block, 0);
  }
  if (!built) {
    for (GLuint* program : {&set.rows, &set.flat, &set.curved}) {
      if (*program) glDeleteProgram(*program);
      *program = 0;
    }
    // Remembered so that Prepare does not compile the same failing set again on every call.
    failed_[steps] = true;
    return false;
  }
  // The exp(-i^2 / 2) that make the halation's 5 x 5 Gaussian.
  float weights[5];
  // About 0.135, 0.607, 1, 0.607 and 0.135, not normalised here.
  for (int i = -2; i <= 2; ++i) weights[i + 2] = std::exp(-static_cast<float>(i * i) / 2.0f);
  for (GLuint program : {set.rows, set.flat, set.curved}) {
    glUseProgram(program);
    glUniform1fv(glGetUniformLocation(program, "u_halation_weight"), 5, weights);
  }
  glUseProgram(set.flat);
  glUniform1i(glGetUniformLocation(set.flat, "u_rows"), 1);
  glUniform1i(glGetUniformLocation(set.flat, "u_halation"), 2);
  // A set built after the textures exist has missed the loop in FirstPassTarget that hands out the
  // texel size, so it gets it here. While width_ is 0, that loop will do it later.
  if (width_ > 0)
    glUniform2f(glGetUniformLocation(set.flat, "u_rows_texel"), 1.0f / static_cast<float>(width_),
                1.0f / static_cast<float>(kRows));
  derived_set_[steps] = false;
  return true;
}

bool GlCrt::Build(const char* source, GlProgramBuilder build, std::string& log) {
  source_ = source;
  build_ = build;
  // The highest index, 3, has both step bits set; it is the set the others fall back to.
  if (!BuildSet(kCrtStepSets - 1, log)) {
    Release();
    return false;
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // The buffer has to be bound before SetVertexLayout, because the vertex array records whichever
  // buffer is bound when each attribute pointer is set.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  SetVertexLayout();
  glBindVertexArray(0);
  return true;
}

void GlCrt::SetDerivedUniforms(const CrtUniforms& u, const Programs& p, int steps) {
  const float settings[3] = {u.beam[3], u.glow[0], u.glow[1]};
  // Uniform values belong to a program, so each set remembers the settings it last received.
  if (derived_set_[steps] && std::memcmp(settings, derived_from_[steps], sizeof settings) == 0)
    return;
  const float falloff = CrtBlurFalloff(u.beam[3]);
  const CrtMaskFactors mask = CrtMaskFactorsFor(u.glow[0], u.glow[1]);
  for (GLuint program : {p.rows, p.flat, p.curved}) {
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "u_blur_falloff"), falloff);
    glUniform2f(glGetUniformLocation(program, "u_mask_factor"), mask.lit, mask.dim);
  }
  std::memcpy(derived_from_[steps], settings, sizeof settings);
  derived_set_[steps] = true;
}

bool GlCrt::FirstPassTarget(int width) {
  // The textures are reallocated only when the target's width changes, as after a resize.
  if (width == width_) return true;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &filtered_);
    glGenTextures(1, &halation_);
  }
  for (GLuint texture : {filtered_, halation_}) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The second pass samples the rows above the first and below the last
    // as the edge rows.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, kRows, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, filtered_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, halation_, 0);
  // Fragment outputs 0 and 1 go to filtered_ and halation_. This is state of the framebuffer
  // object, so it is set while that is bound.
  const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glDrawBuffers(2, buffers);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // The one-pass program draws the same picture, only slower. The
    // failed allocation's error is not left for a later read-back to find.
    while (glGetError() != GL_NO_ERROR) {
    }
    base::Log("crt: first pass: framebuffer incomplete (0x%x): one pass", status);
    // Not reset by Release, so this object stays with one pass from here on.
    two_passes_ = false;
    return false;
  }
  width_ = width;
  for (const Programs& set : sets_) {
    if (!set.flat) continue;
    glUseProgram(set.flat);
    glUniform2f(glGetUniformLocation(set.flat, "u_rows_texel"), 1.0f / static_cast<float>(width),
                1.0f / static_cast<float>(kRows));
  }
  return true;
}

GLuint GlCrt::Prepare(const CrtUniforms& u, const Rect& out, int target_w, GLuint frame) {
  // The set without the steps at 0, built on first need; one that does not
  // build leaves the set with every step, which draws the same picture.
  int steps = CrtStepsFor(u);
  if (!sets_[steps].curved && !failed_[steps]) {
    std::string log;
    if (!BuildSet(steps, log)) base::Log("crt: steps %d: %s: every step instead", steps, log.c_str());
  }
  if (!sets_[steps].curved) steps = kCrtStepSets - 1;
  const Programs& set = sets_[steps];
  SetDerivedUniforms(u, set, steps);
  // The order matters: FirstPassTarget allocates textures, so it runs only once a flat screen and
  // a usable width are certain.
  if (u.shape[0] > 0 || !two_passes_ || target_w <= 0 || !FirstPassTarget(target_w))
    return set.curved;

  const float x0 = out.x, x1 = out.x + out.w, rows = static_cast<float>(kRows);
  // Columns are output pixels and rows are source rows, so the horizontal filtering happens at
  // output resolution while the height stays at 200.
  const Vertex strip[] = {{x0, 0, 1, 1, 1, 1, 0, 0},
                          {x1, 0, 1, 1, 1, 1, 1, 0},
                          {x0, rows, 1, 1, 1, 1, 0, 1},
                          {x1, rows, 1, 1, 1, 1, 1, 1}};
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, kRows);
  // The float results must replace what the textures hold, not mix with it.
  glDisable(GL_BLEND);
  glUseProgram(set.rows);
  glUniform2f(glGetUniformLocation(set.rows, "u_target"), static_cast<float>(width_), rows);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof strip, strip, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Only the framebuffer binding is put back; the viewport, blending, program and vertex array
  // stay as the first pass set them.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, filtered_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, halation_);
  // Unit 0 is active again with `frame` still bound to it.
  glActiveTexture(GL_TEXTURE0);
  return set.flat;
}

// Also the clean-up when Build fails, so it copes with names that are still 0; zeroing each one
// makes a repeated call harmless.
void GlCrt::Release() {
  for (Programs& set : sets_) {
    for (GLuint* program : {&set.rows, &set.flat, &set.curved}) {
      if (*program) glDeleteProgram(*program);
      *program = 0;
    }
  }
  for (GLuint* texture : {&filtered_, &halation_}) {
    if (*texture) glDeleteTextures(1, texture);
    *texture = 0;
  }
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  fbo_ = vbo_ = vao_ = 0;
  width_ = 0;
  for (int i = 0; i < kCrtStepSets; ++i) {
    // Programs built later start without derived uniforms, so the remembered settings must not
    // count for them.
    derived_set_[i] = false;
    failed_[i] = false;
  }
}

}  // namespace present
