// Save state files: a machine written and read back into a freshly loaded
// one runs on exactly as the original does; a chunk the file lacks keeps the
// fresh machine's value and an unknown chunk is skipped (a later version
// reads this one's states); and damaged, cut or foreign files are refused
// with their reason, leaving the machine as it was.
#include "st/state_file.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "st/cpu_binding.h"

namespace {

using machine_test::Boot;
using machine_test::RunFrames;

// Both the identity written into the files and the one Restore checks against, whatever program a
// test boots, so states of YM_PORTS.PRG carry this name too. An identity error can therefore come
// only from a replaced or removed PROG chunk.
const st::StateIdentity kIdentity{"TIMER_A.PRG", 0x0123456789ABCDEFull};

class StateFiles : public ::testing::Test {
 protected:
  // Which machine is current is global, so it would otherwise carry over from one test to the
  // next.
  void TearDown() override { st::SetCurrentMachine(nullptr); }
};

// Appends the low byte first, whatever the host's byte order: 0x00000102 goes out as 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A state file made of `chunks` in the given order, with a correct header
// and checksum: what another version of the program could have written.
std::vector<uint8_t> Assemble(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
    uint32_t version = st::kStateFormatVersion) {
  // The magic takes bytes 0 to 7, the version 8 to 11 and the checksum 12 to 19. The resize keeps
  // room for the checksum, which can be filled in only once the last chunk is appended.
  std::vector<uint8_t> out(st::kStateMagic, st::kStateMagic + 8);
  PutU32(out, version);
  out.resize(st::kStateHeaderSize);
  for (const auto& [id, payload] : chunks) {
    // The id goes out as it is, with no length and no padding, so callers must pass four
    // characters, with spaces where needed. "AB" with an empty payload gives 6 bytes where a chunk
    // header takes 8, which the cut header case relies on.
    out.insert(out.end(), id.begin(), id.end());
    PutU32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
  }
  // The hash covers the chunks from byte 20 on and not the magic or the version, and is stored low
  // byte first. Any change to a chunk byte after this point needs the hash made again.
  const uint64_t hash = XXH64(out.data() + 20, out.size() - 20, 0);
  for (int i = 0; i < 8; ++i)
    out[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(hash >> (8 * i));
  return out;
}

// Takes a good file apart so that a test can edit the chunks and hand them to Assemble. A function
// that returns a value cannot use ASSERT, so a file that does not parse fails the test here but
// still returns a list.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ChunksOf(
    const std::vector<uint8_t>& file) {
  st::StateFile parsed;
  std::string error;
  EXPECT_TRUE(st::ReadStateFile(file.data(), file.size(), parsed, error)) << error;
  // PROG first, as the writer puts it.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
  // Callers count on this place: chunks[0] is taken as PROG's payload and begin() + 1 as the spot
  // just after it.
  chunks.emplace_back("PROG", parsed.chunks["PROG"]);
  for (const auto& [id, payload] : parsed.chunks) {
    if (id != "PROG") chunks.emplace_back(id, payload);
  }
  return chunks;
}

// The three steps stop at the first failure, so error holds the reason of the step that refused.
// The machine is handed only to the last step; a file that fails to parse or has the wrong
// identity does not get near it.
bool Restore(const std::vector<uint8_t>& file, st::Machine& m, std::string& error) {
  st::StateFile parsed;
  return st::ReadStateFile(file.data(), file.size(), parsed, error) &&
         st::CheckIdentity(parsed, kIdentity, error) && st::RestoreMachine(parsed, m, error);
}

// Uses EXPECT throughout so that one run lists every part that differs. TOS files and handles are
// not compared here; a test that needs them checks them itself.
void ExpectSameRun(const st::Machine& a, const st::Machine& b) {
  EXPECT_TRUE(std::equal(a.ram.begin(), a.ram.end(), b.ram.begin())) << "RAM";
  EXPECT_TRUE(a.cpu.Get() == b.cpu.Get()) << "CPU registers";
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(a.frame_start, b.frame_start);
  EXPECT_EQ(a.audio_clock, b.audio_clock);
  EXPECT_TRUE(a.mfp == b.mfp) << "MFP";
  EXPECT_TRUE(a.acia == b.acia) << "ACIA and IKBD";
  EXPECT_TRUE(a.shifter == b.shifter) << "shifter";
  EXPECT_TRUE(a.ym == b.ym) << "YM2149";
  EXPECT_EQ(a.frame, b.frame) << "frame image";
  // The sound is compared as a whole, so a caller must first clear what the original played before
  // its state was written.
  EXPECT_EQ(a.audio, b.audio) << "sound";
  EXPECT_EQ(a.tos.console_keys, b.tos.console_keys);
  EXPECT_EQ(a.tos.random_seed, b.tos.random_seed);
}

// Two files and two open handles with a free one between them.
void OpenSomeFiles(st::Machine& m) {
  m.tos.files["SCORES.DAT"] = std::vector<uint8_t>{1, 2, 3, 4, 5};
  m.tos.files["LEVEL.DAT"] = std::vector<uint8_t>(5000, 0x5A);
  // The expected numbers 6, 7 and 8 hold only for a machine with no handle open yet. A failed
  // ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(m.tos.handles.Open({"SCORES.DAT", 3, true, true}), 6);
  ASSERT_EQ(m.tos.handles.Open({"LEVEL.DAT", 0, false, false}), 7);
  ASSERT_EQ(m.tos.handles.Open({"LEVEL.DAT", 4096, false, false}), 8);
  // The gap is the point: a restore that packed the open handles together would turn handle 8 into
  // 7, and the lookups of 7 and 8 would show it.
  m.tos.handles.Close(7);
  m.tos.console_keys = {0x1E0061, 0x300062};
}

TEST_F(StateFiles, ResumedMachineRunsOnAsTheOriginal) {
  auto original = Boot("TIMER_A.PRG");
  RunFrames(*original, 30);
  OpenSomeFiles(*original);
  st::KeyEvent(*original, 0x39, true);  // a byte on its way through the ACIA
  const std::vector<uint8_t> file = st::WriteStateFile(*original, kIdentity, {});
  // Drops the sound of the first 30 frames, which the resumed machine does not play. It comes
  // after the write, so the state is taken from the machine as it ran.
  original->audio.clear();

  auto resumed = Boot("TIMER_A.PRG");
  std::string error;
  ASSERT_TRUE(Restore(file, *resumed, error)) << error;
  EXPECT_EQ(resumed->tos.files, original->tos.files);
  ASSERT_NE(resumed->tos.handles.Find(6), nullptr);
  EXPECT_EQ(resumed->tos.handles.Find(6)->position, 3u);
  EXPECT_TRUE(resumed->tos.handles.Find(6)->dirty);
  EXPECT_EQ(resumed->tos.handles.Find(7), nullptr) << "a closed handle stays closed";
  ASSERT_NE(resumed->tos.handles.Find(8), nullptr);
  EXPECT_EQ(resumed->tos.handles.Find(8)->position, 4096u);

  // The core holds the registers of one machine at a time, so each must be made current before its
  // own 25 frames.
  st::SetCurrentMachine(original.get());
  RunFrames(*original, 25);
  st::SetCurrentMachine(resumed.get());
  RunFrames(*resumed, 25);
  // With no machine current, the registers of both are compared from their stored states.
  st::SetCurrentMachine(nullptr);
  ExpectSameRun(*original, *resumed);
}

TEST_F(StateFiles, OlderAndNewerFilesLoad) {
  auto original = Boot("YM_PORTS.PRG");
  RunFrames(*original, 20);
  const std::vector<uint8_t> file = st::WriteStateFile(*original, kIdentity, {});
  const auto chunks = ChunksOf(file);
  original->audio.clear();  // heard when the state was made

  // A file of a version before the sound chip was saved: the chip keeps
  // the freshly loaded machine's state, the rest is the file's.
  {
    auto chunks_without_ym = chunks;
    // Ids are padded to four characters; "YM" without the two spaces would match nothing and leave
    // the chunk in.
    std::erase_if(chunks_without_ym, [](const auto& c) { return c.first == "YM  "; });
    auto fresh = Boot("YM_PORTS.PRG");
    // Copied before the restore, as the value the chip has to keep.
    const st::Ym2149 fresh_ym = fresh->ym;
    std::string error;
    ASSERT_TRUE(Restore(Assemble(chunks_without_ym), *fresh, error)) << error;
    EXPECT_TRUE(fresh->ym == fresh_ym);
    // If the 20 frames had left the chip as it was at boot, the check above could not tell a kept
    // value from a restored one.
    EXPECT_FALSE(fresh->ym == original->ym) << "the run must have changed the chip";
    EXPECT_TRUE(std::equal(fresh->ram.begin(), fresh->ram.end(), original->ram.begin()));
  }
  // A file of a later version: a chunk this one does not know, and a
  // field appended to a known chunk, are passed over.
  {
    auto chunks_newer = chunks;
    // Placed right after PROG, so the reader has to step over exactly 77 bytes to find the chunks
    // that follow.
    chunks_newer.insert(chunks_newer.begin() + 1, {"ZZZZ", std::vector<uint8_t>(77, 0xEE)});
    for (auto& [id, payload] : chunks_newer) {
      // Assemble takes the size from the payload, so the chunk's size grows by 4 as well. A reader
      // that went on from the last field it knows, and not from the size, would take these bytes
      // for the next chunk's header.
      if (id == "SHFT") payload.insert(payload.end(), {9, 9, 9, 9});
    }
    auto fresh = Boot("YM_PORTS.PRG");
    std::string error;
    ASSERT_TRUE(Restore(Assemble(chunks_newer), *fresh, error)) << error;
    ExpectSameRun(*original, *fresh);
  }
  // A chunk of an earlier version with fewer fields: those present count.
  {
    auto chunks_short = chunks;
    for (auto& [id, payload] : chunks_short) {
      // The clock lies beyond the first four bytes, so it must keep the fresh machine's value.
      if (id == "MACH") payload.resize(4);  // cpu_speed only
    }
    auto fresh = Boot("YM_PORTS.PRG");
    const uint64_t fresh_clock = fresh->clock;
    std::string error;
    ASSERT_TRUE(Restore(Assemble(chunks_short), *fresh, error)) << error;
    EXPECT_EQ(fresh->clock, fresh_clock);
    EXPECT_EQ(fresh->cpu_speed, original->cpu_speed);
  }
}

TEST_F(StateFiles, BadFilesAreRefusedWithTheirReason) {
  auto original = Boot("TIMER_A.PRG");
  RunFrames(*original, 10);
  OpenSomeFiles(*original);
  const std::vector<uint8_t> good = st::WriteStateFile(*original, kIdentity, {});
  const auto chunks = ChunksOf(good);
  // Swaps one chunk's payload and makes a new checksum, so the refusal comes from the content. An
  // id that matches no chunk changes nothing and would give a good file, so the padding in "RAM "
  // matters.
  auto with = [&](const std::string& id, std::vector<uint8_t> payload) {
    auto c = chunks;
    for (auto& [cid, p] : c) {
      if (cid == id) p = payload;
    }
    return Assemble(c);
  };
  auto without = [&](const std::string& id) {
    auto c = chunks;
    std::erase_if(c, [&](const auto& e) { return e.first == id; });
    return Assemble(c);
  };
  std::vector<uint8_t> flipped = good;
  // The checksum is left as it was, so it no longer fits the data.
  flipped[good.size() / 2] ^= 0x40;
  std::vector<uint8_t> newer = Assemble(chunks, st::kStateFormatVersion + 1);
  std::vector<uint8_t> version_zero = Assemble(chunks, 0);  // never written by any version
  std::vector<uint8_t> past_end = good;
  // The size is stored low byte first, so these two bytes make it at least 0x7F0000FF, far more
  // than the file holds, while it stays below 2^31.
  past_end[st::kStateHeaderSize + 4] = 0xFF;  // PROG's size
  past_end[st::kStateHeaderSize + 7] = 0x7F;
  {
    // Without a new checksum the file would be refused for that, before its chunk size came into
    // question.
    const uint64_t h = XXH64(past_end.data() + 20, past_end.size() - 20, 0);
    for (int i = 0; i < 8; ++i)
      past_end[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(h >> (8 * i));
  }
  // Here the name differs and the hash is right; below, the name is right and one bit of the hash
  // differs. Each gets its own message.
  st::FieldWriter foreign;
  foreign.String("VELKSPAR.PRG");
  foreign.U64(kIdentity.program_hash);
  st::FieldWriter other_version;
  other_version.String(kIdentity.program);
  other_version.U64(kIdentity.program_hash ^ 1);
  // Properly compressed but only 1000 bytes once unpacked, so the length is what is wrong and not
  // the compression.
  std::vector<uint8_t> ram = st::Compress(original->ram.data(), 1000);
  st::FieldWriter huge_tos;
  // A file count with no file data after it: the unpacked chunk ends after these 4 bytes.
  huge_tos.U32(0x7FFFFFFF);  // files that cannot be there

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    // A part of the expected message, not the whole of it.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "too short"},
      {"a text file", std::vector<uint8_t>(100, 'a'), "not a save state"},
      {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 15),
       "not a save state"},
      {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
       "checksum"},
      {"cut by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1), "checksum"},
      {"one bit flipped", flipped, "checksum"},
      {"a newer format", newer, "written by a newer version (state format"},
      {"format version 0", version_zero, "damaged (format version 0)"},
      {"a chunk running past the end", past_end, "runs past the end"},
      {"a chunk header cut", Assemble({{"PROG", chunks[0].second}, {"AB", {}}}), "cut off"},
      {"no identity", without("PROG"), "no program identity"},
      {"another program", with("PROG", foreign.bytes()), "made for VELKSPAR.PRG"},
      {"another version of the program", with("PROG", other_version.bytes()), "another version"},
      {"RAM of the wrong size", with("RAM ", ram), "RAM"},
      {"RAM not compressed", with("RAM ", std::vector<uint8_t>(64, 3)), "RAM"},
      {"ROM of the wrong size", with("ROM ", std::vector<uint8_t>(10, 0)), "ROM"},
      {"TOS files that cannot be there", with("TOS ", st::Compress(huge_tos.bytes().data(), 4)),
       "TOS"},
      {"frame image cut", with("FRAM", st::Compress(original->ram.data(), 1000)), "frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine for each case, so a change that slipped through in one cannot upset the next.
    auto m = Boot("TIMER_A.PRG");
    const std::vector<uint8_t> before(m->ram.begin(), m->ram.end());
    const m68k::CpuState cpu = m->cpu.Get();
    std::string error;
    EXPECT_FALSE(Restore(c.file, *m, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m->ram.begin())) << "RAM changed";
    EXPECT_TRUE(cpu == m->cpu.Get()) << "registers changed";
  }
}

// A state written by this program from a machine with one value changed:
// the checksum is right and the chunks parse, yet the chips could not run
// from it (a frame that never ends, a table read outside, an overflow). It
// is refused like a damaged file and the machine stays as it was; values
// that only play oddly, and those a run can leave behind, load.
TEST_F(StateFiles, ValuesTheChipsCannotRunFromAreRefused) {
  auto original = Boot("TIMER_A.PRG");
  RunFrames(*original, 10);
  // With no machine current, the registers are in the machine's stored state, so the plain copies
  // made below carry them along.
  st::SetCurrentMachine(nullptr);
  const st::MfpTimer& timer_a = original->mfp.timers[st::kTimerA];
  // A next of 0 marks a stopped timer, whose period and phase may hold anything, as the loaded
  // cases show. The Timer A cases are refused only if it runs.
  ASSERT_NE(timer_a.next, 0u) << "the program must leave Timer A running";
  ASSERT_GT(original->clock, 0u);

  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr uint64_t kFar = 1ull << 40;
  // The whole machine moved on in time, every clock together.
  const auto shift_clocks = [](st::Machine& m, uint64_t by) {
    // The distances between the clocks stay the same, so the result must load. A stopped timer's 0
    // is left alone, since adding to it would make the timer look as if it ran.
    m.clock += by;
    m.frame_start += by;
    m.audio_clock += by;
    for (st::MfpTimer& t : m.mfp.timers) {
      if (t.next != 0) t.next += by;
    }
  };
  using Change = std::function<void(st::Machine&)>;
  struct Case {
    const char* what;
    Change change;
    const char* reason;
  };
  const std::vector<Case> refused = {
      {"sound step of no ticks", [](st::Machine& m) { m.ym.step_ticks = 0; }, "sound timing"},
      {"sound step negative", [](st::Machine& m) { m.ym.step_ticks = -8; }, "sound timing"},
      {"sound step NaN", [&](st::Machine& m) { m.ym.step_ticks = kNaN; }, "sound timing"},
      {"sound step infinite", [&](st::Machine& m) { m.ym.step_ticks = kInf; }, "sound timing"},
      {"sound step far below a tick", [](st::Machine& m) { m.ym.step_ticks = 1e-300; },
       "sound timing"},
      {"sample of no ticks", [](st::Machine& m) { m.ym.ticks_per_sample = 0; }, "sound timing"},
      {"sample NaN", [&](st::Machine& m) { m.ym.ticks_per_sample = kNaN; }, "sound timing"},
      {"sample far below a tick", [](st::Machine& m) { m.ym.ticks_per_sample = 1e-9; },
       "sound timing"},
      {"time into the step beyond it", [](st::Machine& m) { m.ym.step_time = 1e300; },
       "sound timing"},
      {"time into the step infinite", [&](st::Machine& m) { m.ym.step_time = kInf; },
       "sound timing"},
      {"time into the step NaN", [&](st::Machine& m) { m.ym.step_time = kNaN; }, "sound timing"},
      {"time into the sample beyond it", [](st::Machine& m) { m.ym.sample_time = 1e300; },
       "sound timing"},
      {"time into the sample negative", [&](st::Machine& m) { m.ym.sample_time = -kInf; },
       "sound timing"},
      {"sample sum NaN", [&](st::Machine& m) { m.ym.sample_sum = kNaN; }, "sound timing"},
      {"DC level infinite", [&](st::Machine& m) { m.ym.dc = kInf; }, "sound timing"},
      {"envelope step past the table",
       [](st::Machine& m) {
         // The flag has to be clear for this case: the loaded list shows step 32 accepted while it
         // is set.
         m.ym.env_holding = 0;
         m.ym.env_step = 40;
       },
       "sound envelope"},
      {"held envelope level past the table", [](st::Machine& m) { m.ym.env_hold_level = 32; },
       "sound envelope"},
      {"timer period of no cycles", [](st::Machine& m) { m.mfp.timers[st::kTimerA].period = 0; },
       "MFP timer"},
      {"timer period NaN", [&](st::Machine& m) { m.mfp.timers[st::kTimerA].period = kNaN; },
       "MFP timer"},
      {"timer period beyond any prescaler",
       [](st::Machine& m) { m.mfp.timers[st::kTimerA].period = 1e300; }, "MFP timer"},
      {"timer phase beyond a cycle",
       [](st::Machine& m) { m.mfp.timers[st::kTimerA].phase = 1e300; }, "MFP timer"},
      {"timer expiry far behind the clock",
       [&](st::Machine& m) {
         // All clocks go forward first so that the subtraction cannot wrap below zero. Timer A's
         // expiry ends at its old value while the clock is 2^40 further on.
         shift_clocks(m, kFar);
         m.mfp.timers[st::kTimerA].next -= kFar;
       },
       "MFP timer"},
      {"timer expiry far ahead of the clock",
       [&](st::Machine& m) { m.mfp.timers[st::kTimerA].next = m.clock + kFar; }, "MFP timer"},
      {"event counter that overflows",
       [](st::Machine& m) { m.mfp.timers[st::kTimerB].count = INT32_MIN; }, "MFP counter"},
      {"cycle remainder negative", [](st::Machine& m) { m.cycle_remainder = -1; }, "machine clock"},
      {"cycle remainder a whole cycle", [](st::Machine& m) { m.cycle_remainder = m.cpu_speed; },
       "machine clock"},
      {"sound far behind the clock",
       [&](st::Machine& m) {
         // Moved forward first for the same reason: audio_clock returns to its old value and lies
         // about 2^40 behind the clock.
         shift_clocks(m, kFar);
         m.audio_clock -= kFar;
       },
       "machine clock"},
      {"frame far ahead of the clock", [&](st::Machine& m) { m.frame_start = m.clock + kFar; },
       "machine clock"},
      {"mouse motion that overflows", [](st::Machine& m) { m.acia.mouse_accum[0] = INT32_MIN; },
       "mouse motion"},
  };
  // The counterpart of the refused list: it fails if a check becomes so strict that it turns away
  // states that can be run from.
  const std::vector<std::pair<const char*, Change>> loaded = {
      {"as written", [](st::Machine&) {}},
      {"every clock far on", [&](st::Machine& m) { shift_clocks(m, kFar); }},
      {"a cycle ended and held at step 32",
       [](st::Machine& m) {
         m.ym.env_holding = 1;
         m.ym.env_step = 32;
       }},
      {"sound of an odd rate", [](st::Machine& m) { m.ym.ticks_per_sample = 1.5; }},
      {"a stopped timer's stale values",
       [&](st::Machine& m) {
         // The zeros make next 0, so the timer counts as stopped and the NaN period and phase must
         // not get the file refused.
         m.mfp.timers[st::kTimerD] = {0, kNaN, kNaN, 0};
       }},
      {"a stopped machine whose frames went on",
       [&](st::Machine& m) {
         // The same frame_start is refused above for a running machine; the stopped flag is what
         // makes it acceptable.
         m.stopped = true;
         m.frame_start = m.clock + kFar;
       }},
  };

  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // Each case changes its own copy, so the original stays good for the next one.
    st::Machine crafted = *original;
    c.change(crafted);
    const std::vector<uint8_t> file = st::WriteStateFile(crafted, kIdentity, {});
    auto m = Boot("TIMER_A.PRG");
    // Puts the registers back into the stored state, so that the copy taken next holds them for
    // the comparison after the refusal.
    st::SetCurrentMachine(nullptr);
    const st::Machine before = *m;
    std::string error;
    EXPECT_FALSE(Restore(file, *m, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_TRUE(m->ym == before.ym) << "sound chip changed";
    EXPECT_TRUE(m->mfp == before.mfp) << "MFP changed";
    EXPECT_TRUE(m->acia == before.acia) << "ACIA changed";
    EXPECT_EQ(m->clock, before.clock);
    EXPECT_TRUE(m->cpu.Get() == before.cpu.Get()) << "registers changed";
  }
  for (const auto& [what, change] : loaded) {
    SCOPED_TRACE(what);
    st::Machine crafted = *original;
    change(crafted);
    const std::vector<uint8_t> file = st::WriteStateFile(crafted, kIdentity, {});
    auto m = Boot("TIMER_A.PRG");
    st::SetCurrentMachine(nullptr);
    std::string error;
    ASSERT_TRUE(Restore(file, *m, error)) << error;
    // Compared with the changed copy and not the original, since the change itself must survive
    // the file. Timer D's NaN values are not compared, as NaN does not equal itself.
    EXPECT_EQ(m->clock, crafted.clock);
    EXPECT_EQ(m->ym.env_step, crafted.ym.env_step);
    EXPECT_EQ(m->ym.ticks_per_sample, crafted.ym.ticks_per_sample);
    EXPECT_EQ(m->mfp.timers[st::kTimerA].next, crafted.mfp.timers[st::kTimerA].next);
  }
}

// What the game adaptations and the session add rides along unchanged.
TEST_F(StateFiles, ExtraChunksComeBack) {
  auto m = Boot("TIMER_A.PRG");
  const std::vector<uint8_t> file =
      st::WriteStateFile(*m, kIdentity, {{"GAME", {1, 2, 3}}, {"SESS", {4, 0, 0, 0}}});
  st::StateFile parsed;
  std::string error;
  // Parsing alone is enough: the extra chunks stay in the parsed file under their ids, and no
  // machine is restored.
  ASSERT_TRUE(st::ReadStateFile(file.data(), file.size(), parsed, error)) << error;
  EXPECT_EQ(parsed.identity.program, kIdentity.program);
  EXPECT_EQ(parsed.identity.program_hash, kIdentity.program_hash);
  // Looking up an absent id gives an empty payload, so a lost chunk shows up as a mismatch here.
  EXPECT_EQ(parsed.chunks["GAME"], (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(parsed.chunks["SESS"], (std::vector<uint8_t>{4, 0, 0, 0}));
}

}  // namespace
