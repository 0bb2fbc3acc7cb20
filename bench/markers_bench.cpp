// Loading a full room's populations with their 32 + 40 markers, as every room load does.
#include <benchmark/benchmark.h>

#include <string>

#include "fixtures/Gif.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/MarkerPictures.h"
#include "room/Populations.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace {

// `lowerCase` names every picture in lower case, so each lookup scans the folder.
void LoadFullRoom(benchmark::State& state, bool lowerCase, bool fresh) {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  std::vector<room::EnemyPopulationEntry> enemies;
  std::vector<room::PLMPopulationEntry> plms;
  // Species and PLM values step by 0x40 and by 4, the same steps the picture names below use, so
  // every marker of the room has a picture.
  for (int i = 0; i < 32; ++i)
    enemies.push_back({.Species = static_cast<uint16_t>(0xCEBF + 0x40 * i), .X = uint16_t(16 * i), .Y = 64});
  for (int i = 0; i < 40; ++i)
    plms.push_back({.Plm = static_cast<uint16_t>(0xB63B + 4 * i), .X = uint8_t(i), .Y = 2});
  rom.AddEnemyPopulation(0xA1A000, enemies).AddPlmPopulation(0x8F8400, plms);
  // As many pictures as the shipped folders hold, most of them not in this room.
  const auto gif = fixtures::SolidGif(16, 16, 0xFF0000);
  // Enemy pictures stop at 164 and PLM pictures go on to 320; i = 1 names the pictures for 0xCEFF
  // and 0xB63F.
  for (int i = 0; i < 320; ++i) {
    std::string name = shell::HexPad(static_cast<uint16_t>(0xCEBF + 0x40 * i), 4) + ".gif";
    std::string plm = shell::HexPad(static_cast<uint16_t>(0xB63B + 4 * i), 4) + ".gif";
    if (lowerCase) {
      for (auto& c : name) c = static_cast<char>(std::tolower(c));
      for (auto& c : plm) c = static_cast<char>(std::tolower(c));
    }
    if (i < 164) dir.Write("Files/Enemies/" + name, gif);
    dir.Write("Files/PLM/" + plm, gif);
  }
  dir.Write("Files/PLM/plm_offset.txt", "B70B 01 00\r\n");
  auto file = shell::RomFile::Open(rom.SaveIn(dir), 1);
  room::RoomWorkingSet ws;
  ws.EnemyLabel = 0x10A000;
  ws.PLMLabel = 0x78400;
  const room::MarkerContext ctx{32, true, true, dir.Files() / "Enemies", dir.Files() / "PLM"};
  for (auto _ : state) {
    // With `fresh`, the pictures held by the working set are cleared first, so every iteration
    // loads as the first one does; without it, later iterations start with what the first left
    // there.
    if (fresh) ws.Markers.Pictures.Clear();
    room::LoadEnemyPopulation(*file, ws, ctx);
    room::LoadPLMPopulation(*file, ws, ctx);
    // The last of the 40 PLM boxes, read so the loads cannot be dropped.
    benchmark::DoNotOptimize(ws.Markers.PLMBox[39].Left);
  }
}

void BM_LoadPopulations(benchmark::State& s) {
  LoadFullRoom(s, false, false);
}
void BM_LoadPopulationsFirstTime(benchmark::State& s) {
  LoadFullRoom(s, false, true);
}
void BM_LoadPopulationsLowerCaseNames(benchmark::State& s) {
  LoadFullRoom(s, true, false);
}
// Lower-case names are timed only with the pictures kept, not with fresh loads.
BENCHMARK(BM_LoadPopulations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPopulationsFirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPopulationsLowerCaseNames)->Unit(benchmark::kMillisecond);

}  // namespace
