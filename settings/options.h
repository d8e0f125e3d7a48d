// RunOptions: every setting taken from the command line for one run. Built
// once by ParseOptions and only read afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace settings {

// A gamepad button pressed on the launcher at a launcher frame (counted from
// 0 on each visit of the launcher).
struct LauncherPress {
  int32_t frame = 0;
  std::string button;  // SDL gamepad button name: "a", "start", "dpup", ...
};

// An input held for `frames` frames from session frame `frame`.
struct ScriptedPress {
  int32_t frame = 0;
  int32_t frames = 3;
  std::string key;
};

// A 16-bit word written at $10100 + `address` before session frame `frame`.
struct Poke {
  int32_t frame = 0;
  uint32_t address = 0;
  uint16_t value = 0;
};

// A file written before session frame `frame` runs (a RAM dump, a save
// state).
struct FramePath {
  int32_t frame = 0;
  std::string path;
  bool operator==(const FramePath&) const = default;
};

// Steps back `frames` frames when the machine reaches frame `frame`.
struct RewindStep {
  int32_t frame = 0;
  int32_t frames = 0;
};

// The largest CPU speed multiplier. A frame at x64 runs about ten million
// 68000 cycles, which still fits in a 50 Hz frame on an ordinary PC; far
// above it a frame takes seconds.
inline constexpr int32_t kMaxCpuMultiplier = 64;
// Run-ahead: fixed values up to kMaxRunAhead, or the game's own lag.
inline constexpr int32_t kMaxRunAhead = 4;
inline constexpr int32_t kRunAheadAuto = -2;

struct RunOptions {
  std::string disk_path;       // --disk=PATH; empty: search the folders
  std::string log_path;        // --log=PATH; empty: user folder/quorvex.log
  std::string user_dir;        // --userdata=PATH; empty: userdata beside the program
  bool trace_tos = false;      // --trace-tos
  bool fullscreen = true;      // --fullscreen / --window (last wins)
  bool fullscreen_given = false;  // either was given: else the fullscreen setting decides
  bool match_refresh = true;   // --refresh=desktop clears
  bool keep_flashes = false;   // --flashes
  bool entry_lane = false;     // --entry-lane
  int32_t aim_mode = -1;       // --aim=8: 0, --aim=analog: 1, -1: the setting decides
  int32_t cpu_multiplier = 8;  // --cpu=N, 1 to kMaxCpuMultiplier
  bool aspect_correct = true;  // --aspect=square clears
  std::string program;         // --program=NAME, upper-cased; else the main game's
  bool program_given = false;
  std::vector<LauncherPress> launcher_presses;    // --lpress=N:BUTTON
  std::map<int32_t, std::string> launcher_shots;  // --lshot=N:PATH
  int32_t launcher_frames = 0;                    // --lframes=N; 0: no limit
  bool headless = false;                          // --headless
  int32_t frames = 0;                             // --frames=N; 0: no limit
  std::string wav_path;                           // --wav=PATH
  std::map<int32_t, std::string> shots;           // --shot=N:PATH
  std::map<int32_t, std::string> render_shots;    // --rshot=N:PATH
  std::vector<ScriptedPress> presses;             // --press=F:KEY[:N]
  std::vector<Poke> pokes;                        // --poke=F:ADDR:VALUE
  std::vector<uint32_t> watches;                  // --watch=ADDR[,ADDR...], offsets from $10100
  int32_t profile_start = -1;                     // --profile=START:END:PATH
  int32_t profile_end = -1;
  // --vshot=N:PATH: the picture shown (run-ahead's when on); as many as given
  std::multimap<int32_t, std::string> view_shots;
  std::vector<RewindStep> rewinds;  // --rewind=F:N
  int32_t run_ahead = -1;           // --run-ahead=N|auto (kRunAheadAuto); -1: the setting decides
  std::vector<FramePath> dumps;        // --dump=N:PATH, each one
  std::vector<FramePath> save_states;  // --save-state=F:PATH, each one
  std::string load_state_path;  // --load-state=PATH
  std::string record_path;      // --record=PATH
  std::string replay_path;      // --replay=PATH
  std::string profile_path;
  bool demo = false;          // --demo: play the demo disk beside the program
  bool show_help = false;     // --help or -h: print the usage and stop
  bool show_version = false;  // --version: print the name and version and stop
};

// True when `argument` is "--" + `name` + "=..."; `value` then holds the text
// after that "=" (possibly empty). Byte-exact, case-sensitive.
bool MatchOption(const std::string& argument, const char* name, std::string& value);

// Applies one argument to `options`; false (after logging "unknown option
// %s") when it is not an option this program knows.
bool ParseOption(const std::string& argument, RunOptions& options);

// Builds RunOptions from argv[1] .. argv[argc - 1].
RunOptions ParseOptions(int argc, const char* const* argv);

// The usage text --help prints: one line per option with its value form.
const char* UsageText();
// "Quorvex PC " and the version, as --version prints it.
std::string VersionText();

// The number rules of the command line: decimal() stops at the first
// non-digit (0 when none, saturating at the int32 limits); hex() follows
// strtoul base 16 and keeps the low 32 bits.
int32_t ParseDecimal(const std::string& text);
uint32_t ParseHex(const std::string& text);

}  // namespace settings
