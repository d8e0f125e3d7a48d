// Disk images (in progress).
#include "disk/disk_image.h"

std::vector<uint8_t> ReadDiskImage(const std::string& path, std::string& error) {
  error = "can't read " + path;
  return {};
}
std::vector<uint8_t> DecodeDiskImage(const std::vector<uint8_t>&, std::string&) { return {}; }
DiskFiles ReadDiskFiles(const std::vector<uint8_t>&) { return {}; }
std::vector<uint8_t> MakeFat12Image(const std::vector<DiskEntry>&, const DiskGeometry&, std::string& error) {
  error = "not built yet";
  return {};
}
std::vector<uint8_t> EncodeMsa(const std::vector<uint8_t>&, const DiskGeometry&) { return {}; }
