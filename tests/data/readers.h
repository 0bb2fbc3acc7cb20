#pragma once
// Small readers that follow the program's reading rules for each data file byte by byte, so the
// shipped files are checked the way the program will read them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datatest {

std::filesystem::path SourceDir();
std::filesystem::path DataFile(const std::string& name);
// The game-fact tables: $VANTO_GAMEDATA, else ../shared/gamedata beside the source tree.
std::optional<std::filesystem::path> GameDataDir();

std::string ReadBytes(const std::filesystem::path& path);

// Upper-case hexadecimal without leading zeros, the form the program compares with the files.
std::string Hex(uint32_t value);
// Zero-padded to `digits`.
std::string HexPad(uint32_t value, int digits);
// The value of hex text; nullopt when any character is not a hex digit (or the text is empty).
std::optional<uint32_t> HexValue(const std::string& text);

// mdb.txt: five characters from the start of every line that does not begin with an apostrophe.
std::vector<std::string> ReadRoomList(const std::string& bytes);

// mdb_state.txt: 'text' + one separator + two decimal digits.
struct StateCode {
  std::string text;
  int length = -1;  // -1 when the two characters are not decimal digits
};
std::vector<StateCode> ReadStateCodes(const std::string& bytes);
// The first entry whose first four characters equal Hex(code).
const StateCode* FindStateCode(const std::vector<StateCode>& codes, uint16_t code);

// level_entries.txt and tileset_entries.txt: CR LF lines, apostrophe comments, six-character keys.
struct EntryLine {
  bool comment = false;
  std::string key;  // the first six characters
};
std::vector<EntryLine> ReadEntryLines(const std::string& bytes);
// The six characters the space lookup takes for PC x: those of the line after x's line, or of the
// last non-comment line when x is not listed. `listed` tells which case it was.
std::string LookupNext(const std::vector<EntryLine>& lines, uint32_t pc, bool* listed = nullptr);
// The space the program computes for PC x (0 when the next key is not hexadecimal).
int64_t LookupSpace(const std::vector<EntryLine>& lines, uint32_t pc, bool* listed = nullptr);

// CR LF separated lines; a final CR LF does not start another line.
std::vector<std::string> ReadLines(const std::string& bytes);

// fx1_entries.txt: three blocks of lines, each ended by an empty line.
std::vector<std::vector<std::string>> ReadFxBlocks(const std::string& bytes);

// palette_entries.txt: 'name' + separator + six address bytes + separator + two last-index bytes.
struct PaletteEntry {
  std::string name, address, last;
};
std::vector<PaletteEntry> ReadPaletteEntries(const std::string& bytes);

// special_gfx.txt: 'name' + separator + six characters read as hex up to the first non-hex one.
struct SpecialGfxEntry {
  std::string name;
  uint32_t offset = 0;
  std::string digits;
};
std::vector<SpecialGfxEntry> ReadSpecialGfx(const std::string& bytes);

// A table of the game facts: '#' lines are notes; a row repeating the first header cell starts a
// new header.
using TsvRow = std::map<std::string, std::string>;
std::vector<TsvRow> ReadTsv(const std::filesystem::path& path);

}  // namespace datatest
