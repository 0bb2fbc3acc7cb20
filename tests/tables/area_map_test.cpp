// Where the area maps lie and where the room frame stands on the map.
#include <gtest/gtest.h>

#include "tables/AreaMap.h"

namespace tables {
namespace {

TEST(AreaMap, AreasZeroAndOneAreExchanged) {
  EXPECT_EQ(AreaMapPcForArea(0), 0x1A9000);
  EXPECT_EQ(AreaMapPcForArea(1), 0x1A8000);
  EXPECT_EQ(AreaMapPcForArea(2), 0x1AA000);
  EXPECT_EQ(AreaMapPcForArea(7), 0x1AF000);
  EXPECT_EQ(AreaStationBitsPcForArea(0), 0x11727);
  EXPECT_EQ(AreaStationBitsPcForArea(1), 0x11827);
  // No selection or a list entry past the eight areas reads and writes nothing.
  EXPECT_FALSE(AreaMapPcForArea(-1));
  EXPECT_FALSE(AreaMapPcForArea(8));
  EXPECT_FALSE(AreaStationBitsPcForArea(8));
}

TEST(AreaMap, RoomFrame) {
  EXPECT_EQ(RoomFrameOnMap("05", "0A", "3", "2"), (MapFrame{40, 88, 25, 17}));
  EXPECT_EQ(RoomFrameOnMap("0", "0", "1", "1"), (MapFrame{0, 8, 9, 9}));
  EXPECT_EQ(RoomFrameOnMap("ff", "1F", "F", "F"), (MapFrame{0xFF * 8, 0x1F * 8 + 8, 121, 121}));
  // What a typed box may hold but a hex value is not.
  EXPECT_FALSE(RoomFrameOnMap(".", "0A", "3", "2"));
  EXPECT_FALSE(RoomFrameOnMap("05", "", "3", "2"));
  EXPECT_FALSE(RoomFrameOnMap("05", "0A", "3", "G"));
}

}  // namespace
}  // namespace tables
