// The CRT source compiled as one of its passes: the pass's define lands
// right after the version line (which must stay first), and the driver's
// line numbers still match the file's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "present/gl_crt.h"

namespace {

TEST(CrtVariant, DefinesThePassAfterTheVersionLine) {
  const struct {
    const char* source;
    const char* want;
  } cases[] = {
      {"#version 330 core\nvoid main() {}\n",
       "#version 330 core\n#define CRT_FLAT\n#line 2\nvoid main() {}\n"},
      {"#version 330 core\n", "#version 330 core\n#define CRT_FLAT\n#line 2\n"},
      {"#version 330 core", "#version 330 core\n#define CRT_FLAT\n#line 2\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(present::CrtVariant(c.source, "CRT_FLAT"), c.want);
}

// The values the shader gets instead of working them out per pixel, against
// the formulas they replace.
TEST(CrtDerivedUniforms, MatchTheStepsTheyStandFor) {
  for (float blur : {0.0f, 0.4f, 1.0f}) {
    const float sigma = 0.5f * blur + 0.25f;
    for (float dx : {0.0f, 0.5f, 1.7f})
      EXPECT_NEAR(std::exp(present::CrtBlurFalloff(blur) * dx * dx),
                  std::exp(-0.5f * dx * dx / (sigma * sigma)), 1e-6f);
  }
  for (float mask : {0.0f, 0.35f, 1.0f})
    for (float bleed : {0.0f, 0.5f, 1.0f}) {
      const present::CrtMaskFactors f = present::CrtMaskFactorsFor(mask, bleed);
      for (float e : {0.0f, 1.0f}) {
        const float e2 = e + bleed * (1.0f - e) / 3.0f;
        EXPECT_NEAR(e == 1.0f ? f.lit : f.dim, 1.0f + 0.5f * mask * (3.0f * e2 - 1.0f), 1e-6f);
      }
    }
}

}  // namespace
