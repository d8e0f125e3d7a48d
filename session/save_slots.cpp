/*
 * Builds, packs and reads back what the menu shows of a save slot. MetaOf shrinks the frame and
 * EncodeMeta turns the result into bytes for the state file. On the way back ReadSlot opens the
 * file, DecodeMeta checks the bytes, and SlotLine makes text of what was found. ReadSlot fills its
 * answer in stages, so a failure part way still returns what was learned before it.
 */
#include "session/save_slots.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "session/save_states.h"
#include "st/state_file.h"

namespace session {

namespace {

// The fields ahead of the pixels: saved_at 8 bytes, play_ms 4, width 2 and height 2, 16 in all. It
// must follow the order and sizes EncodeMeta writes.
constexpr size_t kMetaFixed = 8 + 4 + 2 + 2;

}  // namespace

std::filesystem::path SlotPath(const std::filesystem::path& user_dir, const std::string& program,
                               int slot) {
  if (slot <= 1 || slot > kSlotCount) return QuickStatePath(user_dir, program);
  return StateFolder(user_dir, program) / ("slot-" + std::to_string(slot) + ".qvs");
}

StateMeta MetaOf(const uint32_t* frame, int64_t saved_at, uint32_t play_ms) {
  StateMeta meta;
  meta.saved_at = saved_at;
  meta.play_ms = play_ms;
  if (!frame) return meta;
  meta.thumbnail.resize(static_cast<size_t>(kThumbWidth * kThumbHeight));
  // Each thumbnail pixel the mean of a 4 x 4 block of the frame.
  for (int y = 0; y < kThumbHeight; ++y) {
    for (int x = 0; x < kThumbWidth; ++x) {
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx) {
          // For x = 1, y = 2 the block covers columns 4 to 7 of rows 8 to 11, starting at index 8
          // * 320 + 4 = 2564. The frame must hold the full 320 x 200 pixels.
          const uint32_t p = frame[static_cast<size_t>((4 * y + dy) * 320 + 4 * x + dx)];
          r += p >> 16 & 0xFF;
          g += p >> 8 & 0xFF;
          b += p & 0xFF;
        }
      }
      // Sixteen samples sum to at most 4080 per channel, so dividing by 16 stays within a byte.
      // Alpha is set to opaque, whatever the frame held.
      meta.thumbnail[static_cast<size_t>(y * kThumbWidth + x)] =
          0xFF000000u | (r / 16) << 16 | (g / 16) << 8 | b / 16;
    }
  }
  return meta;
}

std::vector<uint8_t> EncodeMeta(const StateMeta& meta) {
  st::FieldWriter w;
  w.I64(meta.saved_at);
  w.U32(meta.play_ms);
  // A thumbnail of another size is written as 0 x 0 with no pixels, 16 bytes in all; a full one
  // takes 16 + 4000 * 3 = 12016 bytes.
  const bool thumb = meta.thumbnail.size() == static_cast<size_t>(kThumbWidth * kThumbHeight);
  w.U16(thumb ? kThumbWidth : 0);
  w.U16(thumb ? kThumbHeight : 0);
  if (thumb) {
    for (uint32_t p : meta.thumbnail) {
      w.U8(static_cast<uint8_t>(p >> 16));
      w.U8(static_cast<uint8_t>(p >> 8));
      w.U8(static_cast<uint8_t>(p));
    }
  }
  return std::move(w.bytes());
}

bool DecodeMeta(const std::vector<uint8_t>& payload, StateMeta& out) {
  if (payload.size() < kMetaFixed) return false;
  st::FieldReader r(payload);
  StateMeta meta;
  uint16_t w = 0, h = 0;
  r.I64(meta.saved_at);
  r.U32(meta.play_ms);
  r.U16(w);
  r.U16(h);
  const bool none = w == 0 && h == 0;
  // The size is checked before it is used, so a payload cannot ask for more than 4000 pixels to be
  // allocated.
  if (!none && (w != kThumbWidth || h != kThumbHeight)) return false;
  const size_t pixels = none ? 0 : static_cast<size_t>(w) * h;
  if (r.remaining() < 3 * pixels) return false;
  meta.thumbnail.resize(pixels);
  for (uint32_t& p : meta.thumbnail) {
    uint8_t red = 0, green = 0, blue = 0;
    r.U8(red);
    r.U8(green);
    r.U8(blue);
    p = 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  }
  if (r.broken()) return false;
  out = std::move(meta);
  return true;
}

SlotInfo ReadSlot(const std::filesystem::path& path) {
  SlotInfo info;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return info;
  info.used = true;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (!ec) {
    // The file clock may count from another epoch than 1970, so the time is converted before its
    // seconds are taken.
    const auto system = std::chrono::file_clock::to_sys(written);
    info.meta.saved_at =
        std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > st::kMaxStateFileSize) return info;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return info;
  st::StateFile file;
  std::string error;
  if (!st::ReadStateFile(bytes.data(), bytes.size(), file, error)) return info;
  auto meta = file.chunks.find("META");
  // When decoding fails, info.meta keeps the file time set above; when it succeeds, the time
  // stored in the chunk replaces it.
  if (meta != file.chunks.end() && DecodeMeta(meta->second, info.meta)) info.has_meta = true;
  return info;
}

std::string PlayTimeText(uint32_t play_ms) {
  const uint32_t s = play_ms / 1000;
  char text[32];
  // 3725000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "1:02:05".
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", s / 60, s % 60);
  }
  return text;
}

std::string SlotLine(int slot, const SlotInfo& info) {
  std::string line = std::to_string(slot) + "  ";
  if (!info.used) return line + "EMPTY";
  const std::time_t t = static_cast<std::time_t>(info.meta.saved_at);
  char when[32] = "";
  // If the time cannot be converted, `when` stays empty and the line goes on without a date.
  if (const std::tm* local = std::localtime(&t))
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", local);
  line += when;
  if (info.has_meta) line += "  " + PlayTimeText(info.meta.play_ms);
  return line;
}

}  // namespace session
