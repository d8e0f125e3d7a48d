// save_writer FOLDER: saves HISCORE.DAT (through the saved-file writer GEMDOS
// uses on Fclose) and settings.txt (through the settings store) in FOLDER,
// again and again, each time as the next version, until it is killed.
//
// Version v of the game file is 256 KB: the version as 4 big-endian bytes,
// then bytes (v * 31 + i) & $FF. Version v of the settings holds slot_00 to
// slot_19, all equal to v. Both start from the version found in the folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tos/saved_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_writer FOLDER\n");
    return 2;
  }
  alarm(120);  // never outlive a test run that lost track of it
  const std::string folder = argv[1];
  settings::LoadSettings(folder + "/settings.txt");
  uint32_t version = static_cast<uint32_t>(settings::GetSetting("slot_00", 0));
  std::vector<uint8_t> data(256 * 1024);
  for (;;) {
    ++version;
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(version * 31 + i);
    for (int k = 0; k < 4; ++k)
      data[static_cast<size_t>(k)] = static_cast<uint8_t>(version >> (24 - 8 * k));
    tos::SaveFile(folder, "HISCORE.DAT", data);
    for (int slot = 0; slot < 20; ++slot) {
      char name[24];  // room for any int, which GCC cannot rule out at -O1
      std::snprintf(name, sizeof name, "slot_%02d", slot);
      settings::SetSetting(name, version);
    }
    settings::SaveSettings();
  }
}
