#pragma once
// Loading one state of one room into the room working set: the state walk, the header and state
// records, the pointers, the scroll table, the level data and the undo ring's first slot. Every step
// that shows something or belongs to another part of the program goes through LoadRoomHooks, in the
// order the load makes them; an empty hook does nothing.
//
// Everything read from the image is checked before the working set changes: a load that fails keeps
// the room on screen (its header, state, arrays and pointers) and says why in its outcome.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Program.h"
#include "room/LevelData.h"
#include "room/RoomHeader.h"
#include "room/RoomHeaderBoxes.h"
#include "room/RoomStateData.h"
#include "shell/RomFile.h"

namespace room {

enum class LoadRoomOutcome {
  NoImage,           // no image is open: nothing happens
  UnknownState,      // a condition code the state list does not know (alert 5)
  BadStateList,      // an entry length of 0, 1 or 3, a list running out of its bank, or no default entry
  NoSuchState,       // the room has no entry with that code and occurrence (alert 5)
  Unreadable,        // the image could not be opened
  StateFileBad,      // mdb_state.txt is there but cannot be read (a folder, a FIFO, too large): logged
  MisreadPointer,    // (a step's own read) bit 2 disagrees with how the record holds its level pointer
  BadLevelData,      // level data that does not decompress or does not fit the room (alert 5)
  Loaded,
};

// Why level data was refused.
enum class LevelDataFault {
  None,
  NotDecompressed,  // nothing decompressed at the level-data pointer
  NoScreens,        // the room's header gives it a width or height of 0
  TooLarge,         // the data or the room holds more than 12800 blocks (50 screens)
  Truncated,        // the data ends before its layer 1 or BTS does
};

// Level data checked against the room it belongs to. N comes from the size word and must be at most
// 12800 blocks, with its layer 1 and BTS inside the data; layer 2 is present when the data is longer
// than 3N + 2 bytes. Data of fewer blocks than the room's Width x Height x 256 gets new, empty blocks
// for the rest (another state may have resized the room); data of more keeps all its blocks.
struct CheckedLevelData {
  std::optional<LevelData> Data;
  LevelDataFault Fault = LevelDataFault::None;
  size_t Blocks = 0;      // N as the size word gives it
  size_t RoomBlocks = 0;  // Width x Height x 256
};
CheckedLevelData CheckLevelData(std::span<const uint8_t> bytes, uint8_t width, uint8_t height);

RoomHeaderBoxes HeaderBoxTexts(const RoomHeader& h);

// Layer-2 controls for a Layer2Scroll value: the scroll bars XYScroll1(0) and (1) (1-16, 16 for a
// high nibble of 0) and the box to tick, 0 "Layer 2" or 1 "BG Data"; -1 leaves both as they are.
struct Layer2Settings {
  std::array<int, 2> XYScroll1{16, 16};
  int Layer2TypeCheck = 0;
  bool operator==(const Layer2Settings&) const = default;
};
Layer2Settings Layer2SettingsFor(uint16_t layer2Scroll);

// The music lists MusicTrack1 (song sets) and MusicControl1 (play indexes): the first item starting
// with the value's two hex digits, or a new item "XX = ???" appended. Returns the item to select.
int MusicItemIndex(std::vector<std::string>& items, uint8_t value);

// The caption tail shown when a room without layer 2 forces layer 1 on.
inline constexpr const char* kLayer1ForcedCaption = "       Layer 1 Force Enabled - No Layer 2 Available";

struct LoadRoomHooks {
  // After the walk: TestCodeList1 and the room list's colour (program.room.TestCodeList1 and
  // MDBComboBackColor) and, after a complete walk, RoomStatesCombo and StateChecker1 with its frame.
  std::function<void()> ShowStateList;
  std::function<void()> ShowRoomStateTypes;
  // After a full load: the room list shows NewMDBText1, the room loaded (a change by code).
  std::function<void()> ShowRoomList;
  // Header boxes and the pointer panel's bank label PointerTextLabel(9).
  std::function<void(const RoomHeaderBoxes&)> ShowHeaderBoxes;
  // StateGraphicSetCombo1 selects the tileset (its Click loads it when the selection changes);
  // StateCreSet(-1) clears and disables the CRE-set lists. StateGraphicSetCombo1_Click is also called
  // directly while the program starts or opens an image. A tileset byte past the list's last tileset
  // is handed on as it is: the list then shows it without selecting another tileset, and no tileset
  // is loaded for it.
  std::function<void(int index)> SelectTileset;
  std::function<void(int index)> SelectCreSet;
  std::function<void()> StateGraphicSetCombo1_Click;
  // Layer 1 view: ticked? and tick it. CaptionBase and RoomSizeText build the forced-layer caption.
  std::function<bool()> Layer1Ticked;
  std::function<void()> TickLayer1;
  std::function<std::string()> CaptionBase;
  std::function<std::string(int16_t)> RoomSizeText;
  std::function<void(const std::string&)> SetLevelEditorCaption;
  // The view.
  std::function<void()> SetMode7View;
  std::function<void(bool shown)> ShowRoomLevel;
  std::function<int16_t()> LevelTileSize;  // 16 when empty
  std::function<void(int16_t levelTileSize, uint8_t width, uint8_t height)> SetRoomViewSize;
  std::function<void()> DrawRoomLevel;  // the whole room
  // Populations from EnemyLabel and PLMLabel, then the caption.
  std::function<void()> LoadEnemyPopulation;
  std::function<void()> LoadPLMPopulation;
  std::function<void(int16_t)> UpdateRoomSizeCaption;
  // Both items of mnuUndoRedo are disabled.
  std::function<void()> DisableUndoRedo;
  std::function<void(uint8_t musicData, uint8_t musicTrack)> ShowMusic;
  std::function<void(const Layer2Settings&)> ShowLayer2;
  std::function<void()> ReloadFX1Data;
  // Both with the header PC of the room shown in the room list.
  std::function<void(int32_t headerPc)> ReloadRoomPointers;
  std::function<void(int32_t headerPc)> LoadRoomHeaderAndDoors;
  std::function<void()> LoadMap_Click;
  // The runner's pictures go to Left = -50.
  std::function<void()> StopRunner;
};

// Loads the state `stateCode` (four upper-case hex digits; empty means the default state and becomes
// "E5E6" in the caller's text) occurrence `occurrence` of the room whose header is at `headerPc`.
// Reads RomPath, RomBase, IsLoadingForm, the banks read at opening and the state list's Tag; alert 5 (suppressible) reports a failed load, or RoomLoadFailed while IsLoadingForm.
LoadRoomOutcome LoadRoom(app::Program& program, int32_t headerPc, std::string& stateCode, uint16_t occurrence,
                         const LoadRoomHooks& hooks = {});

// The outcome after which the room was read.
constexpr bool RoomWasRead(LoadRoomOutcome o) { return o == LoadRoomOutcome::Loaded; }

// The CRE set a state's tileset takes, as its list index; -1 when the image has no CRE-set lists.
int CreSetOfState(uint8_t romFeatureFlags, const RoomHeader& header, const RoomStateData& data);

// Reads rooms for a step of its own (a ROM-wide pass, a report, a picture), as a second document is
// opened for a batch export: each state goes into a working set the step owns, read and checked as a
// load reads it, and nothing of the room on screen, its lists or its windows changes. The state list
// file is read once, when the reader is made, and the image opened once. The step counts what failed
// (the task log keeps the load's lines).
class RoomReader {
 public:
  explicit RoomReader(app::Program& program);
  ~RoomReader();
  RoomReader(const RoomReader&) = delete;
  RoomReader& operator=(const RoomReader&) = delete;

  // State `stateCode` (empty: the default state) occurrence `occurrence` of the room at `headerPc`: its
  // header, state record (with the plain level pointer), pointers, population labels and state list; with
  // `withLevelData` its scroll table and level arrays too. `into` changes only when the state was read.
  LoadRoomOutcome Read(int32_t headerPc, const std::string& stateCode, uint16_t occurrence, bool withLevelData,
                       RoomWorkingSet& into);
  // The last room's state list entries, as far as its walk went (also after a failed read).
  const std::vector<std::string>& StateItems() const { return items_; }
  // The image's byte at PC 0 as the last read found it.
  uint8_t RomFeatureFlags() const { return flags_; }

 private:
  shell::ShellState& s_;
  RomOpenInfo info_;  // a copy: the record starts it fills are the reader's
  StateList states_;
  std::optional<StateListStamp> stamp_;
  std::optional<shell::RomFile> rom_;
  std::optional<LoadRoomOutcome> broken_;  // no image, or the state list or the image cannot be read
  std::vector<std::string> items_;
  uint8_t flags_ = 0;
};

}  // namespace room
