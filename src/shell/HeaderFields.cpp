/*
 * Turns room-header data into the main window's control texts. LoadAreaNames reads 84 tile words
 * from the image, which AreaNameItems decodes through AreaNameTileToChar into eight list items.
 * The other helpers map music, enemy-set, counter and scroll values to labels or back.
 */
#include "shell/HeaderFields.h"

#include <algorithm>
#include <cstdio>

#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/RomFile.h"

namespace shell {

// Tiles 5-13 give '1'-'9' (5 + 44 = 49). Tiles 48-73 give 'A'-'Z' as a first letter (48 + 17 = 65)
// and 'a'-'z' otherwise (48 + 49 = 97). Any unlisted tile is a blank.
char AreaNameTileToChar(uint8_t tile, bool firstLetter) {
  if (tile == 2) return '%';
  if (tile == 4) return '0';
  if (tile >= 5 && tile <= 13) return static_cast<char>(tile + 44);
  if (tile >= 48 && tile <= 73) return static_cast<char>(tile + (firstLetter ? 17 : 49));
  if (tile == 74) return '.';
  if (tile == 75) return '?';
  if (tile == 76) return '!';
  return ' ';
}

std::vector<std::string> AreaNameItems(std::span<const uint8_t> words) {
  std::vector<std::string> items;
  for (size_t a = 0; a < 7; ++a) {
    std::string name;
    bool first = true;
    for (size_t i = 0; i < 12; ++i) {
      const size_t at = (12 * a + i) * 2;  // the low byte of the word: the font tile
      // Tile 1 falls to the blank case, so a short or empty image gives blank names.
      const uint8_t tile = at < words.size() ? words[at] : 1;
      name += AreaNameTileToChar(tile, first);
      if (name == " ") {
        name.clear();  // leading blanks are dropped, and the next letter is still the first
      } else {
        first = false;
      }
    }
    while (name.size() > 1 && name.back() == ' ') name.pop_back();
    items.push_back("$0" + std::to_string(a) + " " + name);
  }
  items.push_back("$07 Debug");
  return items;
}

std::string AreaLabel(int area, std::string_view item) {
  // The item's first word is the area's number; the rest its name.
  const size_t gap = item.find(' ');
  std::string_view name = gap == item.npos ? std::string_view() : item.substr(gap + 1);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  char number[8];
  // Clamped to two hex digits, so "$FF" and its terminator fit the buffer; 300 shows as "$FF".
  std::snprintf(number, sizeof number, "$%02X", static_cast<unsigned>(std::clamp(area, 0, 0xFF)));
  std::string label = "area ";
  label += number;
  if (!name.empty()) label.append(1, ' ').append(name);
  return label;
}

std::vector<std::string> LoadAreaNames(const ShellState& s) {
  std::vector<uint8_t> words;
  if (auto rom = RomFile::Open(s.RomPath, s.RomBase)) words = rom->Read(kAreaNameTilesPc, kAreaNameWords * 2);
  return AreaNameItems(words);
}

std::vector<std::string> MusicTrackItems(const std::filesystem::path& musicNamesPath,
                                         FileReadStatus* status) {
  auto lines = ReadTextLines(musicNamesPath);
  if (status) *status = lines.status;
  return std::move(lines.lines);
}

const std::array<std::string_view, 9>& MusicControlItems() {
  static const std::array<std::string_view, 9> items = {
      "00 = No Change", "01 = Samus Load", "02 = Pickup Item", "03 = Elevator",  "04 = Statue Hall",
      "05 = Song One",  "06 = Song Two",   "07 = Song Three",  "80 = Stop Music"};
  return items;
}

uint8_t MusicItemValue(std::string_view item) {
  const auto v = ParseHex(item.substr(0, 2));
  // "80 = Stop Music" gives 0x80, "05 = Song One" gives 5.
  return v && *v <= 0xFF ? static_cast<uint8_t>(*v) : 0;
}

std::string EnemySetBankLabel(std::string_view roomIndexText) {
  const auto v = ParseHex(roomIndexText);
  // "7F" gives "$A1", "80" gives "$A2", and text that does not parse gives "$A1".
  return v && *v >= 0x80 ? "$A2" : "$A1";
}

std::string CounterLabel(int value) {
  const std::string t = "00" + std::to_string(value);
  // Keeps the last two characters: 7 gives "07", 123 gives "23".
  return t.substr(t.size() - 2);
}

std::string ScrollRatioLabel(int value) {
  // Integer division: 1 gives "0%", 2 gives "6%" (100 / 15), 16 gives "100%".
  return std::to_string((value * 100 - 100) / 15) + "%";
}

}  // namespace shell
