/*
 * Carries out the block commands the room-key dispatcher calls: arrow flips, typed BTS values,
 * setting a block's type from the picker, the tile information caption, and door checks and
 * lookups. Each function checks its block or door index against the room's arrays before reading
 * or writing Layer1, Bts, Layer2, RoomDoors or DoorPc, and answers false, nullopt or an empty
 * string when it falls outside. Typed BTS digits share three canvas fields (window, block, undo
 * step) with the undo ring's positions, so a second digit joins the first only while the first
 * digit's step is still current.
 */
#include "editing/RoomKeys.h"

#include <algorithm>

#include "editing/BlockFlip.h"
#include "editing/RoomCanvasTool.h"
#include "editing/RoomEditing.h"
#include "room/LevelBlockWord.h"
#include "room/UndoRedo.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace editing {

int HexDigitOfKey(int16_t key) {
  // Keypad codes 96-105 move down by 48 onto '0'-'9', so keypad 7 (103) gives 7; letters match
  // only as upper-case codes.
  if (key >= 96 && key <= 105) key = static_cast<int16_t>(key - 48);  // keypad digits
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 'A' && key <= 'F') return key - 'A' + 10;
  return -1;
}

bool ArrowFlip(const RoomEditing& p, int32_t block, bool horizontal, bool layer1, bool record) {
  if (block < 0) return false;
  // The count is 0 for layer 2 in a room without one, so every block then fails the check below.
  const size_t blocks = layer1 ? Layer1BlockCount(p) : Layer2BlockCount(p);
  if (static_cast<size_t>(block) >= blocks) return false;
  if (!FlipBlock(p.room, block, horizontal, layer1, p.clipboard.CopyOptions)) return false;
  // Without record, no undo step is recorded and the block is not redrawn here.
  if (record) {
    room::RecordUndoStep(p.room, 1);
    DrawCanvasBlocks(p, block, 0, 0, false);
  }
  return true;
}

void CloseBtsTyping(const RoomEditing& p) {
  // Clearing the step as well as the window makes the next digit a first one.
  p.canvas.BtsTypingWindow = 0;
  p.canvas.BtsTypingStep = -1;
}

bool TypeBtsDigit(const RoomEditing& p, int32_t block, int digit) {
  RoomCanvasState& s = p.canvas;
  if (digit < 0 || digit > 15 || !InLayer1(p, block)) return false;
  if (block != s.BtsTypingBlock) {
    // A digit on another block starts afresh, even inside the window.
    CloseBtsTyping(p);
    s.BtsTypingBlock = block;
  }
  uint8_t& bts = p.room.Bts[static_cast<size_t>(block)];
  const room::UndoRing& ring = p.room.UndoBuffer;
  // The second digit amends the step the first one made, and only while that step is on screen.
  const bool second = s.BtsTypingWindow > 0 && s.BtsTypingStep == ring.UndoPos && ring.UndoTop == ring.UndoPos;
  if (second) {
    // Example: a first digit 3 left BTS 3, so a second digit A gives 3*16+10 = 0x3A.
    bts = static_cast<uint8_t>((bts * 16 + digit) & 0xFF);
    CloseBtsTyping(p);
    // Recording with 0 instead of 1 keeps the value in the step the first digit opened.
    room::RecordUndoStep(p.room, 0);
  } else {
    bts = static_cast<uint8_t>(digit);
    room::RecordUndoStep(p.room, 1);
    s.BtsTypingWindow = kBtsTypingTicks;
    // The step's position is kept so the second digit can check that it is still the newest step.
    s.BtsTypingStep = ring.UndoPos;
  }
  DrawCanvasBlocks(p, block, 0, 0, true);
  return true;
}

bool SetTypeFromPicker(const RoomEditing& p, int32_t block) {
  if (!InLayer1(p, block)) return false;
  const int type = std::clamp(p.levelView.Switches.VScroll1, 0, 15);
  uint16_t& word = p.room.Layer1[static_cast<size_t>(block)];
  word = room::LevelBlockWord{word}.WithType(static_cast<room::BlockType>(type)).Value;
  DrawCanvasBlocks(p, block, 0, 0, true);
  return true;
}

std::string TileInformation(const RoomEditing& p, int32_t block, bool layer1View) {
  if (block < 0) return {};
  const size_t i = static_cast<size_t>(block);
  // w is the room's width in screens of 16 blocks.
  const int32_t w = p.levelView.RoomWidthBlocks / 16;
  if (w <= 0) return {};
  const std::string number = "Tile Number = $" + shell::HexPad(static_cast<uint16_t>(block), 4);
  // The screen row is block/(w*256) and the screen column is (block/16)%w. Example: with w = 2,
  // block 50 (row 1, column 18) gives 0*2 + 3%2 = screen 1.
  const int32_t screen = (block / (w * 256)) * w + (block / 16) % w;
  const std::string screenText = "Screen = $" + shell::HexPad(static_cast<uint8_t>(screen), 2);
  const std::string gap = "   ";
  if (layer1View) {
    if (!InLayer1(p, block)) return {};
    return "       " + number + gap + "Tile Data = $" + shell::HexPad(p.room.Layer1[i], 4) + gap + "BTS = $" +
           shell::HexPad(p.room.Bts[i], 2) + gap + screenText;
  }
  if (i >= Layer2BlockCount(p)) return {};  // no layer 2: nothing to tell
  return "       " + number + gap + "Tile Data = $" + shell::HexPad(p.room.Layer2[i], 4) + gap + screenText;
}

std::string InvalidDoorMessage(uint8_t bts) {
  return "       Door BTS $" + shell::HexPad(bts, 2) + " is not a valid door in this room";
}

std::optional<uint8_t> DoorBlockBts(const RoomEditing& p, int32_t block) {
  if (!InLayer1(p, block)) return std::nullopt;
  const size_t i = static_cast<size_t>(block);
  // Only a Door-typed block yields its BTS; whether that BTS names a door is left to IsRoomDoor.
  if (room::LevelBlockWord{p.room.Layer1[i]}.Type() != room::BlockType::Door) return std::nullopt;
  return p.room.Bts[i];
}

bool IsRoomDoor(const RoomEditing& p, uint8_t bts) {
  // The zeroed record that stands in for "no doors" is not a door.
  const size_t doors = std::min<size_t>({static_cast<size_t>(std::max<int16_t>(p.room.RoomDoorCount, 0)),
                                         p.room.RoomDoors.size(), p.room.DoorPc.size()});
  // A negative RoomDoorCount counts as 0, and taking the smallest of the three sizes keeps the
  // index inside both RoomDoors and DoorPc.
  return bts < doors;
}

bool PickDoor(const RoomEditing& p, uint8_t index) {
  if (!IsRoomDoor(p, index)) return false;
  // The picked door and the entry door are set together, to the same door record.
  p.canvas.SelectedDoorPc = p.canvas.EntryDoorPc = p.room.DoorPc[index];
  return true;
}

std::optional<DoorDestination> DoorDestinationOf(const RoomEditing& p, uint8_t index) {
  if (!IsRoomDoor(p, index)) return std::nullopt;
  const room::DoorRecord& door = p.room.RoomDoors[index];
  const int32_t pc = shell::PointerToPc(static_cast<uint8_t>(door.DestRoom & 0xFF),
                                        static_cast<uint8_t>(door.DestRoom >> 8), 0x8F, false);
  // A negative result from PointerToPc means there is no destination to give.
  if (pc < 0) return std::nullopt;
  DoorDestination d;
  d.RoomText = shell::HexPad(static_cast<uint32_t>(pc), 5);
  // The saved position is a byte: a screen beyond 15 from the image is held at the byte's end, and
  // the view size lowers it to the room's last view.
  d.ScrollX = std::min(door.ScreenX * 16, 255);
  // Example: ScreenY 2 gives 32, and ScreenY 16 would give 256, which is held to 255.
  d.ScrollY = std::min(door.ScreenY * 16, 255);
  return d;
}

}  // namespace editing
