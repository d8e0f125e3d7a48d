// Settings text as a player or another program might leave it: loaded, one
// value read with a default, one changed and one erased, saved, then the
// store forgotten and the saved file read back and saved again. What the
// store wrote must read back to the same file.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "fuzz/fuzz_target.h"
#include "settings/settings.h"

namespace {

std::string Folder() {
  // Many runs a second: memory-backed when the system has it.
  std::filesystem::path base =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / ("quorvex-settings-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = base::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  return {bytes.begin(), bytes.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = Folder() + "/settings.txt";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  settings::ClearSettings();
  settings::LoadSettings(path);
  const double aim = settings::GetSetting("analog_aim", 0);
  settings::SetSetting("crt_blur", aim + 0.25);
  settings::EraseSetting("skel_50fps");
  settings::SaveSettings();
  const std::string first = ReadText(path);
  FUZZ_CHECK(first.rfind("# Quorvex PC settings", 0) == 0, "saved file without its header");
  FUZZ_CHECK(!settings::RereadSettingsIfChanged(), "its own save counted as an outside change");

  settings::ClearSettings();
  settings::LoadSettings(path);
  settings::SaveSettings();
  const std::string second = ReadText(path);
  FUZZ_CHECK(first == second, "saved settings read back differently");
  settings::ClearSettings();
  return 0;
}
