#pragma once
// The room canvas's gestures: every mouse button and modifier on the level editor's canvas RoomLevel
// (pasting and painting the brush, runs of extension blocks, copying a rectangle of the room into the
// brush, panning), the drops from the block-type pickers and the canvas's own keys. The window hands
// its events here in canvas pixels and shows the cursor frame this state holds.
//
// Every index is checked against the room's arrays: a stale cursor, a brush hanging over the room's
// edge or level data shorter than the room never reads or writes outside them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <string_view>

#include "editing/MarkerDrag.h"
#include "room/Markers.h"

namespace editing {
struct RoomEditing;
}

namespace editing {

// Mouse buttons and shift bits as the handlers get them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShiftBit = 1;
inline constexpr int kCtrlBit = 2;

// The cursor frame Target(1), in canvas pixels.
struct CursorFrame {
  int32_t Left = 0, Top = 0, Width = 16, Height = 16;
  bool Visible = true;
  bool operator==(const CursorFrame&) const = default;
};

// The level editor's scroll bars, in blocks.
struct CanvasScroll {
  int32_t HValue = 0, HMin = 0, HMax = 0;
  int32_t VValue = 0, VMin = 0, VMax = 0;
};

// Calls into the windows and into other parts of the editor; an empty hook does nothing.
struct RoomCanvasHooks {
  // Draws blocks of the canvas (DrawRoomLevel's arguments): the windows draw them on the level editor.
  std::function<void(int32_t start, int w, int h, bool neighbourhood)> DrawRoomLevel;
  // The liquid line follows y (Shift+left with FX present).
  std::function<void(double y)> MoveFX3Level;
  // Shows (true) or hides the liquid line while a key is down or released.
  std::function<void(bool shown)> ShowLiquidLine;
  // The scroll editor changes the screen under (x, y) with that button.
  std::function<void(double x, double y, int button)> EditScrollAtPoint;
  // The PLM editor's "Edit PLM Scroll Data": the change list of PLM `index` edited on the canvas.
  std::function<void(int index)> EditPlmScrollData;
  // The PLM editor's "Edit Save Station Data": the save station editor on the station in ScratchWord.
  std::function<void()> EditSaveStation;
  // The main window's block-type scroll bar VScroll1 takes a type (0-15).
  std::function<void(int value)> SetBlockTypeScroll;
  std::function<void(int16_t sizeArg)> UpdateRoomSizeCaption;
  std::function<void(const std::string& formName, const std::string& controlName)> RememberHoverFocus;
  // The scroll bars: read, and set to new values (the view follows).
  std::function<CanvasScroll()> GetScroll;
  std::function<void(int32_t hValue, int32_t vValue)> SetScroll;
  // The main window's ScrollTimer1, the throttle of scrolling while a marker is dragged: whether it
  // runs, and starting it (it stops itself on its tick).
  std::function<bool()> ScrollThrottleRunning;
  std::function<void()> StartScrollThrottle;
  // The cursor frame moved or changed size.
  std::function<void()> FrameChanged;
  // Keys handed on: the room key dispatcher, the quick slots, Save Room and the special presets.
  std::function<void(int16_t key, int16_t shift, int16_t recordAndRedraw, int16_t tileTableKeys)>
      RoomKeyCommand;
  std::function<void(int16_t slot)> SetSavedBTS;
  std::function<void()> mnuSaveRoom_Click;
  // The view the markers are placed for: zoom and the View menu's enemy and PLM items.
  std::function<room::MarkerContext()> MarkerContextNow;
  std::function<void(int16_t a, int16_t b)> ApplyQuickBTS;
};

// State of the canvas between events; never saved.
struct RoomCanvasState {
  int16_t EditingScrolls = 0;  // -1 once a press in the scroll editor changed a screen
  int16_t MarkerDragging = 0;  // -1 while a marker is held with the left button
  std::optional<MarkerDrag> HeldMarker;  // the marker held, from its left press to the release
  bool SnapEnemies = true;               // "Snap Enemies to Grid", kept in step with the menu
  bool MovePossessors = false;           // "Move Possessors Together", likewise
  // The extension-block run: where it started (-1: no run) and its running offsets.
  int32_t ExtensionRunX = -1, ExtensionRunY = -1;
  int32_t ExtensionOffsetX = 0, ExtensionOffsetY = 0;
  int32_t CursorBlockIndex = 0;  // the block under the cursor
  int32_t PasteAnchorIndex = 0;  // the block of the last left or right press
  int16_t BlockTypeScrollGuard = 0;
  int32_t PressCellX = 0, PressCellY = 0;      // the right press's cell; after its release the far corner
  int32_t DragStartCol = 0, DragStartRow = 0;  // the middle press's cell; after a right release the
                                               // copied rectangle's top-left cell
  std::array<int32_t, 6> CursorCellPos{};      // elements 4 and 5: the frame's last snapped corner
  int16_t BtsTypingWindow = 0;                 // ticks left for the second digit of a typed BTS value
  int32_t BtsTypingBlock = 0;                  // the block the typed digits go to
  int32_t BtsTypingStep = -1;                  // the undo step the first digit opened
  // The door picked with Ctrl+L, and the door the room on screen was entered through (the FX editor
  // preselects its FX entry on every load of that room); PC offsets of door records, 0 for none.
  int32_t SelectedDoorPc = 0, EntryDoorPc = 0;
  int16_t TileInfoKeyHeld = 0;                 // -1 while the backquote key is held
  uint8_t HoveredPickerCell = 0;               // last hovered cell of the slope or special picker
  int16_t ScrollPlmHover = 0;
  // True while the liquid bars show (Shift held on the canvas): presses on markers then go to the canvas.
  bool LiquidLineShown = false;
  CursorFrame Target1;
  // The main window's "Set Slope" box (SetSlope1) and BTS box (BTS_List1) as the drops read them; the
  // main window keeps them in step with its controls.
  bool SetSlope1 = false;
  std::string BTS_List1;

  RoomCanvasHooks Hooks;
};

// The mouse handlers, x and y in canvas pixels. A left drag re-enters the press from the move.
void RoomLevel_MouseMove(const RoomEditing& program, int button, int shift, double x, double y);
void RoomLevel_MouseDown(const RoomEditing& program, int button, int shift, double x, double y);
void RoomLevel_MouseUp(const RoomEditing& program, int button, int shift, double x, double y);

// The drop of a picker (by its control name: "Slopes1", "BTS_Image1", "Special1") at (x, y).
// setSlope is the "Set Slope" box, btsText the box BTS_List1. False when nothing was dropped (another
// source, or a point outside the room).
bool RoomLevel_DragDrop(const RoomEditing& program, std::string_view source, double x, double y, bool setSlope,
                        std::string_view btsText);

// Keys on the canvas (Windows virtual-key codes, shift bits as for the mouse).
void RoomLevel_KeyDown(const RoomEditing& program, int16_t key, int16_t shift);
void RoomLevel_KeyUp(const RoomEditing& program, int16_t key, int16_t shift);
// Keys on the level editor while its canvas has no focus: Save Room, undo, redo, then the dispatcher.
void FakeFrame1_KeyDown(const RoomEditing& program, int16_t key, int16_t shift);

// The Mode 7 layout is shown ("Enable Mode 7" ticked, a Mode 7 tileset loaded): the room's layers
// are hidden under the Mode 7 map.
bool Mode7ViewShown(const RoomEditing& program);
// Keys while the Mode 7 layout is shown, whichever part of the level editor has them: Save Room and the
// forced save, then the dispatcher for the keys that act on no block (zoom, brightness, Q). No key
// changes, undoes or redoes the hidden layers' blocks.
void Mode7ViewKeyDown(const RoomEditing& program, int16_t key, int16_t shift);

// A tick of the level editor's BTSTimer: the typing window runs down to 0.
void BTSTimer_Timer(RoomCanvasState& state);

// Blocks every layer-1 array (Layer1, Bts) holds within the room's size, and layer-2 blocks (0 in a
// room without layer 2): a block beyond them is outside the room.
size_t Layer1BlockCount(const RoomEditing& program);
// True when `block` indexes a block of layer 1 (and its BTS).
bool InLayer1(const RoomEditing& program, int64_t block);
size_t Layer2BlockCount(const RoomEditing& program);
// Draws blocks from `start` (w and h extra columns and rows) through the hook or on the canvas.
void DrawCanvasBlocks(const RoomEditing& program, int32_t start, int w, int h, bool neighbourhood);

// A room load or resize, once the view has the room's size: the anchor goes back to the first block,
// runs and a held marker end, and the cursor block becomes the frame's (the frame and the cursor go to
// the first block when the frame lies outside the room).
void ResetRoomCanvas(const RoomEditing& program);

// A zoom change: the cursor frame keeps its block and its size in blocks.
void ScaleCursorFrame(const RoomEditing& program, int oldZoom, int newZoom);

// The pointer resting on a marker (no button held): the frame moves to the block under (x, y) with
// the brush's size, empty for an empty brush; the cursor block stays the one last chosen on the canvas.
void MarkerHoverFrame(const RoomEditing& program, double x, double y);

}  // namespace editing
