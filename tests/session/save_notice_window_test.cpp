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
  // "could not save SAVE.DAT" centred at the window's foot at the picture's
  // own scale: its box spans picture rows 190-199 and columns 64-255, four
  // window pixels each.
  const int top = 190 * 4, bottom = 200 * 4, left = 64 * 4, right = 256 * 4;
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
