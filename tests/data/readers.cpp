/*
 * Reads the shipped data files and the game-fact tables the way the tests expect the program to,
 * so tests can compare both sides. Paths hang off VANTO_SOURCE_DIR; the tables come from
 * VANTO_GAMEDATA or from shared/gamedata beside the source tree. Files are read whole as bytes,
 * then either split into CR LF lines or scanned for apostrophe-quoted names followed by fields at
 * fixed positions. Hex and HexValue convert in both directions. LookupSpace builds on LookupNext
 * by subtracting the address from the key that follows it.
 */
#include "readers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace datatest {

namespace fs = std::filesystem;

fs::path SourceDir() {
  return fs::path(VANTO_SOURCE_DIR);
}

fs::path DataFile(const std::string& name) {
  return SourceDir() / "Files" / "Data" / name;
}

std::optional<fs::path> GameDataDir() {
  fs::path dir;
  // A non-empty VANTO_GAMEDATA wins; an unset or empty value falls back to the folder beside the
  // source tree.
  if (const char* env = std::getenv("VANTO_GAMEDATA"); env && *env) {
    dir = env;
  } else {
    dir = SourceDir().parent_path() / "shared" / "gamedata";
  }
  std::error_code ec;
  // The folder counts only if it holds rooms.tsv. The error_code overload keeps a missing folder
  // from throwing.
  if (fs::is_regular_file(dir / "rooms.tsv", ec)) return dir;
  return std::nullopt;
}

std::string ReadBytes(const fs::path& path) {
  // A file that cannot be opened yields an empty string rather than an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Hex(uint32_t value) {
  char buf[16];
  // Uppercase with no leading zeros: 0x78000 gives "78000", and 0x0ABC gives "ABC".
  std::snprintf(buf, sizeof buf, "%X", value);
  return buf;
}

std::string HexPad(uint32_t value, int digits) {
  char buf[16];
  // Pads to at least the given number of digits: HexPad(10, 2) gives "0A".
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

std::optional<uint32_t> HexValue(const std::string& text) {
  // Accepts one to eight digits of either case, so the value always fits in 32 bits; any other
  // character gives nullopt.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

std::vector<std::string> ReadRoomList(const std::string& b) {
  // Positions as the reader counts them: a line starts at p while p <= length - 2 (1-based);
  // the line end is the first CR LF word at or after p.
  std::vector<std::string> rooms;
  const int64_t n = static_cast<int64_t>(b.size());
  int64_t i = 0;
  // i <= n - 3 is the 1-based rule p <= length - 2. Each non-comment line start yields five bytes,
  // which on a shorter line run into its CR LF and the next line.
  while (i <= n - 3) {
    if (b[i] != '\'') rooms.push_back(b.substr(i, 5));
    int64_t j = i;
    while (j <= n - 3 && !(b[j] == '\r' && b[j + 1] == '\n')) ++j;
    i = j + 2;
  }
  return rooms;
}

std::vector<StateCode> ReadStateCodes(const std::string& b) {
  std::vector<StateCode> codes;
  size_t i = 0;
  while (true) {
    // Each entry is quoted text, a separator byte and two decimal digits of length. A quote
    // without a partner ends the scan.
    size_t open = b.find('\'', i);
    if (open == std::string::npos) break;
    size_t close = b.find('\'', open + 1);
    if (close == std::string::npos) break;  // the text runs to the end of the file
    StateCode c;
    c.text = b.substr(open + 1, close - open - 1);
    // close + 4 <= size just ensures both digit bytes exist. A non-digit pair leaves length at its
    // default.
    std::string digits = close + 4 <= b.size() ? b.substr(close + 2, 2) : std::string();
    if (digits.size() == 2 && isdigit(static_cast<unsigned char>(digits[0])) &&
        isdigit(static_cast<unsigned char>(digits[1]))) {
      c.length = (digits[0] - '0') * 10 + (digits[1] - '0');
    }
    codes.push_back(c);
    // Scanning resumes right after the two digits.
    i = close + 4;
  }
  return codes;
}

const StateCode* FindStateCode(const std::vector<StateCode>& codes, uint16_t code) {
  // Matches on the first four characters. Hex drops leading zeros, so a code below 1000 gives a
  // shorter key that never matches.
  const std::string key = Hex(code);
  for (const auto& c : codes) {
    if (c.text.substr(0, 4) == key) return &c;
  }
  return nullptr;
}

std::vector<std::string> ReadLines(const std::string& b) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < b.size()) {
    // A trailing piece with no CR LF is still a line. A file ending in CR LF gives no empty last
    // line.
    size_t end = b.find("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(b.substr(i));
      break;
    }
    lines.push_back(b.substr(i, end - i));
    i = end + 2;
  }
  return lines;
}

std::vector<EntryLine> ReadEntryLines(const std::string& b) {
  std::vector<EntryLine> out;
  for (const auto& line : ReadLines(b)) {
    EntryLine e;
    e.comment = !line.empty() && line[0] == '\'';
    // The key is the first six characters; a shorter line keeps all of itself as its key, comment
    // lines included.
    e.key = line.substr(0, 6);
    out.push_back(e);
  }
  return out;
}

// Returns the key of the line right after the first match, even if that line is a comment; a match
// on the final line gives an empty string. With no match, it returns the last non-comment key and
// sets *listed to false.
std::string LookupNext(const std::vector<EntryLine>& lines, uint32_t pc, bool* listed) {
  const std::string key = Hex(pc);
  std::string last;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].comment) continue;
    if (lines[k].key == key) {
      if (listed) *listed = true;
      return k + 1 < lines.size() ? lines[k + 1].key : std::string();
    }
    last = lines[k].key;
  }
  if (listed) *listed = false;
  return last;
}

int64_t LookupSpace(const std::vector<EntryLine>& lines, uint32_t pc, bool* listed) {
  auto next = HexValue(LookupNext(lines, pc, listed));
  // An empty or unparsable next key gives space 0. For 2000 followed by 2A00 the result is A00.
  return next ? static_cast<int64_t>(*next) - pc : 0;
}

std::vector<std::vector<std::string>> ReadFxBlocks(const std::string& b) {
  std::vector<std::vector<std::string>> blocks(1);
  for (const auto& line : ReadLines(b)) {
    if (line.empty()) {
      // Blank lines split blocks. The third block runs to the next blank line or the end of the
      // file, and anything after it is dropped.
      if (blocks.size() == 3) break;
      blocks.emplace_back();
      continue;
    }
    blocks.back().push_back(line);
  }
  return blocks;
}

std::vector<PaletteEntry> ReadPaletteEntries(const std::string& b) {
  std::vector<PaletteEntry> out;
  size_t i = 0;
  // Stops after 255 entries.
  while (out.size() < 255) {
    size_t open = b.find('\'', i);
    if (open == std::string::npos) break;
    size_t close = b.find('\'', open + 1);
    if (close == std::string::npos) break;  // an unclosed name is not listed
    PaletteEntry e;
    e.name = b.substr(open + 1, close - open - 1);
    // The address is the six bytes starting two past the closing quote, and last is the two bytes
    // starting nine past it, with one separator byte around each. i then moves to the byte after
    // last.
    e.address = close + 2 < b.size() ? b.substr(close + 2, 6) : std::string();
    e.last = close + 9 < b.size() ? b.substr(close + 9, 2) : std::string();
    out.push_back(e);
    i = close + 11;
  }
  return out;
}

std::vector<SpecialGfxEntry> ReadSpecialGfx(const std::string& b) {
  std::vector<SpecialGfxEntry> out;
  size_t i = 0;
  while (true) {
    size_t open = b.find('\'', i);
    if (open == std::string::npos) break;
    size_t close = b.find('\'', open + 1);
    if (close == std::string::npos) break;
    SpecialGfxEntry e;
    e.name = b.substr(open + 1, close - open - 1);
    std::string six = close + 2 < b.size() ? b.substr(close + 2, 6) : std::string();
    // Takes up to six leading hex digits and stops at the first other character; offset stays 0
    // when none are found.
    for (char c : six) {
      if (!HexValue(std::string(1, c))) break;
      e.digits += c;
    }
    e.offset = HexValue(e.digits).value_or(0);
    out.push_back(e);
    // Resumes after the six bytes taken, whether or not all of them were digits.
    i = close + 2 + six.size();
  }
  return out;
}

std::vector<TsvRow> ReadTsv(const fs::path& path) {
  std::vector<TsvRow> rows;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    // Strips a CR so CR LF tables read like LF ones; blank lines and lines starting with # are
    // skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // The first row becomes the header. Any later row whose first cell equals the header's first
    // cell replaces it, so concatenated tables each bring their own header.
    if (header.empty() || cells[0] == header[0]) {
      header = cells;
      continue;
    }
    TsvRow row;
    // Missing trailing cells become empty strings; cells beyond the header are dropped.
    for (size_t k = 0; k < header.size(); ++k) row[header[k]] = k < cells.size() ? cells[k] : "";
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace datatest
