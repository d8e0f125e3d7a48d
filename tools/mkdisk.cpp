// mkdisk: writes a FAT12 floppy image holding the given files, as a raw
// sector image (.st) or an MSA file (.msa, tracks run-length packed where
// that saves space). Used to build test disks.
//
//   mkdisk [--tracks=N] [--sides=N] [--sectors=N] [--label=NAME] OUTPUT FILE...
//
// FILE is a path, stored under its file name upper-cased, or PATH=NAME to
// store it under NAME exactly as given (8.3). The output format follows
// OUTPUT's extension. Default geometry: 80 tracks, 2 sides, 9 sectors (720 KB).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "base/file_write.h"
#include "base/paths.h"
#include "base/std_streams.h"
#include "base/text.h"
#include "disk/disk_image.h"
#include "settings/options.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: mkdisk [--tracks=N] [--sides=1|2] [--sectors=N] [--label=NAME] OUTPUT "
               "FILE[=NAME]...\n"
               "  OUTPUT ending in .msa is written as MSA, anything else as a raw .st image\n");
  return 2;
}

bool EndsWithMsa(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".msa";
}

}  // namespace

int main(int argc, char** argv) {
  base::PrepareStdStreams();
  disk::DiskGeometry geometry;
  std::string label;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    if (settings::MatchOption(arg, "tracks", value)) {
      geometry.tracks = std::atoi(value.c_str());
    } else if (settings::MatchOption(arg, "sides", value)) {
      geometry.sides = std::atoi(value.c_str());
    } else if (settings::MatchOption(arg, "sectors", value)) {
      geometry.sectors_per_track = std::atoi(value.c_str());
    } else if (settings::MatchOption(arg, "label", value)) {
      label = value;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "mkdisk: unknown option %s\n", arg.c_str());
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return Usage();

  std::vector<disk::DiskEntry> entries;
  if (!label.empty()) entries.push_back({label, {}, 0x08});
  for (size_t i = 1; i < positional.size(); ++i) {
    const std::string& file_argument = positional[i];
    size_t equals = file_argument.find('=');
    std::string source =
        equals == std::string::npos ? file_argument : file_argument.substr(0, equals);
    std::string name;
    if (equals != std::string::npos) {
      name = file_argument.substr(equals + 1);
    } else {
      name = base::UpperCase(base::PathText(base::PathFromText(source).filename()));
    }
    disk::DiskEntry entry;
    entry.name = name;
    std::optional<std::vector<uint8_t>> data = base::ReadWholeFile(source);
    if (!data) {
      std::fprintf(stderr, "mkdisk: can't read %s\n", source.c_str());
      return 1;
    }
    entry.data = std::move(*data);
    entries.push_back(std::move(entry));
  }

  std::string error;
  std::vector<uint8_t> image = disk::MakeFat12Image(entries, geometry, error);
  if (image.empty()) {
    std::fprintf(stderr, "mkdisk: %s\n", error.c_str());
    return 1;
  }
  const std::string& output = positional[0];
  std::vector<uint8_t> bytes = EndsWithMsa(output) ? disk::EncodeMsa(image, geometry) : image;
  if (!base::WriteFileReplacing(output, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "mkdisk: can't write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
