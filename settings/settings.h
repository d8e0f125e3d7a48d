// The settings store: named numbers with defaults, backed by settings.txt.
// Process-wide, main thread only. The file is plain text: a header comment,
// then "name=value" lines (a new file has them in name order); it is reread
// while a game runs.
#pragma once

#include <string>

namespace settings {

// The value of a setting written "auto" in the file (the system chooses).
inline constexpr double kAuto = -1e9;

// Remembers `path` and reads the file (values are added to, not cleared).
// Only a regular file of at most 1 MB is read; another (a FIFO, a huge
// file) is logged once and never overwritten. Lines are whole lines; one
// longer than 255 characters that is not a comment is ignored (logged).
// Values of the settings the program knows (settings/known_settings.h) are
// brought into their ranges, each change logged.
void LoadSettings(const std::string& path);

// The stored value; an absent name is stored with `default_value`, so the
// next save lists it.
double GetSetting(const std::string& name, double default_value);
void SetSetting(const std::string& name, double value);
void EraseSetting(const std::string& name);

// Writes the whole file (a temporary file beside it, renamed over it; a
// symbolic link is written through to its target): the header, the lines
// last read in their order with the store's values written into them
// (comments and lines not understood kept as they were, junk dropped), then
// the values no line held, in name order. Does nothing before LoadSettings
// or when the file was refused. Failures are silent, except that a file the player made
// read-only is left alone and logged once ("settings not saved: %s is
// read-only").
void SaveSettings();

// True when the file changed on disk since it was last read or written and
// it was read again ("settings reread" is logged).
bool RereadSettingsIfChanged();

// Forgets every value and the path: an empty store, as at process start.
void ClearSettings();

}  // namespace settings
