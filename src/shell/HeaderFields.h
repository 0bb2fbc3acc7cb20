#pragma once
// The main window's room-header controls that have logic of their own: the area list read from the
// pause screen's name tiles, the music lists, and the labels of the index, count and scroll controls.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/FileHelpers.h"
#include "shell/ShellState.h"

namespace shell {

// The area names: seven names of 12 tile words each, at this PC offset of the image.
inline constexpr int64_t kAreaNameTilesPc = 0x1166F;
inline constexpr size_t kAreaNameWords = 84;

// One font tile of an area name as a character; letters are upper case only as a name's first.
char AreaNameTileToChar(uint8_t tile, bool firstLetter);
// The items of RegionCombo1 ("$00 Crateria" ... "$06 ...", then "$07 Debug") from the 84 name words;
// missing bytes read as blank tiles.
std::vector<std::string> AreaNameItems(std::span<const uint8_t> words);
// Reads the words from the open image; the items of blank names when it cannot be read.
std::vector<std::string> LoadAreaNames(const ShellState& s);
// Area `area` as a sentence names it: "area $00 Crateria" from its item, its name trimmed; "area $00"
// for a blank name.
std::string AreaLabel(int area, std::string_view item);

// MusicTrack1's items: every line of music_names.txt in file order (CR LF or LF; a last line end
// starts no further item). Empty when the file cannot be read; `status` says why.
std::vector<std::string> MusicTrackItems(const std::filesystem::path& musicNamesPath,
                                         FileReadStatus* status = nullptr);
// MusicControl1's nine fixed items.
const std::array<std::string_view, 9>& MusicControlItems();
// The first two characters of a music item as a byte; 0 when they are not hex.
uint8_t MusicItemValue(std::string_view item);

// The enemy-set bank shown before the "Enemy Set" pointer: "$A1" for a room index below $80.
std::string EnemySetBankLabel(std::string_view roomIndexText);
// EnemyPLMLabel: the count as two decimal digits.
std::string CounterLabel(int value);
// XYScrollLabel: the layer-2 scroll ratio of a bar value 1-16 as a percentage.
std::string ScrollRatioLabel(int value);

}  // namespace shell
