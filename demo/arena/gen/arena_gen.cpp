// arena_gen: turns the arena game's editable artwork and music into a C
// source of constant tables for the 68000 build.
//
//   arena_gen ART.txt MUSIC.txt OUTPUT.c
//
// ART.txt sections (each runs until a blank line; between sections a line
// starting with '#' is a comment):
//   palette NAME        one line of 16 colours, three octal-range digits
//                       each (red, green, blue 0-7): "000 777 ..."
//   sprite NAME         rows of exactly 16 characters: '.' transparent,
//                       0-9 and A-F a colour index; at most 32 rows
//   glyph C             8 rows of 8 characters, '#' set and '.' clear; C is
//                       one printable character or the word "space"
//
// MUSIC.txt sections:
//   song NAME SPEED     then lines "A: ..." (melody) and "B: ..." (bass);
//                       tokens: a note such as C4, F#3, Bb2 (C4 is middle C),
//                       '.' holds the previous note, '-' is a rest, '|' is a
//                       bar line and is skipped. Both voices must end up the
//                       same length. SPEED is the number of frames per step.
//
// Output tables (the names the game declares):
//   const unsigned short pal_NAME[16];
//   const unsigned short spr_NAME[1 + 5 * rows]: rows, then per row the
//     mask word (1 = sprite pixel) and the four bit-plane words
//   const unsigned char font8[96 * 8]: characters 32-127, 8 rows each, bit 7
//     the leftmost pixel
//   const unsigned char song_NAME[2 + 2 * steps + 2]: speed, 0, then the two
//     voices' steps interleaved (A, B); 0 holds, 1 rests, 2-127 a MIDI note
//     number; the pair 255, 255 ends the song
//   const unsigned short note_period[128]: YM2149 tone periods of the MIDI
//     notes (2 MHz / (16 x frequency)), 0 below note 24
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/std_streams.h"

namespace {

struct Source {
  std::string path;
  std::vector<std::string> lines;
};

[[noreturn]] void Fail(const Source& src, size_t line, const std::string& message) {
  std::fprintf(stderr, "%s:%zu: %s\n", src.path.c_str(), line + 1, message.c_str());
  std::exit(1);
}

Source Read(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "arena_gen: can't read %s\n", path.c_str());
    std::exit(1);
  }
  Source src{path, {}};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    src.lines.push_back(line);
  }
  return src;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

bool ValidName(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

struct Output {
  std::string text;
  std::map<std::string, bool> names;
  void Name(const Source& src, size_t line, const std::string& name) {
    if (!ValidName(name)) Fail(src, line, "bad name \"" + name + "\"");
    if (names.count(name)) Fail(src, line, "\"" + name + "\" is defined twice");
    names[name] = true;
  }
  void Words(const char* type, const std::string& name, const std::vector<unsigned>& values) {
    text += "const unsigned " + std::string(type) + " " + name + "[" +
            std::to_string(values.size()) + "] = {";
    for (size_t i = 0; i < values.size(); ++i) {
      if (i % 12 == 0) text += "\n   ";
      text += " " + std::to_string(values[i]) + ",";
    }
    text += "\n};\n";
  }
};

int ColourIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void ReadArt(const Source& src, Output& out) {
  std::vector<unsigned> font(96 * 8, 0);
  size_t i = 0;
  while (i < src.lines.size()) {
    const std::string& head = src.lines[i];
    if (Blank(head) || head[0] == '#') {
      ++i;
      continue;
    }
    const std::vector<std::string> w = Words(head);
    const size_t head_line = i++;
    std::vector<std::string> rows;
    // Inside a section '#' is a glyph's pixel, not a comment.
    while (i < src.lines.size() && !Blank(src.lines[i])) rows.push_back(src.lines[i++]);
    if (w[0] == "palette" && w.size() == 2) {
      out.Name(src, head_line, "pal_" + w[1]);
      const std::vector<std::string> colours = rows.empty() ? w : Words(rows[0]);
      if (rows.size() != 1 || colours.size() != 16)
        Fail(src, head_line, "a palette is one line of 16 colours");
      std::vector<unsigned> values;
      for (const std::string& c : colours) {
        if (c.size() != 3 || c[0] < '0' || c[0] > '7' || c[1] < '0' || c[1] > '7' || c[2] < '0' ||
            c[2] > '7')
          Fail(src, head_line + 1, "colour \"" + c + "\" is not three digits 0-7");
        values.push_back(unsigned(c[0] - '0') << 8 | unsigned(c[1] - '0') << 4 |
                         unsigned(c[2] - '0'));
      }
      out.Words("short", "pal_" + w[1], values);
    } else if (w[0] == "sprite" && w.size() == 2) {
      out.Name(src, head_line, "spr_" + w[1]);
      if (rows.empty() || rows.size() > 32) Fail(src, head_line, "a sprite has 1 to 32 rows");
      std::vector<unsigned> values = {unsigned(rows.size())};
      for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        if (row.size() != 16) Fail(src, head_line + 1 + r, "a sprite row is 16 characters");
        unsigned mask = 0;
        unsigned planes[4] = {0, 0, 0, 0};
        for (int x = 0; x < 16; ++x) {
          if (row[size_t(x)] == '.') continue;
          const int colour = ColourIndex(row[size_t(x)]);
          if (colour < 0)
            Fail(src, head_line + 1 + r, "unknown colour '" + row.substr(size_t(x), 1) + "'");
          const unsigned bit = 0x8000u >> x;
          mask |= bit;
          for (int p = 0; p < 4; ++p) {
            if (colour & (1 << p)) planes[p] |= bit;
          }
        }
        values.insert(values.end(), {mask, planes[0], planes[1], planes[2], planes[3]});
      }
      out.Words("short", "spr_" + w[1], values);
    } else if (w[0] == "glyph" && w.size() == 2) {
      const int c = w[1] == "space" ? ' ' : (w[1].size() == 1 ? w[1][0] : -1);
      if (c < 32 || c > 127)
        Fail(src, head_line, "a glyph is one printable character or \"space\"");
      if (rows.size() != 8) Fail(src, head_line, "a glyph has 8 rows");
      for (size_t r = 0; r < 8; ++r) {
        if (rows[r].size() != 8) Fail(src, head_line + 1 + r, "a glyph row is 8 characters");
        unsigned bits = 0;
        for (int x = 0; x < 8; ++x) {
          const char ch = rows[r][size_t(x)];
          if (ch != '#' && ch != '.') Fail(src, head_line + 1 + r, "a glyph row holds '#' and '.'");
          if (ch == '#') bits |= 0x80u >> x;
        }
        font[size_t(c - 32) * 8 + r] = bits;
      }
    } else {
      Fail(src, head_line, "expected \"palette NAME\", \"sprite NAME\" or \"glyph C\"");
    }
  }
  out.Words("char", "font8", font);
}

// MIDI number of a note name such as C4, F#3 or Bb2; -1 if it is none.
int NoteNumber(const std::string& token) {
  static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return -1;
  int n = kBase[token[0] - 'A'];
  size_t pos = 1;
  if (token[pos] == '#') {
    ++n;
    ++pos;
  } else if (token[pos] == 'b') {
    --n;
    ++pos;
  }
  if (pos + 1 != token.size() || !std::isdigit(static_cast<unsigned char>(token[pos]))) return -1;
  const int midi = (token[pos] - '0' + 1) * 12 + n;
  return midi >= 24 && midi <= 127 ? midi : -1;
}

void ReadMusic(const Source& src, Output& out) {
  size_t i = 0;
  while (i < src.lines.size()) {
    const std::string& head = src.lines[i];
    if (Blank(head) || head[0] == '#') {
      ++i;
      continue;
    }
    const std::vector<std::string> w = Words(head);
    const size_t head_line = i++;
    if (w.size() != 3 || w[0] != "song") Fail(src, head_line, "expected \"song NAME SPEED\"");
    out.Name(src, head_line, "song_" + w[1]);
    const int speed = std::atoi(w[2].c_str());
    if (speed < 1 || speed > 50) Fail(src, head_line, "SPEED is 1 to 50 frames");
    std::vector<unsigned> voices[2];
    for (; i < src.lines.size() && !Blank(src.lines[i]); ++i) {
      const std::string& line = src.lines[i];
      if (line[0] == '#') continue;
      if (line.size() < 2 || (line[0] != 'A' && line[0] != 'B') || line[1] != ':')
        Fail(src, i, "a song line starts with \"A:\" or \"B:\"");
      std::vector<unsigned>& voice = voices[line[0] - 'A'];
      for (const std::string& token : Words(line.substr(2))) {
        if (token == "|") continue;
        if (token == ".") {
          voice.push_back(0);
        } else if (token == "-") {
          voice.push_back(1);
        } else {
          const int note = NoteNumber(token);
          if (note < 0) Fail(src, i, "\"" + token + "\" is not a note (C4, F#3, Bb2), '.' or '-'");
          voice.push_back(unsigned(note));
        }
      }
    }
    if (voices[0].empty() || voices[0].size() != voices[1].size())
      Fail(src, head_line,
           "voices A and B have " + std::to_string(voices[0].size()) + " and " +
               std::to_string(voices[1].size()) + " steps; they must be equal and not empty");
    std::vector<unsigned> values = {unsigned(speed), 0};
    for (size_t s = 0; s < voices[0].size(); ++s) {
      values.push_back(voices[0][s]);
      values.push_back(voices[1][s]);
    }
    values.insert(values.end(), {255, 255});
    out.Words("char", "song_" + w[1], values);
  }
  std::vector<unsigned> periods(128, 0);
  for (int n = 24; n < 128; ++n) {
    const double hz = 440.0 * std::pow(2.0, (n - 69) / 12.0);
    periods[size_t(n)] = unsigned(std::lround(2000000.0 / (16.0 * hz)));
  }
  out.Words("short", "note_period", periods);
}

}  // namespace

int main(int argc, char** argv) {
  base::PrepareStdStreams();
  if (argc != 4) {
    std::fprintf(stderr, "usage: arena_gen ART.txt MUSIC.txt OUTPUT.c\n");
    return 2;
  }
  Output out;
  out.text = "/* Made by arena_gen from the artwork and music texts; edit those. */\n";
  ReadArt(Read(argv[1]), out);
  ReadMusic(Read(argv[2]), out);
  const std::string path = argv[3];
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary);
    file << out.text;
    if (!file) {
      std::fprintf(stderr, "arena_gen: can't write %s\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "arena_gen: can't write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
