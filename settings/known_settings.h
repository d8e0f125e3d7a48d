// Every setting the program reads from settings.txt, with its default and
// the values it accepts. A value read from the file outside its range is
// replaced by the nearest end of it, one that is not a number by the
// default, so that no edit of the file can blank the picture or stop the
// controls.
#pragma once

#include <span>
#include <string_view>

namespace settings {

struct KnownSetting {
  const char* name;
  double default_value;
  double low;
  double high;
  const char* meaning;
};

std::span<const KnownSetting> KnownSettings();

// The entry for `name`; null for a name the program does not read.
const KnownSetting* FindKnownSetting(std::string_view name);

// `value` brought into the setting's range: NaN gives the default, an
// infinity or a value outside the range the nearer end.
double SaneValue(const KnownSetting& setting, double value);

}  // namespace settings
