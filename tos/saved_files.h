// Files a program writes, saved into the user folder when it closes them. A
// save never loses the previous copy: the data goes to a temporary file in
// the same folder (NAME.tmp-XXXXXX), which is synced and then renamed over
// the old one.
//
// A save that fails (the folder unwritable, gone, or full) loses nothing
// either: the file stays in the machine's `tos.unsaved` and is tried again
// at every later save and at the session's end, and the failure goes into
// `tos.save_reports` for the session to show the player. The program is
// told its close worked: games do not expect a close to fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_image.h"

namespace st {
class Machine;
}

namespace tos {

// Lays the files of the user folder over the disk's: what the game saved in
// an earlier session. The log and text files that live there (quorvex.log,
// settings.txt) are never offered to the game, nor the leftovers of a save
// that was cut short ("NAME.tmp-XXXXXX", and "NAME.saving~" from earlier
// versions): the intact previous copy is what counts. Nor is a file larger
// than a GEMDOS file can grow: no game of the machine could use it, and it
// would only cost memory; its size is looked at before anything is read.
void LaySavedFiles(const std::filesystem::path& folder, disk::DiskFiles& files);

// True for a GEMDOS name that can be saved as a plain file directly inside a
// folder: not empty, no path separator, not "." or "..".
bool IsPlainFileName(const std::string& name);

// Writes `data` to folder/name through a temporary file beside it. Logs
// "saved %s (%zu bytes)" or "can't write %s" (with the target path); on
// failure the old file, if any, is left as it was.
bool SaveFile(const std::string& folder, const std::string& name, const std::vector<uint8_t>& data);

// The program closed the written file `name`: saves it, then tries again
// each file whose save failed earlier (their failures are not logged again
// until the session's end). Does nothing on a look-ahead copy or without a
// save folder.
void SaveClosedFile(st::Machine& m, const std::string& name);

// The session ends: saves each file still open with data written to it and
// each file whose save failed earlier, every one once. A failure is logged;
// the file stays unsaved. Does nothing on a look-ahead copy or without a
// save folder.
void SaveUnsavedFiles(st::Machine& m);

}  // namespace tos
