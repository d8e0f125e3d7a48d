// A windowed run of the real program whose save fails (a folder stands where
// the file would go): the player sees a line about it over the picture, and
// nothing else of the picture changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/session/main_program_picture.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"

namespace {

// A 24-bit BMP as top-down 0xRRGGBB pixels; empty when it is not one.
std::vector<uint32_t> ReadBmp(const std::string& path, int& w, int& h) {
  const std::string bytes = ReadTextFile(path);
  auto u8 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])); };
  auto le32 = [&](size_t at) {
    return u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
  };
  w = h = 0;
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (u8(28) | u8(29) << 8) != 24)
    return {};
  const int width = static_cast<int>(le32(18));
  const int height = static_cast<int>(le32(22));
  const int rows = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t offset = le32(10);
  if (width <= 0 || offset + stride * static_cast<size_t>(rows) > bytes.size()) return {};
  std::vector<uint32_t> rgb(static_cast<size_t>(width) * rows);
  for (int y = 0; y < rows; ++y) {
    const size_t row = offset + stride * static_cast<size_t>(height > 0 ? rows - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const size_t at = row + static_cast<size_t>(x) * 3;
      rgb[static_cast<size_t>(y) * width + x] = u8(at + 2) << 16 | u8(at + 1) << 8 | u8(at);
    }
  }
  w = width;
  h = rows;
  return rgb;
}

TEST(SaveNoticeWindow, AFailedSaveShowsALineOverThePicture) {
  TempFolder folder;
  const std::string user = folder / "user";
  std::filesystem::create_directories(user + "/SAVE.DAT/inside");
  WriteTextFile(user + "/settings.txt", "crt=0\ncrt_defaults=3\n");
  const std::string shot = folder / "shot.bmp";
  ProcessSetup setup;
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  setup.unset_environment = {"QUORVEX_RENDERER"};
  const ProcessResult run =
      RunProcess({QV_QUORVEX, "--window", "--aspect=square", "--program=QVRX1MEG.PRG",
                  std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user, "--frames=30",
                  "--rshot=30:" + shot},
                 setup);
  const std::string log = ReadTextFile(user + "/quorvex.log");
  ASSERT_TRUE(run.exited && run.exit_code == 0) << run.output << log;
  ASSERT_NE(log.find("can't write " + (std::filesystem::path(user) / "SAVE.DAT").string() + "\n"),
            std::string::npos)
      << log;

  int w = 0;
  int h = 0;
  const std::vector<uint32_t> image = ReadBmp(shot, w, h);
  ASSERT_EQ(w, 1280) << log;
  ASSERT_EQ(h, 800) << log;
  // "could not save SAVE.DAT" centred in the overlay's lowest line: its box
  // spans picture rows 177-186 and columns 64-255, four window pixels each.
  const int top = 177 * 4, bottom = 187 * 4, left = 64 * 4, right = 256 * 4;
  int changed = 0, outside = 0, white = 0, neither = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t got = image[static_cast<size_t>(y) * w + x];
      const bool in_box = y >= top && y < bottom && x >= left && x < right;
      if (in_box) {
        white += got == 0xFFFFFF;
        neither += got != 0xFFFFFF && got != 0;
      } else {
        outside += got != ExpectedPixel(x / 4, y / 4);
      }
      changed += got != ExpectedPixel(x / 4, y / 4);
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(neither, 0);  // white text on its black box
  // 23 characters of the 8x8 font: a good many lit pixels, far from all.
  EXPECT_GT(white, 23 * 4 * 16);
  EXPECT_LT(white, (right - left) * (bottom - top) / 2);
  EXPECT_GT(changed, 0);
}

}  // namespace
