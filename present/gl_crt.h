// The CRT post-process on the OpenGL presenter: the three programs made
// from crt.glsl (a flat screen's two passes, a curved screen's one), the
// first pass's float textures, and the uniforms worked out on the CPU when
// the settings change. The canvas draws the picture's quad with the
// program Prepare returns.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "present/canvas.h"

namespace present {

// A linked program from a fragment shader source and the canvas's vertex
// shader; 0 with `log` set on failure.
using GlProgramBuilder = GLuint (*)(const char* fragment, std::string& log);

// Points the bound vertex array's attributes 0-2 (position, colour,
// texture coordinate) into the bound array buffer of Vertex records: the
// layout every program of the OpenGL presenter reads.
void SetVertexLayout();

// The CRT source with `define` (and each of `more`) defined right after its
// version line; the lines after keep their numbers in the driver's
// messages.
std::string CrtVariant(const char* source, const char* define,
                       const std::vector<const char*>& more = {});

// Which steps a program is built with: bit 0 the halation, bit 1 the
// shadow mask, each only when its strength is above 0.
int CrtStepsFor(const CrtUniforms& u);
inline constexpr int kCrtHalationStep = 1;
inline constexpr int kCrtMaskStep = 2;
inline constexpr int kCrtStepSets = 4;

// -0.5 / sigma^2 of the horizontal filter for a crt_blur value.
float CrtBlurFalloff(float blur);
// The shadow mask's factor for a channel on its own stripe and on the
// other two, for crt_mask and crt_mask_bleed.
struct CrtMaskFactors {
  float lit, dim;
};
CrtMaskFactors CrtMaskFactorsFor(float mask, float bleed);

class GlCrt {
 public:
  // Source rows the first pass holds: the frame's height.
  static constexpr int kRows = 200;

  // Builds the three programs with every step (the default settings');
  // false with `log` set when one does not build or has no uniform block
  // Params (bound to binding point 0). Those without a step are built when
  // the settings first need them.
  bool Build(const char* source, GlProgramBuilder build, std::string& log);
  bool Ready() const { return sets_[kCrtStepSets - 1].curved != 0; }

  // Before the picture's quad is drawn, with the Params block already
  // holding `u`: sets the uniforms derived from the settings when they
  // changed and, on a flat screen, draws the first pass over the picture's
  // columns (`out`, in output pixels of a target `target_w` wide) from the
  // `frame` texture. Returns the program to draw the quad with (the one
  // built without the steps whose strength is 0); the first pass's
  // textures are left bound to units 1 and 2.
  GLuint Prepare(const CrtUniforms& u, const Rect& out, int target_w, GLuint frame);

  // With the canvas's context current, before it is destroyed.
  void Release();

 private:
  // The three programs of one set of steps.
  struct Programs {
    GLuint rows = 0, flat = 0, curved = 0;
  };
  bool BuildSet(int steps, std::string& log);
  bool FirstPassTarget(int width);
  void SetDerivedUniforms(const CrtUniforms& u, const Programs& p, int steps);

  std::string source_;
  GlProgramBuilder build_ = nullptr;
  Programs sets_[kCrtStepSets];
  bool failed_[kCrtStepSets] = {};
  GLuint vao_ = 0, vbo_ = 0;
  GLuint fbo_ = 0, filtered_ = 0, halation_ = 0;
  int width_ = 0;           // of the first pass's textures; 0 before they exist
  bool two_passes_ = true;  // false once the first pass's target proved unusable
  // The settings the derived uniforms were worked out from: blur, mask,
  // mask_bleed.
  float derived_from_[kCrtStepSets][3] = {};
  bool derived_set_[kCrtStepSets] = {};
};

}  // namespace present
