// Every editor's reader over an image and files whose bytes come from the fuzzer: door lists and
// records, species headers, names, drops and weaknesses, FX lists, enemy graphics sets and palettes,
// area maps, message boxes, save stations, BG data, Mode 7 scenes, and the palette, .QXTT, tile-table,
// special-graphics, FX-type and tile-default files. Nothing here writes to the image.
//
// Input: eight parameter bytes (ids, pointers, an area), then repeated [spot][offset lo][offset hi]
// [length][bytes] patches, each at one of the places these readers look (or anywhere, offset x 32),
// and last a file body after a $00 $FF pair. The image file is made once; each input's patches are
// put back after the run, so a run costs what its readers cost.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PatchRecords.h"
#include "objects/EnemyGfxSet.h"
#include "objects/EnemyPalette.h"
#include "objects/EnemySpecies.h"
#include "objects/Fx1List.h"
#include "render/TileDrawers.h"
#include "room/Doors.h"
#include "room/RoomWorkingSet.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"
#include "tables/AreaMap.h"
#include "tables/MessageBox.h"
#include "tables/PaletteFile.h"
#include "tables/SaveStation.h"
#include "tileset/BgData.h"
#include "tileset/GraphicFiles.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/Mode7Tiles.h"
#include "tileset/TileDefaults.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kImageSize = 0x200000;  // LoROM to bank $BF

// Where the readers look: their tables and banks in the unmodified layout.
constexpr int64_t kSpots[] = {
    0x18000,   // 0: door bank $83 (door records, FX lists)
    0x79000,   // 1: room headers and door lists, bank $8F
    0x100000,  // 2: species headers, bank $A0
    0x1A0000,  // 3: names, drops, weaknesses, graphics sets, bank $B4
    0x1A8000,  // 4: area maps
    tables::kAreaMapPalettesPc,
    tables::kMsgTypeOperandPc,  // 6: message box operands, then the bank's tables
    0x28300,
    tables::kSaveStationTableOperandPc,  // 8
    0x44C0,
    tileset::kMode7Scenes[0].GraphicsPc,  // 10
    tileset::kMode7Scenes[0].TilemapPc,
    tileset::kMode7Scenes[1].GraphicsPc,
    objects::kPaletteBlendTablePc,
    0x1F0000,  // 14: BG data, a bank of its own
    0,         // 15: anywhere, the offset x 32
};

// Zeros, with an end byte where compressed data starts: zeros there decode as 64 KB of one-byte copies,
// which would be most of every run.
const std::vector<uint8_t>& BaseImage() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> b(kImageSize, 0);
    for (const tileset::Mode7Scene& scene : tileset::kMode7Scenes) b[scene.GraphicsPc] = b[scene.TilemapPc] = 0xFF;
    return b;
  }();
  return image;
}

const fs::path& Folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("vanto-fuzz-records-" + std::to_string(getpid()));
    fs::create_directories(d);
    const std::vector<uint8_t>& b = BaseImage();
    std::ofstream(d / "image.sfc", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), kImageSize);
    return d;
  }();
  return dir;
}

void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Patch {
  int64_t pc;
  size_t length;
};

void RunReaders(const shell::ShellState& s, std::span<const uint8_t, 8> p) {
  const uint16_t a = static_cast<uint16_t>(p[0] | p[1] << 8);  // an id or a pointer
  const uint16_t b = static_cast<uint16_t>(p[2] | p[3] << 8);
  const int area = p[4] % 9;  // one past the areas, which must be refused
  const int station = p[5];
  const uint8_t bank = p[6];
  const int row = p[7];

  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return;

  room::RoomWorkingSet ws;
  room::LoadRoomHeaderAndDoors(*rom, ws, 0x79000 + (a & 0x3FF));
  (void)room::ReadDoorList(*rom, shell::PointerToPc(uint8_t(b), uint8_t(b >> 8), 0x8F, false));

  if (auto header = objects::ReadSpeciesHeader(s, a)) (void)objects::SpeciesHeaderToTexts(*header);
  (void)objects::ReadEnemyName(s, b);
  (void)objects::ReadEnemyDrops(s, b);
  (void)objects::ReadWeaknessByte(s, b, row % 40, 1 + row % 40);
  (void)objects::ReadExtendedWeaponList(s);
  if (auto rows = objects::ReadEnemyGfxSet(s, b)) (void)objects::EncodeEnemyGfxSet(*rows);
  (void)objects::ReadEnemyPalette(s, bank, a);

  objects::Fx1State fx;
  objects::ReloadFX1Data(fx, *rom, a, b);
  (void)objects::ReadPaletteBlend(*rom, p[5]);

  tables::AreaMapState map;
  if (tables::LoadAreaMap(*rom, area, map)) (void)tables::MapScreensCount(map);
  std::array<uint32_t, 32> labels{};
  tables::LoadMapPalettes(*rom, labels);

  const int messages = tables::CountMessages(*rom);
  if (messages > 0) {
    const tables::MessageLoad load = tables::LoadMessageBox(*rom, 1 + station % messages);
    if (load.Box) (void)tables::MessageCellAt(*load.Box, row % 40, station % 12);
  }

  if (auto listPc = tables::SaveStationListPc(*rom, area)) {
    (void)tables::ReadSaveStation(*rom, *listPc, station % 32);
  }
  (void)tables::FindLoadDoor(*rom, 0x18000 + (a & 0x7FFF), b);

  (void)tileset::LoadBgTilemap(*rom, static_cast<int32_t>(0x1F0000 + (a & 0x3FF)));
  for (const tileset::Mode7Scene& scene : tileset::kMode7Scenes) {
    const tileset::CompressedData graphics = tileset::ReadCompressed(*rom, scene.GraphicsPc);
    const tileset::CompressedData tilemap = tileset::ReadCompressed(*rom, scene.TilemapPc);
    (void)tileset::SceneDataSpace(*rom, scene.TilemapPc);
    if (graphics.Bytes.empty() && tilemap.Bytes.empty()) continue;
    const render::PixelBuffer sheet = tileset::DrawSceneGraphics(graphics.Bytes, render::Mode7Palette{});
    (void)tileset::DrawSceneTilemap(tilemap.Bytes, sheet);
  }
}

void ReadFiles(std::span<const uint8_t> body, uint8_t kind) {
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  for (const char* name : {"a.pal", "a.tpl", "a.fpl", "A.TPL"}) (void)tables::ParsePaletteFile(name, text);
  (void)tileset::ParseSpecialGfxList(text);
  std::vector<uint8_t> table(2048, 0xEE);
  if (tileset::IsSceTileTableFile(body.size())) tileset::OverlaySceTileTable(table, body);

  // The readers that take a path.
  const fs::path file = Folder() / "file.bin";
  WriteFile(file, body);
  switch (kind % 3) {
    case 0: (void)tileset::ReadQxttFile(file); break;
    case 1: (void)objects::ReadFx1Types(file); break;
    default:
      if (auto bytes = tileset::LoadTileDefaults(file)) (void)tileset::TileDefaultOf(*bytes, kind % 8, kind);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const fs::path image = Folder() / "image.sfc";
  std::array<uint8_t, 8> params{};
  std::copy_n(data, 8, params.begin());

  // Patches, written into the image file in place and undone afterwards.
  std::vector<Patch> patches;
  size_t i = 8;
  {
    auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
    if (!rom) return 0;
    i = fuzz::ForEachPatchRecord(data, size, 8, [&](const fuzz::PatchRecord& r) {
      if (r.spot == 0x00 && r.offset % 256 == 0xFF) return false;  // the file body follows
      const uint8_t spot = r.spot % std::size(kSpots);
      const int64_t pc = spot == 15 ? int64_t(r.offset) * 32 : kSpots[spot] + int64_t(r.offset);
      if (pc >= 0 && size_t(pc) < kImageSize) {
        const auto bytes = r.bytes.first(std::min(r.bytes.size(), kImageSize - size_t(pc)));
        if (rom->Write(pc, bytes)) patches.push_back({pc, bytes.size()});
      }
      return true;
    });
  }

  shell::ShellState s;
  s.ProgramFolder = Folder();
  s.RomPath = image;
  s.RomBase = 1;
  RunReaders(s, params);
  const size_t bodyStart = std::min(size, i + 2);
  ReadFiles(std::span<const uint8_t>(data + bodyStart, size - bodyStart), params[7]);

  // Back to the base image, so the next input starts from the same bytes.
  auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
  if (!rom) __builtin_trap();
  for (auto p = patches.rbegin(); p != patches.rend(); ++p) {
    if (!rom->Write(p->pc, std::span(BaseImage()).subspan(size_t(p->pc), p->length))) __builtin_trap();
  }
  return 0;
}
