/*
 * Keeps which key and pad button each action has now, and turns that table to and from the text of
 * the bindings file. A section pairs its list of actions with a list of bindings by index, so an
 * action's number serves for both. Register fills the two together, Bind changes one slot and
 * swaps where the value is taken, and Parse goes through Bind line by line. A game's section has
 * to be registered before a file is parsed, or its lines are skipped as unknown.
 */
#include "input/bindings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/file_read.h"
#include "base/file_write.h"

namespace input {

namespace {

constexpr size_t kMaxFileSize = 64 * 1024;

std::string Trim(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

// The sizes are compared first because std::equal with three iterators would read past the end of
// a shorter b.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Keys whose SDL name is another key's too, by our own name.
struct OwnName {
  SDL_Scancode key;
  const char* name;
};
constexpr OwnName kOwnNames[] = {{SDL_SCANCODE_RETURN2, "Return 2"}};

}  // namespace

std::string KeyName(int key) {
  if (key <= patch::kNoKey || key >= SDL_NUM_SCANCODES) return "none";
  for (const OwnName& own : kOwnNames) {
    if (own.key == key) return own.name;
  }
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
  return name && *name ? name : "none";
}

std::string ButtonName(int button) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return "none";
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? name : "none";
}

int KeyFromName(const std::string& name) {
  if (SameName(name, "none")) return patch::kNoKey;
  for (const OwnName& own : kOwnNames) {
    if (SameName(name, own.name)) return own.key;
  }
  // SDL's own lookup ignores case; an unknown name gives SDL_SCANCODE_UNKNOWN.
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(code);
}

int ButtonFromName(const std::string& name) {
  if (SameName(name, "none")) return patch::kNoButton;
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(lower.c_str());
  // Unknown gives -2, which Parse tells from kNoButton by testing for less than it. Buttons from
  // 32 up are refused too, as a pad's held buttons travel in a 32-bit mask.
  return b == SDL_CONTROLLER_BUTTON_INVALID || b >= 32 ? -2 : static_cast<int>(b);
}

Bindings::Bindings() { Register(kFrontSection, FrontActions()); }

const Bindings& DefaultBindings() {
  static const Bindings defaults;
  return defaults;
}

void Bindings::Register(const std::string& section, const patch::ActionList& actions) {
  // The first registration stands, so bindings the player has changed survive a second Controls
  // made for the same game.
  if (Has(section)) return;
  Section s;
  s.actions = actions;
  for (const patch::Action& a : actions) s.bound.push_back(Binding{a.key, a.button});
  sections_.emplace(section, std::move(s));
  order_.push_back(section);
}

Bindings::Section& Bindings::At(const std::string& section) {
  // An unknown section is added with no actions, and Register then ignores its name, so a
  // section's real registration has to come first.
  if (!Has(section)) Register(section, {});
  return sections_.at(section);
}

const Bindings::Section& Bindings::At(const std::string& section) const {
  // A const lookup cannot add a section, so an unknown one reads as a shared empty section and
  // callers find no action in it.
  static const Section kEmpty;
  auto it = sections_.find(section);
  return it == sections_.end() ? kEmpty : it->second;
}

const patch::ActionList& Bindings::Actions(const std::string& section) const {
  return At(section).actions;
}

const Binding& Bindings::Get(const std::string& section, int action) const {
  static const Binding kNone;
  const Section& s = At(section);
  // A negative action, as for an id that was not found, gets the empty binding here.
  if (action < 0 || static_cast<size_t>(action) >= s.bound.size()) return kNone;
  return s.bound[static_cast<size_t>(action)];
}

patch::BindingLookup Bindings::Lookup() const {
  return [this](const std::string& section, const std::string& id) {
    return Get(section, patch::FindAction(Actions(section), id.c_str()));
  };
}

// Gives the action a new key or button and hands its old one to whoever held the new one. With
// action 0 on W and action 1 on S, binding action 0 to S keeps W as old, puts W in action 1, then
// S in action 0, and returns action 1.
Bindings::Swapped Bindings::Bind(const std::string& section, int action, int value, bool key) {
  Swapped swapped;
  Section& own = At(section);
  if (action < 0 || static_cast<size_t>(action) >= own.bound.size()) return swapped;
  int& slot = key ? own.bound[static_cast<size_t>(action)].key
                  : own.bound[static_cast<size_t>(action)].button;
  const int old = slot;
  const int none = key ? patch::kNoKey : patch::kNoButton;
  if (value == old) return swapped;
  // Several actions may have nothing bound, so clearing one takes nothing from the others.
  if (value != none) {
    // The front section shares its keys with every game's; a game's with
    // the front's only.
    std::vector<std::string> shared;
    if (section == kFrontSection) {
      shared = order_;
    } else {
      shared = {section, kFrontSection};
    }
    for (const std::string& name : shared) {
      Section& other = sections_.at(name);
      for (size_t i = 0; i < other.bound.size(); ++i) {
        if (name == section && static_cast<int>(i) == action) continue;
        int& o = key ? other.bound[i].key : other.bound[i].button;
        if (o != value) continue;
        o = old;
        // A front key may be in use in several games' sections; each gets the old value, but the
        // caller is told of the first only.
        if (swapped.action < 0) swapped = Swapped{name, static_cast<int>(i)};
      }
    }
  }
  slot = value;
  return swapped;
}

Bindings::Swapped Bindings::BindKey(const std::string& section, int action, int key) {
  return Bind(section, action, key, true);
}

Bindings::Swapped Bindings::BindButton(const std::string& section, int action, int button) {
  return Bind(section, action, button, false);
}

void Bindings::Reset(const std::string& section) {
  Section& s = At(section);
  for (size_t i = 0; i < s.actions.size(); ++i)
    s.bound[i] = Binding{s.actions[i].key, s.actions[i].button};
}

int Bindings::ActionOfKey(const std::string& section, int key) const {
  // Without this test, kNoKey would match the first action that has no key.
  if (key == patch::kNoKey) return -1;
  const Section& s = At(section);
  for (size_t i = 0; i < s.bound.size(); ++i) {
    if (s.bound[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

int Bindings::ActionOfButton(const std::string& section, int button) const {
  if (button < 0) return -1;
  const Section& s = At(section);
  for (size_t i = 0; i < s.bound.size(); ++i) {
    if (s.bound[i].button == button) return static_cast<int>(i);
  }
  return -1;
}

// If an action's default is Space and it is moved to a free key X, X gives Space, Space gives
// kNoKey through the loop below, and a key that is no action's default passes unchanged. Had Space
// gone to a second action, it would give that action's default.
int Bindings::SchemeKey(const std::string& section, int key) const {
  const int action = ActionOfKey(section, key);
  const Section& s = At(section);
  if (action >= 0) {
    const int wanted = s.actions[static_cast<size_t>(action)].key;
    // An action without a default key stands for no key the scheme reads.
    return wanted;
  }
  for (const patch::Action& a : s.actions) {
    if (a.key == key) return patch::kNoKey;
  }
  return key;
}

int Bindings::SchemeButton(const std::string& section, int button) const {
  const int action = ActionOfButton(section, button);
  const Section& s = At(section);
  if (action >= 0) return s.actions[static_cast<size_t>(action)].button;
  for (const patch::Action& a : s.actions) {
    if (a.button == button) return patch::kNoButton;
  }
  return button;
}

uint32_t Bindings::SchemeButtons(const std::string& section, uint32_t buttons) const {
  uint32_t out = 0;
  // Bits are moved one at a time into a fresh mask, so swapped buttons cannot overwrite each
  // other: with 0 and 1 swapped, a held mask of 1 comes out as 2.
  for (int b = 0; b < 32; ++b) {
    if (!((buttons >> b) & 1u)) continue;
    const int scheme = SchemeButton(section, b);
    if (scheme >= 0 && scheme < 32) out |= 1u << scheme;
  }
  return out;
}

std::string Bindings::Text() const {
  std::ostringstream out;
  out << "# Keys and pad buttons: one line an action, section.action = key, button\n"
         "# (SDL's key and button names; none for nothing).\n";
  for (const std::string& name : order_) {
    const Section& s = sections_.at(name);
    if (s.actions.empty()) continue;
    out << "\n";
    for (size_t i = 0; i < s.actions.size(); ++i) {
      out << name << "." << s.actions[i].id << " = " << KeyName(s.bound[i].key) << ", "
          << ButtonName(s.bound[i].button) << "\n";
    }
  }
  return out.str();
}

void Bindings::Parse(const std::string& text, std::vector<std::string>& skipped) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const size_t eq = line.find('=');
    const size_t dot = line.find('.');
    // Searched from the equals sign on, so a comma before it does not count. In "sec.act = Space,
    // a" the dot is at 3, the equals sign at 8 and the comma at 15, which cuts out "sec", "act",
    // "Space" and "a" after trimming.
    const size_t comma = line.find(',', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || dot == std::string::npos || dot > eq ||
        comma == std::string::npos) {
      skipped.push_back(where + "not \"section.action = key, button\"");
      continue;
    }
    const std::string section = Trim(line.substr(0, dot));
    const std::string id = Trim(line.substr(dot + 1, eq - dot - 1));
    const std::string key_name = Trim(line.substr(eq + 1, comma - eq - 1));
    const std::string button_name = Trim(line.substr(comma + 1));
    if (!Has(section)) {
      skipped.push_back(where + "unknown section \"" + section + "\"");
      continue;
    }
    const int action = patch::FindAction(At(section).actions, id.c_str());
    if (action < 0) {
      skipped.push_back(where + "unknown action \"" + section + "." + id + "\"");
      continue;
    }
    const int key = KeyFromName(key_name);
    // The key and the button are judged apart: a line with a bad key name still binds its button.
    if (key < 0) {
      skipped.push_back(where + "unknown key \"" + key_name + "\"");
    } else {
      // Lines take effect in turn through the swap, so if two in a section name the same key the
      // later keeps it and the earlier action gets the key the later one had.
      BindKey(section, action, key);
    }
    const int button = ButtonFromName(button_name);
    if (button < patch::kNoButton) {
      skipped.push_back(where + "unknown button \"" + button_name + "\"");
    } else {
      BindButton(section, action, button);
    }
  }
}

bool Bindings::Load(const std::string& path, std::vector<std::string>& skipped,
                    std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return true;
  if (status.type() != std::filesystem::file_type::regular) {
    error = "not a regular file";
    return false;
  }
  const base::FileBytes file = base::ReadFileBytes(path, kMaxFileSize);
  if (file.status == base::FileBytes::kTooLarge) {
    error = "larger than 64 KiB";
    return false;
  }
  if (!file.ok()) {
    error = file.reason.empty() ? "cannot be read" : file.reason;
    return false;
  }
  // Lines are laid over the present bindings; an action the file does not name keeps its own
  // unless a swap moves it.
  Parse(std::string(file.bytes.begin(), file.bytes.end()), skipped);
  return true;
}

bool Bindings::Save(const std::string& path, std::string& error) const {
  const std::string text = Text();
  const base::WriteResult result = base::ReplaceFile(path, text.data(), text.size());
  if (!result.written) error = result.reason;
  return result.written;
}

}  // namespace input
