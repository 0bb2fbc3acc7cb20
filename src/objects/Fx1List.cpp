#include "objects/Fx1List.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace objects {

namespace {
uint16_t Word(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
void PutWord(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

FX1Entry FX1Entry::Read(std::span<const uint8_t, kSize> b) {
  FX1Entry e;
  e.Door = Word(b, 0);
  e.LiquidBaseY = Word(b, 2);
  e.LiquidTargetY = Word(b, 4);
  e.LiquidSpeed = Word(b, 6);
  e.LiquidDelay = b[8];
  e.FxType = b[9];
  e.BlendA = b[10];
  e.BlendB = b[11];
  e.LiquidFlags = b[12];
  e.PaletteFxFlags = b[13];
  e.AnimatedFlags = b[14];
  e.PaletteBlend = b[15];
  return e;
}

void FX1Entry::Write(std::span<uint8_t, kSize> b) const {
  PutWord(b, 0, Door);
  PutWord(b, 2, LiquidBaseY);
  PutWord(b, 4, LiquidTargetY);
  PutWord(b, 6, LiquidSpeed);
  b[8] = LiquidDelay;
  b[9] = FxType;
  b[10] = BlendA;
  b[11] = BlendB;
  b[12] = LiquidFlags;
  b[13] = PaletteFxFlags;
  b[14] = AnimatedFlags;
  b[15] = PaletteBlend;
}

std::optional<Fx1Types> ReadFx1Types(const std::filesystem::path& path, shell::FileReadStatus* status) {
  auto lines = shell::ReadTextLines(path);
  if (status) *status = lines.status;
  if (!lines.ok()) return std::nullopt;
  Fx1Types t;
  std::vector<std::string>* blocks[] = {&t.Types, &t.BlendA, &t.BlendB};
  size_t block = 0;
  for (const std::string& line : lines.lines) {
    if (block >= 3) break;
    if (line.empty()) {
      ++block;
      continue;
    }
    blocks[block]->push_back(line);
  }
  return t;
}

void ReloadFX1Data(Fx1State& fx, shell::RomFile& rom, uint16_t fxPtr, uint32_t entryDoorPc) {
  fx.FX1Entries.clear();
  fx.DoorRows.clear();
  fx.SelectedRow = -1;
  fx.StateFxPtr = fxPtr;
  fx.FX1Present = fxPtr >= 0x8000 ? -1 : 0;
  const uint16_t entryDoor = static_cast<uint16_t>(entryDoorPc & 0xFFFF);
  if (fx.FX1Present) {
    const int64_t base =
        shell::PointerToPc(static_cast<uint8_t>(fxPtr), static_cast<uint8_t>(fxPtr >> 8), 0x83, false);
    const int64_t bankEnd = shell::PointerToPc(0xFF, 0xFF, 0x83, false) + 1;
    const int64_t imageEnd = rom.Length() - (rom.RomBase() - 1);
    // A list without its closing door stops at the end of the bank or of the image.
    for (int64_t pc = base; pc + 16 <= std::min(bankEnd, imageEnd); pc += 16) {
      std::array<uint8_t, FX1Entry::kSize> raw{};
      rom.Read(pc, raw);
      const FX1Entry e = FX1Entry::Read(raw);
      fx.FX1Entries.push_back(e);
      std::string row = "$";
      row += shell::HexPad(e.Door, 4);
      fx.DoorRows.push_back(std::move(row));
      if (e.ClosesList()) break;
      if (e.Door == entryDoor) fx.SelectedRow = static_cast<int>(fx.DoorRows.size()) - 1;
    }
  }
  fx.FXDoorSelect = shell::HexPad(entryDoor, 4);
  if (fx.DoorRows.empty()) {
    FX1Entry none;
    none.Door = 0xFFFF;
    fx.FX1Entries.push_back(none);
    fx.DoorRows.push_back("$FFFF");
  }
  if (fx.SelectedRow < 0) fx.SelectedRow = static_cast<int>(fx.DoorRows.size()) - 1;
  fx.CurrentFX1 = fx.FX1Entries[static_cast<size_t>(fx.SelectedRow)];
}

int FxTypeRow(std::vector<std::string>& types, uint8_t t) {
  if (t <= 0x2C) {
    int row = t / 2;
    if ((t & 1) && (row & 1)) ++row;  // a half goes to the even row
    return row < static_cast<int>(types.size()) ? row : -1;
  }
  const std::string hex = shell::HexPad(t, 2);
  // Named rows 0-22 stand for 2 x row whatever they begin with; only later rows carry their type.
  for (size_t r = 23; r < types.size(); ++r)
    if (types[r].compare(0, 2, hex) == 0) return static_cast<int>(r);
  types.push_back(hex + " - Unknown");
  return static_cast<int>(types.size()) - 1;
}

int FxBlendRow(size_t rows, uint8_t v) {
  if (rows == 0) return -1;
  int row = v / 2;
  if ((v & 1) && (row & 1)) ++row;
  return std::min(row, static_cast<int>(rows) - 1);
}

bool LiquidSpeedDelayEnabled(const std::string& baseText, const std::string& targetText) {
  const auto base = shell::ParseHex(baseText), target = shell::ParseHex(targetText);
  std::string upper = targetText;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base.value_or(0) != target.value_or(0) && upper != "FFFF";
}

LiquidBars PlaceLiquidBars(int16_t baseY, int levelTileSize, int canvasWidth, int canvasHeight,
                           bool canvasWiderThanWindow, int hScrollWidth) {
  const int y = baseY * levelTileSize / 16;
  const int h = 2 * canvasHeight;
  const int w = canvasWiderThanWindow ? hScrollWidth : canvasWidth;
  return {{0, y, 8, h}, {w - 8, y, 9, h}};
}

}  // namespace objects
