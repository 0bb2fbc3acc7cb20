#pragma once
// Palettes that lie uncompressed in the image as runs of SNES colour words: where they are (the suit
// table, palette_entries.txt, a typed address), how colour i is addressed, reading and saving them,
// and the three line tools of the palette editor. Colours are held as 0x00RRGGBB with 8-bit channels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/RomFile.h"

namespace tables {

inline constexpr int kPaletteLabelCount = 256;
inline constexpr int kPaletteRows = 16;
using PaletteColors = std::array<uint32_t, kPaletteLabelCount>;
using PaletteVisible = std::array<bool, kPaletteLabelCount>;

constexpr uint32_t PaletteRgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         static_cast<uint32_t>(b & 0xFF);
}
constexpr int Red8(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int Green8(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue8(uint32_t c) { return static_cast<int>(c & 0xFF); }
// A SNES word as shown: each 5-bit field x 8; bit 15 is not shown.
constexpr uint32_t SnesWordToColor(uint16_t w) { return PaletteRgb((w & 31) * 8, ((w >> 5) & 31) * 8, ((w >> 10) & 31) * 8); }
// The colour's SNES word: each 8-bit channel \ 8.
constexpr uint16_t ColorToSnesWord(uint32_t c) {
  return static_cast<uint16_t>((Blue8(c) / 8) << 10 | (Green8(c) / 8) << 5 | (Red8(c) / 8));
}

// Where the shown palette's colours are: colour i at base + 2i + (i \ lineSize) x lineGap.
struct PaletteGeometry {
  int32_t base = 0;
  int lastIndex = 0;  // 0-255
  int lineSize = 16;  // 1-16
  int lineGap = 0;    // 0-255
  int64_t ColorAddress(int i) const {
    const int size = lineSize < 1 ? 1 : lineSize;
    return int64_t{base} + 2 * int64_t{i} + int64_t{i / size} * lineGap;
  }
};

// Label i is shown when it lies in the first 16 lines and within the palette.
bool PaletteLabelVisible(const PaletteGeometry& g, int i);
PaletteVisible PaletteVisibility(const PaletteGeometry& g);

struct SuitCondition {
  const char* name;
  int lastIndex;
  int lineGap;
  std::array<int32_t, 3> pc;  // "Samus", "Varia", "Gravity"
};
extern const std::array<const char*, 3> kSuitNames;
extern const std::array<SuitCondition, 13> kSamusPaletteTable;
inline constexpr int kChargeReleaseCondition = 2;
// The opcode that must stand before the one-colour "Charge Release" palette for it to be written.
inline constexpr uint8_t kChargeReleaseGuardByte = 0xA9;

// One named palette of palette_entries.txt, its two texts as they stand in the file.
struct PaletteEntry {
  std::string name;
  std::string addressText;  // six bytes
  std::string lastText;     // two bytes
};
// At most this many entries come from the file (the free entry makes 256).
inline constexpr size_t kMaxListedPalettes = 255;
// Entries by position: 'name', one byte, six address bytes, one byte, two last-index bytes; bytes
// outside entries are skipped. A name without its closing apostrophe ends the list without it.
std::vector<PaletteEntry> ParsePaletteEntries(std::string_view bytes);
// A text left-padded with zeros and cut to its last n characters, as the boxes show it.
std::string PadBoxText(std::string_view text, size_t n);

// The PC offset just past the image's last byte.
int64_t PcEnd(const shell::RomFile& rom);
// True when every colour 0..lastIndex lies wholly inside the image.
bool PaletteInsideImage(const PaletteGeometry& g, int64_t pcEnd);

// Reads colours from..to (inclusive, 0-255) into `colors`; bytes outside the image read as 0.
void ReadPaletteColors(shell::RomFile& rom, const PaletteGeometry& g, PaletteColors& colors, int from, int to);

enum class PaletteSaveResult { Saved, ChargeReleaseGuard, OutsideImage, WriteFailed };
// Writes colours 0..lastIndex (each channel \ 8), keeping bit 15 of every old word and the gap bytes.
// Nothing is written when any colour lies outside the image, nor at the "Charge Release" offset
// `chargeReleasePc` unless the byte before it is $A9.
PaletteSaveResult SavePaletteColors(shell::RomFile& rom, const PaletteGeometry& g, const PaletteColors& colors,
                                    int32_t chargeReleasePc);

enum class PaletteTool { FadeOut = 0, HeatGlow = 1, Transition = 2 };
// Fills the lines between line 0 and the last visible line with a ramp per channel (5-bit values,
// rounded half to even, clamped 0-31). Needs two visible lines: with one it changes nothing and
// answers false.
bool ApplyPaletteTool(PaletteColors& colors, const PaletteVisible& visible, int lineSize, PaletteTool tool,
                      int dR, int dG, int dB);

// The line the animation shows next: the following row when it is shown, else row 0.
int NextAnimatedLine(int selectedLine, const std::array<bool, kPaletteRows>& rowVisible);

}  // namespace tables
