// The options screen as a model: its pages (Display, Look, Sound, Controls,
// Play), the rows of each with the value they show, and what keyboard, pad
// and mouse do to them. Every change is applied at once (to the window, the
// CRT, the bindings, the controls) and kept (settings.txt, bindings.txt).
// Nothing here draws: session/options_screen.h lays it out and draws it,
// and hands mouse clicks back as rows and pages.
//
// Keyboard: Up/Down choose a row, Left/Right change its value, Return or
// Space acts (switch, rebind, reset), Tab / Page Down and Shift+Tab /
// Page Up change page, Escape or Backspace closes. Pad: the d-pad as the
// arrows, A acts, B closes, LB/RB change page. While a row waits for a new
// key or button, the next key or pad button pressed is bound (Escape
// cancels).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace session {

struct AppContext;

// The fourteen CRT parameters' ranges and the looks the Look page offers.
struct CrtRange {
  const char* label;
  double min, max, step;
};
// In the order of present::kCrtSettings.
extern const std::array<CrtRange, 14> kCrtRanges;
struct CrtPreset {
  const char* name;
  bool crt_on;
  std::array<double, 14> values;  // in the order of present::kCrtSettings
};
extern const std::array<CrtPreset, 4> kCrtPresets;

enum class OptionsPage { kDisplay, kLook, kSound, kControls, kPlay };
inline constexpr int kOptionsPages = 5;
const char* PageTitle(OptionsPage page);

struct OptionRow {
  enum class Kind { kSwitch, kChoice, kButton, kBinding };
  Kind kind = Kind::kChoice;
  std::string label;
  std::string value;
  // kBinding: the section and the action.
  std::string section;
  int action = -1;
  bool curve_preview = false;  // the second game's stick response shows beside it
};

class OptionsMenu {
 public:
  explicit OptionsMenu(AppContext& context);

  OptionsPage Page() const { return page_; }
  int Selected() const { return selected_; }
  // The rows of the page as they are now.
  std::vector<OptionRow> Rows() const;
  // A line about the last change ("F9 was CRT picture ...: swapped"), or "".
  const std::string& Notice() const { return notice_; }
  // A row waits for its new key or button.
  bool Capturing() const { return capturing_; }
  // The plain and the CRT picture side by side behind the Look page.
  bool Split() const { return split_ && page_ == OptionsPage::kLook; }
  // The second game's stick response: pointer speed (fraction of the
  // full speed) at stick deflection `x` (0 .. 1).
  double StickResponse(double x) const;

  // An SDL event; false once the screen is to close.
  bool HandleEvent(const SDL_Event& event);

  // The moves every device comes down to.
  void SelectPage(int page);
  void SelectRow(int row);
  void Move(int rows);
  void Change(int step);  // left -1, right +1
  void Act();             // Return, A, a click

 private:
  void Bind(const SDL_Event& event);
  void ApplyPreset(int index);
  std::string SectionTitle(const std::string& section) const;

  AppContext& context_;
  OptionsPage page_ = OptionsPage::kDisplay;
  int selected_ = 0;
  int section_ = 0;  // the Controls page's section
  int preset_ = 1;
  bool split_ = false;
  bool capturing_ = false;
  bool open_ = true;
  std::string notice_;
  std::vector<std::string> sections_;  // the games' sections, then the front's
  std::vector<std::string> titles_;
  std::vector<bool> own_scheme_;
};

}  // namespace session
