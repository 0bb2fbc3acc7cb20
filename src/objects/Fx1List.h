#pragma once
// A room state's FX list in bank $83, the FX type and blending names of fx1_entries.txt, and the
// FX editor's in-memory copy of the list.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/FileHelpers.h"
#include "shell/RomFile.h"

namespace shell {
class KeptRead;
}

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
  // Rows "TT - Unknown" added after the file's rows for types the file does not name; they stay until
  // the names are read again.
  size_t AddedTypeRows = 0;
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
  // Where the list lies in bank $83 and how many bytes of it are known to be the list's own: the entries
  // read, a closing $FFFF counted as its one word. A save that writes outside them asks first.
  uint16_t ListPtr = 0;
  size_t ListBytes = 0;
  // The list as read from the image: its save writes over it only while the file still holds it.
  std::shared_ptr<shell::KeptRead> Kept;

  int16_t CurrentFX1BaseY() const { return static_cast<int16_t>(CurrentFX1.LiquidBaseY); }
  void SetCurrentFX1BaseY(int16_t y) { CurrentFX1.LiquidBaseY = static_cast<uint16_t>(y); }
};

// Re-reads the list from $83:fxPtr into `fx`: entries up to and including the first closing door, at
// most to the end of bank $83 and of the image. The row whose door equals the low 16 bits of
// entryDoorPc is selected, else the last row; an empty list shows the single row "$FFFF".
void ReloadFX1Data(Fx1State& fx, shell::RomFile& rom, uint16_t fxPtr, uint32_t entryDoorPc);

// Row of the type list that shows type t, adding "TT - Unknown" when no row names it: a type up to $2C
// is row t / 2 (a half rounded to the even row) while the file has that row; other types are found by
// the two hex digits that start the rows after the first 23 named ones.
int FxTypeRow(Fx1Types& types, uint8_t t);
// The type a row of the type list stands for; nothing for a row that names none.
std::optional<uint8_t> FxTypeOfRow(const Fx1Types& types, int row);
// Row of a blending list for value v (v / 2, a half rounded to the even row; the last row when beyond).
int FxBlendRow(size_t rows, uint8_t v);

// Choosing row k of the entry list: the shown entry becomes a copy of entry k.
bool SelectFxRow(Fx1State& fx, int row);

// "+" is usable for four hex digits whose value is $0000 or $8000-$FFFF.
bool CanAddFxDoor(std::string_view typed);
enum class FxAddResult { Nothing, Swapped, Inserted };
// "+": a door already listed does nothing; the other terminator ($0000 for $FFFF and back) is swapped
// in place with its fields cleared; otherwise a copy of the selected entry is inserted before it and
// selected (its door follows its row when the list is written).
FxAddResult AddFxDoor(Fx1State& fx, std::string_view typed);
// "--": usable unless the selected row is the last (the terminator).
bool CanRemoveFxDoor(const Fx1State& fx);
bool RemoveFxDoor(Fx1State& fx);

// What "Save FX Data" would write.
enum class FxSaveRefusal {
  None,
  NoPointer,       // the state has no FX pointer ($0000)
  InvalidPointer,  // the state's pointer is below $8000
  BadBoxPointer,   // the pointer panel's FX box does not hold four hex digits of $8000 or more
  PastBank,        // the list would run past the end of bank $83
  PastImage,       // the list would run past the end of the image
};
struct FxWritePlan {
  FxSaveRefusal Refusal = FxSaveRefusal::None;
  uint16_t Ptr = 0;  // $83 address written at (the FX box's value)
  int64_t Pc = 0;
  std::vector<uint8_t> Bytes;
  std::vector<FX1Entry> Entries;  // the list as written: the shown entry in its place, doors from rows
  // Bytes written outside the list as it was read: they overwrite whatever follows it in bank $83.
  size_t BytesBeyondList = 0;
};
// Builds the write of the list at the address in the FX box `fxBoxText`: the whole list, a closing
// $FFFF written as its word alone; only the word $FFFF when the shown entry is the "no FX" terminator.
// `imageLength` is the image's length without a copier header. Nothing in `fx` changes.
FxWritePlan PlanFxWrite(const Fx1State& fx, std::string_view fxBoxText, int64_t imageLength);
// Writes a plan without refusal; on success the list in memory is the one written. False when the
// image could not be written.
bool WriteFxList(Fx1State& fx, shell::RomFile& rom, const FxWritePlan& plan);

// The three colours of palette blend v: the SNES colour words at $89:AA02 + v + 2i.
inline constexpr int64_t kPaletteBlendTablePc = 0x4AA02;
std::array<uint16_t, 3> ReadPaletteBlend(shell::RomFile& rom, uint8_t v);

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
