// Whole-room tools and the room export file on small working sets.
#include <gtest/gtest.h>

#include <fstream>

#include "editing/RoomTileMapTools.h"
#include "fixtures/TempDir.h"
#include "room/UndoRedo.h"
#include "fixtures/DataFiles.h"

namespace {

room::RoomWorkingSet Room(size_t blocks, bool layer2) {
  room::RoomWorkingSet ws;
  ws.Layer1.assign(blocks, 0x8123);
  ws.Bts.assign(blocks, 0x07);
  ws.Layer2 = layer2 ? std::vector<uint16_t>(blocks, 0x0042) : std::vector<uint16_t>(1, 0);
  ws.UndoBuffer.Reset(ws.Layer1, ws.Bts, ws.Layer2);
  return ws;
}

TEST(RoomTileMapTools, ClearKeepsAMissingLayer2MissingAndUndoes) {
  room::RoomWorkingSet ws = Room(512, false);
  ASSERT_TRUE(editing::ClearRoomTilemap(ws));
  EXPECT_EQ(ws.Layer1, std::vector<uint16_t>(512, 0x00FF));
  EXPECT_EQ(ws.Bts, std::vector<uint8_t>(512, 0));
  EXPECT_EQ(ws.Layer2.size(), 1u);
  EXPECT_TRUE(ws.RoomChanged);
  ASSERT_TRUE(room::UndoRedo(ws, 0));
  EXPECT_EQ(ws.Layer1, std::vector<uint16_t>(512, 0x8123));
  EXPECT_EQ(ws.Bts, std::vector<uint8_t>(512, 0x07));

  room::RoomWorkingSet with2 = Room(4, true);
  editing::ClearRoomTilemap(with2);
  EXPECT_EQ(with2.Layer2, std::vector<uint16_t>(4, 0x00FF));
}

TEST(RoomTileMapTools, DefaultTypesMirrorASlopeToTheBlocksFlips) {
  fixtures::TempDir dir;
  std::vector<uint8_t> val(4096, 0);
  val[5] = 0x01, val[1024 + 5] = 0x05;  // block 5: slope, BTS $05
  val[6] = 0x1A, val[1024 + 6] = 0x05;  // block 6: type $A (only the low nibble counts), BTS kept
  const auto file = dir.Path() / "00.val";
  fixtures::WriteFileBytes(file, val);

  struct Case { uint16_t word; uint16_t want; uint8_t bts; };
  const Case cases[] = {
      {0x0005, 0x1005, 0x05},  // slope, no flips
      {0x0805, 0x1805, 0x85},  // Y flip
      {0x0C05, 0x1C05, 0xC5},  // both flips
      {0x0405, 0x1405, 0x45},  // X flip
      {0x8C06, 0xAC06, 0x05},  // not a slope: the file's BTS, flips kept
  };
  room::RoomWorkingSet ws = Room(std::size(cases), false);
  for (size_t i = 0; i < std::size(cases); ++i) ws.Layer1[i] = cases[i].word;
  ASSERT_EQ(editing::ApplyDefaultTileTypes(ws, file), editing::DefaultsOutcome::Applied);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ws.Layer1[i], cases[i].want);
    EXPECT_EQ(ws.Bts[i], cases[i].bts);
  }
  EXPECT_TRUE(ws.RoomChanged);
}

TEST(RoomTileMapTools, DefaultTypesRefuseAMissingOrShortFileAndCreateNone) {
  fixtures::TempDir dir;
  const auto missing = dir.Path() / "01.val";
  const auto shortFile = dir.Path() / "02.val";
  fixtures::WriteFileBytes(shortFile, std::vector<uint8_t>(2047, 1));
  for (const auto& file : {missing, shortFile}) {
    room::RoomWorkingSet ws = Room(8, false);
    EXPECT_EQ(editing::ApplyDefaultTileTypes(ws, file), editing::DefaultsOutcome::FileUnusable);
    EXPECT_EQ(ws.Layer1, std::vector<uint16_t>(8, 0x8123));
    EXPECT_FALSE(ws.RoomChanged);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(std::filesystem::file_size(shortFile), 2047u);
}

TEST(RoomTileMapTools, AddAndDeleteLayer2) {
  room::RoomWorkingSet ws = Room(512, false);  // 2 x 1 screens
  ASSERT_TRUE(editing::AddRemoveLayer2(ws, 0));
  EXPECT_EQ(ws.Layer2, std::vector<uint16_t>(512, 0));
  EXPECT_TRUE(ws.RoomChanged);
  ws.Layer2[0] = 0x1234;
  EXPECT_FALSE(editing::AddRemoveLayer2(ws, 0));  // already there: unchanged
  EXPECT_EQ(ws.Layer2[0], 0x1234);
  ASSERT_TRUE(editing::AddRemoveLayer2(ws, 1));
  EXPECT_EQ(ws.Layer2, std::vector<uint16_t>(1, 0));
  ASSERT_TRUE(editing::AddRemoveLayer2(ws, 0));
  EXPECT_EQ(ws.Layer2, std::vector<uint16_t>(512, 0));  // delete then add: all zeros
}

TEST(RoomTileMapTools, ExportLaysOutTheRoomAndKeepsALongerFilesTail) {
  room::RoomWorkingSet ws = Room(3, false);
  ws.CurrentRoomHeader.Index = 0x2A;
  ws.PlmPopulation[0].Plm = 0xB703;
  ws.PlmPopulation.push_back({});
  const std::vector<uint8_t> bytes = editing::RoomExportBytes(ws);
  // 11 + 26, N1 and 3 words and 3 BTS, N2 and one word, E and one entry (no enemies: E = 0), P and two.
  ASSERT_EQ(bytes.size(), 37u + 2 + 6 + 3 + 2 + 2 + 2 + 16 + 2 + 12);
  EXPECT_EQ(bytes[0], 0x2A);
  EXPECT_EQ(bytes[37], 2);      // N1 = blocks - 1
  EXPECT_EQ(bytes[39], 0x23);   // first layer-1 word, little-endian
  EXPECT_EQ(bytes[40], 0x81);
  EXPECT_EQ(bytes[45], 0x07);   // first BTS
  EXPECT_EQ(bytes[48], 0);      // N2 = 0: no layer 2
  EXPECT_EQ(bytes[52], 0);      // E = 0
  EXPECT_EQ(bytes[52 + 2 + 16], 2);  // P = 2
  EXPECT_EQ(bytes[52 + 2 + 16 + 2], 0x03);

  fixtures::TempDir dir;
  const auto file = editing::RoomExportPath(dir.Path() / "hack.sfc", 0x791F8);
  EXPECT_EQ(file.filename(), "hack_Room $791F8.RTM");
  fixtures::WriteFileBytes(file, std::vector<uint8_t>(500, 0xEE));
  ASSERT_EQ(editing::WriteRoomExport(file, bytes), platform::WholeFileStatus::Ok);
  std::vector<uint8_t> expected = bytes;
  expected.resize(500, 0xEE);  // the old file's bytes past the export's end stay
  EXPECT_EQ(fixtures::ReadFileBytes(file), expected);
}

}  // namespace
