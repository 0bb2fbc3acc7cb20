#pragma once
// A room state's FX list in bank $83, the FX type and blending names of fx1_entries.txt, and the
// FX editor's in-memory copy of the list.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/FileHelpers.h"
#include "shell/RomFile.h"

namespace objects {

// One 16-byte entry, little-endian.
struct FX1Entry {
  uint16_t Door = 0;  // 0: $83 address of the entry door; $0000 any door, $FFFF no FX (both close the list)
  uint16_t LiquidBaseY = 0;    // 2: liquid surface height, room pixels
  uint16_t LiquidTargetY = 0;  // 4: $FFFF = the liquid does not move
  uint16_t LiquidSpeed = 0;    // 6
  uint8_t LiquidDelay = 0;     // 8
  uint8_t FxType = 0;          // 9: even values
  uint8_t BlendA = 0;          // 10
  uint8_t BlendB = 0;          // 11
  uint8_t LiquidFlags = 0;     // 12
  uint8_t PaletteFxFlags = 0;  // 13
  uint8_t AnimatedFlags = 0;   // 14
  uint8_t PaletteBlend = 0;    // 15: byte offset into the blend table at $89:AA02

  static constexpr size_t kSize = 16;
  static FX1Entry Read(std::span<const uint8_t, kSize> b);
  void Write(std::span<uint8_t, kSize> b) const;
  bool ClosesList() const { return Door == 0x0000 || Door == 0xFFFF; }
  bool operator==(const FX1Entry&) const = default;
};

// The three name lists of fx1_entries.txt.
struct Fx1Types {
  std::vector<std::string>
      Types;  // rows 0-22 name types 2 x row; later rows start with the type's two hex digits
  std::vector<std::string> BlendA;  // row r names value 2r
  std::vector<std::string> BlendB;
};

// Reads fx1_entries.txt: three blocks, each ended by an empty line (the last may end with the file); an
// empty first line makes its block empty. CR LF and LF both end lines. No value when the file cannot be
// read (`status` then says why); a file of fewer blocks fills the lists it reaches.
std::optional<Fx1Types> ReadFx1Types(const std::filesystem::path& path,
                                     shell::FileReadStatus* status = nullptr);

// The FX editor's copy of the state's list.
struct Fx1State {
  Fx1Types Types;
  std::vector<FX1Entry> FX1Entries;   // list order, terminator included; index k = row k
  std::vector<std::string> DoorRows;  // FXDoorCombo rows: "$" + door as four hex digits
  int SelectedRow = -1;
  FX1Entry CurrentFX1;  // copy of the selected entry, the one shown and edited
  // -1 when the state's FX pointer is $8000 or above, 0 otherwise; the liquid line works only at -1.
  int16_t FX1Present = 0;
  uint16_t StateFxPtr = 0;  // the pointer the list was read from
  std::string FXDoorSelect = "0000";

  int16_t CurrentFX1BaseY() const { return static_cast<int16_t>(CurrentFX1.LiquidBaseY); }
  void SetCurrentFX1BaseY(int16_t y) { CurrentFX1.LiquidBaseY = static_cast<uint16_t>(y); }
};

// Re-reads the list from $83:fxPtr into `fx`: entries up to and including the first closing door, at
// most to the end of bank $83 and of the image. The row whose door equals the low 16 bits of
// entryDoorPc is selected, else the last row; an empty list shows the single row "$FFFF".
void ReloadFX1Data(Fx1State& fx, shell::RomFile& rom, uint16_t fxPtr, uint32_t entryDoorPc);

// Row of the type list that shows type t, adding "TT - Unknown" when no row names it. -1 when a type up
// to $2C has no row in a short file.
int FxTypeRow(std::vector<std::string>& types, uint8_t t);
// Row of a blending list for value v (v / 2, a half rounded to the even row; the last row when beyond).
int FxBlendRow(size_t rows, uint8_t v);

// The liquid rule: speed and delay are usable only when the base differs from the target and the
// target is not "FFFF". Texts are the boxes' hex texts.
bool LiquidSpeedDelayEnabled(const std::string& baseText, const std::string& targetText);

// Where the level editor's two liquid bars go for the shown entry (canvas pixels).
struct LiquidBar {
  int left = 0, top = 0, width = 0, height = 0;
};
struct LiquidBars {
  LiquidBar Layer3Picture1, Layer3Picture2;
};
// The right bar ends at the scroll bar's width when the canvas is wider than the level editor window,
// else at the canvas width.
LiquidBars PlaceLiquidBars(int16_t baseY, int levelTileSize, int canvasWidth, int canvasHeight,
                           bool canvasWiderThanWindow, int hScrollWidth);

}  // namespace objects
