// The command-line parser: one table of tests, first match wins.
#include "settings/options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/text.h"
#include "base/version.h"

namespace settings {

namespace {

// Everything after the first colon; the whole text when there is none.
std::string AfterFirstColon(const std::string& value) {
  size_t colon = value.find(':');
  // Later colons stay in the result, so a path may hold its own: "12:C:/a.bmp" gives "C:/a.bmp".
  return colon == std::string::npos ? value : value.substr(colon + 1);
}

// The first colon and the next one after it, as the scripted press and the
// poke use them. c2 is absent when c1 is absent or is the last character.
void FindTwoColons(const std::string& value, size_t& c1, size_t& c2) {
  c1 = value.find(':');
  c2 = std::string::npos;
  if (c1 != std::string::npos && c1 + 1 < value.size()) c2 = value.find(':', c1 + 1);
}

// "100:SPACE:5" gives frame 100, key SPACE and 5 frames; without the last part the press lasts 3.
// With no colon at all the whole text serves as both the frame and the key.
ScriptedPress ParsePress(const std::string& value) {
  size_t c1, c2;
  FindTwoColons(value, c1, c2);
  ScriptedPress press;
  // The whole value can be passed because ParseDecimal stops at the first character that is no
  // digit, here the colon.
  press.frame = ParseDecimal(value);
  size_t key_start = c1 == std::string::npos ? 0 : c1 + 1;
  size_t key_end = c2 == std::string::npos ? value.size() : c2;
  press.key = value.substr(key_start, key_end - key_start);
  press.frames = c2 == std::string::npos ? 3 : ParseDecimal(value.substr(c2 + 1));
  return press;
}

// The frame is decimal but the address and value are hexadecimal: "50:1A2:FF" writes 0xFF at 0x1A2
// before frame 50.
Poke ParsePoke(const std::string& value) {
  size_t c1, c2;
  FindTwoColons(value, c1, c2);
  Poke poke;
  poke.frame = ParseDecimal(value);
  poke.address = ParseHex(c1 == std::string::npos ? value : value.substr(c1 + 1));
  // The cast keeps the low 16 bits, so 12345 becomes 0x2345.
  poke.value =
      static_cast<uint16_t>(ParseHex(c2 == std::string::npos ? value : value.substr(c2 + 1)));
  return poke;
}

void ParseWatches(const std::string& value, std::vector<uint32_t>& watches) {
  if (value.empty()) return;
  size_t position = 0;
  for (;;) {
    // ParseHex stops at the comma, so the rest of the list can be passed uncut: "100,2A" adds
    // 0x100, then 0x2A. An empty entry, as after a trailing comma, adds address 0.
    watches.push_back(ParseHex(value.substr(position)));
    size_t comma = value.find(',', position);
    if (comma == std::string::npos) break;
    position = comma + 1;
  }
}

// "100:200:out.txt" counts from frame 100 to 200 into out.txt. The path is whatever follows the
// last separator found, so with one colon the end's text is also the path, and with none the whole
// value gives start, end and path.
void ParseProfile(const std::string& value, RunOptions& options) {
  options.profile_start = ParseDecimal(value);
  size_t first = value.find(':');
  if (first == std::string::npos) {
    options.profile_end = ParseDecimal(value);
    options.profile_path = value;
    return;
  }
  options.profile_end = ParseDecimal(value.substr(first + 1));
  size_t second = value.find(':', first + 1);
  options.profile_path =
      second == std::string::npos ? value.substr(first + 1) : value.substr(second + 1);
}

void SetFramePath(std::map<int32_t, std::string>& map, const std::string& value) {
  // Assignment replaces an earlier entry, so of two options for the same frame the later one wins.
  map[ParseDecimal(value)] = AfterFirstColon(value);
}

}  // namespace

int32_t ParseDecimal(const std::string& text) {
  // strtol has the atoi grammar (white space, sign, digits) but a defined
  // result on overflow; the int32 limits clamp what it returns.
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  // Where long has 64 bits, "3000000000" is cut to 2147483647 here; where it has 32, strtol has
  // already stopped at that limit. Text that does not start with a number gives 0.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

uint32_t ParseHex(const std::string& text) {
  // Reads an optional 0x and then digits up to the first that is not hexadecimal; no digits give
  // 0. The cast keeps the low 32 bits, so 123456789 becomes 0x23456789.
  return static_cast<uint32_t>(std::strtoull(text.c_str(), nullptr, 16));
}

// Accepts only the form --name=value and writes `value` only on a match. The value may be empty,
// as in "--disk=".
bool MatchOption(const std::string& argument, const char* name, std::string& value) {
  size_t name_size = std::strlen(name);
  // Counts the two dashes, the name and the equals sign, which keeps the index of the sign below
  // within the text.
  if (argument.size() < 2 + name_size + 1) return false;
  if (argument.compare(0, 2, "--") != 0) return false;
  if (argument.compare(2, name_size, name) != 0) return false;
  // Without this test a longer name that begins alike, such as --shots=1, would pass for "shot".
  if (argument[2 + name_size] != '=') return false;
  value = argument.substr(2 + name_size + 1);
  return true;
}

// Applies one argument to `o`. Repeating an option overwrites a single value but adds to the
// lists, such as presses, pokes and watches. An option that needs a value and comes without its
// equals sign, like a bare --disk, matches no test and ends as unknown.
bool ParseOption(const std::string& arg, RunOptions& o) {
  std::string v;
  if (MatchOption(arg, "disk", v)) {
    o.disk_path = v;
  } else if (MatchOption(arg, "log", v)) {
    o.log_path = v;
  } else if (MatchOption(arg, "userdata", v)) {
    o.user_dir = v;
  } else if (MatchOption(arg, "frames", v)) {
    o.frames = ParseDecimal(v);
  } else if (MatchOption(arg, "wav", v)) {
    o.wav_path = v;
  } else if (MatchOption(arg, "shot", v)) {
    SetFramePath(o.shots, v);
  } else if (MatchOption(arg, "vshot", v)) {
    // Unlike SetFramePath, emplace does not replace an entry already there for the frame.
    o.view_shots.emplace(ParseDecimal(v), AfterFirstColon(v));
  } else if (MatchOption(arg, "rshot", v)) {
    SetFramePath(o.render_shots, v);
  } else if (MatchOption(arg, "press", v)) {
    o.presses.push_back(ParsePress(v));
  } else if (MatchOption(arg, "poke", v)) {
    o.pokes.push_back(ParsePoke(v));
  } else if (MatchOption(arg, "watch", v)) {
    ParseWatches(v, o.watches);
  } else if (MatchOption(arg, "dump", v)) {
    // A list, so two dumps asked for at the same frame are both kept.
    o.dumps.push_back({ParseDecimal(v), AfterFirstColon(v)});
  } else if (MatchOption(arg, "save-state", v)) {
    o.save_states.push_back({ParseDecimal(v), AfterFirstColon(v)});
  } else if (MatchOption(arg, "load-state", v)) {
    o.load_state_path = v;
  } else if (MatchOption(arg, "record", v)) {
    o.record_path = v;
  } else if (MatchOption(arg, "replay", v)) {
    o.replay_path = v;
  } else if (MatchOption(arg, "rewind", v)) {
    // Without a count the step goes nowhere.
    const size_t colon = v.find(':');
    o.rewinds.push_back(
        {ParseDecimal(v), colon == std::string::npos ? 0 : ParseDecimal(v.substr(colon + 1))});
  } else if (MatchOption(arg, "run-ahead", v)) {
    // Only the exact word "auto" chooses the automatic setting; other text that is no number reads
    // as 0, and numbers are held between 0 and kMaxRunAhead.
    o.run_ahead = v == "auto" ? kRunAheadAuto : std::clamp(ParseDecimal(v), 0, kMaxRunAhead);
  } else if (MatchOption(arg, "profile", v)) {
    ParseProfile(v, o);
  } else if (arg == "--trace-tos") {
    o.trace_tos = true;
  } else if (arg == "--fullscreen") {
    o.fullscreen = true;
    // Set by both --fullscreen and --window, so that a choice made on the command line can be told
    // from the default value.
    o.fullscreen_given = true;
  } else if (arg == "--window") {
    o.fullscreen = false;
    o.fullscreen_given = true;
  } else if (MatchOption(arg, "lpress", v)) {
    o.launcher_presses.push_back({ParseDecimal(v), AfterFirstColon(v)});
  } else if (MatchOption(arg, "lshot", v)) {
    SetFramePath(o.launcher_shots, v);
  } else if (MatchOption(arg, "lframes", v)) {
    o.launcher_frames = ParseDecimal(v);
  } else if (MatchOption(arg, "program", v)) {
    // Kept apart from the name, so that even an empty --program= counts as given.
    o.program_given = true;
    o.program = base::UpperCase(v);
  } else if (MatchOption(arg, "aspect", v)) {
    // Only "square" turns the correction off; a misspelt value leaves it on. The refresh option
    // treats "desktop" in the same way.
    o.aspect_correct = v != "square";
  } else if (arg == "--flashes") {
    o.keep_flashes = true;
  } else if (arg == "--entry-lane") {
    o.entry_lane = true;
  } else if (arg == "--aim=8") {
    // The two aim modes are matched as whole arguments, so another value, such as --aim=4, is
    // reported as an unknown option.
    o.aim_mode = 0;
  } else if (arg == "--aim=analog") {
    o.aim_mode = 1;
  } else if (MatchOption(arg, "cpu", v)) {
    int32_t multiplier = ParseDecimal(v);
    if (multiplier > kMaxCpuMultiplier) {
      base::Log("--cpu=%s is above the limit of %d: using %d", v.c_str(), kMaxCpuMultiplier,
                kMaxCpuMultiplier);
      multiplier = kMaxCpuMultiplier;
    }
    // A multiplier below 1, including text that reads as 0, becomes 1 without a log line, while
    // one above the limit is logged and lowered.
    o.cpu_multiplier = multiplier < 1 ? 1 : multiplier;
  } else if (MatchOption(arg, "refresh", v)) {
    o.match_refresh = v != "desktop";
  } else if (arg == "--headless") {
    o.headless = true;
  } else if (arg == "--demo") {
    o.demo = true;
  } else if (arg == "--help" || arg == "-h") {
    o.show_help = true;
  } else if (arg == "--version") {
    o.show_version = true;
  } else {
    base::Log("unknown option %s", arg.c_str());
    return false;
  }
  return true;
}

const char* UsageText() {
  // The adjacent literals form one constant string, so the pointer stays valid for the whole run.
  // The limits in it are typed by hand: a change to kMaxCpuMultiplier, kMaxRunAhead or the default
  // press length has to be checked against this text.
  return "Usage: quorvex [OPTION]...\n"
         "Plays Quorvex or Skelvane from an image of the game disk.\n"
         "\n"
         "  --disk=PATH            the game disk image (.msa or .st); default: searched for\n"
         "  --userdata=PATH        folder for the log, settings.txt and saved games\n"
         "  --log=PATH             log file; default: quorvex.log in the user folder\n"
         "  --fullscreen           start in full screen (the default)\n"
         "  --window               start in a window\n"
         "  --refresh=desktop      full screen at the desktop's refresh rate\n"
         "  --aspect=square        square pixels instead of the monitor's 200:217\n"
         "  --demo                 play the demo disk that comes with the program\n"
         "  --program=NAME         run this program from the disk, without the launcher\n"
         "  --aim=8|analog         eight-direction or analog aiming\n"
         "  --cpu=N                CPU speed multiplier while playing (default 8, at most 64)\n"
         "  --flashes              keep the main game's screen flashes\n"
         "  --entry-lane           show the second game's entry lane as drawn\n"
         "  --headless             no window, no sound, unpaced\n"
         "  --frames=N             end the game after N frames\n"
         "  --wav=PATH             write all game sound to a WAV file at the end\n"
         "  --shot=N:PATH          save frame N's picture as a BMP file\n"
         "  --rshot=N:PATH         save the window's content at frame N as a BMP file\n"
         "  --vshot=N:PATH         save the picture shown at frame N as a BMP file\n"
         "  --press=F:KEY[:N]      hold a key, pad button or stick from frame F for N frames\n"
         "  --poke=F:ADDR:VALUE    write a 16-bit word (hex) before frame F\n"
         "  --watch=ADDR[,ADDR...] log 16-bit words (hex offsets) every 10 frames\n"
         "  --dump=N:PATH          write the whole RAM before frame N\n"
         "  --save-state=F:PATH    write a save state before frame F\n"
         "  --load-state=PATH      start the game from a save state\n"
         "  --record=PATH          record the game's input as a replay file\n"
         "  --replay=PATH          play a replay back (headless: check it)\n"
         "  --rewind=F:N           step back N frames at frame F\n"
         "  --run-ahead=N|auto     show the picture N frames ahead (0 to 4, auto: by the game)\n"
         "  --profile=S:E:PATH     count executed code from frame S to frame E\n"
         "  --trace-tos            log every TOS call\n"
         "  --lpress=N:BUTTON      press a pad button on launcher frame N\n"
         "  --lshot=N:PATH         save launcher frame N as a BMP file\n"
         "  --lframes=N            leave the launcher after frame N\n"
         "  --help, -h             print this text and exit\n"
         "  --version              print the program's name and version and exit\n"
         "\n"
         "The names --press and --lpress take (keys, pad buttons, sticks, the mouse)\n"
         "are listed in README.md, section \"Automation names\".\n";
}

std::string VersionText() { return std::string("Quorvex PC ") + base::kVersion; }

RunOptions ParseOptions(int argc, const char* const* argv) {
  RunOptions options;
  // Starts at 1 because argv[0] is the program's name. The result is not used: an unknown option
  // is logged and the rest are still read. Arguments apply in order, so --window followed by
  // --fullscreen ends in full screen.
  for (int i = 1; i < argc; ++i) ParseOption(argv[i], options);
  return options;
}

}  // namespace settings
