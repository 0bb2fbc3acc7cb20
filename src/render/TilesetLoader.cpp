/*
 * Loads one tileset from the image and turns it into the editor's sheets. LoadTileset looks up the
 * tileset's three part pointers and the CRE parts, decompresses each part, joins the CRE and SCE
 * tile tables and graphics, and converts and brightens the palette. It then builds a pixel map
 * from which every 16x16 block is rendered into a colour sheet and a mask sheet. TilesetRom hides
 * whether bytes come from an open file or from a session's buffer, so the pointer and
 * decompression helpers work the same on both. Mode 7 tilesets are also split into map and
 * graphics bytes, written to the temp folder and reported through hooks.
 */
#include "render/TilesetLoader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "render/SnesTile.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "platform/WholeFile.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"

namespace render {

namespace {

// The temp folder's files: never written through a link in their place.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // Only Ok counts as success; the loader goes on whether or not a temp file was written.
  return platform::WriteScratchFile(path, bytes) == platform::WholeFileStatus::Ok;
}

// Up to out.size() bytes of the file; what the file lacks reads as 0. False when it cannot be read.
bool ReadFileBytes(const std::filesystem::path& path, std::span<uint8_t> out) {
  const shell::FileBytes file = shell::ReadFileBounded(path, out.size(), /*prefix=*/true);
  if (!file.ok()) return false;
  // Zeroed before the copy, so a file shorter than out leaves the tail at 0; the read asked for at
  // most out.size() bytes.
  std::fill(out.begin(), out.end(), uint8_t{0});
  std::copy(file.bytes.begin(), file.bytes.end(), out.begin());
  return true;
}

// Moves both pictures up one band of 256 blocks; the band freed at the bottom is empty.
void ShiftForArea6(PixelBuffer& sheet, uint32_t emptyColor) {
  // The pixel rows kept after the shift; a sheet no taller than the shift has nothing to move.
  const int rows = sheet.Height() - kArea6ShiftPixels;
  if (rows <= 0) return;
  // memmove because the source and destination rows overlap; one move covers all kept rows, which
  // relies on the rows lying back to back from Row(0).
  std::memmove(sheet.Row(0), sheet.Row(kArea6ShiftPixels),
               static_cast<size_t>(rows) * static_cast<size_t>(sheet.Width()) * sizeof(uint32_t));
  // The freed band is filled with the empty colour: 0 (black) for the colour sheet and kMaskClear
  // for the mask.
  sheet.FillRect(0, rows, sheet.Width(), kArea6ShiftPixels, emptyColor);
}

void RenderColorSheet(TilesetSheets& sheets, bool area6) {
  sheets.ColorSheet.Create(kSheetSize, kSheetSize);
  // Only the loaded colours are offered to the renderer, with the count clamped to
  // 0..kPaletteColors so it stays within the array.
  const std::span<const uint32_t> colours(
      sheets.DisplayPalette.data(), static_cast<size_t>(std::clamp(sheets.PaletteColors, 0, kPaletteColors)));
  for (int n = 0; n < kSheetBlocks; ++n) RenderBlock16(sheets.ColorSheet, n, sheets, colours);
  // The shift comes after every block is drawn, so it moves the finished picture.
  if (area6) ShiftForArea6(sheets.ColorSheet, 0);
}

void RenderMaskSheet(TilesetSheets& sheets, bool area6) {
  // White tiles on black, then inverted: black wherever a pixel has a colour of its own.
  sheets.MaskSheet.Create(kSheetSize, kSheetSize);
  TilesetPalette white{};
  // The same clamped count as the colour sheet, so both sheets treat the same palette entries as
  // coloured.
  const int count = std::clamp(sheets.PaletteColors, 0, kPaletteColors);
  std::fill_n(white.begin(), count, 0xFFFFFFu);
  const std::span<const uint32_t> colours(white.data(), static_cast<size_t>(count));
  for (int n = 0; n < kSheetBlocks; ++n) RenderBlock16(sheets.MaskSheet, n, sheets, colours);
  sheets.MaskSheet.InvertRgb();
  if (area6) ShiftForArea6(sheets.MaskSheet, kMaskClear);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TilesetEntry TilesetEntry::Read(std::span<const uint8_t, kSize> bytes) {
  // Bytes 0-2, 3-5 and 6-8 hold the three pointers (tile table, graphics, palette), each stored
  // low byte, high byte, bank, as Pointer takes them.
  TilesetEntry e;
  std::copy_n(bytes.begin(), 3, e.TileTable.begin());
  std::copy_n(bytes.begin() + 3, 3, e.Graphics.begin());
  std::copy_n(bytes.begin() + 6, 3, e.Palette.begin());
  return e;
}

std::array<uint8_t, TilesetEntry::kSize> TilesetEntry::Bytes() const {
  // Lays the pointers out exactly as Read takes them, so Read(Bytes()) gives back the same entry.
  std::array<uint8_t, kSize> b{};
  std::copy(TileTable.begin(), TileTable.end(), b.begin());
  std::copy(Graphics.begin(), Graphics.end(), b.begin() + 3);
  std::copy(Palette.begin(), Palette.end(), b.begin() + 6);
  return b;
}

// large_ is fixed from the buffer length at construction, so every Pointer call through this
// reader uses the same bank mapping.
TilesetRom::TilesetRom(const lunar::Session& session, int romBase)
    : session_(&session),
      romBase_(romBase),
      large_(shell::IsLargeRomLength(static_cast<int64_t>(session.Bytes().size()), romBase)) {}

// File form: the base and the large flag come from the open file.
TilesetRom::TilesetRom(shell::RomFile& file)
    : file_(&file), romBase_(file.RomBase()), large_(shell::IsLargeRomLength(file.Length(), file.RomBase())) {}

void TilesetRom::Read(int64_t pc, std::span<uint8_t> out) const {
  if (file_) {
    file_->Read(pc, out);  // zeros where the file has no bytes
    return;
  }
  // Zeroed first so bytes outside the session's buffer read as 0, as the file form does.
  std::fill(out.begin(), out.end(), uint8_t{0});
  const std::span<const uint8_t> bytes = session_->Bytes();
  for (size_t i = 0; i < out.size(); ++i) {
    // The buffer index is romBase_ - 1 + pc: with romBase_ 1, PC 0 is index 0; with 513 it is
    // index 512. Indices outside the buffer are skipped and keep 0.
    const int64_t at = romBase_ - 1 + pc + static_cast<int64_t>(i);
    if (at >= 0 && at < static_cast<int64_t>(bytes.size())) out[i] = bytes[static_cast<size_t>(at)];
  }
}

uint8_t TilesetRom::Byte(int64_t pc) const {
  uint8_t b = 0;
  Read(pc, std::span<uint8_t>(&b, 1));
  return b;
}

uint16_t TilesetRom::Word(int64_t pc) const {
  std::array<uint8_t, 2> b{};
  Read(pc, b);
  // Little-endian: bytes $34, $12 give $1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t TilesetRom::Pointer(uint8_t lo, uint8_t hi, uint8_t bank) const {
  return shell::PointerToPc(lo, hi, bank, large_);
}

int32_t TilesetRom::Pointer(std::span<const uint8_t, 3> p) const {
  return Pointer(p[0], p[1], p[2]);
}

std::optional<std::vector<uint8_t>> TilesetRom::Decompress(int64_t pc) const {
  if (file_) {
    std::vector<uint8_t> bytes = shell::DecompressFromImage(*file_, pc);
    // An empty result counts as no data.
    if (bytes.empty()) return std::nullopt;
    return bytes;
  }
  const int64_t offset = romBase_ - 1 + pc;
  // A PC outside the session's bytes cannot start a stream, so no decompression is tried.
  if (pc < 0 || offset < 0 || offset >= static_cast<int64_t>(session_->Bytes().size())) return std::nullopt;
  std::vector<uint8_t> buffer(lunar::kMaxDecompressed);
  const uint32_t size =
      session_->Decompress(buffer, static_cast<uint32_t>(offset), static_cast<uint32_t>(buffer.size()),
                          lunar::kFormatGame, 0, nullptr);
  // More than 64 KB is not tileset data; a part of it would only mislead.
  if (size == 0 || size > buffer.size()) return std::nullopt;
  // The buffer was sized for the largest output; the returned size trims it to the stream's
  // length.
  buffer.resize(size);
  return buffer;
}

// ---------------------------------------------------------------------------------------------------

std::optional<int32_t> ReadTilesetEntryPointer(const TilesetRom& rom, int p) {
  // Tileset numbers are 1-based: p 1 reads the table's first word, p 3 the word at
  // kTilesetPointerTablePc + 4.
  if (p < 1 || p > kTilesetCount) return std::nullopt;
  const uint16_t address = rom.Word(kTilesetPointerTablePc + 2 * (p - 1));
  // The table holds only 16-bit addresses; every entry shares the bank kTilesetPointerBank.
  return rom.Pointer(static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), kTilesetPointerBank);
}

std::optional<TilesetPartPcs> ReadTilesetPointers(const TilesetRom& rom, int p) {
  const std::optional<int32_t> entryPc = ReadTilesetEntryPointer(rom, p);
  if (!entryPc) return std::nullopt;
  std::array<uint8_t, TilesetEntry::kSize> bytes{};
  // Reads the 9-byte entry the pointer leads to, then turns each of its three stored pointers into
  // a PC offset.
  rom.Read(*entryPc, bytes);
  const TilesetEntry e = TilesetEntry::Read(bytes);
  return TilesetPartPcs{rom.Pointer(e.TileTable), rom.Pointer(e.Graphics), rom.Pointer(e.Palette)};
}

std::array<TilesetPartPcs, kTilesetCount> ReadTilesetPointerTable(const TilesetRom& rom) {
  std::array<TilesetPartPcs, kTilesetCount> table{};
  // i + 1 runs over 1..kTilesetCount, which ReadTilesetPointers always accepts, so each lookup has
  // a value to dereference.
  for (int i = 0; i < kTilesetCount; ++i) table[static_cast<size_t>(i)] = *ReadTilesetPointers(rom, i + 1);
  return table;
}

CrePartPcs FindCreParts(const TilesetRom& rom, uint8_t romFeatureFlags, int creSetIndex) {
  // In GameCode mode the CRE table and graphics addresses are read from fixed places in the image,
  // each a 16-bit address plus its own bank byte; creSetIndex plays no part.
  if (CreSetModeOf(romFeatureFlags) == CreSetMode::GameCode) {
    const uint16_t table = rom.Word(kCreTableAddressPc);
    const uint16_t graphics = rom.Word(kCreGraphicsAddressPc);
    return {
        rom.Pointer(static_cast<uint8_t>(table), static_cast<uint8_t>(table >> 8), rom.Byte(kCreTableBankPc)),
        rom.Pointer(static_cast<uint8_t>(graphics), static_cast<uint8_t>(graphics >> 8),
                    rom.Byte(kCreGraphicsBankPc))};
  }
  std::array<uint8_t, 3> list{};
  rom.Read(kCreSetPointerPc, list);
  // Otherwise a pointer at kCreSetPointerPc leads to a list of 16-bit record addresses; a negative
  // index counts as 0, and set 2 reads the word 4 bytes into the list.
  const int64_t at = int64_t{rom.Pointer(list)} + 2 * int64_t{std::max(creSetIndex, 0)};
  const uint16_t record = rom.Word(at);
  const int32_t recordPc =
      rom.Pointer(static_cast<uint8_t>(record), static_cast<uint8_t>(record >> 8), list[2]);
  std::array<uint8_t, 6> pointers{};
  // A record holds two 3-byte pointers: the CRE tile table, then the CRE graphics.
  rom.Read(recordPc, pointers);
  return {rom.Pointer(std::span<const uint8_t, 3>(pointers.data(), 3)),
          rom.Pointer(std::span<const uint8_t, 3>(pointers.data() + 3, 3))};
}

// ---------------------------------------------------------------------------------------------------

int ConvertSNESPalette(std::span<const uint8_t> bytes, TilesetPalette& destination, bool white) {
  // Entries past the converted colours stay 0 (black).
  destination.fill(0);
  // An odd trailing byte is dropped and at most kPaletteColors colours are taken; 33 bytes give 16
  // colours.
  const int count = static_cast<int>(std::min<size_t>(bytes.size() / 2, kPaletteColors));
  for (int k = 0; k < count; ++k) {
    const auto snes = static_cast<uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    // white stores 0xFFFFFF in every converted entry in place of its colour; the count returned is
    // the same either way.
    destination[static_cast<size_t>(k)] = white ? 0xFFFFFFu : lunar::LunarSNEStoPCRGB(snes);
  }
  return count;
}

uint8_t BrightenChannel(uint8_t c, int16_t brightnessLevel) {
  // Levels 2 and 3 move each channel 1/12 or 1/6 of the way towards 255; any other level leaves it
  // unchanged.
  const int divisor = brightnessLevel == 2 ? 12 : brightnessLevel == 3 ? 6 : 0;
  if (divisor == 0) return c;
  // Integer division rounds down: at level 3, c 0 becomes 255 / 6 = 42, and c 255 stays 255.
  return static_cast<uint8_t>(c + (255 - c) / divisor);
}

uint32_t BrightenColor(uint32_t color, int16_t level) {
  // Each channel of the 0x00RRGGBB colour is brightened on its own; SheetRgb leaves byte 3 at 0.
  return SheetRgb(BrightenChannel(static_cast<uint8_t>(color >> 16), level),
                  BrightenChannel(static_cast<uint8_t>(color >> 8), level),
                  BrightenChannel(static_cast<uint8_t>(color), level));
}

TilesetPalette BrightenPalette(const TilesetPalette& palette, int16_t level) {
  TilesetPalette out{};
  for (size_t i = 0; i < palette.size(); ++i) out[i] = BrightenColor(palette[i], level);
  return out;
}

std::vector<uint8_t> JoinTileTables(std::span<const uint8_t> cre, std::span<const uint8_t> sce) {
  // The CRE table always takes exactly kCreTableBytes at the front, padded with 0 or cut, so the
  // SCE entries start at a fixed block number.
  std::vector<uint8_t> joined(kCreTableBytes + sce.size(), 0);
  std::copy_n(cre.begin(), std::min<size_t>(cre.size(), kCreTableBytes), joined.begin());
  std::copy(sce.begin(), sce.end(), joined.begin() + kCreTableBytes);
  return joined;
}

std::vector<uint8_t> JoinTilesetGraphics(std::span<const uint8_t> sce, std::span<const uint8_t> cre, int p) {
  // Tileset kTileset1A places the CRE graphics at its own offset; every other tileset uses
  // kCreGraphicsOffset.
  const size_t creOffset = p == kTileset1A ? kCreGraphicsOffset1A : kCreGraphicsOffset;
  // At least kMinTilesetGraphics bytes, and long enough to hold the CRE graphics at their offset.
  std::vector<uint8_t> joined(std::max(creOffset + cre.size(), kMinTilesetGraphics), 0);
  // SCE bytes past the end of the CRE graphics are dropped, and those between creOffset and that
  // end are then overwritten by the CRE copy.
  std::copy_n(sce.begin(), std::min(sce.size(), creOffset + cre.size()), joined.begin());
  std::copy(cre.begin(), cre.end(), joined.begin() + static_cast<std::ptrdiff_t>(creOffset));
  return joined;
}

void SplitMode7Data(std::span<const uint8_t> data, std::array<uint8_t, 16384>& map,
                    std::array<uint8_t, 16384>& graphics) {
  for (size_t i = 0; i < map.size(); ++i) {
    // Mode 7 data interleaves the two: even bytes are map entries and odd bytes are tile pixels; a
    // short stream leaves the rest 0.
    map[i] = 2 * i < data.size() ? data[2 * i] : 0;
    graphics[i] = 2 * i + 1 < data.size() ? data[2 * i + 1] : 0;
  }
}

std::vector<uint8_t> CreatePixelMap(std::span<const uint8_t> graphics) {
  std::vector<uint8_t> map(kPixelMapBytes, 0);
  // The map is presized and zero-filled; the library fills it from the joined graphics for
  // kSheetBlocks blocks.
  lunar::LunarCreatePixelMap(graphics, map, kSheetBlocks, 4);
  return map;
}

void RenderBlock16(PixelBuffer& surface, int block, const TilesetSheets& sheets,
                   std::span<const uint32_t> colours) {
  // Blocks with no entry, or whose entry runs past the joined table, are left untouched on the
  // surface.
  if (!sheets.HasBlockEntry(block)) return;
  const std::optional<TileTableEntryWords> words = ReadTileTableEntry(block, sheets.TilesetTileTable);
  if (!words) return;
  const int x = SheetBlockX(block), y = SheetBlockY(block);
  // The words go top-left, top-right, bottom-left, bottom-right, so index 2i + j is the tile at
  // row i, column j, drawn at (x + 8j, y + 8i).
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      lunar::LunarRender8x8(surface.DIBSectionBitsPtr(), surface.Width(), surface.Height(), x + 8 * j,
                            y + 8 * i, sheets.PixelMap, colours, (*words)[static_cast<size_t>(2 * i + j)],
                            0xF000);
    }
  }
}

void BuildTilesetSheets(TilesetSheets& sheets, bool area6) {
  // Both sheets take the same area-6 shift, and Area6Shift records it so that RebuildColorSheet
  // can tell whether the mask must be redrawn.
  RenderMaskSheet(sheets, area6);
  RenderColorSheet(sheets, area6);
  sheets.Area6Shift = area6;
}

void RebuildColorSheet(TilesetState& tileset, int16_t brightnessLevel, bool area6) {
  tileset.BrightnessLevel = brightnessLevel;
  TilesetSheets& sheets = tileset.Sheets;
  // The display palette is always rebuilt from the unbrightened EditPalette, so repeated
  // brightness changes do not compound.
  sheets.DisplayPalette = BrightenPalette(sheets.EditPalette, brightnessLevel);
  RenderColorSheet(sheets, area6);
  // The mask follows the same band as the colour sheet.
  if (area6 != sheets.Area6Shift) RenderMaskSheet(sheets, area6);
  sheets.Area6Shift = area6;
  // Observers are told only once both sheets are up to date.
  sheets.NotifyChanged();
}

// ---------------------------------------------------------------------------------------------------

TilesetLoadResult LoadTileset(TilesetState& tileset, const TilesetRom& rom, const TilesetLoadRequest& request,
                              const TilesetLoadHooks& hooks) {
  TilesetLoadResult result;
  // No open image: the result keeps its default status and the tileset is left as it was.
  if (!rom.IsOpen()) return result;
  // The request's index is 0-based; the pointer table is 1-based.
  const int p = request.TilesetIndex + 1;
  const std::optional<TilesetPartPcs> parts = ReadTilesetPointers(rom, p);
  if (!parts) {
    result.Status = TilesetLoadStatus::BadTilesetNumber;
    return result;
  }
  result.Status = TilesetLoadStatus::Loaded;

  // The image's feature byte, read again on every load (bits 0-1: the CRE-set mode).
  const uint8_t featureFlags = rom.Byte(0);
  const CrePartPcs cre = FindCreParts(rom, featureFlags, request.CreSetIndex);
  // The PCs are stored before any decompression, so they are set even for parts that fail below.
  tileset.CreTablePc = cre.TileTable;
  tileset.CreGraphicsPc = cre.Graphics;
  tileset.SceTablePc = parts->TileTable;
  tileset.SceGraphicsPc = parts->Graphics;
  tileset.TilesetPalettePc = parts->Palette;

  // A part that does not decompress is loaded as empty: the previous tileset's must not stay.
  auto load = [&](int32_t pc, TilesetPartBit bit) {
    std::optional<std::vector<uint8_t>> bytes = rom.Decompress(pc);
    if (!bytes) {
      // Each failed part sets its own bit, so the caller can tell which parts came back empty.
      result.FailedParts |= bit;
      return std::vector<uint8_t>{};
    }
    return std::move(*bytes);
  };
  // Each save of the editor writes over a part only while the file holds its stream as read here
  // (read through the file: a session's reads are not kept).
  const std::string of = " of tileset $" + shell::HexPad(static_cast<uint32_t>(request.TilesetIndex), 2);
  // keepFrom ends any earlier keep before starting a new one, so each kept() hands over only the
  // reads made since; with no image path nothing is kept and the handles stay empty.
  std::optional<shell::KeepReads> keep;
  auto keepFrom = [&](const std::string& what) {
    keep.reset();
    if (!request.Image.empty()) keep.emplace(request.Image, rom.RomBase(), what);
  };
  auto kept = [&] { return keep ? keep->Take() : std::shared_ptr<shell::KeptRead>(); };
  keepFrom("the tile tables" + of);
  // Both tile tables are read under one keep and share one kept record.
  std::vector<uint8_t> creTable = load(cre.TileTable, kPartCreTable);
  std::vector<uint8_t> sceTable = load(parts->TileTable, kPartSceTable);
  tileset.TablesRead = kept();
  keepFrom("the palette" + of);
  const std::vector<uint8_t> palette = load(parts->Palette, kPartPalette);
  tileset.PaletteRead = kept();
  keepFrom("the SCE graphics" + of);
  const std::vector<uint8_t> sceGraphics = load(parts->Graphics, kPartSceGraphics);
  tileset.SceGraphicsRead = kept();
  keepFrom("the CRE graphics" + of);
  const std::vector<uint8_t> creGraphics = load(cre.Graphics, kPartCreGraphics);
  tileset.CreGraphicsRead = kept();
  keep.reset();

  TilesetSheets& sheets = tileset.Sheets;
  // Must be built before the two tables are moved into the sheets below.
  sheets.TilesetTileTable = JoinTileTables(creTable, sceTable);
  sheets.CreTileTable = std::move(creTable);
  sheets.SceTileTable = std::move(sceTable);
  sheets.PaletteColors = ConvertSNESPalette(palette, sheets.EditPalette, false);
  // The brightness level set earlier carries over to the new palette.
  sheets.DisplayPalette = BrightenPalette(sheets.EditPalette, tileset.BrightnessLevel);
  // Copies of the palette and tables as loaded, kept apart from the editable ones.
  tileset.PaletteAsLoaded = sheets.EditPalette;
  tileset.CreTableAsLoaded = sheets.CreTileTable;
  tileset.SceTableAsLoaded = sheets.SceTileTable;
  // The preview hook runs once the palette is converted, before any graphics work.
  if (hooks.UpdatePalettePreview) hooks.UpdatePalettePreview();

  const std::filesystem::path& temp = request.TempFolder;
  // With no temp folder nothing is written, and the Mode 7 graphics path below stays empty.
  if (!temp.empty()) {
    std::error_code ec;
    // The error_code keeps a failure here from throwing; the writes below then report failure,
    // which is not checked.
    std::filesystem::create_directories(temp, ec);
    WriteFileBytes(temp / kTileTableFile, sheets.TilesetTileTable);
    WriteFileBytes(temp / kTilesetGraphicsFile, sceGraphics);
  }

  // The SCE graphics size and the tileset number decide whether the tileset is Mode 7.
  result.Mode7 = IsMode7Graphics(sceGraphics.size(), p);
  if (result.Mode7) {
    SplitMode7Data(sceGraphics, tileset.Mode7Map, tileset.Mode7Graphics);
    const std::filesystem::path graphicsFile =
        temp.empty() ? std::filesystem::path() : temp / kMode7GraphicsFile;
    if (!temp.empty()) {
      WriteFileBytes(temp / kMode7TileMapFile, tileset.Mode7Map);
      WriteFileBytes(graphicsFile, tileset.Mode7Graphics);
    }
    // A load has a mask pass and a colour pass: Shift held through a load arms the flag in one
    // and stops for the edit in the next. The file is written once, so an edit is never overwritten.
    for (int pass = 0; pass < 2; ++pass) {
      // Set only during the first pass and cleared after the loop, so the tileset state shows
      // which pass is running.
      tileset.TilesetMaskPass = pass == 0;
      // With Shift held and the flag clear, pass 0 arms it and pass 1 shows the message, rereads
      // the edited file into Mode7Graphics and disarms. If the flag was already set, pass 0
      // rereads and pass 1 arms it again.
      if (request.ShiftHeld) {
        if (tileset.Mode7EditArmed) {
          if (hooks.ShowMode7EditMessage) hooks.ShowMode7EditMessage(graphicsFile);
          if (!graphicsFile.empty()) ReadFileBytes(graphicsFile, tileset.Mode7Graphics);
          tileset.Mode7EditArmed = false;
        } else {
          tileset.Mode7EditArmed = true;
        }
      }
      // The graphics hook runs only in the colour pass, after any reread.
      if (pass == 1 && hooks.ReadMode7GFX) hooks.ReadMode7GFX(graphicsFile);
      // The view hook fires only when Mode 7 turns on, so at most once per load.
      if (!tileset.Mode7Active) {
        tileset.Mode7Active = true;
        if (hooks.SetMode7View) hooks.SetMode7View();
      }
    }
    tileset.TilesetMaskPass = false;
  } else if (tileset.Mode7Active) {
    tileset.Mode7Active = false;
    if (hooks.SetMode7View) hooks.SetMode7View();
  }

  // The sheets are built from sceGraphics as decompressed; the Mode 7 reread changes only
  // tileset.Mode7Graphics.
  sheets.TilesetGraphics = JoinTilesetGraphics(sceGraphics, creGraphics, p);
  sheets.PixelMap = CreatePixelMap(sheets.TilesetGraphics);
  BuildTilesetSheets(sheets, request.Area6);
  // Observers are told once, after both sheets are complete.
  sheets.NotifyChanged();
  return result;
}

}  // namespace render
