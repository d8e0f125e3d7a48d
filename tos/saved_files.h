// Files a program writes, saved into the user folder when it closes them. A
// save never loses the previous copy: the data goes to a temporary file in
// the same folder (NAME.tmp-XXXXXX), which is synced and then renamed over
// the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tos {

// True for a GEMDOS name that can be saved as a plain file directly inside a
// folder: not empty, no path separator, not "." or "..".
bool IsPlainFileName(const std::string& name);

// Writes `data` to folder/name through a temporary file beside it. Logs
// "saved %s (%zu bytes)" or "can't write %s" (with the target path); on
// failure the old file, if any, is left as it was.
bool SaveFile(const std::string& folder, const std::string& name, const std::vector<uint8_t>& data);

}  // namespace tos
