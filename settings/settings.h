// The settings store: named numbers with defaults, backed by settings.txt.
// Process-wide, main thread only. The file is plain text: a header comment,
// then "name=value" lines in name order; it is reread while a game runs.
#pragma once

#include <string>

namespace settings {

// The value of a setting written "auto" in the file (the system chooses).
inline constexpr double kAuto = -1e9;

// Remembers `path` and reads the file (values are added to, not cleared).
void LoadSettings(const std::string& path);

// The stored value; an absent name is stored with `default_value`, so the
// next save lists it.
double GetSetting(const std::string& name, double default_value);
void SetSetting(const std::string& name, double value);
void EraseSetting(const std::string& name);

// Writes the whole file (a temporary file beside it, renamed over it; a
// symbolic link is written through to its target). Does nothing before
// LoadSettings. Failures are silent, except that a file the player made
// read-only is left alone and logged once ("settings not saved: %s is
// read-only").
void SaveSettings();

// True when the file changed on disk since it was last read or written and
// it was read again ("settings reread" is logged).
bool RereadSettingsIfChanged();

// Forgets every value and the path: an empty store, as at process start.
void ClearSettings();

}  // namespace settings
