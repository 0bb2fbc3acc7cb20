// Re-laying the level arrays of a room to a new size.
#include "room/RoomResize.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each block holds its own old (row, column), so a moved block shows where it came from.
uint16_t Tag(size_t row, size_t col) {
  return static_cast<uint16_t>(0x4000 | (row << 7) | col);
}

struct Room {
  std::vector<uint16_t> l1, l2;
  std::vector<uint8_t> bts;
};

Room Make(int w, int h, bool layer2) {
  Room r;
  const size_t cols = 16u * w, rows = 16u * h;
  for (size_t y = 0; y < rows; ++y) {
    for (size_t x = 0; x < cols; ++x) {
      r.l1.push_back(Tag(y, x));
      r.bts.push_back(static_cast<uint8_t>(1 + (x + y) % 200));
      if (layer2) r.l2.push_back(static_cast<uint16_t>(Tag(y, x) ^ 0x0C00));
    }
  }
  if (!layer2) r.l2 = {0};
  return r;
}

TEST(ResizeRoomLevel, KeepsSharedBlocksInPlaceAndFillsNewOnes) {
  const struct {
    int w0, h0, w1, h1;
  } cases[] = {
      {2, 1, 3, 1},  // wider
      {3, 1, 2, 1},  // narrower
      {1, 2, 1, 1},  // lower
      {1, 1, 1, 3},  // taller
      {1, 1, 2, 2},  // both grow
      {4, 1, 1, 3},  // narrower and taller: the left screen becomes the top one
      {3, 3, 2, 1},  // both shrink
  };
  for (const auto& c : cases) {
    for (bool layer2 : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.w0 << "x" << c.h0 << " -> " << c.w1 << "x" << c.h1
                                      << (layer2 ? " with layer 2" : ""));
      Room r = Make(c.w0, c.h0, layer2);
      ASSERT_TRUE(room::ResizeRoomLevel(r.l1, r.bts, r.l2, c.w0, c.h0, c.w1, c.h1));
      const size_t cols = 16u * c.w1, rows = 16u * c.h1;
      ASSERT_EQ(r.l1.size(), cols * rows);
      ASSERT_EQ(r.bts.size(), cols * rows);
      ASSERT_EQ(r.l2.size(), layer2 ? cols * rows : 1u);
      for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < cols; ++x) {
          const size_t i = y * cols + x;
          const bool kept = x < 16u * c.w0 && y < 16u * c.h0;
          if (kept) {
            ASSERT_EQ(r.l1[i], Tag(y, x)) << "row " << y << " col " << x;
            ASSERT_EQ(r.bts[i], 1 + (x + y) % 200);
            if (layer2) {
              ASSERT_EQ(r.l2[i], Tag(y, x) ^ 0x0C00);
            }
          } else {
            ASSERT_EQ(r.l1[i], room::kNewBlockWord) << "row " << y << " col " << x;
            ASSERT_EQ(r.bts[i], 0);
            if (layer2) {
              ASSERT_EQ(r.l2[i], room::kNewBlockWord);
            }
          }
        }
      }
    }
  }
}

TEST(ResizeRoomLevel, UnchangedSizeTouchesNothing) {
  Room r = Make(2, 1, true);
  const Room before = r;
  EXPECT_FALSE(room::ResizeRoomLevel(r.l1, r.bts, r.l2, 2, 1, 2, 1));
  EXPECT_EQ(r.l1, before.l1);
  EXPECT_EQ(r.bts, before.bts);
  EXPECT_EQ(r.l2, before.l2);
}

TEST(ResizeRoomLevel, ShortDamagedArraysGiveNewBlocksWhereTheyEnd) {
  // Half a screen of data for a 2 x 1 room: the re-lay must not read past it.
  Room r = Make(1, 1, false);
  r.l1.resize(128);
  r.bts.resize(100);
  ASSERT_TRUE(room::ResizeRoomLevel(r.l1, r.bts, r.l2, 2, 1, 1, 1));
  ASSERT_EQ(r.l1.size(), 256u);
  // Old rows are 32 wide: row 0 of the new room is old elements 0-15, row 3 is old 96-111, row 4 is gone.
  EXPECT_EQ(r.l1[0], Tag(0, 0));
  EXPECT_EQ(r.l1[3 * 16 + 15], Tag(6, 15));  // old element 111 was row 6, column 15 of the 1-screen source
  EXPECT_EQ(r.l1[4 * 16], room::kNewBlockWord);
  EXPECT_EQ(r.bts[3 * 16 + 3], 1 + (6 + 3) % 200);  // old element 99
  EXPECT_EQ(r.bts[3 * 16 + 4], 0);                  // old element 100 is beyond the BTS array
}

}  // namespace

namespace {

// What a shrink would drop: blocks outside the new size that are not new, empty ones, and the doors.
TEST(BlocksCutOff, CountsWhatTheNewSizeLeavesOut) {
  const uint16_t door = 0x9000 | 0x12, solid = 0x8000 | 0x34;
  const struct {
    const char* name;
    int w0, h0, w1, h1;
    bool layer2;
    size_t blocks, doors;
  } cases[] = {
      {"empty right screen", 2, 1, 1, 1, false, 0, 0},
      {"door and wall in the right screen", 2, 1, 1, 1, false, 2, 1},
      {"layer 2 alone counts", 2, 1, 1, 1, true, 1, 0},
      {"lower screen", 1, 2, 1, 1, false, 2, 1},
      {"growing drops nothing", 1, 1, 2, 2, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t cols = 16u * c.w0, blocks = cols * 16u * c.h0;
    std::vector<uint16_t> l1(blocks, room::kNewBlockWord);
    std::vector<uint8_t> bts(blocks, 0);
    std::vector<uint16_t> l2 = c.layer2 ? std::vector<uint16_t>(blocks, room::kNewBlockWord) : std::vector<uint16_t>{0};
    // Blocks in the part kept never count.
    l1[0] = door;
    bts[1] = 5;
    const size_t inCut = c.h0 > c.h1 ? 16 * cols + 3 : 20;  // row 16 when lower, else column 20
    if (c.blocks == 2) {
      l1[inCut] = door;
      l1[inCut + 1] = solid;
    }
    if (c.layer2) l2[inCut] = 0x0123;
    const auto cut = room::BlocksCutOff(l1, bts, l2, c.w0, c.h0, c.w1, c.h1);
    EXPECT_EQ(cut.Blocks, c.blocks);
    EXPECT_EQ(cut.Doors, c.doors);
  }
}

}  // namespace
