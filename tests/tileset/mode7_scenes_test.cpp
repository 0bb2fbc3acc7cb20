// The Mode 7 scenes' data: reading with the compressed length, the space a rewrite may take, painting
// bounded by the tilemap, and writes refused where they would run into the data after them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fixtures/Format4.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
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

TEST(Mode7Scenes, ReadGivesTheBytesAndTheStreamLengthAndTheSpaceStopsAtTheNextScene) {
  fixtures::RomBuilder b;
  const std::vector<uint8_t> raw = Noise(0x300, 1);
  const std::vector<uint8_t> stream = fixtures::DirectCopyFormat4(raw);
  b.WritePc(kShip.GraphicsPc, stream);
  // The title's tilemap stream runs longer than the $265 bytes before the ship's.
  b.WritePc(kTitle.TilemapPc, fixtures::DirectCopyFormat4(Noise(0x300, 2)));
  fixtures::TempDir dir;
  std::optional<shell::RomFile> rom = shell::RomFile::Open(b.SaveIn(dir), 1);
  ASSERT_TRUE(rom);
  const tileset::CompressedData d = tileset::ReadCompressed(*rom, kShip.GraphicsPc);
  EXPECT_EQ(d.Bytes, raw);
  EXPECT_EQ(d.CompressedLength, static_cast<int32_t>(stream.size()));
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kShip.GraphicsPc), static_cast<int32_t>(stream.size()));
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kTitle.TilemapPc), 0x265);
  // Nothing decompresses at the title's graphics: no room to write.
  EXPECT_EQ(tileset::SceneDataSpace(*rom, kTitle.GraphicsPc), 0);
  EXPECT_TRUE(tileset::ReadCompressed(*rom, 0x7FFFFFF).Bytes.empty());
}

// The stream is read in growing pieces: one that ends far past the first piece reads whole.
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

TEST(Mode7Scenes, ASaveOverItsSpaceIsRefusedWithTheImageUnchangedAndOneThatFitsReadsBack) {
  fixtures::RomBuilder b;
  const std::vector<uint8_t> oldStream = fixtures::DirectCopyFormat4(Noise(0x200, 5));
  b.WritePc(kTitle.TilemapPc, oldStream);
  b.WritePc(kShip.TilemapPc, fixtures::DirectCopyFormat4(Noise(0x40, 3)));
  fixtures::TempDir dir;
  const std::filesystem::path path = b.SaveIn(dir);
  const std::vector<uint8_t> before = ReadFile(path);

  {
    std::optional<shell::RomFile> rom = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    const tileset::SceneWrite w = tileset::WriteSceneData(*rom, kTitle.TilemapPc, Noise(0x1000, 4));
    EXPECT_EQ(w.Status, tileset::SceneWriteStatus::TooLarge);
    EXPECT_EQ(w.Space, static_cast<int32_t>(oldStream.size()));
    EXPECT_GT(w.NewSize, w.Space);
  }
  EXPECT_EQ(ReadFile(path), before);

  std::vector<uint8_t> painted(0x1000, 0x00);
  painted[130] = 0x37;
  {
    std::optional<shell::RomFile> rom = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    const tileset::SceneWrite w = tileset::WriteSceneData(*rom, kTitle.TilemapPc, painted);
    EXPECT_EQ(w.Status, tileset::SceneWriteStatus::Written);
    EXPECT_EQ(tileset::ReadCompressed(*rom, kTitle.TilemapPc).Bytes, painted);
    // The ship's tilemap behind it is untouched.
    EXPECT_EQ(tileset::ReadCompressed(*rom, kShip.TilemapPc).Bytes, Noise(0x40, 3));
  }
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
