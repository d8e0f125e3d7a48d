// The command line: MatchOption, the number rules and every option.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/options.h"
#include "tests/settings/parse_args.h"

namespace {

using settings_test::Parse;

// A match needs two dashes, the exact name in the same case, and an equals sign. The value is
// whatever follows the first equals sign, so "--disk=x=y" yields "x=y". The last two cases hold
// "shot" and "rshot" apart in both directions, since one name is the tail of the other.
TEST(MatchOption, Rules) {
  struct Case {
    const char* argument;
    const char* name;
    bool matches;
    const char* value;
  };
  const Case cases[] = {
      {"--disk=a.msa", "disk", true, "a.msa"}, {"--disk=", "disk", true, ""},
      {"--disk=x=y", "disk", true, "x=y"},     {"--disk", "disk", false, ""},
      {"--Disk=a", "disk", false, ""},         {"-disk=a", "disk", false, ""},
      {"--disks=a", "disk", false, ""},        {"--dis=a", "disk", false, ""},
      {"disk=a", "disk", false, ""},           {"--shot=1:a", "rshot", false, ""},
      {"--rshot=1:a", "shot", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // The marker text shows whether the output was written: a failed match must leave it alone,
    // while the matching "--disk=" must replace it with an empty string.
    std::string value = "untouched";
    EXPECT_EQ(settings::MatchOption(c.argument, c.name, value), c.matches);
    EXPECT_EQ(value, c.matches ? c.value : "untouched");
  }
}

// Both readers take the number at the front and stop at the first character that does not fit.
// That is how "120:shot.bmp" can be read for its frame without being cut first. Text with no
// number in front gives 0, not an error.
TEST(NumberRules, DecimalAndHex) {
  // Decimal values past the int32_t range stop at its nearer end. "0x10" gives 0 because reading
  // ends at the x.
  const std::pair<const char*, int32_t> decimals[] = {
      {"120", 120},
      {"120:shot.bmp", 120},
      {"  -7x", -7},
      {"+5", 5},
      {"", 0},
      {"abc", 0},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"0x10", 0},
  };
  for (const auto& [text, value] : decimals) EXPECT_EQ(settings::ParseDecimal(text), value) << text;
  // Hex takes an optional 0x in either case and, unlike decimal, wraps instead of stopping at the
  // limit: the nine digits of "123456789" keep their low 32 bits, 0x23456789, and "-1" becomes
  // 0xFFFFFFFF.
  const std::pair<const char*, uint32_t> hexes[] = {
      {"4A2", 0x4A2}, {"0x4a2", 0x4A2},   {" 0X10:rest", 0x10},      {"", 0},
      {"zz", 0},      {"1FFFF", 0x1FFFF}, {"123456789", 0x23456789}, {"-1", 0xFFFFFFFF},
  };
  for (const auto& [text, value] : hexes) EXPECT_EQ(settings::ParseHex(text), value) << text;
}

TEST(ParseOptions, Defaults) {
  settings::RunOptions o = Parse({});
  EXPECT_TRUE(o.fullscreen);
  // Tells a full screen that is merely the default from one asked for with --fullscreen; the value
  // itself is true in both cases.
  EXPECT_FALSE(o.fullscreen_given);
  EXPECT_TRUE(o.match_refresh);
  EXPECT_TRUE(o.aspect_correct);
  EXPECT_FALSE(o.program_given);
  EXPECT_TRUE(o.program.empty());  // the main game's (game/registry.h)
  // -1 stands for no choice made, since 0 and 1 are what --aim=8 and --aim=analog store.
  EXPECT_EQ(o.aim_mode, -1);
  EXPECT_EQ(o.cpu_multiplier, 8);
  EXPECT_EQ(o.profile_start, -1);
  EXPECT_EQ(o.profile_end, -1);
  EXPECT_TRUE(o.dumps.empty());
  EXPECT_TRUE(o.save_states.empty());
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.trace_tos);
  EXPECT_TRUE(o.disk_path.empty() && o.log_path.empty() && o.user_dir.empty());
}

// One command line, without the program name that Parse puts in front, and the checks to run on
// the options it gives.
struct OptionCase {
  std::vector<std::string> args;
  std::function<void(const settings::RunOptions&)> check;
};

TEST(ParseOptions, EveryOption) {
  // Each case is parsed into its own RunOptions, so nothing carries over between cases; repeats
  // and order are tested by putting several options into one case. For single values the last one
  // given stands, even an empty one: "--disk=a" and then "--disk=" leaves no path. A speed below 1
  // is raised to 1, and so is "fast", which reads as 0.
  const OptionCase cases[] = {
      {{"--disk=d.msa", "--log=q.log", "--userdata=u"},
       [](const settings::RunOptions& o) {
         EXPECT_EQ(o.disk_path, "d.msa");
         EXPECT_EQ(o.log_path, "q.log");
         EXPECT_EQ(o.user_dir, "u");
       }},
      {{"--disk=a", "--disk="}, [](const settings::RunOptions& o) { EXPECT_EQ(o.disk_path, ""); }},
      {{"--window", "--fullscreen"},
       [](const settings::RunOptions& o) {
         EXPECT_TRUE(o.fullscreen);
         EXPECT_TRUE(o.fullscreen_given);
       }},
      {{"--fullscreen", "--window"},
       [](const settings::RunOptions& o) { EXPECT_FALSE(o.fullscreen); }},
      {{"--cpu=0"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.cpu_multiplier, 1); }},
      {{"--cpu=-3"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.cpu_multiplier, 1); }},
      {{"--cpu=16"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.cpu_multiplier, 16); }},
      {{"--cpu=fast"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.cpu_multiplier, 1); }},
      {{"--cpu=64"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.cpu_multiplier, 64); }},
      {{"--press=100:a"},
       [](const settings::RunOptions& o) {
         // A failed ASSERT returns from this lambda alone, so the indexing below is skipped and
         // the loop still goes on to the remaining cases.
         ASSERT_EQ(o.presses.size(), 1u);
         EXPECT_EQ(o.presses[0].frame, 100);
         EXPECT_EQ(o.presses[0].key, "a");
         // Three frames is the length used when no second colon is given.
         EXPECT_EQ(o.presses[0].frames, 3);
       }},
      {{"--press=100:a:10", "--press=100:", "--press=7", "--press=5:pad_x:"},
       [](const settings::RunOptions& o) {
         ASSERT_EQ(o.presses.size(), 4u);
         EXPECT_EQ(o.presses[0].frames, 10);
         EXPECT_EQ(o.presses[0].key, "a");
         EXPECT_EQ(o.presses[1].key, "");
         EXPECT_EQ(o.presses[1].frames, 3);
         EXPECT_EQ(o.presses[2].frame, 7);  // no colon: the key is the whole value
         EXPECT_EQ(o.presses[2].key, "7");
         EXPECT_EQ(o.presses[3].key, "pad_x");
         // The second colon is there with nothing after it, so the count is read from empty text
         // and is 0, not the default 3 that "100:" gets above.
         EXPECT_EQ(o.presses[3].frames, 0);
       }},
      {{"--poke=50:4A2:0777", "--poke=50:1FFFF:12345", "--poke=9"},
       [](const settings::RunOptions& o) {
         ASSERT_EQ(o.pokes.size(), 3u);
         EXPECT_EQ(o.pokes[0].frame, 50);
         EXPECT_EQ(o.pokes[0].address, 0x4A2u);
         // The value is hex like the address: the leading 0 does not make it octal.
         EXPECT_EQ(o.pokes[0].value, 0x0777);
         EXPECT_EQ(o.pokes[1].address, 0x1FFFFu);
         // The value keeps its low 16 bits, so 12345 becomes 0x2345, while the address keeps all
         // of 1FFFF.
         EXPECT_EQ(o.pokes[1].value, 0x2345);
         EXPECT_EQ(o.pokes[2].frame, 9);  // no colon: every field from the whole value
         EXPECT_EQ(o.pokes[2].address, 9u);
         EXPECT_EQ(o.pokes[2].value, 9);
       }},
      {{"--watch=1000,2000", "--watch=3000", "--watch=", "--watch=,5,"},
       [](const settings::RunOptions& o) {
         // Empty fields inside a list count as 0, so ",5," splits into 0, 5, 0. With those three
         // at the end, the total of six leaves no entry for the bare "--watch=".
         EXPECT_EQ(o.watches, (std::vector<uint32_t>{0x1000, 0x2000, 0x3000, 0, 5, 0}));
       }},
      {{"--shot=10:a.bmp", "--shot=10:b.bmp", "--shot=2:c.bmp", "--rshot=3:r.bmp",
        "--lshot=4:l.bmp", "--shot=nocolon"},
       [](const settings::RunOptions& o) {
         // Keyed by frame, so the second shot at frame 10 replaces the first and the order is by
         // frame, not as typed. "nocolon" has no number in front, which gives frame 0, and serves
         // whole as the path.
         EXPECT_EQ(o.shots,
                   (std::map<int32_t, std::string>{{0, "nocolon"}, {2, "c.bmp"}, {10, "b.bmp"}}));
         EXPECT_EQ(o.render_shots, (std::map<int32_t, std::string>{{3, "r.bmp"}}));
         EXPECT_EQ(o.launcher_shots, (std::map<int32_t, std::string>{{4, "l.bmp"}}));
       }},
      {{"--dump=300:ram.bin", "--frames=500", "--wav=out.wav", "--lframes=10"},
       [](const settings::RunOptions& o) {
         EXPECT_EQ(o.dumps, (std::vector<settings::FramePath>{{300, "ram.bin"}}));
         EXPECT_EQ(o.frames, 500);
         EXPECT_EQ(o.wav_path, "out.wav");
         EXPECT_EQ(o.launcher_frames, 10);
       }},
      // Each of several dumps and states is kept, in command-line order,
      // also two at one frame.
      {{"--dump=300:a.bin", "--dump=10:b.bin", "--dump=300:c.bin", "--save-state=5:s1.qvs",
        "--save-state=9:s2.qvs", "--save-state=5:s3.qvs"},
       [](const settings::RunOptions& o) {
         EXPECT_EQ(o.dumps,
                   (std::vector<settings::FramePath>{{300, "a.bin"}, {10, "b.bin"}, {300, "c.bin"}}));
         EXPECT_EQ(o.save_states, (std::vector<settings::FramePath>{
                                      {5, "s1.qvs"}, {9, "s2.qvs"}, {5, "s3.qvs"}}));
       }},
      {{"--rewind=10:3", "--rewind=20:4"},
       [](const settings::RunOptions& o) {
         ASSERT_EQ(o.rewinds.size(), 2u);
         EXPECT_EQ(o.rewinds[1].frame, 20);
         EXPECT_EQ(o.rewinds[1].frames, 4);
       }},
      {{"--profile=100:200:prof.txt"},
       [](const settings::RunOptions& o) {
         EXPECT_EQ(o.profile_start, 100);
         EXPECT_EQ(o.profile_end, 200);
         // The path is everything after the second colon, which is why the next case keeps the
         // colons in "c:/x:y.txt".
         EXPECT_EQ(o.profile_path, "prof.txt");
       }},
      {{"--profile=100:200:c:/x:y.txt"},
       [](const settings::RunOptions& o) { EXPECT_EQ(o.profile_path, "c:/x:y.txt"); }},
      {{"--profile=100:200"},
       [](const settings::RunOptions& o) {
         EXPECT_EQ(o.profile_end, 200);
         // With one colon the last field serves twice: "200" is both the end frame and the path.
         EXPECT_EQ(o.profile_path, "200");
       }},
      {{"--profile=55"},
       [](const settings::RunOptions& o) {
         EXPECT_EQ(o.profile_start, 55);
         EXPECT_EQ(o.profile_end, 55);
         EXPECT_EQ(o.profile_path, "55");
       }},
      {{"--lpress=5:a", "--lpress=5:start", "--lpress=b"},
       [](const settings::RunOptions& o) {
         ASSERT_EQ(o.launcher_presses.size(), 3u);
         EXPECT_EQ(o.launcher_presses[0].frame, 5);
         EXPECT_EQ(o.launcher_presses[0].button, "a");
         EXPECT_EQ(o.launcher_presses[1].button, "start");
         // Without a colon the whole value is read for both fields: "b" as a number is 0, and as a
         // button it is "b".
         EXPECT_EQ(o.launcher_presses[2].frame, 0);
         EXPECT_EQ(o.launcher_presses[2].button, "b");
       }},
      {{"--program=velkspar.prg"},
       [](const settings::RunOptions& o) {
         EXPECT_TRUE(o.program_given);
         // The name is stored in capitals. Only ASCII letters change: in the next case the bytes
         // C3 A9 stay as they are while the t between them becomes T.
         EXPECT_EQ(o.program, "VELKSPAR.PRG");
       }},
      {{"--program=\xC3\xA9t\xC3\xA9.prg"},
       [](const settings::RunOptions& o) { EXPECT_EQ(o.program, "\xC3\xA9T\xC3\xA9.PRG"); }},
      {{"--aspect=wide"}, [](const settings::RunOptions& o) { EXPECT_TRUE(o.aspect_correct); }},
      {{"--aspect=square"}, [](const settings::RunOptions& o) { EXPECT_FALSE(o.aspect_correct); }},
      {{"--aspect=Square"}, [](const settings::RunOptions& o) { EXPECT_TRUE(o.aspect_correct); }},
      {{"--refresh=desktop"}, [](const settings::RunOptions& o) { EXPECT_FALSE(o.match_refresh); }},
      {{"--refresh=50"}, [](const settings::RunOptions& o) { EXPECT_TRUE(o.match_refresh); }},
      {{"--aim=8"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.aim_mode, 0); }},
      {{"--aim=analog"}, [](const settings::RunOptions& o) { EXPECT_EQ(o.aim_mode, 1); }},
      {{"--aim=analogue", "--aim=4"},
       [](const settings::RunOptions& o) { EXPECT_EQ(o.aim_mode, -1); }},
      {{"--trace-tos", "--flashes", "--entry-lane", "--headless"},
       [](const settings::RunOptions& o) {
         EXPECT_TRUE(o.trace_tos);
         EXPECT_TRUE(o.keep_flashes);
         EXPECT_TRUE(o.entry_lane);
         EXPECT_TRUE(o.headless);
       }},
      {{"--headless=1", "--window=", "-headless", "--HEADLESS", "--frames"},
       [](const settings::RunOptions& o) {
         // Flags must match the whole argument, so a value, a single dash or capitals leave them
         // unset. "--window=" therefore does not turn full screen off, and "--frames" without an
         // equals sign sets no count.
         EXPECT_FALSE(o.headless);
         EXPECT_TRUE(o.fullscreen);
         EXPECT_EQ(o.frames, 0);
       }},
  };
  for (const OptionCase& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    c.check(Parse(c.args));
  }
}

TEST(ParseOptions, UnknownOptionsAreReportedAndSkipped) {
  // The capture has to start before parsing and be collected before the next one starts, as
  // googletest allows one stderr capture at a time.
  testing::internal::CaptureStderr();
  settings::RunOptions o = Parse({"--bogus", "--frames=12", "--aim=analogue", "plain"});
  std::string err = testing::internal::GetCapturedStderr();
  // The option sits between unknown ones, so this shows that parsing goes on after a complaint.
  EXPECT_EQ(o.frames, 12);
  // A known option with a word it does not take is reported like an unknown one, with the whole
  // argument quoted.
  EXPECT_EQ(err, "unknown option --bogus\nunknown option --aim=analogue\nunknown option plain\n");
}

TEST(ParseOptions, CpuSpeedsAboveTheLimitAreBounded) {
  const struct {
    const char* arg;
    const char* message;
  } cases[] = {
      {"--cpu=65", "--cpu=65 is above the limit of 64: using 64\n"},
      {"--cpu=100000", "--cpu=100000 is above the limit of 64: using 64\n"},
      {"--cpu=99999999999999", "--cpu=99999999999999 is above the limit of 64: using 64\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    settings::RunOptions o = Parse({c.arg});
    // The message quotes the argument as typed, so 99999999999999 appears in full although it does
    // not fit an int32_t.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    // The messages above spell the limit out as 64, so a change of kMaxCpuMultiplier has to be
    // made in them too.
    EXPECT_EQ(o.cpu_multiplier, settings::kMaxCpuMultiplier) << c.arg;
  }
}

// Help and version are separate marks: asking for one does not stop the other or the options
// around it from being read.
TEST(ParseOptions, HelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
  };
  const Case cases[] = {
      {{"--help"}, true, false},      {{"-h"}, true, false},
      {{"--version"}, false, true},   {{"--frames=3", "--version", "--help"}, true, true},
      {{"--headless"}, false, false},
  };
  for (const Case& c : cases) {
    // front() needs at least one argument, so a case with an empty list cannot be added here.
    SCOPED_TRACE(c.args.front());
    settings::RunOptions o = Parse(c.args);
    EXPECT_EQ(o.show_help, c.help);
    EXPECT_EQ(o.show_version, c.version);
  }
  testing::internal::CaptureStderr();
  settings::RunOptions o = Parse({"--helpme", "-help", "--version=2"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "unknown option --helpme\nunknown option -help\nunknown option --version=2\n");
  EXPECT_FALSE(o.show_help || o.show_version);
}

// Every option the parser knows has one usage line with its value form, and
// every form the usage shows is one the parser accepts.
TEST(ParseOptions, UsageListsEveryOption) {
  // Each entry is the exact text of a usage line up to its description. A new option needs an
  // entry here as well as a usage line, or the count below no longer agrees.
  const char* forms[] = {
      "--disk=PATH",
      "--userdata=PATH",
      "--log=PATH",
      "--fullscreen",
      "--window",
      "--refresh=desktop",
      "--aspect=square",
      "--demo",
      "--program=NAME",
      "--aim=8|analog",
      "--cpu=N",
      "--flashes",
      "--entry-lane",
      "--headless",
      "--frames=N",
      "--wav=PATH",
      "--shot=N:PATH",
      "--rshot=N:PATH",
      "--vshot=N:PATH",
      "--press=F:KEY[:N]",
      "--poke=F:ADDR:VALUE",
      "--watch=ADDR[,ADDR...]",
      "--dump=N:PATH",
      "--save-state=F:PATH",
      "--load-state=PATH",
      "--record=PATH",
      "--replay=PATH",
      "--rewind=F:N",
      "--run-ahead=N|auto",
      "--profile=S:E:PATH",
      "--trace-tos",
      "--lpress=N:BUTTON",
      "--lshot=N:PATH",
      "--lframes=N",
      "--help, -h",
      "--version",
  };
  std::string usage = settings::UsageText();
  size_t option_lines = 0;
  // Counts lines that begin with two blanks and a dash. The count catches an option shown in the
  // usage but absent from the list; the search in the loop below catches the reverse.
  for (size_t at = usage.find("\n  -"); at != std::string::npos; at = usage.find("\n  -", at + 1))
    ++option_lines;
  EXPECT_EQ(option_lines, std::size(forms)) << usage;
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    // The line start in front and the blank behind make the form match whole, not as part of a
    // longer one.
    EXPECT_NE(usage.find(std::string("\n  ") + form + " "), std::string::npos);
    // Alternatives ("8|analog", "--help, -h") each parse on their own.
    std::string text = form;
    std::vector<std::string> arguments;
    // The blank after the comma matters: it splits "--help, -h" but leaves
    // "--watch=ADDR[,ADDR...]" in one piece.
    size_t comma = text.find(", ");
    if (comma != std::string::npos) {
      arguments = {text.substr(0, comma), text.substr(comma + 2)};
    } else if (size_t bar = text.find('|'); bar != std::string::npos) {
      size_t equals = text.find('=');
      // The second alternative borrows the option name from the first: "--aim=8|analog" has its
      // equals sign at 5 and its bar at 7, giving "--aim=8" and "--aim=analog". Only the first bar
      // is split on, so a form can show two alternatives here, not three.
      arguments = {text.substr(0, bar), text.substr(0, equals + 1) + text.substr(bar + 1)};
    } else {
      arguments = {text};
    }
    for (const std::string& argument : arguments) {
      settings::RunOptions o;
      testing::internal::CaptureStderr();
      // The placeholders are parsed as they stand. "--frames=N" still passes because a number that
      // cannot be read is 0 and not an error.
      EXPECT_TRUE(settings::ParseOption(argument, o)) << argument;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
  }
  // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
  // next line requires something after it.
  EXPECT_EQ(settings::VersionText().rfind("Quorvex PC ", 0), 0u);
  EXPECT_GT(settings::VersionText().size(), std::string("Quorvex PC ").size());
}

}  // namespace
