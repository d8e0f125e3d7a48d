// A machine with nothing loaded, on which TOS calls are made directly: the
// function number and its arguments are laid out in RAM as a caller's stack
// would hold them, and the log is captured in a file of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/log.h"
#include "st/bus.h"
#include "st/machine.h"
#include "tos/bios.h"
#include "tos/gemdos.h"
#include "tos/xbios.h"

namespace tos_test {

// Argument bytes after the function number, big-endian.
struct Args {
  std::vector<uint8_t> bytes;
  Args& W(uint16_t v) {
    // High byte first, the order the 68000 reads words in: W(0x1234) appends 12 34.
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
    return *this;
  }
  // The high word goes first, so L(0x00FC0010) appends 00 FC 00 10.
  Args& L(uint32_t v) { return W(uint16_t(v >> 16)).W(uint16_t(v)); }
};

class TosTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kCallArea = 0x7000;
  // A name has 0x1000 bytes, its terminator included, before it would run into the call area.
  static constexpr uint32_t kNameArea = 0x6000;

  void SetUp() override {
    m = std::make_unique<st::Machine>();
    m->tos.kbdvbase = 0x2000;
    for (uint32_t slot = 0; slot < 9 * 4; slot += 4) st::PokeLong(*m, 0x2000 + slot, 0xFC0010);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("quorvex-tos-") + info->test_suite_name() + "-" + info->name() + "-" +
           std::to_string(::getpid()));
    base::OpenLog("");  // a log of an earlier SetUp is closed before its folder goes
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    log_path = (dir / "test.log").string();
    base::OpenLog(log_path);
  }
  void TearDown() override {
    base::OpenLog("");
    std::filesystem::remove_all(dir);
  }

  // Everything logged since SetUp.
  std::string LogText() {
    std::ifstream in(log_path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Logged(const std::string& line) { return LogText().find(line + "\n") != std::string::npos; }

  using CallFn = bool (*)(st::Machine&, uint32_t, uint32_t&);
  // Lays the number at kCallArea and the arguments from two bytes on, then calls fn directly,
  // without running 68000 code. Without a handled pointer, a false return from fn fails the test;
  // pass one to test calls that may be refused. Bytes of an earlier, longer argument list stay in
  // RAM.
  int32_t Call(CallFn fn, uint16_t number, const Args& args = {}, bool* handled = nullptr) {
    st::PokeWord(*m, kCallArea, number);
    for (size_t i = 0; i < args.bytes.size(); ++i) m->ram[kCallArea + 2 + i] = args.bytes[i];
    uint32_t result = 0;
    bool ok = fn(*m, kCallArea, result);
    if (handled) {
      *handled = ok;
    } else {
      EXPECT_TRUE(ok) << "function " << number;
    }
    // Signed, so error codes compare naturally: 0xFFFFFFDF comes back as -33.
    return static_cast<int32_t>(result);
  }
  int32_t Gemdos(uint16_t n, const Args& a = {}, bool* h = nullptr) {
    return Call(tos::GemdosCall, n, a, h);
  }
  int32_t Bios(uint16_t n, const Args& a = {}, bool* h = nullptr) {
    return Call(tos::BiosCall, n, a, h);
  }
  int32_t Xbios(uint16_t n, const Args& a = {}, bool* h = nullptr) {
    return Call(tos::XbiosCall, n, a, h);
  }

  // Each call overwrites the previous name, so two names can't be held at once. The loop runs one
  // past the end to write the terminating zero.
  uint32_t Name(const std::string& name) {
    for (size_t i = 0; i <= name.size(); ++i)
      m->ram[kNameArea + i] = i < name.size() ? uint8_t(name[i]) : 0;
    return kNameArea;
  }

  std::unique_ptr<st::Machine> m;
  std::filesystem::path dir;
  std::string log_path;
};

}  // namespace tos_test
