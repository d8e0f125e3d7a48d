// The leftovers of saves cut short. The atomic writer (base/file_write.h)
// writes NAME.tmp-XXXXXX beside NAME and renames it over NAME; a crash or a
// kill in between leaves the temporary file behind, one per interrupted
// save, and nothing else ever removes it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace base {

// True for a name the writer gives its temporary files: a name, then
// ".tmp-" and six letters or digits.
bool IsWriterLeftoverName(const std::string& name);

// Removes the writer's leftovers in `folder` (not in its subfolders) that
// are regular files last written at least `min_age` ago, so that a save in
// progress in another run keeps its file. Each removal is logged ("removed
// leftover PATH"); the names removed are returned.
std::vector<std::string> RemoveWriterLeftovers(
    const std::filesystem::path& folder,
    std::chrono::seconds min_age = std::chrono::seconds(60));

}  // namespace base
