// The Mode 7 scenes' data: reading with the compressed length, the space a rewrite may take (up to the
// next scene's data), painting bounded by the tilemap, and writes beyond the space asked first.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fixtures/Format4.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "platform/lunar/Lunar.h"
#include "shell/FileHelpers.h"
#include "shell/RomFile.h"
#include "tileset/Mode7Scenes.h"

namespace {

const tileset::Mode7Scene& kTitle = tileset::kMode7Scenes[0];
const tileset::Mode7Scene& kShip = tileset::kMode7Scenes[1];

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return v;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  const std::string bytes = shell::ReadFileBounded(p, 1 << 24).bytes;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(Mode7Scenes, ReadGivesTheBytesAndTheStreamLengthAndTheSpaceReachesTheNextScene) {
  fixtures::RomBuilder b;
  const std::vector<uint8_t> raw = Noise(0x300, 1);
  const std::vector<uint8_t> stream = fixtures::DirectCopyFormat4(raw);
  b.WritePc(kShip.GraphicsPc, stream);
  b.WritePc(kTitle.TilemapPc, fixtures::DirectCopyFormat4(Noise(0x20, 2)));
  fixtures::TempDir dir;
  std::optional<shell::RomFile> rom = shell::RomFile::Open(b.SaveIn(dir), 1);
  ASSERT_TRUE(rom);
  const tileset::CompressedData d = tileset::ReadCompressed(*rom, kShip.GraphicsPc);
  EXPECT_EQ(d.Bytes, raw);
  EXPECT_EQ(d.CompressedLength, static_cast<int32_t>(stream.size()));
  // The title's parts reach the ship's, whatever their own streams' lengths (or none at the graphics);
  // nothing of the scenes follows the ship's, so theirs is their stream's length.
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kTitle.TilemapPc), 0x265);
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kTitle.GraphicsPc), 0x482F);
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kShip.GraphicsPc), static_cast<int32_t>(stream.size()));
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kShip.TilemapPc), 0);
  EXPECT_TRUE(tileset::ReadCompressed(*rom, 0x7FFFFFF).Bytes.empty());
}

// The stream is read in growing chunks: one that ends far past the first chunk reads whole.
TEST(Mode7Scenes, AStreamLongerThanThePieceReadFirstReadsWhole) {
  fixtures::RomBuilder b;
  const std::vector<uint8_t> raw = Noise(0x5000, 7);
  const std::vector<uint8_t> stream = fixtures::DirectCopyFormat4(raw);
  ASSERT_GT(stream.size(), 0x4000u);
  b.WritePc(kShip.GraphicsPc, stream);
  fixtures::TempDir dir;
  std::optional<shell::RomFile> rom = shell::RomFile::Open(b.SaveIn(dir), 1);
  ASSERT_TRUE(rom);
  const tileset::CompressedData d = tileset::ReadCompressed(*rom, kShip.GraphicsPc);
  EXPECT_EQ(d.Bytes, raw);
  EXPECT_EQ(d.CompressedLength, static_cast<int32_t>(stream.size()));
}

// A rewrite within the space is written at once; one beyond it asks, and is written only on yes.
TEST(Mode7Scenes, ASaveBeyondItsSpaceAsksAndOneWithinItIsWritten) {
  fixtures::RomBuilder b;
  // A stream far shorter than the $265 bytes before the ship's tilemap.
  b.WritePc(kTitle.TilemapPc, lunar::Compress(std::vector<uint8_t>(0x1000, 0x00)));
  b.WritePc(kShip.TilemapPc, fixtures::DirectCopyFormat4(Noise(0x40, 3)));
  fixtures::TempDir dir;
  const std::filesystem::path path = b.SaveIn(dir);
  std::optional<shell::RomFile> rom = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  int asked = 0;
  auto answer = [&](bool yes) {
    return [&asked, yes](const tileset::SceneWrite& w) {
      ++asked;
      EXPECT_GT(w.NewSize, w.Space);
      return yes;
    };
  };

  std::vector<uint8_t> painted(0x1000, 0x00);
  painted[130] = 0x37;
  tileset::SceneWrite w = tileset::WriteSceneData(*rom, kTitle.TilemapPc, painted, answer(false));
  EXPECT_EQ(w.Status, tileset::SceneWriteStatus::Written);
  EXPECT_FALSE(w.OverSpace);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(tileset::ReadCompressed(*rom, kTitle.TilemapPc).Bytes, painted);

  const std::vector<uint8_t> before = ReadFile(path);
  const std::vector<uint8_t> noisy = Noise(0x1000, 4);
  w = tileset::WriteSceneData(*rom, kTitle.TilemapPc, noisy, answer(false));
  EXPECT_EQ(w.Status, tileset::SceneWriteStatus::TooLarge);
  EXPECT_EQ(w.Space, 0x265);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(tileset::ReadCompressed(*rom, kShip.TilemapPc).Bytes, Noise(0x40, 3));

  w = tileset::WriteSceneData(*rom, kTitle.TilemapPc, noisy, answer(true));
  EXPECT_EQ(w.Status, tileset::SceneWriteStatus::Written);
  EXPECT_TRUE(w.OverSpace);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(tileset::ReadCompressed(*rom, kTitle.TilemapPc).Bytes, noisy);
}

TEST(Mode7Scenes, PaintingAndPickingStayInsideTheShownCellsAndTheTilemap) {
  // A click at (20, 9) is cell 130 (row 1, column 2).
  EXPECT_EQ(tileset::SceneCellAt(20, 9), 130);
  // Beyond the frame the cell stays on its edge; never a row past the 32 shown.
  EXPECT_EQ(tileset::SceneCellAt(9999, 9999), 31 * 128 + 31);
  EXPECT_EQ(tileset::SceneCellAt(-4, -4), 0);
  std::vector<uint8_t> tilemap(200, 0);
  EXPECT_TRUE(tileset::PaintSceneCell(tilemap, 130, 0x37));
  EXPECT_EQ(tileset::SceneCellTile(tilemap, 130), 0x37);
  // A cell past a short tilemap's end is neither painted nor picked.
  EXPECT_FALSE(tileset::PaintSceneCell(tilemap, 200, 1));
  EXPECT_FALSE(tileset::SceneCellTile(tilemap, 4095));
  EXPECT_EQ(tilemap.size(), 200u);
}

TEST(Mode7Scenes, ExportName) {
  shell::ShellState s;
  s.RomPath = "/roms/game.smc";
  EXPECT_EQ(tileset::SceneExportPath(s, 1).string(), "/roms/game_Samus's Ship ($AA82F).GFX");
  EXPECT_EQ(tileset::SceneExportPath(s, 0).string(), "/roms/game_Title Screen ($A6000).GFX");
  EXPECT_TRUE(tileset::SceneExportPath(s, 2).empty());
  s.RomPath.clear();
  EXPECT_TRUE(tileset::SceneExportPath(s, 0).empty());
}

}  // namespace
