// The message boxes on a synthetic image: the list, the border line by type, the tile map's length,
// the picture's rows, drawing, and saving in place (or refusing to).
#include <gtest/gtest.h>

#include "fixtures/RomBuilder.h"
#include "fixtures/TableImages.h"
#include "fixtures/TempDir.h"
#include "shell/RomFile.h"
#include "tables/MessageBox.h"

namespace {

using tables::MessageBox;
using tables::MessageCell;

// The offsets at which two reads of the image differ.
std::vector<size_t> ChangedOffsets(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::vector<size_t> changed;
  for (size_t i = 0; i < after.size() && i < before.size(); ++i)
    if (after[i] != before[i]) changed.push_back(i);
  return changed;
}

struct Image {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  fixtures::BuiltMessages built;
  std::filesystem::path path;
  explicit Image(const std::vector<fixtures::MessageSpec>& m = fixtures::DemoMessages())
      : built(fixtures::AddMessageBoxes(rom, m)) {}
  shell::RomFile Open() {
    if (path.empty()) path = rom.SaveIn(dir);
    auto f = shell::RomFile::Open(path, rom.RomBase(), shell::RomFile::Mode::ReadWrite);
    EXPECT_TRUE(f.has_value());
    return std::move(*f);
  }
};

TEST(MessageBox, ListEndsAtTheFirstWordBelow8000) {
  Image img;
  auto rom = img.Open();
  EXPECT_EQ(tables::CountMessages(rom), 3);
  Image none(std::vector<fixtures::MessageSpec>{});
  auto rom2 = none.Open();
  EXPECT_EQ(tables::CountMessages(rom2), 0);
}

TEST(MessageBox, TypeGivesBorderLineAndTopRow) {
  Image img;
  auto rom = img.Open();
  const MessageBox small = *tables::LoadMessageBox(rom, 0).Box;
  EXPECT_EQ(small.BorderPc, 0x28000);
  EXPECT_EQ(small.TopRow, 1);
  EXPECT_EQ(small.Border[5], 0x2005);
  EXPECT_EQ(small.TileMapPc, img.built.MapPcs[0]);
  EXPECT_EQ(small.TileMapLength, 128);
  EXPECT_EQ(small.TileMap.size(), 64u);
  const MessageBox large = *tables::LoadMessageBox(rom, 1).Box;
  EXPECT_EQ(large.BorderPc, 0x28040);
  EXPECT_EQ(large.TopRow, 2);
  EXPECT_EQ(large.Border[0], 0x2400);
  EXPECT_EQ(large.TileMapLength, 256);
  EXPECT_EQ(large.TileMap[127], 0x2C00 | (127 & 0x3F));
}

// next - this, in 16 bits, forced into 64..256.
TEST(MessageBox, TileMapLengthIsClamped) {
  struct Case {
    uint16_t first, second;
    int length;
  } cases[] = {{0x9000, 0x9060, 96}, {0x9000, 0x9010, 64}, {0x9000, 0x8F00, 64}, {0x9000, 0xA000, 256}};
  for (const Case& c : cases) {
    Image img;
    img.rom.WriteWordPc(0x28600, c.first).WriteWordPc(0x28606, c.second);
    auto rom = img.Open();
    const auto load = tables::LoadMessageBox(rom, 0);
    ASSERT_TRUE(load.Box) << load.Error;
    EXPECT_EQ(load.Box->TileMapLength, c.length) << std::hex << c.second;
  }
}

TEST(MessageBox, TileMapPastBank85IsNotLoaded) {
  Image img;
  img.rom.WriteWordPc(0x28600, 0xFFC0).WriteWordPc(0x28606, 0xFFFF);  // 64 bytes from $85:FFC0 fit
  img.rom.WriteWordPc(0x28606, 0xFFF0).WriteWordPc(0x2860C, 0xFFFF);  // message 1 would run past
  img.rom.WriteWordPc(0x2860C + 6, 0x0000);
  auto rom = img.Open();
  EXPECT_TRUE(tables::LoadMessageBox(rom, 0).Box);
  EXPECT_FALSE(tables::LoadMessageBox(rom, 1).Box);
  EXPECT_FALSE(tables::LoadMessageBox(rom, -1).Box);
}

// Picture cells: the top border on TopRow, the map's rows below it, the bottom border after the last
// word; a half row (96 bytes) leaves the row holding the bottom border's start uneditable.
TEST(MessageBox, CellsOfThePicture) {
  MessageBox small;
  small.BorderPc = 0x28000;
  small.TopRow = 1;
  small.Border.assign(32, 0);
  small.TileMapLength = 128;
  small.TileMap.assign(64, 0);
  struct Case {
    const MessageBox* box;
    int column, row;
    std::optional<MessageCell> cell;
  };
  MessageBox large = small;
  large.TopRow = 2;
  large.TileMapLength = 256;
  large.TileMap.assign(128, 0);
  MessageBox half = small;
  half.TileMapLength = 96;
  half.TileMap.assign(48, 0);
  MessageBox unknown = small;
  unknown.BorderPc.reset();
  unknown.Border.clear();
  const Case cases[] = {
      {&small, 5, 4, MessageCell{true, 5}},   {&small, 5, 1, MessageCell{true, 5}},
      {&small, 3, 2, MessageCell{false, 3}},  {&small, 31, 3, MessageCell{false, 63}},
      {&small, 0, 0, std::nullopt},           {&small, 0, 5, std::nullopt},
      {&large, 7, 5, MessageCell{false, 71}}, {&large, 0, 7, MessageCell{true, 0}},
      {&large, 0, 1, std::nullopt},           {&half, 3, 3, std::nullopt},
      {&half, 20, 3, std::nullopt},           {&half, 3, 2, MessageCell{false, 3}},
      {&half, 3, 1, MessageCell{true, 3}},    {&unknown, 3, 1, std::nullopt},
      {&unknown, 3, 4, std::nullopt},         {&unknown, 3, 2, MessageCell{false, 3}},
  };
  for (const Case& c : cases) {
    const auto got = tables::MessageCellAt(*c.box, c.column, c.row);
    ASSERT_EQ(got.has_value(), c.cell.has_value()) << c.column << "," << c.row;
    if (got) {
      EXPECT_EQ(got->IsBorder, c.cell->IsBorder) << c.column << "," << c.row;
      EXPECT_EQ(got->Index, c.cell->Index) << c.column << "," << c.row;
    }
  }
}

// An edited border word and map word are written back, nothing else changes, and they read back.
TEST(MessageBox, SaveWritesBorderAndMapInPlace) {
  Image img;
  auto rom = img.Open();
  MessageBox box = *tables::LoadMessageBox(rom, 0).Box;
  const auto before = rom.Read(0, fixtures::kLoRomSize);
  box.Border[5] = 0xA8F0;
  box.TileMap[40] = 0x3D12;
  ASSERT_FALSE(tables::SaveMessageBox(rom, box));
  const auto after = rom.Read(0, fixtures::kLoRomSize);
  const std::vector<size_t> changed = ChangedOffsets(before, after);
  const size_t map = static_cast<size_t>(img.built.MapPcs[0]);
  EXPECT_EQ(changed, (std::vector<size_t>{0x2800A, 0x2800B, map + 80, map + 81}));
  const MessageBox again = *tables::LoadMessageBox(rom, 0).Box;
  EXPECT_EQ(again.Border, box.Border);
  EXPECT_EQ(again.TileMap, box.TileMap);
}

// A type without a known border line is shown without borders; a save writes its tile map and no
// border line anywhere.
TEST(MessageBox, UnknownTypeSavesOnlyItsTileMap) {
  auto messages = fixtures::DemoMessages();
  messages[0].Type = 0x1234;
  Image img(messages);
  auto rom = img.Open();
  MessageBox box = *tables::LoadMessageBox(rom, 0).Box;
  EXPECT_FALSE(box.KnownType());
  EXPECT_TRUE(box.Border.empty());
  box.TileMap[0] = 0x3D12;
  const auto before = rom.Read(0, fixtures::kLoRomSize);
  EXPECT_FALSE(tables::SaveMessageBox(rom, box));
  const auto after = rom.Read(0, fixtures::kLoRomSize);
  const std::vector<size_t> changed = ChangedOffsets(before, after);
  const size_t map = static_cast<size_t>(img.built.MapPcs[0]);
  EXPECT_EQ(changed, (std::vector<size_t>{map, map + 1}));
}

// Words are drawn from their palette's sheet, mirrored by their flip bits, 32 a row from the top
// border's row; the fixture's tiles have colour 1 top-left and colour 3 bottom-right.
TEST(MessageBox, DrawingUsesPaletteAndFlips) {
  Image img;
  auto rom = img.Open();
  render::TileColorSources colors;
  for (size_t i = 0; i < 32; ++i) colors.MsgPaletteLabel[i] = 0x010000u * static_cast<uint32_t>(i + 1);
  tables::MessageSheets sheets;
  tables::BuildMessageTileSheets(rom, colors, sheets);
  MessageBox box = *tables::LoadMessageBox(rom, 0).Box;
  box.TileMap[0] = 0x0C07;  // palette 3
  box.TileMap[1] = 0x4C07;  // palette 3, mirrored left-right
  box.TileMap[2] = 0xC807;  // palette 2, both mirrored
  render::PixelBuffer picture;
  tables::RefreshMsg(box, sheets, picture, true);
  const int y = 16;  // row 2: the map's first row below the top border on row 1
  EXPECT_EQ(picture.Pixel(0, y), colors.MsgPaletteLabel[13]);
  EXPECT_EQ(picture.Pixel(8 + 7, y), colors.MsgPaletteLabel[13]);
  EXPECT_EQ(picture.Pixel(16 + 7, y + 7), colors.MsgPaletteLabel[9]);
  EXPECT_EQ(picture.Pixel(16, y), colors.MsgPaletteLabel[11]);
  EXPECT_EQ(picture.Pixel(0, 0), 0u);  // row 0 stays black
  // The bottom border follows the 64 words: row 4, border word 0 in palette 0 (bits 2-4 of $20).
  EXPECT_EQ(picture.Pixel(0, 32), colors.MsgPaletteLabel[1]);
}

}  // namespace
