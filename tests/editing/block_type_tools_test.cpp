// The block commands behind the room keys and the block-type tools on a small room: each changes and
// draws the one block it is given, layer 2 only where the room has one, door positions from the
// image held in range, and the brush keeps its own flips when the picker changes its type.
#include <gtest/gtest.h>

#include <vector>

#include "app/Program.h"
#include "editing/BlockTypeTools.h"
#include "editing/RoomCanvasTool.h"
#include "editing/RoomKeys.h"

namespace editing {
namespace {

class BlockToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.levelView.LevelTileSize = 16;
    program.levelView.RoomWidthBlocks = 32;
    program.levelView.RoomHeightBlocks = 16;
    program.room.Layer1.assign(512, 0x8005);
    program.room.Bts.assign(512, 0);
    program.room.Layer2 = {0x0123};  // no layer 2
    program.room.UndoBuffer.Reset(program.room.Layer1, program.room.Bts, program.room.Layer2);
    program.canvas.Hooks.DrawRoomLevel = [this](int32_t s, int, int, bool) { drawn.push_back(s); };
  }
  app::Program program;
  std::vector<int32_t> drawn;
};

TEST_F(BlockToolsTest, LayerTwoFlipsSkipARoomWithoutLayerTwo) {
  EXPECT_FALSE(ArrowFlip(program.Editing(), 0, true, false, true));
  EXPECT_EQ(program.room.Layer2[0], 0x0123);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(TileInformation(program.Editing(), 0, false), "");
  // A block past the room's arrays changes nothing either.
  EXPECT_FALSE(ArrowFlip(program.Editing(), 512, true, true, true));
  EXPECT_FALSE(TypeBtsDigit(program.Editing(), -1, 4));
}

TEST_F(BlockToolsTest, DoorScreensFromTheImageAreHeldInTheSavedPositionsByte) {
  program.room.RoomDoorCount = 1;
  program.room.RoomDoors[0].DestRoom = 0x91F8;
  program.room.RoomDoors[0].ScreenX = 200;
  program.room.RoomDoors[0].ScreenY = 2;
  const auto d = DoorDestinationOf(program.Editing(), 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->RoomText, "791F8");
  EXPECT_EQ(d->ScrollX, 255);
  EXPECT_EQ(d->ScrollY, 32);
  EXPECT_FALSE(DoorDestinationOf(program.Editing(), 1));
  program.room.RoomDoorCount = 0;  // the zeroed stand-in of a room without doors is no door
  EXPECT_FALSE(DoorDestinationOf(program.Editing(), 0));
}

TEST_F(BlockToolsTest, QuickSlotsChangeAndDrawTheBlockUnderTheFrameOnly) {
  program.canvas.Target1.Left = 3 * 16;
  program.canvas.Target1.Top = 2 * 16;
  program.canvas.CursorBlockIndex = 7;  // stale: a marker was hovered since
  const int32_t under = 2 * 32 + 3;
  program.btsPickers.QuickBtsSlots[0] = render::QuickBtsSlot::Special(0, 1);  // stored with "Returning"
  ASSERT_TRUE(SetSavedBTS(program.Editing(), 0, false));
  EXPECT_EQ(program.room.Layer1[under], 0xC005);
  EXPECT_EQ(program.room.Bts[under], 0x0A);  // the stored form, whatever the box says now
  EXPECT_EQ(program.room.Layer1[7], 0x8005);
  EXPECT_EQ(drawn, std::vector<int32_t>{under});

  program.btsPickers.QuickBtsSlots[1] = render::QuickBtsSlot::Slope(0x4A);
  ASSERT_TRUE(SetSavedBTS(program.Editing(), 1, false));
  EXPECT_EQ(program.room.Layer1[under], 0x1005);
  EXPECT_EQ(program.room.Bts[under], 0x4A);
}

TEST_F(BlockToolsTest, PickerTypeReachesTheAnchorAndOnlyTheBrushCellsType) {
  program.canvas.PasteAnchorIndex = 40;
  program.clipboard.Clip.ClipTiles[0] = 0x5C21;  // a flipped brush cell of its own
  ASSERT_TRUE(ApplyBlockType(program.Editing(), 3, true));
  EXPECT_EQ(program.room.Layer1[40], 0x3005);
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[0], 0x3C21);
  program.canvas.BlockTypeScrollGuard = -1;  // the canvas set the picker
  EXPECT_FALSE(ApplyBlockType(program.Editing(), 4, true));
  program.canvas.BlockTypeScrollGuard = 0;
  EXPECT_FALSE(ApplyBlockType(program.Editing(), 4, false));  // "Layer 1" view off
  EXPECT_EQ(program.room.Layer1[40], 0x3005);
}

}  // namespace
}  // namespace editing
