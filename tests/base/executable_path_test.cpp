// The program's own file, whatever argv[0] says: the benchmarks find their
// inputs beside it from any working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/executable_path.h"
#include "tests/support/platform.h"

namespace {

TEST(ExecutablePath, IsTheRunningFileWhateverArgvZeroSays) {
  for (const char* argv0 : {"./test_base", "test_base", "../elsewhere/renamed", ""}) {
    SCOPED_TRACE(argv0);
    const std::filesystem::path self = base::ExecutablePath(argv0);
    EXPECT_TRUE(self.is_absolute());
    EXPECT_EQ(self.filename(), kWindowsBuild ? "test_base.exe" : "test_base");
    EXPECT_TRUE(std::filesystem::is_regular_file(self));
    // No "." or ".." left in it, so parent_path() climbs a real folder.
    for (const auto& part : self) {
      EXPECT_NE(part, ".");
      EXPECT_NE(part, "..");
    }
    EXPECT_EQ(self.parent_path().filename(), "base");  // build/tests/base
  }
}

}  // namespace
