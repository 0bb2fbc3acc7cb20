// Open, load, draw and save over an image whose room records, pointers, level data, doors and
// populations come from the fuzzer's bytes. A sound room is built first; the input patches it:
// repeated [area][offset lo][offset hi][length][bytes]. Every listed state of every listed room is
// loaded with the steps the windows take (tileset choice, drawing, populations, doors), and each room's first
// loaded state is saved into a copy of the image, which must keep its length.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PatchRecords.h"
#include "app/Program.h"
#include "app/ProgramDrawing.h"
#include "app/RomOpen.h"
#include "app/RoomLoader.h"
#include "app/RoomSaver.h"
#include "platform/lunar/Lunar.h"
#include "render/LevelRenderer.h"
#include "room/DoorRecord.h"
#include "room/Doors.h"
#include "room/EnemyPopulationEntry.h"
#include "room/LevelData.h"
#include "room/Markers.h"
#include "room/PLMPopulationEntry.h"
#include "room/Populations.h"
#include "room/RoomHeader.h"
#include "room/RoomStateData.h"
#include "room/RoomStateEntry.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/DataLocator.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kImageSize = 0x120000;  // LoROM up to bank $A3: room banks and the enemy bank $A1
constexpr int32_t kHeaderPc = 0x791F8;   // $8F:91F8
constexpr int32_t kSecondHeaderPc = 0x79400;
constexpr int32_t kLevelPc = 0x40000;  // $88:8000
constexpr int32_t kScrollPc = 0x7A000;
constexpr int32_t kDoorListPc = 0x79300;
constexpr int32_t kDoorPc = 0x18000;  // $83:8000
constexpr int32_t kEnemyPc = 0x109000;
constexpr int32_t kPlmPc = 0x78800;

struct Area {
  int64_t pc;
  size_t size;
};
constexpr Area kAreas[] = {
    {kHeaderPc, 0x100},    // 0: header, state entries and records
    {kLevelPc, 0x8000},    // 1: compressed level data
    {kLevelPc, 0},         // 2: uncompressed level data, compressed here (see below)
    {kDoorListPc, 0x40},   // 3: door list
    {kDoorPc, 0x100},      // 4: doors
    {kEnemyPc, 0x100},     // 5: enemies
    {kPlmPc, 0x100},       // 6: PLMs
    {kScrollPc, 0x40},     // 7: scroll table
    {0, 0},                // 8: one byte read at opening
    {0, 0},                // 9: anywhere: the offset x 16
    {kSecondHeaderPc, 0x100},  // 10: a second room
};
constexpr int64_t kOpeningPcs[] = {0x0, 0x7FD9, 0x204AC, 0x20B60, 0x1687B, 0x12006};

const fs::path& Folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("vanto-fuzz-room-" + std::to_string(getpid()));
    fs::create_directories(d / "Files" / "Data");
    std::ofstream(d / "Files" / "Data" / "mdb.txt", std::ios::binary)
        << "' rooms\r\n791F8\r\n79400\r\n";
    std::ofstream(d / "Files" / "Data" / "mdb_state.txt", std::ios::binary)
        << "codes\r\n'E5E6 Default' 02\r\n'E5EB Door' 06\r\n'E612 Event Set' 05\r\n'E629 Boss Dead' 05\r\n"
           "'E669 Power Bombs' 04\r\n";
    std::ofstream(d / "Files" / "Data" / "level_entries.txt", std::ios::binary)
        << "' level data\r\n040000\r\n048000\r\n";
    // Saves write behind a journal, as in the program; without its folder every save would be refused.
    fs::create_directories(d / "Files" / "temp");
    shell::ImageWriteBatch::SetJournalFolder(d / "Files" / "temp");
    return d;
  }();
  return dir;
}

void Put(std::vector<uint8_t>& image, int64_t pc, std::span<const uint8_t> bytes) {
  if (pc < 0 || static_cast<size_t>(pc) >= image.size()) return;
  const size_t n = std::min(bytes.size(), image.size() - static_cast<size_t>(pc));
  std::copy_n(bytes.begin(), n, image.begin() + pc);
}

std::vector<uint8_t> LevelBytes(uint8_t w, uint8_t h, uint32_t seed) {
  room::LevelData d;
  for (size_t i = 0; i < size_t{w} * h * 256; ++i) {
    seed = seed * 1103515245u + 12345u;
    d.Layer1.push_back(static_cast<uint16_t>(seed >> 16));
    d.Bts.push_back(static_cast<uint8_t>(seed >> 8));
  }
  d.Layer2.assign(1, 0);
  return d.Bytes();
}

std::vector<uint8_t> SoundImage() {
  std::vector<uint8_t> image(kImageSize, 0);
  image[0x204AC] = 0x8F;
  image[0x20B60] = 0x8F;
  image[0x1687B] = 0xB9;
  room::RoomHeader h{.Index = 1, .Area = 1, .MapX = 3, .MapY = 4, .Width = 2, .Height = 1, .DoorListPtr = 0x9300};
  Put(image, kHeaderPc, h.Bytes());
  room::RoomStateEntry event{.Condition = 0xE612, .Param = {0x0C}, .StatePtr = 0x9240};
  room::RoomStateEntry def;
  const auto eb = event.Bytes(), db = def.Bytes();
  Put(image, kHeaderPc + 11, eb);
  Put(image, kHeaderPc + 11 + int64_t(eb.size()), db);
  room::RoomStateData d{.LevelDataPtr = 0x888000, .Tileset = 2, .FxPtr = 0, .EnemyPopulationPtr = 0x9000,
                        .EnemyGfxPtr = 0x8100, .ScrollPtr = 0xA000, .PlmSetPtr = 0x8800};
  Put(image, kHeaderPc + 11 + int64_t(eb.size() + db.size()), d.Bytes());
  Put(image, 0x79240, d.Bytes());
  Put(image, kLevelPc, lunar::Compress(LevelBytes(2, 1, 7)));
  const uint8_t scrolls[] = {1, 2};
  Put(image, kScrollPc, scrolls);
  const uint8_t doorList[] = {0x00, 0x80, 0x00, 0x00};
  Put(image, kDoorListPc, doorList);
  room::DoorRecord door;
  Put(image, kDoorPc, door.Bytes());
  std::vector<uint8_t> enemies;
  for (int i = 0; i < 3; ++i) {
    room::EnemyPopulationEntry e{.Species = 0xCEBF, .X = uint16_t(0x40 * i), .Y = 0x80, .Special = 0x2000};
    const auto b = e.Bytes();
    enemies.insert(enemies.end(), b.begin(), b.end());
  }
  enemies.insert(enemies.end(), {0xFF, 0xFF, 0x01});
  Put(image, kEnemyPc, enemies);
  room::PLMPopulationEntry plm{.Plm = 0xEED7, .X = 3, .Y = 4};
  Put(image, kPlmPc, plm.Bytes());
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> sound = SoundImage();
  std::vector<uint8_t> image = sound;
  bool overwrite = false;
  fuzz::ForEachPatchRecord(data, size, 0, [&](const fuzz::PatchRecord& r) {
    const uint8_t area = r.spot % std::size(kAreas);
    const size_t offset = r.offset, length = r.bytes.size();
    const std::span<const uint8_t> bytes = r.bytes;
    const Area& a = kAreas[area];
    if (area == 2) {
      // Level data of the size the bytes' first two give, repeating the rest, compressed soundly.
      if (length < 3) return true;
      const uint8_t w = 1 + bytes[0] % 3, h = 1 + bytes[1] % 3;  // small: the codec has its own target
      std::vector<uint8_t> raw = LevelBytes(w, h, offset);
      for (size_t k = 2; k < raw.size(); ++k) raw[k] ^= bytes[2 + (k % (length - 2))];
      if (offset & 1) raw.resize(raw.size() * 5 / 3);  // with a layer 2 of some length
      Put(image, kLevelPc, lunar::Compress(raw));
      overwrite = offset & 2;
    } else if (area == 8) {
      if (length > 0) image[size_t(kOpeningPcs[offset % std::size(kOpeningPcs)])] = bytes[0];
    } else if (area == 9) {
      Put(image, int64_t(offset) * 16, bytes);
    } else {
      Put(image, a.pc + int64_t(std::min(offset, a.size)), bytes.first(std::min(length, a.size - std::min(offset, a.size))));
    }
    return true;
  });

  const fs::path imagePath = Folder() / "room.sfc";
  const fs::path copyPath = Folder() / "copy.sfc";
  {
    std::ofstream out(imagePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  auto opened = room::PrepareRomOpen(Folder(), imagePath);
  if (!opened) return 0;
  app::Program program;
  program.shell.ProgramFolder = Folder();
  program.shell.RomPath = opened->RomPath;
  program.shell.RomBase = opened->RomBase;
  program.shell.Located = opened->Located;
  program.shell.RomBaseName = opened->RomBaseName;
  program.shell.CheckLevelSize = true;
  program.romInfo = opened->info;
  program.roomSave.OverwriteData = overwrite;
  shell::LocateMdbStateFile(program.shell);  // as the room load does

  room::LoadRoomHooks hooks;
  // The tileset's index only: decoding a tileset and drawing its two 512 x 512 sheets was most of every
  // run, and depends on no room record; tileset_fuzz covers it.
  int tileset = -1;
  hooks.SelectTileset = [&](int index) { tileset = index; };
  hooks.DrawRoomLevel = [&] { render::DrawRoomLevel(program, -1, 0, 0, false); };
  const room::MarkerContext markers = room::MarkerContextFor(program.shell, 16, true, true);
  hooks.LoadEnemyPopulation = [&] { room::LoadEnemyPopulation(program.shell, program.room, markers); };
  hooks.LoadPLMPopulation = [&] { room::LoadPLMPopulation(program.shell, program.room, markers); };
  hooks.LoadRoomHeaderAndDoors = [&](int32_t pc) { room::LoadRoomHeaderAndDoors(program.shell, program.room, pc); };

  for (const std::string& entry : program.romInfo.RoomList) {
    const auto pc = shell::ParseHex(entry);
    if (!pc) continue;
    const auto headerPc = static_cast<int32_t>(*pc);
    std::vector<room::WalkedState> states;
    {
      auto rom = shell::RomFile::Open(imagePath, program.shell.RomBase);
      if (!rom) return 0;
      const room::StateList list = room::LoadStateList(program.shell.Located.MdbStatePath);
      states = room::WalkStates(*rom, headerPc, list).States;
    }
    bool saved = false;
    for (size_t k = 0; k < std::min<size_t>(states.size(), 8); ++k) {
      std::string code = states[k].CodeText();
      program.shell.RomPath = imagePath;
      const room::LoadRoomOutcome o = room::LoadRoom(program, headerPc, code, states[k].Occurrence, hooks);
      if (o != room::LoadRoomOutcome::Loaded || saved) continue;
      // The first state that loads is saved into a copy, which must keep its length.
      saved = true;
      fs::copy_file(imagePath, copyPath, fs::copy_options::overwrite_existing);
      program.shell.RomPath = copyPath;
      program.mainForm.NewMDBText1 = entry;
      program.mainForm.NewStateText1 = states[k].ItemText();
      room::SaveRoomForm form = room::FormFromWorkingSet(program);
      (void)room::SaveRoomCommand(program, form, {});
      if (fs::file_size(copyPath) != image.size()) __builtin_trap();
    }
  }
  return 0;
}
