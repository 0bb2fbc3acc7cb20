// Doors into the room on screen, saved for the door editor.
#include <gtest/gtest.h>

#include "room/RoomWorkingSet.h"
#include "room/SavedDoors.h"

namespace {

// A room of 3 x 2 screens whose BTS bytes are their block index's low byte.
room::RoomWorkingSet Room() {
  room::RoomWorkingSet ws;
  ws.Bts.resize(48 * 32);
  for (size_t i = 0; i < ws.Bts.size(); ++i) ws.Bts[i] = static_cast<uint8_t>(i);
  return ws;
}

TEST(SavedDoors, DoorsByTheScreenEdge) {
  const struct {
    int column, row;
    uint8_t direction, capX, capY, screenX, screenY;
    uint16_t spawn;
  } cases[] = {
      {0, 0, 6, 0x06, 0x02, 0, 0, 0x01C0},    // a corner: the top edge wins
      {16, 5, 4, 0x11, 0x06, 1, 0, 0x8000},   // left edge of screen 1
      {47, 20, 5, 0x2E, 0x16, 2, 1, 0x8000},  // right edge of screen (2, 1)
      {20, 31, 7, 0x16, 0x1D, 1, 1, 0x8000},  // bottom edge
      {31, 16, 6, 0x16, 0x12, 1, 1, 0x01C0},  // top right corner: top wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    const auto d = room::DoorIntoRoom("791F8", c.column, c.row);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->DestRoom, 0x91F8);
    EXPECT_EQ(d->Flags, 0);
    EXPECT_EQ(d->Direction, c.direction);
    EXPECT_EQ(d->CapX, c.capX);
    EXPECT_EQ(d->CapY, c.capY);
    EXPECT_EQ(d->ScreenX, c.screenX);
    EXPECT_EQ(d->ScreenY, c.screenY);
    EXPECT_EQ(d->SpawnDistance, c.spawn);
    EXPECT_EQ(d->DoorAsm, 0);
  }
  EXPECT_FALSE(room::DoorIntoRoom("791F8", 5, 5)) << "on no edge";
}

TEST(SavedDoors, SavedOnceForEachRoomAndBts) {
  auto ws = Room();
  const int t = 32;
  // The cursor on block (16, 5) of room 791F8: BTS = 5 x 48 + 16 = 256 -> $00.
  auto caption = room::SaveDoorToClipboard(ws, "791F8", 16 * t, 5 * t, t, 48);
  ASSERT_TRUE(caption);
  EXPECT_EQ(*caption, "       Saved Door - $791F8 BTS $00");
  ASSERT_EQ(ws.SavedDoors.size(), 2u);
  EXPECT_EQ(ws.SavedDoors[1].Label.size(), 50u);
  EXPECT_EQ(ws.SavedDoors[1].Key(), "$791F8 $00");
  EXPECT_EQ(ws.SavedDoors[1].Door.Direction, 4);

  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "791F8", 16 * t + 7, 5 * t + 3, t, 48)) << "same door again";
  EXPECT_EQ(ws.SavedDoors.size(), 2u);
  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "791F8", 0, 0, t, 48));  // BTS $00 at (0,0): same key
  EXPECT_EQ(ws.SavedDoors.size(), 2u);
  EXPECT_TRUE(room::SaveDoorToClipboard(ws, "7A000", 0, 0, t, 48));  // another room
  EXPECT_EQ(ws.SavedDoors.size(), 3u);

  // Nothing for a block on no edge, outside the room, or without a room.
  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "791F8", 5 * t, 5 * t, t, 48));
  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "791F8", 48 * t, 0, t, 48));
  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "791F8", 0, 32 * t, t, 48));
  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "791F8", -t, 0, t, 48));
  EXPECT_FALSE(room::SaveDoorToClipboard(ws, "", 0, t, t, 48));
  EXPECT_EQ(ws.SavedDoors.size(), 3u);

  room::ResetSavedDoors(ws);
  ASSERT_EQ(ws.SavedDoors.size(), 1u);
  EXPECT_EQ(ws.SavedDoors[0].Key(), std::string(10, ' '));
}

}  // namespace
