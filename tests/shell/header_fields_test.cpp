// The room-header controls' own logic: area names from the pause-screen tiles, the music lists and
// the labels of the index, count and scroll controls.
#include <gtest/gtest.h>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "shell/HeaderFields.h"

namespace {

TEST(AreaNames, TileCharacters) {
  struct Case {
    uint8_t tile;
    bool first;
    char want;
  } cases[] = {{1, false, ' '},  {2, false, '%'},  {4, false, '0'}, {5, true, '1'},   {13, false, '9'},
               {48, true, 'A'},  {48, false, 'a'}, {73, true, 'Z'}, {73, false, 'z'}, {74, false, '.'},
               {75, false, '?'}, {76, false, '!'}, {0, false, ' '}, {3, true, ' '},   {14, false, ' '},
               {47, true, ' '},  {77, false, ' '}, {255, true, ' '}};
  for (const auto& c : cases) EXPECT_EQ(shell::AreaNameTileToChar(c.tile, c.first), c.want) << int(c.tile);
}

// Twelve tile words of a name from text: letters, blanks and a full stop.
void PutName(std::vector<uint8_t>& words, size_t area, std::string_view text) {
  for (size_t i = 0; i < 12; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    uint8_t tile = 1;
    if (c >= 'A' && c <= 'Z') tile = static_cast<uint8_t>(c - 17);
    if (c == '.') tile = 74;
    if (c == '#') tile = 3;  // a tile with no character
    words[(12 * area + i) * 2] = tile;
    words[(12 * area + i) * 2 + 1] = 0x2C;  // the high byte holds attributes and is not read
  }
}

TEST(AreaNames, ItemsFromTheNameWords) {
  std::vector<uint8_t> words(shell::kAreaNameWords * 2, 0);
  PutName(words, 0, "  CRATERIA");
  PutName(words, 1, "LOWER NORFAI");
  PutName(words, 2, "");
  PutName(words, 3, "MARIDIA.");
  PutName(words, 4, "#WRECKED#");
  PutName(words, 5, "TOURIAN");
  PutName(words, 6, "CERES");
  const auto items = shell::AreaNameItems(words);
  const std::vector<std::string> want = {"$00 Crateria", "$01 Lower norfai", "$02 ",      "$03 Maridia.",
                                         "$04 Wrecked",  "$05 Tourian",      "$06 Ceres", "$07 Debug"};
  EXPECT_EQ(items, want);
  // Words missing from a short read are blank tiles.
  const auto blank = shell::AreaNameItems({});
  ASSERT_EQ(blank.size(), 8u);
  EXPECT_EQ(blank[0], "$00 ");
}

// How a box names an area: its number and its name, trimmed, never a blank after the number.
TEST(AreaNames, LabelOfABoxFromTheItem) {
  EXPECT_EQ(shell::AreaLabel(0, "$00 Crateria"), "area $00 Crateria");
  EXPECT_EQ(shell::AreaLabel(2, "$02 "), "area $02");
  EXPECT_EQ(shell::AreaLabel(1, "$01   Lower norfai  "), "area $01 Lower norfai");
  EXPECT_EQ(shell::AreaLabel(-1, ""), "area $00");  // no area chosen
}

TEST(AreaNames, ReadFromTheImageAfterItsHeader) {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom(fixtures::kLoRomSize, true);
  std::vector<uint8_t> words(shell::kAreaNameWords * 2, 1);
  PutName(words, 2, "NORFAIR");
  rom.WritePc(shell::kAreaNameTilesPc, words);
  shell::ShellState s;
  s.RomPath = rom.SaveIn(dir);
  s.RomBase = 513;
  EXPECT_EQ(shell::LoadAreaNames(s).at(2), "$02 Norfair");
  s.RomPath = dir / "missing.sfc";
  EXPECT_EQ(shell::LoadAreaNames(s).at(2), "$02 ");
}

TEST(MusicLists, SongSetsAndPlayIndexes) {
  fixtures::TempDir dir;
  const auto path =
      dir.Write("Files/Data/music_names.txt", std::string_view("00 = None\r\n0C = Boss Fight\r\n"));
  EXPECT_EQ(shell::MusicTrackItems(path), (std::vector<std::string>{"00 = None", "0C = Boss Fight"}));
  EXPECT_TRUE(shell::MusicTrackItems(dir / "missing.txt").empty());
  const auto& fixed = shell::MusicControlItems();
  EXPECT_EQ(fixed.front(), "00 = No Change");
  EXPECT_EQ(fixed.back(), "80 = Stop Music");
  EXPECT_EQ(shell::MusicItemValue("0C = Boss Fight"), 0x0C);
  EXPECT_EQ(shell::MusicItemValue("80 = Stop Music"), 0x80);
  EXPECT_EQ(shell::MusicItemValue("zz"), 0);
  EXPECT_EQ(shell::MusicItemValue(""), 0);
}

TEST(HeaderLabels, BankCounterAndRatio) {
  EXPECT_EQ(shell::EnemySetBankLabel("7F"), "$A1");
  EXPECT_EQ(shell::EnemySetBankLabel("80"), "$A2");
  EXPECT_EQ(shell::EnemySetBankLabel(""), "$A1");
  EXPECT_EQ(shell::CounterLabel(0), "00");
  EXPECT_EQ(shell::CounterLabel(5), "05");
  EXPECT_EQ(shell::CounterLabel(40), "40");
  for (auto [v, want] : {std::pair{1, "0%"}, {2, "6%"}, {8, "46%"}, {16, "100%"}})
    EXPECT_EQ(shell::ScrollRatioLabel(v), want) << v;
}

}  // namespace
