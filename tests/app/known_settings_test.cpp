// The settings the program reads, the table of their ranges and the README's
// list of them agree: a setting read somewhere without a range in the table
// would take any value a file gives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "game/registry.h"
#include "present/crt.h"
#include "settings/known_settings.h"
#include "settings/settings.h"
#include "tests/support/files.h"

namespace {

// What each reader stores when the file has nothing: start-up's own,
// each game's, and the CRT's.
std::map<std::string, double> SettingsTheProgramReads() {
  TempFolder folder;
  settings::ClearSettings();
  settings::LoadSettings(folder / "settings.txt");
  settings::GetSetting("analog_aim", 0);
  settings::GetSetting("run_ahead", 0);
  settings::GetSetting("volume", 100);
  settings::GetSetting("last_card", 0);  // the launcher's
  // The window's and the options screen's.
  for (const char* name : {"aspect", "fullscreen"}) settings::GetSetting(name, 1);
  for (const char* name : {"integer_scale", "mouse_absolute", "mute", "window_w", "window_h"})
    settings::GetSetting(name, 0);
  settings::GetSetting("window_scale", 4);
  settings::GetSetting("window_x", -16384);
  settings::GetSetting("window_y", -16384);
  game::PrepareGameSettings();
  present::Crt crt;
  present::ApplyCrtSettings(crt);
  settings::ClearSettings();
  settings::LoadSettings(folder / "settings.txt");
  std::map<std::string, double> read;
  for (const settings::KnownSetting& known : settings::KnownSettings()) {
    const double absent = -123456;
    const double value = settings::GetSetting(known.name, absent);
    if (value != absent) read[known.name] = value;
  }
  settings::ClearSettings();
  return read;
}

TEST(KnownSettings, EverySettingReadHasItsRangeAndDefault) {
  const std::map<std::string, double> read = SettingsTheProgramReads();
  EXPECT_EQ(read.size(), settings::KnownSettings().size());
  for (const present::CrtSetting& crt : present::kCrtSettings) {
    SCOPED_TRACE(crt.name);
    const settings::KnownSetting* known = settings::FindKnownSetting(crt.name);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->default_value, crt.default_value);
  }
  for (const auto& [name, value] : read) {
    SCOPED_TRACE(name);
    const settings::KnownSetting* known = settings::FindKnownSetting(name);
    ASSERT_NE(known, nullptr);
    // The CRT writes its defaults' version; everything else its default.
    if (name != "crt_defaults") {
      EXPECT_EQ(value, known->default_value);
    }
  }
}

TEST(KnownSettings, TheReadmeListsEachWithItsRange) {
  const std::string readme = ReadTextFile(std::string(QUORVEX_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  for (const settings::KnownSetting& known : settings::KnownSettings()) {
    char row[256];
    std::snprintf(row, sizeof row, "| `%s` | %g | %g to %g | %s |", known.name, known.default_value,
                  known.low, known.high, known.meaning);
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

}  // namespace
