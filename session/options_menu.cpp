/*
 * Holds the options screen's state and turns input into changes of the settings. HandleEvent maps
 * keys and pad buttons to Move, Change, Act and SelectPage, or to Bind while a new key or button
 * is awaited. Rows builds the current page's lines afresh from the live values, and Change and Act
 * find the selected line by its index alone. The order of the lines in Rows must therefore agree
 * with the row enums and with the tables behind them.
 */
#include "session/options_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/log.h"
#include "game/registry.h"
#include "input/bindings.h"
#include "present/crt.h"
#include "present/letterbox.h"
#include "session/context.h"
#include "session/window_mode.h"
#include "settings/settings.h"

namespace session {

// Each entry is a label, the lowest and highest value and the step. The index is shared with
// present::kCrtSettings and with the values of each preset, so an entry added or moved here has to
// be added or moved in all three.
const std::array<CrtRange, 14> kCrtRanges = {{
    {"Scanlines", 0, 1, 0.05},
    {"Beam width, dark", 0.1, 1, 0.05},
    {"Beam width, bright", 0.1, 2, 0.05},
    {"Blur", 0, 1, 0.05},
    {"Shadow mask", 0, 1, 0.05},
    {"Mask bleed", 0, 1, 0.05},
    {"Halation", 0, 1, 0.02},
    {"Halation size", 0, 1, 0.05},
    {"Curvature", 0, 0.5, 0.02},
    {"Overflow", 0, 1, 0.05},
    {"Brightness", -0.5, 0.5, 0.01},
    {"Saturation", 0, 2, 0.05},
    {"Contrast", 0, 1, 0.05},
    {"Colour temperature", -1, 1, 0.05},
}};

// Each preset has a name, whether the CRT picture is on, and one value per entry of kCrtRanges in
// the same order. In "Default CRT" the fourth value, 0.4, is Blur and the tenth, 0.75, is
// Overflow.
const std::array<CrtPreset, 4> kCrtPresets = {{
    {"Sharp pixels", false, {0, 0.35, 1, 0, 0, 0.5, 0, 0.05, 0, 0, 0, 1, 0, 0}},
    {"Default CRT",
     true,
     {0.55, 0.35, 1, 0.4, 0.35, 0.5, 0.08, 0.05, 0, 0.75, 0.01, 0.95, 0.3, 0.3}},
    {"Period monitor",
     true,
     {0.7, 0.3, 0.9, 0.3, 0.5, 0.3, 0.06, 0.05, 0.06, 0.6, 0.03, 1, 0.35, 0.1}},
    {"Worn TV", true, {0.4, 0.5, 1.4, 0.8, 0.25, 0.8, 0.2, 0.3, 0.14, 0.9, 0.05, 0.75, 0.2, 0.5}},
}};

namespace {

constexpr int kMinScale = 2, kMaxScale = 6;

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// Two decimals are enough to show the finest CRT step, 0.01.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

bool Setting(const char* name, bool fallback) {
  return settings::GetSetting(name, fallback ? 1 : 0) != 0;
}

// Saves on each call, so a held arrow key saves once per repeat.
void Keep(const char* name, double value) {
  settings::SetSetting(name, value);
  settings::SaveSettings();
}

// Rounds to a multiple of `size` counted from zero, not from `lo`, so rounding errors don't pile
// up over many steps and a value between steps falls back onto them. With size 0.05, 0.37 stepped
// up is 0.42, which rounds to 0.40; stepped down it is 0.32, which rounds to 0.30. `size` must not
// be zero.
double Stepped(double v, int step, double lo, double hi, double size) {
  const double next = std::round((v + step * size) / size) * size;
  return std::clamp(next, lo, hi);
}

// The rows of the Display, Look, Sound and Play pages, in order.
enum DisplayRow { kFullscreen, kWindowSize, kPixels, kIntegerScale };
// kFirstCrtValue is 3: row 3 is entry 0 of kCrtRanges, row 4 is entry 1 and so on. A new fixed row
// goes before it, here and in Rows alike.
enum LookRow { kCrtSwitch, kPreset, kSplit, kFirstCrtValue };
enum SoundRow { kVolume, kMute };
// Rows from kFirstTunable on are the entries of AllTunables, in its order.
enum PlayRow { kRunAhead, kAnalogAim, kAbsolutePointer, kFirstTunable };

// SDL's desktop full screen flag contains this bit too, so both kinds count. Without a window the
// answer is false.
bool Fullscreen(const AppContext& context) {
  return context.window && (SDL_GetWindowFlags(context.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Every game's settings to tune, in card order.
std::vector<patch::GameAdapter::Tunable> AllTunables() {
  // Rows and Change each build this list anew and match it by position, so the adapters have to
  // give the same tunables in the same order every time.
  std::vector<patch::GameAdapter::Tunable> out;
  for (const auto& adapter : game::AllAdapters()) {
    for (const auto& t : adapter->Tunables()) out.push_back(t);
  }
  return out;
}

}  // namespace

const char* PageTitle(OptionsPage page) {
  // Indexed by the enum's value, so the titles must stand in the order of OptionsPage.
  static const char* const kTitles[kOptionsPages] = {"DISPLAY", "LOOK", "SOUND", "CONTROLS",
                                                     "PLAY"};
  return kTitles[static_cast<int>(page)];
}

OptionsMenu::OptionsMenu(AppContext& context) : context_(context) {
  // Without the shader nothing read the parameters yet; the page shows and
  // keeps them all the same.
  if (!context_.crt.available) present::ApplyCrtSettings(context_.crt);
  input::Bindings& bindings = context_.input.bindings;
  // The actions are registered before the Controls page or Bind asks for them. The three lists
  // grow together, because section_ is the index into all of them.
  for (const auto& adapter : game::AllAdapters()) {
    bindings.Register(adapter->BindingsName(), adapter->Actions());
    sections_.push_back(adapter->BindingsName());
    titles_.push_back(context_.demo ? adapter->Page().demo_title : adapter->Page().title);
    own_scheme_.push_back(adapter->OwnControls());
  }
  // The shared section comes last. Its false in own_scheme_ lets its actions take both keys and
  // buttons in Bind, and its presence means the list of sections is never empty, which the wrap in
  // Change divides by.
  sections_.push_back(input::kFrontSection);
  titles_.push_back("EVERY GAME");
  own_scheme_.push_back(false);
}

std::string OptionsMenu::SectionTitle(const std::string& section) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i] == section) return titles_[i];
  }
  // A section that isn't listed shows under its own name.
  return section;
}

// The first adapter that returns true decides the curve; when none does, the stick value comes
// back unchanged.
double OptionsMenu::StickResponse(double x) const {
  for (const auto& adapter : game::AllAdapters()) {
    double out = 0;
    if (adapter->StickResponse(x, out)) return out;
  }
  return x;
}

std::vector<OptionRow> OptionsMenu::Rows() const {
  using Kind = OptionRow::Kind;
  std::vector<OptionRow> rows;
  // Leaves the row's section and action at their defaults; only the binding rows set them, so
  // those are built by hand below.
  auto add = [&rows](Kind kind, std::string label, std::string value) {
    OptionRow row;
    row.kind = kind;
    row.label = std::move(label);
    row.value = std::move(value);
    rows.push_back(std::move(row));
  };
  switch (page_) {
    case OptionsPage::kDisplay: {
      add(Kind::kSwitch, "Full screen", OnOff(Fullscreen(context_)));
      const int scale = static_cast<int>(settings::GetSetting("window_scale", 4));
      // The clamp is for display only: a stored scale outside 2 to 6 is not rewritten here.
      add(Kind::kChoice, "Window size",
          std::to_string(std::clamp(scale, kMinScale, kMaxScale)) + "x");
      add(Kind::kChoice, "Pixels", context_.display_height == 217 ? "200:217" : "Square");
      add(Kind::kSwitch, "Integer scaling", OnOff(present::IntegerScaling()));
      break;
    }
    case OptionsPage::kLook: {
      add(Kind::kSwitch, "CRT picture", OnOff(context_.crt.on));
      // Names the preset last applied. Changing a single value below does not change this name.
      add(Kind::kChoice, "Look", kCrtPresets[static_cast<size_t>(preset_)].name);
      add(Kind::kSwitch, "A/B: plain beside CRT", OnOff(split_));
      for (size_t i = 0; i < kCrtRanges.size(); ++i) {
        const present::CrtSetting& s = present::kCrtSettings[i];
        // `vector` is a pointer to a member of the uniforms and `component` picks the element in
        // it, so the number shown is the one in use, not the stored setting.
        add(Kind::kChoice, kCrtRanges[i].label,
            Number((context_.crt.uniforms.*s.vector)[s.component]));
      }
      break;
    }
    case OptionsPage::kSound:
      add(Kind::kChoice, "Volume",
          std::to_string(static_cast<int>(settings::GetSetting("volume", 100))));
      add(Kind::kSwitch, "Mute", OnOff(Setting("mute", false)));
      break;
    case OptionsPage::kControls: {
      const std::string& section = sections_[static_cast<size_t>(section_)];
      add(Kind::kChoice, "Game", SectionTitle(section));
      const input::Bindings& bindings = context_.input.bindings;
      const patch::ActionList& actions = bindings.Actions(section);
      // Row 0 is the game, so action i stands on row i + 1, and the reset button follows the last
      // action. Bind undoes the same offset.
      for (size_t i = 0; i < actions.size(); ++i) {
        const input::Binding& b = bindings.Get(section, static_cast<int>(i));
        OptionRow row;
        row.kind = Kind::kBinding;
        row.label = actions[i].label;
        row.value = capturing_ && selected_ == static_cast<int>(i) + 1
                        ? "PRESS A KEY OR BUTTON"
                        : input::KeyName(b.key) + "  /  " + input::ButtonName(b.button);
        row.section = section;
        row.action = static_cast<int>(i);
        rows.push_back(row);
      }
      add(Kind::kButton, "Reset to defaults", "");
      break;
    }
    case OptionsPage::kPlay: {
      const double run_ahead = settings::GetSetting("run_ahead", 0);
      // Auto is tested first so that its marker value is never shown as a number of frames.
      add(Kind::kChoice, "Run-ahead",
          run_ahead == settings::kAuto ? "Auto"
          : run_ahead < 1              ? "Off"
                                       : std::to_string(static_cast<int>(run_ahead)) + " frames");
      add(Kind::kSwitch, "Analog aim", OnOff(context_.input.analog_aim));
      add(Kind::kSwitch, "Absolute pointer", OnOff(Setting("mouse_absolute", false)));
      for (const auto& t : AllTunables()) {
        add(Kind::kChoice, t.label, Number(settings::GetSetting(t.setting, t.default_value)));
        rows.back().curve_preview = true;
      }
      break;
    }
  }
  return rows;
}

void OptionsMenu::SelectPage(int page) {
  // The second addition handles steps below zero, where % gives a negative result: with five
  // pages, -1 becomes 4, the last page. The row, capture and notice are cleared because they
  // belong to the page being left.
  page_ = static_cast<OptionsPage>((page % kOptionsPages + kOptionsPages) % kOptionsPages);
  selected_ = 0;
  capturing_ = false;
  notice_.clear();
}

void OptionsMenu::SelectRow(int row) {
  const int count = static_cast<int>(Rows().size());
  if (count > 0) selected_ = std::clamp(row, 0, count - 1);
}

void OptionsMenu::Move(int rows) {
  const int count = static_cast<int>(Rows().size());
  // rows % count lies between -(count - 1) and count - 1, so adding count keeps the sum from going
  // negative. On the four Display rows, Move(-1) from row 0 gives (0 - 1 + 4) % 4 = 3.
  if (count > 0) selected_ = (selected_ + rows % count + count) % count;
}

void OptionsMenu::ApplyPreset(int index) {
  preset_ = std::clamp(index, 0, static_cast<int>(kCrtPresets.size()) - 1);
  const CrtPreset& p = kCrtPresets[static_cast<size_t>(preset_)];
  // Each value goes both to the live uniforms and to the settings, so the picture and the stored
  // values agree.
  for (size_t i = 0; i < kCrtRanges.size(); ++i) {
    const present::CrtSetting& s = present::kCrtSettings[i];
    (context_.crt.uniforms.*s.vector)[s.component] = static_cast<float>(p.values[i]);
    settings::SetSetting(s.name, p.values[i]);
  }
  // ToggleCrt flips the switch rather than setting it, so it is called only when the preset wants
  // the other state.
  if (context_.crt.on != p.crt_on) {
    present::ToggleCrt(context_.crt);
  } else {
    settings::SaveSettings();
  }
  base::Log("crt look: %s", p.name);
}

// Steps the selected row's value; a switch has no steps and goes to Act, which flips it whichever
// way the step points. Act in turn sends choice rows back here with a step of 1. This ends only
// because each row is handled by one of the two: a new Display row that neither names would pass
// between them without end.
void OptionsMenu::Change(int step) {
  if (capturing_) return;
  switch (page_) {
    case OptionsPage::kDisplay:
      switch (selected_) {
        case kWindowSize: {
          const int scale =
              std::clamp(static_cast<int>(settings::GetSetting("window_scale", 4)) + step,
                         kMinScale, kMaxScale);
          Keep("window_scale", scale);
          SetWindowScale(context_, scale);
          return;
        }
        case kPixels:
          // There are just two heights, so both directions flip between them. The setting holds 1
          // for 217 and 0 for 200, not the height.
          context_.display_height = context_.display_height == 217 ? 200 : 217;
          Keep("aspect", context_.display_height == 217 ? 1 : 0);
          return;
        default: Act(); return;
      }
    case OptionsPage::kLook:
      if (selected_ == kPreset) {
        const int n = static_cast<int>(kCrtPresets.size());
        // Adding n wraps a step down from the first preset: (0 - 1 + 4) % 4 = 3, "Worn TV".
        ApplyPreset((preset_ + step + n) % n);
        return;
      }
      if (selected_ >= kFirstCrtValue) {
        const size_t i = static_cast<size_t>(selected_ - kFirstCrtValue);
        const present::CrtSetting& s = present::kCrtSettings[i];
        const CrtRange& r = kCrtRanges[i];
        // A reference into the live uniforms: the assignment below changes the value in use, and
        // Keep then stores that same value.
        float& value = (context_.crt.uniforms.*s.vector)[s.component];
        value = static_cast<float>(Stepped(value, step, r.min, r.max, r.step));
        Keep(s.name, value);
        return;
      }
      Act();
      return;
    case OptionsPage::kSound:
      if (selected_ == kVolume) {
        // Lands on multiples of 5: from 52, a step up gives 55 and a step down 45. At 100 a step
        // up stays at 100.
        Keep("volume", Stepped(settings::GetSetting("volume", 100), step, 0, 100, 5));
        return;
      }
      Act();
      return;
    case OptionsPage::kControls:
      // Only the game row answers to left and right; a binding changes through Act and the capture
      // that follows.
      if (selected_ == 0) {
        const int n = static_cast<int>(sections_.size());
        section_ = (section_ + step + n) % n;
        notice_.clear();
      }
      return;
    case OptionsPage::kPlay:
      if (selected_ == kRunAhead) {
        // Off, 1 to 4 frames, then auto last.
        const double now = settings::GetSetting("run_ahead", 0);
        // Auto is counted as one past the highest number of frames, which puts all choices on one
        // line. With a maximum of 4, a step up from 4 gives 5, stored as auto, and a step down
        // from auto gives 4. The ends hold instead of wrapping.
        const int choice = std::clamp(
            (now == settings::kAuto ? settings::kMaxRunAhead + 1 : static_cast<int>(now)) + step, 0,
            settings::kMaxRunAhead + 1);
        Keep("run_ahead", choice > settings::kMaxRunAhead ? settings::kAuto : choice);
        return;
      }
      if (selected_ >= kFirstTunable) {
        const std::vector<patch::GameAdapter::Tunable> tunables = AllTunables();
        const size_t i = static_cast<size_t>(selected_ - kFirstTunable);
        if (i >= tunables.size()) return;
        const auto& t = tunables[i];
        // A setting never stored steps from the tunable's default, the same value Rows shows for
        // it.
        Keep(t.setting,
             Stepped(settings::GetSetting(t.setting, t.default_value), step, t.min, t.max, t.step));
        return;
      }
      Act();
      return;
  }
}

void OptionsMenu::Act() {
  if (capturing_) return;
  switch (page_) {
    case OptionsPage::kDisplay:
      if (selected_ == kFullscreen) {
        // `on` is worked out before the window changes, and what is saved is the state asked for,
        // not one read back afterwards.
        const bool on = !Fullscreen(context_);
        SetFullscreen(context_, on);
        Keep("fullscreen", on ? 1 : 0);
      } else if (selected_ == kIntegerScale) {
        present::SetIntegerScaling(!present::IntegerScaling());
        Keep("integer_scale", present::IntegerScaling() ? 1 : 0);
      } else {
        Change(1);
      }
      return;
    case OptionsPage::kLook:
      // The CRT value rows match none of these tests, so they change only by left and right.
      if (selected_ == kCrtSwitch) present::ToggleCrt(context_.crt);
      if (selected_ == kSplit) split_ = !split_;
      if (selected_ == kPreset) Change(1);
      return;
    case OptionsPage::kSound:
      if (selected_ == kMute) Keep("mute", Setting("mute", false) ? 0 : 1);
      return;
    case OptionsPage::kControls: {
      const std::vector<OptionRow> rows = Rows();
      // Row 0 picks the game and has nothing to act on.
      if (selected_ <= 0 || selected_ >= static_cast<int>(rows.size())) return;
      if (rows[static_cast<size_t>(selected_)].kind == OptionRow::Kind::kButton) {
        context_.input.bindings.Reset(sections_[static_cast<size_t>(section_)]);
        input::SaveBindings(context_.input);
        notice_ = "Back to the defaults";
        return;
      }
      // From here HandleEvent gives key and pad presses to Bind, and Change and Act return at once
      // until the capture ends.
      capturing_ = true;
      notice_ = "Escape cancels";
      return;
    }
    case OptionsPage::kPlay:
      if (selected_ == kAnalogAim) {
        context_.input.analog_aim = !context_.input.analog_aim;
        Keep("analog_aim", context_.input.analog_aim ? 1 : 0);
      } else if (selected_ == kAbsolutePointer) {
        Keep("mouse_absolute", Setting("mouse_absolute", false) ? 0 : 1);
      }
      return;
  }
}

// Gives the pressed key or button to the action on the selected row. The event must be a key press
// or a pad button press, since whatever is not SDL_KEYDOWN is read as a pad button.
void OptionsMenu::Bind(const SDL_Event& event) {
  const std::string& section = sections_[static_cast<size_t>(section_)];
  input::Bindings& bindings = context_.input.bindings;
  const int action = selected_ - 1;
  const patch::ActionList& actions = bindings.Actions(section);
  if (action < 0 || static_cast<size_t>(action) >= actions.size()) return;
  const patch::Action& a = actions[static_cast<size_t>(action)];
  input::Bindings::Swapped swapped;
  std::string name;
  const bool key = event.type == SDL_KEYDOWN;
  // A game that reads keys and buttons itself sees a rebound one as the
  // action's default, so there an action without a default key takes no
  // key, and one without a default button no button.
  if (own_scheme_[static_cast<size_t>(section_)] &&
      (key ? a.key == patch::kNoKey : a.button == patch::kNoButton)) {
    // A refusal ends the capture with the binding as it was, so the player has to choose the row
    // again to try another.
    capturing_ = false;
    notice_ = std::string(a.label) + (key ? " takes a pad button only" : " takes a key only");
    return;
  }
  if (key) {
    name = input::KeyName(event.key.keysym.scancode);
    swapped = bindings.BindKey(section, action, event.key.keysym.scancode);
  } else {
    name = input::ButtonName(event.cbutton.button);
    swapped = bindings.BindButton(section, action, event.cbutton.button);
  }
  capturing_ = false;
  input::SaveBindings(context_.input);
  base::Log("bound %s.%s to %s", section.c_str(), a.id, name.c_str());
  notice_.clear();
  // A swapped action of 0 or more means another action held this key or button. Its binding is
  // read after the change, so the notice tells what that action has now.
  if (swapped.action >= 0) {
    const patch::Action& other =
        bindings.Actions(swapped.section)[static_cast<size_t>(swapped.action)];
    const input::Binding& now = bindings.Get(swapped.section, swapped.action);
    notice_ = name + " was " + other.label + "'s: it has " +
              (key ? input::KeyName(now.key) : input::ButtonName(now.button)) + " now";
    // The game's title is added only when the other action is on a different section's page, where
    // the player can't see it.
    if (swapped.section != section) notice_ += " (" + SectionTitle(swapped.section) + ")";
  }
}

bool OptionsMenu::HandleEvent(const SDL_Event& event) {
  if (capturing_) {
    // Repeats are skipped because the key that started the capture may still be down and would
    // otherwise bind itself.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
      // Escape cancels and so can't be bound. Pad buttons have no such exception: B is bound here,
      // though it closes the menu otherwise.
      if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        capturing_ = false;
        notice_.clear();
      } else {
        Bind(event);
      }
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
      Bind(event);
    }
    // Returning here keeps the navigation below from seeing the press, so arrows, Tab and Enter
    // can be bound too.
    return open_;
  }
  if (event.type == SDL_KEYDOWN) {
    const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    switch (event.key.keysym.scancode) {
      case SDL_SCANCODE_UP: Move(-1); break;
      case SDL_SCANCODE_DOWN: Move(1); break;
      case SDL_SCANCODE_LEFT: Change(-1); break;
      case SDL_SCANCODE_RIGHT: Change(1); break;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
      case SDL_SCANCODE_SPACE:
        // Moves and steps accept key repeats, so holding an arrow runs on. Acting and closing need
        // a fresh press, or a held key would flip a switch back and forth.
        if (event.key.repeat == 0) Act();
        break;
      case SDL_SCANCODE_TAB: SelectPage(static_cast<int>(page_) + (shift ? -1 : 1)); break;
      case SDL_SCANCODE_PAGEDOWN: SelectPage(static_cast<int>(page_) + 1); break;
      case SDL_SCANCODE_PAGEUP: SelectPage(static_cast<int>(page_) - 1); break;
      case SDL_SCANCODE_ESCAPE:
      case SDL_SCANCODE_BACKSPACE:
        if (event.key.repeat == 0) open_ = false;
        break;
      default: break;
    }
  } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    switch (event.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP: Move(-1); break;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Move(1); break;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Change(-1); break;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Change(1); break;
      case SDL_CONTROLLER_BUTTON_A: Act(); break;
      case SDL_CONTROLLER_BUTTON_B: open_ = false; break;
      case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: SelectPage(static_cast<int>(page_) - 1); break;
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: SelectPage(static_cast<int>(page_) + 1); break;
      default: break;
    }
  }
  // False once a key or button has closed the menu; other events leave the answer as it was.
  return open_;
}

}  // namespace session
