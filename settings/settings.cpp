// The settings store (in progress).
#include "settings/settings.h"

#include <map>

namespace {
std::map<std::string, double> values;
}

void LoadSettings(const std::string&) {}
double GetSetting(const std::string& name, double default_value) {
  return values.emplace(name, default_value).first->second;
}
void SetSetting(const std::string& name, double value) { values[name] = value; }
void EraseSetting(const std::string& name) { values.erase(name); }
void SaveSettings() {}
bool RereadSettingsIfChanged() { return false; }
void ClearSettings() { values.clear(); }
