// Mode 7 tilesets (the split, the layout switch, the Shift pause for an edit), tileset $1A, and the
// tileset lists' Click road with its TilesetBusy guard.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Program.h"
#include "render/TilesetRoad.h"
#include "tileset_test_support.h"

namespace {

using fixtures::RomBuilder;
using fixtures::TempDir;
using fixtures::TilesetModel;
using fixtures::TilesetRomWriter;
using render::TilesetLoadStatus;
using tileset_test::Load;
using tileset_test::SheetsMatch;

std::vector<uint8_t> Mode7Data() {
  std::vector<uint8_t> d(32768);
  // Even bytes (3 per step) and odd bytes (7 per step, plus 1) differ, so the split into map and
  // graphics can be checked byte for byte.
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i % 2 ? (i / 2) * 7 + 1 : (i / 2) * 3);
  return d;
}

// Tileset 0 is ordinary, tileset 3 holds 32 KB of interleaved Mode 7 data and tileset 26 ($1A)
// holds 32 KB of ordinary graphics, so only the tileset number tells the last two apart.
struct Mode7Image {
  RomBuilder rom;
  TilesetModel ordinary;
  Mode7Image() {
    TilesetRomWriter w(rom);
    w.AddGameCodeCre(ordinary);
    w.AddTileset(0, ordinary);
    const uint32_t table = w.AddPart(fixtures::FixtureTileTable(ordinary.SceTableSeed, 256, 768));
    const uint32_t palette = w.AddPart(fixtures::FixturePalette(128));
    w.SetEntry(3, table, w.AddPart(Mode7Data()), palette);
    // Tileset $1A: 32 KB of ordinary graphics, the CRE tiles joined at $8000 beyond tile 1023.
    w.SetEntry(26, table, w.AddPart(fixtures::FixtureGraphics(ordinary.SceSeed, 0x400)), palette);
  }
};

TEST(TilesetMode7, ThirtyTwoKilobytesOfGraphicsSwitchTheLayoutOnceEachWay) {
  Mode7Image image;
  TempDir dir;
  render::TilesetState state;
  int switches = 0, reads = 0;
  render::TilesetLoadHooks hooks;
  hooks.SetMode7View = [&] { ++switches; };
  hooks.ReadMode7GFX = [&](const std::filesystem::path& file) {
    ++reads;
    // When the hook runs, the mask pass flag is already false and the file named is the graphics
    // file in the temp folder.
    EXPECT_FALSE(state.TilesetMaskPass);
    EXPECT_EQ(file, dir.TempFolder() / "mode7graphic.gfx");
  };

  auto result = Load(state, image.rom, dir, {.TilesetIndex = 3}, hooks);
  ASSERT_EQ(result.Status, TilesetLoadStatus::Loaded);
  EXPECT_TRUE(result.Mode7);
  EXPECT_TRUE(state.Mode7Active);
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(reads, 1);
  const std::vector<uint8_t> data = Mode7Data();
  for (size_t i : {size_t{0}, size_t{1}, size_t{5000}, size_t{16383}}) {
    // Map bytes come from the even offsets and graphics bytes from the odd ones, 16384 of each.
    EXPECT_EQ(state.Mode7Map[i], data[2 * i]);
    EXPECT_EQ(state.Mode7Graphics[i], data[2 * i + 1]);
  }
  // The map is also written to mode7tilemap.bin in the temp folder.
  std::ifstream in(dir.TempFolder() / "mode7tilemap.bin", std::ios::binary);
  std::vector<uint8_t> map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::ranges::equal(map, state.Mode7Map));

  // Another Mode 7 load keeps the layout; an ordinary one switches back once.
  Load(state, image.rom, dir, {.TilesetIndex = 3}, hooks);
  EXPECT_EQ(switches, 1);
  result = Load(state, image.rom, dir, {.TilesetIndex = 0}, hooks);
  EXPECT_FALSE(result.Mode7);
  EXPECT_FALSE(state.Mode7Active);
  EXPECT_EQ(switches, 2);
  // Only the two Mode 7 loads read the graphics file.
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(SheetsMatch(state.Sheets, image.ordinary));
}

TEST(TilesetMode7, TilesetOneAOfThirtyTwoKilobytesIsOrdinaryWithItsCreTilesPastTheSheet) {
  Mode7Image image;
  TempDir dir;
  render::TilesetState state;
  const auto result = Load(state, image.rom, dir, {.TilesetIndex = 26});
  ASSERT_EQ(result.Status, TilesetLoadStatus::Loaded);
  EXPECT_FALSE(result.Mode7);
  EXPECT_FALSE(state.Mode7Active);
  // The CRE tiles are joined at $8000, beyond tile 1023, which adds 0x3000 bytes.
  EXPECT_EQ(state.Sheets.TilesetGraphics.size(), 0x8000u + 0x3000u);
  TilesetModel m = image.ordinary;
  m.SceTiles = 0x400;
  m.CreFirstTile = 0x400;
  EXPECT_TRUE(SheetsMatch(state.Sheets, m));
}

TEST(TilesetMode7, ShiftThroughALoadStopsForAnEditAndKeepsIt) {
  Mode7Image image;
  TempDir dir;
  render::TilesetState state;
  int messages = 0;
  std::vector<uint8_t> shown;
  render::TilesetLoadHooks hooks;
  hooks.ShowMode7EditMessage = [&](const std::filesystem::path& file) {
    ++messages;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "edited";  // shorter than the file: the rest reads as 0
  };
  hooks.ReadMode7GFX = [&](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  // Not armed: the mask pass arms, the colour pass stops for the edit.
  Load(state, image.rom, dir, {.TilesetIndex = 3, .ShiftHeld = true}, hooks);
  EXPECT_EQ(messages, 1);
  EXPECT_FALSE(state.Mode7EditArmed);
  // The graphics come from the file as edited rather than from the image, and bytes past the six
  // written ones read as 0.
  EXPECT_EQ(state.Mode7Graphics[0], 'e');
  EXPECT_EQ(state.Mode7Graphics[5], 'd');
  EXPECT_EQ(state.Mode7Graphics[6], 0);
  EXPECT_EQ(std::string(shown.begin(), shown.end()), "edited");

  // Without Shift nothing stops and the file is the image's again.
  Load(state, image.rom, dir, {.TilesetIndex = 3}, hooks);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(state.Mode7Graphics[0], Mode7Data()[1]);

  // Armed before: the mask pass stops, the colour pass arms again; the edit is not overwritten.
  state.Mode7EditArmed = true;
  Load(state, image.rom, dir, {.TilesetIndex = 3, .ShiftHeld = true}, hooks);
  EXPECT_EQ(messages, 2);
  EXPECT_TRUE(state.Mode7EditArmed);
  EXPECT_EQ(std::string(shown.begin(), shown.end()), "edited");
}

// A host standing in for the main window's lists.
class FakeHost : public render::TilesetRoadHost {
 public:
  // Keeps the program so that reentrant Select calls can reach its tileset and shell state.
  explicit FakeHost(app::Program& program) : program_(program) {}
  // -1 stands for a list with no selection; the counters record selects, window syncs and room
  // redraws.
  int tileset = -1, creSet = -1, selects = 0, syncs = 0, draws = 0;
  // reenter makes each Select call the Click handler again, as a real list does; inner holds what
  // that nested call returned.
  bool area6 = false, reenter = false;
  render::TilesetLoadResult inner{};

  int TilesetListIndex() override { return tileset; }
  int CreSetListIndex() override { return creSet; }
  void SelectTilesetListIndex(int index) override {
    ++selects;
    tileset = index;
    // Setting the index fires the list's Click again.
    if (reenter) inner = render::StateGraphicSetCombo1_Click(program_.tileset, program_.shell, *this);
  }
  void SelectCreSetListIndex(int index) override {
    ++selects;
    creSet = index;
    if (reenter) inner = render::StateCRESetCombo1_Click(program_.tileset, program_.shell, *this);
  }
  bool IsArea6() override { return area6; }
  // Shift is never held and no load hooks are given, so the road takes the plain load.
  bool IsShiftHeld() override { return false; }
  render::TilesetLoadHooks LoadHooks() override { return {}; }
  void SyncTilesetWindows() override { ++syncs; }
  void DrawRoomLevel() override { ++draws; }

 private:
  app::Program& program_;
};

TEST(TilesetRoad, ListsWithoutSelectionTakeTheirFirstEntryAndReentryIsTurnedAway) {
  RomBuilder rom;
  TilesetRomWriter w(rom);
  const TilesetModel m;
  const auto cre = w.AddCreParts(m);
  w.SetCreSetTable(0xB88000, {cre});
  // The game-code CRE and CRE set 0 share the same parts, so both flag values must give sheets
  // matching m.
  w.SetGameCodeCre(cre.first, cre.second);
  w.AddTileset(0, m);
  TempDir dir;
  app::Program program;
  program.shell.ProgramFolder = dir.Path();
  program.shell.RomPath = rom.SaveIn(dir);

  for (uint8_t flags : {0, 1}) {
    SCOPED_TRACE(int{flags});
    rom.SetFeatureFlags(flags);
    // The image is saved again so the load sees the new feature flags.
    rom.SaveIn(dir);
    FakeHost host(program);
    host.reenter = true;
    const auto result = render::StateGraphicSetCombo1_Click(program.tileset, program.shell, host);
    ASSERT_EQ(result.Status, TilesetLoadStatus::Loaded);
    EXPECT_EQ(host.tileset, 0);
    // The CRE list is chosen only when the image has a CRE set table.
    EXPECT_EQ(host.creSet, flags == 1 ? 0 : -1);
    // The nested Click ran while TilesetBusy was set and was turned away.
    EXPECT_EQ(host.inner.Status, TilesetLoadStatus::Busy);
    EXPECT_EQ(host.syncs, 1);
    EXPECT_EQ(host.draws, 1);
    EXPECT_FALSE(program.tileset.TilesetBusy);
    EXPECT_TRUE(SheetsMatch(program.tileset.Sheets, m));
    EXPECT_TRUE(std::filesystem::exists(dir.TempFolder() / "ttable.bin"));
  }
}

TEST(TilesetRoad, ABusyOrImagelessLoadDoesNothingButTheRoomIsRedrawn) {
  app::Program program;
  FakeHost host(program);
  program.tileset.TilesetBusy = true;
  // While busy, the handler returns at once, draws nothing and leaves the flag set.
  EXPECT_EQ(render::StateGraphicSetCombo1_Click(program.tileset, program.shell, host).Status, TilesetLoadStatus::Busy);
  EXPECT_EQ(host.draws, 0);
  EXPECT_TRUE(program.tileset.TilesetBusy);

  program.tileset.TilesetBusy = false;
  TempDir dir;
  program.shell.RomPath = dir / "missing.sfc";
  const uint64_t version = program.tileset.Sheets.Version();
  // A missing image gives NoImage and no window sync, yet the room is still redrawn and the sheets
  // keep their version.
  EXPECT_EQ(render::StateGraphicSetCombo1_Click(program.tileset, program.shell, host).Status, TilesetLoadStatus::NoImage);
  EXPECT_EQ(host.draws, 1);
  EXPECT_EQ(host.syncs, 0);
  EXPECT_FALSE(program.tileset.TilesetBusy);
  EXPECT_EQ(program.tileset.Sheets.Version(), version);
}

}  // namespace
