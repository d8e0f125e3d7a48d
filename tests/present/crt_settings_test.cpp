// The CRT's settings: bringing settings.txt up to the current defaults,
// keeping the player's edits afterwards, and the F9 switch.
#include <gtest/gtest.h>

#include "base/log.h"
#include "present/crt.h"
#include "settings/settings.h"
#include "tests/support/run_process.h"

namespace {

// Starts every settings file the version test writes and every exact text it expects back. Its
// closing newline also matters to the searches for a whole line: a setting placed first after the
// header still has a newline in front of it to match.
const std::string kHeader =
    "# Quorvex PC settings (edit while the game runs: it rereads this file)\n";

// settings.txt as the defaults write it, with `extra` lines merged in name
// order by the test's own listing.
const char* const kDefaultLines =
    "crt_beam_max=1\n"
    "crt_beam_min=0.35\n"
    "crt_blur=0.4\n"
    "crt_brightness=0.01\n"
    "crt_contrast=0.3\n"
    "crt_curvature=0\n"
    "crt_defaults=3\n"
    "crt_halation=0.08\n"
    "crt_halation_size=0.05\n"
    "crt_mask=0.35\n"
    "crt_mask_bleed=0.5\n"
    "crt_overflow=0.75\n"
    "crt_saturation=0.95\n"
    "crt_scanlines=0.55\n"
    "crt_temperature=0.3\n";

// The loaded settings and the open log belong to the process, not to a test, so the fixture resets
// both around each test and keeps the files in a folder of its own.
class CrtSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::ClearSettings();
    path = folder / "settings.txt";
    log_path = folder / "test.log";
    base::OpenLog(log_path);
  }
  // GoogleTest destroys the fixture's members after this runs, so the log is moved off the file in
  // the folder before the folder object goes.
  void TearDown() override {
    base::OpenLog("/dev/null");
    settings::ClearSettings();
  }
  TempFolder folder;
  std::string path;
  std::string log_path;
};

// Searching the log for this line is how the test tells a reset from a file that was left alone.
const char kNewDefaultsLine[] = "crt settings: new defaults (version 3)\n";

TEST_F(CrtSettingsTest, FilesBroughtUpToTheDefaults) {
  struct Case {
    const char* name;
    const char* file;  // before; null for no file at all
    bool reset;        // the defaults are written and logged
    float scanlines;   // crt_scanlines afterwards
    bool on;
    const char* want_file;  // after; null when the file is not rewritten
  };
  // A save keeps the file's lines in their places and adds the values no
  // line held in name order; the retired crt_vignette goes.
  const std::string version_2_reset = kHeader +
                                      "crt=1\ncrt_defaults=3\ncrt_scanlines=0.55\n"
                                      "crt_beam_max=1\ncrt_beam_min=0.35\ncrt_blur=0.4\n"
                                      "crt_brightness=0.01\ncrt_contrast=0.3\ncrt_curvature=0\n"
                                      "crt_halation=0.08\ncrt_halation_size=0.05\n"
                                      "crt_mask=0.35\ncrt_mask_bleed=0.5\ncrt_overflow=0.75\n"
                                      "crt_saturation=0.95\ncrt_temperature=0.3\n";
  // This input had no crt_defaults line, so the version is among the added values, between
  // crt_curvature and crt_halation. In the version 2 text it keeps the place it already had,
  // second after the header.
  const std::string unversioned_reset = kHeader +
                                        "crt_scanlines=0.55\ncrt=1\n"
                                        "crt_beam_max=1\ncrt_beam_min=0.35\ncrt_blur=0.4\n"
                                        "crt_brightness=0.01\ncrt_contrast=0.3\ncrt_curvature=0\n"
                                        "crt_defaults=3\ncrt_halation=0.08\n"
                                        "crt_halation_size=0.05\ncrt_mask=0.35\n"
                                        "crt_mask_bleed=0.5\ncrt_overflow=0.75\n"
                                        "crt_saturation=0.95\ncrt_temperature=0.3\n";
  // A version below 3, or none, resets the values; 3 or above keeps them. The switched-off row has
  // no crt_scanlines line, so it reads the default 0.55 without that being written to the file.
  const Case cases[] = {
      {"fresh file", nullptr, true, 0.55f, true, nullptr},
      {"version 3 keeps edits", "crt_defaults=3\ncrt_scanlines=0.8\ncrt_vignette=0.2\n", false,
       0.8f, true, nullptr},
      {"version 2 resets", "crt=1\ncrt_defaults=2\ncrt_scanlines=0.8\ncrt_vignette=0.2\n", true,
       0.55f, true, version_2_reset.c_str()},
      {"no version resets", "crt_scanlines=0.8\ncrt_vignette=0.2\ncrt=1\n", true, 0.55f, true,
       unversioned_reset.c_str()},
      {"switched off stays off", "crt=0\ncrt_defaults=3\n", false, 0.55f, false, nullptr},
      {"a newer version is left alone", "crt_defaults=4\ncrt_scanlines=0.1\n", false, 0.1f, true,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, values loaded by the previous row could stand in for settings this row's file
    // leaves out.
    settings::ClearSettings();
    std::filesystem::remove(path);
    // Each row relies on starting with an empty log: the fresh file row logs the new defaults
    // line, and the row after it expects none.
    base::OpenLog(log_path);
    if (c.file) WriteTextFile(path, kHeader + c.file);
    const std::string before = c.file ? ReadTextFile(path) : "";
    settings::LoadSettings(path);
    present::Crt crt;
    // Starts as the opposite of the expected value, so the check below passes only if
    // ApplyCrtSettings really sets the switch.
    crt.on = !c.on;
    present::ApplyCrtSettings(crt);
    EXPECT_EQ(crt.on, c.on);
    EXPECT_FLOAT_EQ(crt.uniforms.beam[0], c.scanlines);
    const std::string log = ReadTextFile(log_path);
    EXPECT_EQ(log.find(kNewDefaultsLine) != std::string::npos, c.reset) << log;
    if (c.reset) {
      EXPECT_EQ(settings::GetSetting("crt_defaults", 0), 3);
      const std::string file = ReadTextFile(path);
      std::istringstream lines(kDefaultLines);
      // The newline on each side makes the match a whole line, so crt_beam_max=1 is not found
      // inside crt_beam_max=10.
      for (std::string line; std::getline(lines, line);)
        EXPECT_NE(file.find("\n" + line + "\n"), std::string::npos) << line << "\n" << file;
      EXPECT_EQ(file.find("crt_vignette"), std::string::npos) << file;
      if (c.want_file) {
        EXPECT_EQ(file, c.want_file);
      }
    } else {
      EXPECT_EQ(ReadTextFile(path), before) << "the file is not rewritten";
    }
  }
}

TEST_F(CrtSettingsTest, ValuesLandInTheirUniformComponents) {
  // Distinct values, so a setting stored into the wrong component shows:
  // (i + 2) / 16, exact in binary and inside every CRT setting's range.
  std::string file = kHeader + "crt_defaults=3\n";
  // Values run from 2/16 = 0.125 to 15/16 = 0.9375. None needs more than four decimals, so the six
  // that std::to_string prints lose nothing and the components can be compared exactly. The
  // crt_defaults=3 line ahead of them prevents a reset that would replace them.
  for (int i = 0; i < 14; ++i) {
    file += std::string(present::kCrtSettings[i].name) + "=" + std::to_string((i + 2) / 16.0) +
            "\n";
  }
  WriteTextFile(path, file);
  settings::LoadSettings(path);
  present::Crt crt;
  present::ApplyCrtSettings(crt);
  const present::CrtUniforms& u = crt.uniforms;
  const auto v = [](int i) { return static_cast<float>((i + 2) / 16.0); };
  const float want_beam[4] = {v(0), v(1), v(2), v(3)};
  const float want_glow[4] = {v(4), v(5), v(6), v(7)};
  // shape[1] and colour[3] take no setting and must stay 0, so from v(9) on the index in the table
  // no longer matches the component's position.
  const float want_shape[4] = {v(8), 0, v(9), v(10)};
  const float want_colour[4] = {v(11), v(12), v(13), 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(u.beam[i], want_beam[i]) << i;
    EXPECT_EQ(u.glow[i], want_glow[i]) << i;
    EXPECT_EQ(u.shape[i], want_shape[i]) << i;
    EXPECT_EQ(u.colour[i], want_colour[i]) << i;
  }
}

TEST_F(CrtSettingsTest, ToggleTwiceRestoresAndSaves) {
  settings::LoadSettings(path);
  present::Crt crt;
  present::ApplyCrtSettings(crt);
  ASSERT_TRUE(crt.on);
  present::ToggleCrt(crt);
  EXPECT_FALSE(crt.on);
  EXPECT_NE(ReadTextFile(path).find("\ncrt=0\n"), std::string::npos);
  present::ToggleCrt(crt);
  EXPECT_TRUE(crt.on);
  EXPECT_NE(ReadTextFile(path).find("\ncrt=1\n"), std::string::npos);
  const std::string log = ReadTextFile(log_path);
  const size_t off = log.find("crt off\n");
  ASSERT_NE(off, std::string::npos) << log;
  // The search starts at the "crt off" entry, so the two messages must appear in the order of the
  // two toggles.
  EXPECT_NE(log.find("crt on\n", off), std::string::npos) << log;
}

// A CRT that stepped aside for a slow presenter: drawn plainly while the
// setting stays on; F9 brings it back for the run without touching the
// file, and the next F9 turns it off as usual.
TEST_F(CrtSettingsTest, F9BringsBackACrtThatSteppedAside) {
  settings::LoadSettings(path);
  present::Crt crt;
  // Set by hand because no canvas is created here; CrtActive would otherwise be false whatever the
  // toggle did.
  crt.available = true;
  present::ApplyCrtSettings(crt);
  // Read after ApplyCrtSettings, which writes the defaults when there is no file yet; an earlier
  // copy would differ for that reason alone.
  const std::string before = ReadTextFile(path);
  crt.stepped_aside = true;
  EXPECT_FALSE(present::CrtActive(crt));
  present::ToggleCrt(crt);
  EXPECT_TRUE(crt.on);
  EXPECT_FALSE(crt.stepped_aside);
  EXPECT_TRUE(crt.settled);
  EXPECT_TRUE(present::CrtActive(crt));
  EXPECT_EQ(ReadTextFile(path), before);
  EXPECT_NE(ReadTextFile(log_path).find("crt on\n"), std::string::npos);
  present::ToggleCrt(crt);
  EXPECT_FALSE(crt.on);
  EXPECT_NE(ReadTextFile(path).find("\ncrt=0\n"), std::string::npos);
}

TEST_F(CrtSettingsTest, ActiveNeedsTheShaderAndTheSwitch) {
  struct Case {
    bool available, on, stepped_aside, active;
  };
  // stepped_aside is tried only with the other two flags true, the one combination where it
  // decides the result. The third row separates the two functions: available, yet not active.
  const Case cases[] = {{false, false, false, false},
                        {false, true, false, false},
                        {true, false, false, false},
                        {true, true, false, true},
                        {true, true, true, false}};
  for (const Case& c : cases) {
    present::Crt crt;
    crt.available = c.available;
    crt.on = c.on;
    crt.stepped_aside = c.stepped_aside;
    EXPECT_EQ(present::CrtAvailable(crt), c.available);
    EXPECT_EQ(present::CrtActive(crt), c.active);
  }
}

}  // namespace
