// The keys and pad buttons bound to each action now: the front end's own
// actions (section "front") and each game's (its adapter's Actions(), in
// the section its BindingsName() gives), starting from the defaults the
// actions declare.
//
// A key or button is bound to at most one action of a section and the
// front section together: binding one already in use there swaps, so the
// other action takes the key or button the rebound one had and nothing is
// lost.
//
// The bindings file (bindings.txt in the user folder) is one line an
// action, "section.action = key, button", with SDL's key and button names
// ("none" for nothing); '#' starts a comment. Lines it cannot use are
// skipped and named; the rest loads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "patch/actions.h"
#include "patch/help_keys.h"
#include "patch/pad_state.h"

namespace input {

// The front end's own actions (patch/actions.h).
using patch::FrontActions;
using patch::FrontIndex;
using patch::kFrontCrt;
using patch::kFrontFullscreen;
using patch::kFrontMenu;
using patch::kFrontQuickLoad;
using patch::kFrontQuickSave;
using patch::kFrontRecord;
using patch::kFrontRewind;
using patch::kFrontScreenshot;
using patch::kFrontSection;

using Binding = patch::Binding;  // key: SDL scancode; button: patch::PadButton

// The name of a key or button as the file spells it ("none" for none), and
// back (-1 for a name that is neither "none" nor known).
std::string KeyName(int key);
std::string ButtonName(int button);
int KeyFromName(const std::string& name);
int ButtonFromName(const std::string& name);

class Bindings {
 public:
  // With the front section only.
  Bindings();

  // A section with its actions, all at their defaults; registering a
  // section again keeps what it had.
  void Register(const std::string& section, const patch::ActionList& actions);
  bool Has(const std::string& section) const { return sections_.count(section) != 0; }
  const patch::ActionList& Actions(const std::string& section) const;
  const Binding& Get(const std::string& section, int action) const;
  // The texts that name actions ask this (patch/help_keys.h); it reads
  // these bindings as they are when asked, for as long as they live.
  patch::BindingLookup Lookup() const;

  // Binds `key` (or `button`) to the action; one already in use by another
  // action of the section or the front section goes to that action in
  // exchange. The action that had it, or -1, with its section.
  struct Swapped {
    std::string section;
    int action = -1;
  };
  Swapped BindKey(const std::string& section, int action, int key);
  Swapped BindButton(const std::string& section, int action, int button);
  // The section back at its defaults.
  void Reset(const std::string& section);

  // The action of `section` bound to the key or button, or -1.
  int ActionOfKey(const std::string& section, int key) const;
  int ActionOfButton(const std::string& section, int button) const;

  // For a game whose own scheme reads keys and buttons: the key or button
  // the scheme is to see for a pressed one. A bound one gives its action's
  // default; one that is no action's default passes as it is; a default
  // now bound elsewhere (or to nothing) gives none (kNoKey / kNoButton).
  int SchemeKey(const std::string& section, int key) const;
  int SchemeButton(const std::string& section, int button) const;
  // A pad's held buttons the same way.
  uint32_t SchemeButtons(const std::string& section, uint32_t buttons) const;

  // The file's text, and reading one: false with `error` when the file
  // is not a regular file, is over 64 KiB or cannot be read; `skipped`
  // names each line that was not used. A missing file is not an error.
  std::string Text() const;
  void Parse(const std::string& text, std::vector<std::string>& skipped);
  bool Load(const std::string& path, std::vector<std::string>& skipped, std::string& error);
  // Through the atomic writer; false with `error`.
  bool Save(const std::string& path, std::string& error) const;

 private:
  struct Section {
    patch::ActionList actions;
    std::vector<Binding> bound;
  };
  Swapped Bind(const std::string& section, int action, int value, bool key);
  Section& At(const std::string& section);
  const Section& At(const std::string& section) const;

  std::map<std::string, Section> sections_;
  std::vector<std::string> order_;  // sections in the order registered
};

// Bindings with the front section only, at its defaults.
const Bindings& DefaultBindings();

}  // namespace input
