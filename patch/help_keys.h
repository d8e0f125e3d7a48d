// Texts that name the keys and pad buttons of actions: the rows of a game's
// help page and its lines over the picture. A game writes them naming
// actions, not keys, and they are shown with what is bound now, so a player
// who binds pause to K reads K.
//
// In such a text, between braces:
//   {id}                    action `id` of the game's own section
//   {front.id}              action `id` of the front end's (FrontActions)
//   {up left down right}    four directions as one: "WASD" for W, A, S, D,
//                           "Arrows" for the arrow keys, "D-pad" for the
//                           pad's, else their four names with "/" between
// Each names its key or its button as the text names keys or buttons; an
// action bound to nothing (or no action at all) reads "-".
//
// Names are short, of our own making, mixed case over the picture ("Esc",
// "Scroll Lock", "R Shift", "Back", "L3") and upper case on the help page.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "patch/actions.h"

namespace patch {

// The key and button bound now to action `id` of `section`.
using BindingLookup = std::function<Binding(const std::string& section, const std::string& id)>;
// What the actions declare: `own_actions` as section `own`, and the front
// end's.
BindingLookup DefaultLookup(const std::string& own, const ActionList& own_actions);

// The name of a key (USB usage number) or a pad button (PadButton), "-" for
// none.
std::string KeyLabel(int key);
std::string ButtonLabel(int button);

// A text's tokens as names: keys, or buttons when `buttons`; upper case
// when `upper`; no name longer than `limit` characters.
struct Naming {
  bool buttons = false;
  bool upper = false;
  size_t limit = std::string::npos;
};
std::string NameActions(const std::string& text, const Naming& naming, const std::string& own,
                        const BindingLookup& bound);

// One row of a help page's table of controls: what it does, the pad's
// button and the keyboard's key (or the mouse's), tokens allowed in the
// last two; the header row is HelpRow("", "PAD", "KEYBOARD"). HelpLine
// shows it in columns 16 characters apart, the pad's part at most 15
// characters and the keyboard's at most 18, so a page stays 50 wide.
std::string HelpRow(const std::string& what, const std::string& pad, const std::string& keys);
// The rows of the front end's own keys, the same on every page: the quick
// save and load, and rewinding.
std::string SaveLoadHelpRow();
std::string RewindHelpRow();
inline constexpr size_t kHelpColumn = 16;
inline constexpr size_t kHelpWidth = 50;

// A help page's line (a row, or a line of plain text) as shown, and a page.
std::string HelpLine(const std::string& line, const std::string& own, const BindingLookup& bound);
std::vector<std::string> HelpPage(const std::vector<std::string>& lines, const std::string& own,
                                  const BindingLookup& bound);

// A text over the picture as shown: names of keys, or of buttons when
// `pad`; a line's names shortened (to two characters at the least) while
// it would be over 40 characters, the picture's width in the overlay's
// font. `bound` empty: the defaults of
// `own_actions`.
inline constexpr size_t kOverlayWidth = 40;
std::string OverlayKeys(const std::string& text, bool pad, const std::string& own,
                        const ActionList& own_actions, const BindingLookup& bound);

}  // namespace patch
