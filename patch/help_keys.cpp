/*
 * Turns help and overlay texts whose braces name actions into text that names keys or pad buttons.
 * NameActions replaces each token: Token looks its words up through the BindingLookup it was
 * given, and KeyLabel or ButtonLabel supplies the name. Help rows (by way of Fit) and OverlayKeys
 * repeat this with smaller name limits until the text fits, each attempt starting from the unnamed
 * text. A help row travels as three parts joined by tabs, which HelpRow writes and HelpLine
 * splits. Nothing here is kept between calls, so a changed binding shows the next time a text is
 * built.
 */
#include "patch/help_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string_view>

#include "patch/pad_state.h"

namespace patch {

namespace {

// Names of the keys that are not a letter, a digit or a function key, by
// USB usage number.
struct KeyWord {
  int key;
  const char* name;
};
// KeyLabel tests its number ranges before this table, so letters, digits, function keys and keypad
// 1 to 9 (89 to 97) need no entry here.
constexpr KeyWord kKeyWords[] = {
    {40, "Enter"},   {41, "Esc"},      {42, "Bksp"},   {43, "Tab"},    {44, "Space"},
    {45, "Minus"},   {46, "="},        {47, "["},      {48, "]"},      {49, "\\"},
    {50, "#"},       {51, ";"},        {52, "'"},      {53, "`"},      {54, ","},
    {55, "."},       {56, "/"},        {57, "Caps"},   {70, "PrtSc"},  {71, "Scroll Lock"},
    {72, "Pause"},   {73, "Ins"},      {74, "Home"},   {75, "Pg Up"},  {76, "Del"},
    {77, "End"},     {78, "Pg Dn"},    {79, "Right"},  {80, "Left"},   {81, "Down"},
    {82, "Up"},      {83, "Num Lock"}, {84, "KP /"},   {85, "KP *"},   {86, "KP -"},
    {87, "KP +"},    {88, "KP Enter"}, {98, "KP 0"},   {99, "KP ."},   {100, "<>"},
    {101, "Menu"},   {224, "Ctrl"},    {225, "Shift"}, {226, "Alt"},   {227, "Win"},
    {228, "R Ctrl"}, {229, "R Shift"}, {230, "R Alt"}, {231, "R Win"},
};

// Indexed by button number, so the order has to follow the PadButton numbering.
constexpr const char* kButtonNames[] = {"A",     "B",    "X",  "Y",  "Back", "Guide", "Start",
                                        "L3",    "R3",   "LB", "RB", "Up",   "Down",  "Left",
                                        "Right", "Misc", "P1", "P2", "P3",   "P4",    "Touch"};

// The four directions' keys and buttons that read as one word.
constexpr std::array<int, 4> kWasd = {26, 4, 22, 7};
// Up, left, down, right. Token compares whole arrays, so with the arrow keys bound a token that
// lists left before up reads "Left/Up/Down/Right" instead of "Arrows".
constexpr std::array<int, 4> kArrows = {82, 80, 81, 79};
constexpr std::array<int, 4> kDpad = {kPadDpadUp, kPadDpadLeft, kPadDpadDown, kPadDpadRight};

// std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char
// first.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A name of at most `limit` characters: without its spaces, then without
// its vowels after the first letter ("R Shift", "RShift", "RShft"), then
// cut.
std::string Shorten(std::string name, size_t limit) {
  // The first character is kept whatever it is; the size test also keeps begin() + 1 valid for an
  // empty name.
  auto drop = [&name](auto unwanted) {
    if (name.size() > 1)
      name.erase(std::remove_if(name.begin() + 1, name.end(), unwanted), name.end());
  };
  if (name.size() > limit) drop([](char c) { return c == ' '; });
  if (name.size() > limit) {
    drop([](char c) { return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos; });
  }
  // "Scroll Lock" with limit 5 becomes "ScrollLock", then "ScrllLck", then "Scrll". At least one
  // character stays even for limit 0.
  if (name.size() > limit) name.resize(std::max<size_t>(limit, 1));
  return name;
}

// "front.menu" asks section "front" for "menu"; a token without a dot asks the game's own section.
Binding Lookup(const std::string& token, const std::string& own, const BindingLookup& bound) {
  const size_t dot = token.find('.');
  if (dot == std::string::npos) return bound(own, token);
  return bound(token.substr(0, dot), token.substr(dot + 1));
}

std::string Name(const Binding& b, const Naming& naming) {
  return naming.buttons ? ButtonLabel(b.button) : KeyLabel(b.key);
}

// A token's text: one action's name, or the four directions'.
std::string Token(const std::string& token, const Naming& naming, const std::string& own,
                  const BindingLookup& bound) {
  std::istringstream words(token);
  std::vector<Binding> found;
  for (std::string word; words >> word;) found.push_back(Lookup(word, own, bound));
  std::string text;
  if (found.size() == 4) {
    std::array<int, 4> codes{};
    for (size_t i = 0; i < 4; ++i) codes[i] = naming.buttons ? found[i].button : found[i].key;
    if (!naming.buttons && codes == kWasd) text = "WASD";
    if (!naming.buttons && codes == kArrows) text = "Arrows";
    if (naming.buttons && codes == kDpad) text = "D-pad";
  }
  if (text.empty()) {
    // A token with no binding at all, or with no words in it, gives a single "-". If only some of
    // its actions are bound, the others keep their place, as in "W/-/S/D".
    const bool none = std::all_of(found.begin(), found.end(), [&](const Binding& b) {
      return naming.buttons ? b.button < 0 : b.key <= kNoKey;
    });
    if (none) {
      text = "-";
    } else {
      for (size_t i = 0; i < found.size(); ++i)
        text += (i ? "/" : "") + Shorten(Name(found[i], naming), naming.limit);
    }
  } else {
    // The group words obey the limit too: "Arrows" becomes "Arrws" at 5 and "Arrw" at 4.
    text = Shorten(text, naming.limit);
  }
  return naming.upper ? Upper(text) : text;
}

// The limits tried in turn until a text fits: the full names first, and
// never one letter, which would read as another key's name.
constexpr size_t kLimits[] = {std::string::npos, 7, 5, 4, 3, 2};

// `text` named to fit `width` characters, cut there if even the shortest
// names do not.
std::string Fit(const std::string& text, Naming naming, const std::string& own,
                const BindingLookup& bound, size_t width) {
  std::string named;
  // The default save and load keys give "F12 / Scroll Lock", 17 characters, which fits the
  // keyboard column's 18 at the first, unlimited try.
  for (size_t limit : kLimits) {
    naming.limit = limit;
    named = NameActions(text, naming, own, bound);
    if (named.size() <= width) return named;
  }
  // Even two-letter names were too long. After the cut, trailing spaces and slashes go, so the
  // text does not end in a separator with no name after it.
  named.resize(width);
  while (!named.empty() && (named.back() == ' ' || named.back() == '/')) named.pop_back();
  return named;
}

// Empty parts are kept, so blank lines survive and an empty text gives one empty part; the result
// has one part more than there are separators.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

// The returned lookup copies `own` but holds only a pointer to `own_actions`, so that list must
// outlive it. An unknown section or id gives an empty Binding, which is shown as "-".
BindingLookup DefaultLookup(const std::string& own, const ActionList& own_actions) {
  const ActionList* actions = &own_actions;
  return [own, actions](const std::string& section, const std::string& id) {
    // The front end's section is tested first, so a game whose own section were also called
    // "front" would never have its actions found here.
    const ActionList* list = section == kFrontSection ? &FrontActions()
                             : section == own         ? actions
                                                      : nullptr;
    const int index = list ? FindAction(*list, id.c_str()) : -1;
    if (index < 0) return Binding{};
    const Action& a = (*list)[static_cast<size_t>(index)];
    return Binding{a.key, a.button};
  };
}

std::string KeyLabel(int key) {
  // Usage 4 is A, so 26 gives 'A' + 22, which is "W".
  if (key >= 4 && key <= 29) return std::string(1, static_cast<char>('A' + key - 4));
  if (key >= 30 && key <= 38) return std::string(1, static_cast<char>('1' + key - 30));
  // In USB numbering 0 comes after 9, not before 1, so it cannot share the range above.
  if (key == 39) return "0";
  if (key >= 58 && key <= 69) return "F" + std::to_string(key - 57);
  // F13 to F24 are a separate block from F1 to F12: 104 - 91 is 13.
  if (key >= 104 && key <= 115) return "F" + std::to_string(key - 91);
  if (key >= 89 && key <= 97) return "KP " + std::to_string(key - 88);
  for (const KeyWord& w : kKeyWords) {
    if (w.key == key) return w.name;
  }
  if (key <= kNoKey) return "-";
  return "Key " + std::to_string(key);
}

std::string ButtonLabel(int button) {
  constexpr int kCount = static_cast<int>(sizeof(kButtonNames) / sizeof(kButtonNames[0]));
  if (button < 0) return "-";
  if (button < kCount) return kButtonNames[button];
  return "Btn " + std::to_string(button);
}

std::string NameActions(const std::string& text, const Naming& naming, const std::string& own,
                        const BindingLookup& bound) {
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    // With no brace left, or one that is never closed, the rest of the text is copied as it
    // stands.
    if (close == std::string::npos) return out + text.substr(at);
    out += text.substr(at, open - at);
    out += Token(text.substr(open + 1, close - open - 1), naming, own, bound);
    at = close + 1;
  }
}

std::string HelpRow(const std::string& what, const std::string& pad, const std::string& keys) {
  return what + '\t' + pad + '\t' + keys;
}

std::string SaveLoadHelpRow() {
  return HelpRow("SAVE / LOAD", "{front.quick_save} / {front.quick_load}",
                 "{front.quick_save} / {front.quick_load}");
}
std::string RewindHelpRow() { return HelpRow("REWIND (HOLD)", "{front.rewind}", "{front.rewind}"); }

std::string HelpLine(const std::string& line, const std::string& own, const BindingLookup& bound) {
  const std::vector<std::string> parts = Split(line, '\t');
  // A line without exactly two tabs is plain text: its tokens get keyboard names in upper case,
  // but it is neither padded nor shortened to the page's width.
  if (parts.size() != 3) return NameActions(line, Naming{false, true}, own, bound);
  std::string row = parts[0];
  // "REWIND (HOLD)" is 13 characters and is padded to 16. A description of 16 or more still gets
  // one space after it, which pushes the pad's part to the right.
  row.resize(std::max(kHelpColumn, row.size() + 1), ' ');
  row += Fit(parts[1], Naming{true, true}, own, bound, kHelpColumn - 1);
  row.resize(std::max(2 * kHelpColumn, row.size() + 1), ' ');
  // The keyboard's part gets what two columns leave of the page: 50 - 32 = 18 characters.
  return row + Fit(parts[2], Naming{false, true}, own, bound, kHelpWidth - 2 * kHelpColumn);
}

std::vector<std::string> HelpPage(const std::vector<std::string>& lines, const std::string& own,
                                  const BindingLookup& bound) {
  std::vector<std::string> page;
  page.reserve(lines.size());
  for (const std::string& line : lines) page.push_back(HelpLine(line, own, bound));
  return page;
}

std::string OverlayKeys(const std::string& text, bool pad, const std::string& own,
                        const ActionList& own_actions, const BindingLookup& bound) {
  // The default lookup is built only when `bound` is empty; it is a named local because `lookup`
  // refers to it until the function returns.
  const BindingLookup defaults = bound ? BindingLookup{} : DefaultLookup(own, own_actions);
  const BindingLookup& lookup = bound ? bound : defaults;
  std::string out;
  bool first = true;
  for (const std::string& line : Split(text, '\n')) {
    if (!first) out += '\n';
    first = false;
    std::string named;
    // Each line finds its own limit, so one long line does not shorten the names in the others.
    // Unlike Fit this never cuts: a line still over 40 characters with two-letter names is shown
    // whole.
    for (size_t limit : kLimits) {
      named = NameActions(line, Naming{pad, false, limit}, own, lookup);
      if (named.size() <= kOverlayWidth) break;
    }
    out += named;
  }
  return out;
}

}  // namespace patch
