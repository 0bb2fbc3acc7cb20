#pragma once
// Loading a tileset from the image: the tileset pointer table in bank $8F, the common (CRE) parts
// found through the CRE set table or the game's code, decompression of the five parts, the joined
// tile table, graphics and palette, the pixel map, and the colour and mask sheets of 1024 blocks.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/lunar/Lunar.h"
#include "render/TilesetState.h"

namespace shell {
class RomFile;
}

namespace render {

inline constexpr int kTilesetCount = 29;                    // tilesets $00-$1C
inline constexpr int32_t kTilesetPointerTablePc = 0x7E7A7;  // $8F:E7A7, a 16-bit address a tileset
inline constexpr uint8_t kTilesetPointerBank = 0x8F;
// Operands of the game's code that hold the CRE parts when the image has no CRE set table.
inline constexpr int32_t kCreTableAddressPc = 0x16841, kCreTableBankPc = 0x1683D;
inline constexpr int32_t kCreGraphicsAddressPc = 0x1679B, kCreGraphicsBankPc = 0x16797;
inline constexpr int32_t kCreSetPointerPc = 1;  // 3-byte pointer to the CRE set list
inline constexpr int kTileset1A = 27;           // 1-based number of tileset $1A
inline constexpr int32_t kCreGraphicsOffset = 0x5000, kCreGraphicsOffset1A = 0x8000;
inline constexpr size_t kMode7GraphicsSize = 32768;   // tileset graphics of exactly this size are Mode 7
inline constexpr size_t kMinTilesetGraphics = 32768;  // 1024 tiles of 32 bytes

// The 9-byte record a tileset pointer points at: three pointers (low, high, bank).
struct TilesetEntry {
  static constexpr size_t kSize = 9;
  std::array<uint8_t, 3> TileTable{};
  std::array<uint8_t, 3> Graphics{};
  std::array<uint8_t, 3> Palette{};

  static TilesetEntry Read(std::span<const uint8_t, kSize> bytes);
  std::array<uint8_t, kSize> Bytes() const;
};

// PC offsets of one tileset's three parts.
struct TilesetPartPcs {
  int32_t TileTable = 0;
  int32_t Graphics = 0;
  int32_t Palette = 0;
};

// The CRE-set modes of the feature byte: 1 and 2 read the CRE set table, 0 and 3 the game's code.
enum class CreSetMode { GameCode, CreSetTable };
constexpr CreSetMode CreSetModeOf(uint8_t romFeatureFlags) {
  const int mode = romFeatureFlags & 3;
  return mode == 1 || mode == 2 ? CreSetMode::CreSetTable : CreSetMode::GameCode;
}

struct CrePartPcs {
  int32_t TileTable = 0;
  int32_t Graphics = 0;
};

// Reads an open image: PC offsets, copier header skipped, bytes past the end read as 0.
class TilesetRom {
 public:
  TilesetRom(const lunar::Session& session, int romBase);
  // The same through the file, of which only the bytes asked for are read: a stream as far as it
  // runs. For a few parts, where reading the whole image would cost more than the parts.
  explicit TilesetRom(shell::RomFile& file);
  bool IsOpen() const { return file_ != nullptr || session_->IsOpen(); }
  bool IsLarge() const { return large_; }
  int RomBase() const { return romBase_; }
  uint8_t Byte(int64_t pc) const;
  uint16_t Word(int64_t pc) const;
  void Read(int64_t pc, std::span<uint8_t> out) const;
  // Every pointer of the tileset road goes through PointerToPc (LoROM and ExLoROM alike).
  int32_t Pointer(uint8_t lo, uint8_t hi, uint8_t bank) const;
  int32_t Pointer(std::span<const uint8_t, 3> lohibank) const;
  // The data at the PC offset decompressed (at most 64 KB); nothing when it does not decompress.
  std::optional<std::vector<uint8_t>> Decompress(int64_t pc) const;

 private:
  const lunar::Session* session_ = nullptr;
  shell::RomFile* file_ = nullptr;
  int romBase_;
  bool large_;
};

// PC offset of TilesetEntry p (1-based, 1-29); nothing for a number outside the table.
std::optional<int32_t> ReadTilesetEntryPointer(const TilesetRom& rom, int p);
// The three part PCs of tileset p (1-based); nothing outside 1-29, for every part alike.
std::optional<TilesetPartPcs> ReadTilesetPointers(const TilesetRom& rom, int p);
// All 29 tilesets, index 0-28.
std::array<TilesetPartPcs, kTilesetCount> ReadTilesetPointerTable(const TilesetRom& rom);
// The CRE tile table and graphics of CRE set `creSetIndex` (a negative index counts as 0).
CrePartPcs FindCreParts(const TilesetRom& rom, uint8_t romFeatureFlags, int creSetIndex);

// The palette bytes as sheet colours: colour k from the little-endian word at 2k, at most 128;
// the rest 0. With `white` every converted colour is white (the mask pass). Returns the count.
int ConvertSNESPalette(std::span<const uint8_t> bytes, TilesetPalette& destination, bool white = false);
// c + (255 - c) \ 12 at "Bright" (2), \ 6 at "Brightest" (3); other levels leave c alone.
uint8_t BrightenChannel(uint8_t c, int16_t brightnessLevel);
uint32_t BrightenColor(uint32_t color, int16_t brightnessLevel);
TilesetPalette BrightenPalette(const TilesetPalette& palette, int16_t brightnessLevel);

// CRE table (its first 2048 bytes, padded with zeros to that size) followed by the SCE table.
std::vector<uint8_t> JoinTileTables(std::span<const uint8_t> cre, std::span<const uint8_t> sce);
// Tileset graphics at 0 and CRE graphics from $5000 ($8000 for p = 27): creOffset + cs bytes (CRE
// bytes win where the tileset's reach into them), then padded with zeros to at least 32768.
std::vector<uint8_t> JoinTilesetGraphics(std::span<const uint8_t> sce, std::span<const uint8_t> cre, int p);
// True for Mode 7 data: exactly 32768 bytes of tileset graphics, for any tileset but $1A.
constexpr bool IsMode7Graphics(size_t sceGraphicsSize, int p) {
  return sceGraphicsSize == kMode7GraphicsSize && p != kTileset1A;
}
// Even bytes to the tile map, odd bytes to the Mode 7 graphics (zeros past a short source).
void SplitMode7Data(std::span<const uint8_t> data, std::array<uint8_t, 16384>& map,
                    std::array<uint8_t, 16384>& graphics);

// The first 1024 tiles of the graphics as a pixel map (65536 bytes; missing tiles are 0).
std::vector<uint8_t> CreatePixelMap(std::span<const uint8_t> graphics);
// Draws block n into a 512 x 512 surface at its place, in the given colours (pixels of index 0 and of
// indexes past the colours are left alone). A block without a tile-table entry draws nothing.
void RenderBlock16(PixelBuffer& surface, int block, const TilesetSheets& sheets,
                   std::span<const uint32_t> colours);
// Both sheets from the tile tables, pixel map and DisplayPalette of `sheets`, drawn 128 pixels higher
// on area 6. Runs no listeners.
void BuildTilesetSheets(TilesetSheets& sheets, bool area6);
// The colour sheet alone, with DisplayPalette = EditPalette brightened to `brightnessLevel` (the mask
// does not depend on brightness). Sets BrightnessLevel and runs the listeners.
void RebuildColorSheet(TilesetState& tileset, int16_t brightnessLevel, bool area6);

// The parts of a tileset load, by bit.
enum TilesetPartBit : uint8_t {
  kPartCreTable = 1,
  kPartSceTable = 2,
  kPartCreGraphics = 4,
  kPartSceGraphics = 8,
  kPartPalette = 16,
};

enum class TilesetLoadStatus {
  Loaded,            // the sheets were rebuilt (FailedParts names the parts that did not decompress)
  Busy,              // a load is running: nothing done
  NoImage,           // the image could not be read: nothing changed
  BadTilesetNumber,  // past the pointer table (29 and up) or negative: nothing changed
};

struct TilesetLoadResult {
  TilesetLoadStatus Status = TilesetLoadStatus::NoImage;
  uint8_t FailedParts = 0;  // TilesetPartBit values; such a part is loaded as empty, never kept
  bool Mode7 = false;       // the tileset's graphics are Mode 7 data
};

struct TilesetLoadRequest {
  int TilesetIndex = 0;  // list index 0-28
  int CreSetIndex = 0;   // list index of the CRE set (modes 1 and 2)
  bool Area6 = false;    // the room's area is 6: sheets drawn 128 pixels higher
  bool ShiftHeld = false;
  // Files/temp: ttable.bin, var.bin, mode7tilemap.bin and mode7graphic.gfx go there (none when empty).
  std::filesystem::path TempFolder{};
  // The image read through the file: what the load read of each part is kept for the editor's saves
  // (none when empty, as for a pass's own tileset).
  std::filesystem::path Image{};
};

// What a load asks of the windows. Every entry may be empty.
struct TilesetLoadHooks {
  // "Edit Mode 7 Graphics now!" with the file's path; returns when the user pressed OK.
  std::function<void(const std::filesystem::path& mode7GraphicsFile)> ShowMode7EditMessage;
  // The tile table's ReadMode7GFX with the Mode 7 graphics file (colour pass only).
  std::function<void(const std::filesystem::path& mode7GraphicsFile)> ReadMode7GFX;
  // Mode7Active changed: re-lay the editor (SetMode7View with the Mode 7 menu's state).
  std::function<void()> SetMode7View;
  // The palette is ready (the tileset editor's UpdatePalettePreview).
  std::function<void()> UpdatePalettePreview;
};

inline constexpr const char* kTileTableFile = "ttable.bin";
inline constexpr const char* kTilesetGraphicsFile = "var.bin";
inline constexpr const char* kMode7TileMapFile = "mode7tilemap.bin";
inline constexpr const char* kMode7GraphicsFile = "mode7graphic.gfx";
inline constexpr const char* kMode7EditMessage = "Edit Mode 7 Graphics now!";

// Loads tileset TilesetIndex with CRE set CreSetIndex from the open image into `tileset` and rebuilds
// both sheets (listeners run once at the end). Reads the image's feature byte anew. A refused load changes
// nothing. Does not look at TilesetBusy: the list road guards itself.
TilesetLoadResult LoadTileset(TilesetState& tileset, const TilesetRom& rom, const TilesetLoadRequest& request,
                              const TilesetLoadHooks& hooks = {});

}  // namespace render
