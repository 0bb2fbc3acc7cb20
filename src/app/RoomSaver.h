#pragma once
// Save Room: the room in the working set written back into the image, each record where it was read
// from. Everything that can refuse the save or leave a part of it out (dimensions, the state walk, the
// level data's space, a grown population, and the questions about them) is decided first; the writes
// are planned as (pc, bytes) and then applied through one handle. A refused save leaves the image as it
// was; level data that is not written keeps the header's old size, so the room always opens again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "room/EnemyPopulationEntry.h"
#include "room/LevelEntries.h"
#include "room/PLMPopulationEntry.h"
#include "room/RoomHeader.h"
#include "room/RoomPointers.h"
#include "room/RoomSaveState.h"
#include "room/RoomStateData.h"

namespace app {
struct Program;
}
namespace shell {
class ImageWriteBatch;
class RomFile;
struct ShellState;
}  // namespace shell

namespace room {

// One write of a save: bytes at a PC offset.
struct PlannedWrite {
  int64_t Pc = 0;
  std::vector<uint8_t> Bytes;
};

// What the main window's boxes hold when the save runs. FormFromWorkingSet gives the values as loaded,
// for the boxes a window does not have; a box left empty (nullopt) keeps the value in the image.
struct SaveRoomForm {
  // Header boxes, hexadecimal text.
  std::string WidthText1, HeightText1, XText1, YText1, UpScrollerText1, DownScrollerText1, RoomIndexText1,
      Unknown4Text1;
  std::optional<uint8_t> RegionCombo1;  // the selected area
  // The state saved (NewStateText1), for the log line.
  std::string TestCodeList1Text;
  std::string MDBComboText;  // the room list's text, for the log line
  // Condition frame: the code selected in RoomStatesCombo, the one-byte parameter StateChecker1(2) and
  // the two-byte parameter StateChecker1(3).
  std::optional<uint16_t> RoomStatesCombo;
  std::optional<uint8_t> StateChecker1_2;
  std::optional<uint16_t> StateChecker1_3;
  std::optional<uint8_t> StateGraphicSetCombo1;  // the selected tileset
  std::optional<uint8_t> StateCRESetCombo1;      // the selected CRE set
  uint8_t MusicData = 0;                         // first two characters of MusicTrack1
  uint8_t MusicTrack = 0;                        // first two characters of MusicControl1
  int XYScroll1_0 = 16, XYScroll1_1 = 16;        // layer-2 scroll bars, 1-16
  uint8_t Layer2TypeCheck1 = 0;                  // "BG Data": 0 or 1 (another value is the kind as loaded)
  // Population count bars EnemyPLMScroll1(0) (0-32) and (1) (0-40) with the counts of the last load or
  // save in their Tags.
  int EnemyCount = 0, EnemyCountTag = 0, PlmCount = 0, PlmCountTag = 0;
  // The view options the markers are placed with ("Enemies", "PLMs").
  bool mnuEnemies = true, mnuViewPLM = true;
  // The pointer panel RoomPointers: the header's door list and the state record's pointers (the
  // level-data pointer plain, never scrambled).
  uint16_t DoorListPtr = 0;
  RoomStateData Pointers;
  // A Mode 7 room: the tileset loaded is Mode 7 data and "Enable Mode 7" is ticked. The cells' map and
  // graphics bytes, 16384 of each.
  bool Mode7 = false;
  std::span<const uint8_t> Mode7Map, Mode7Graphics;
};

// A form holding the working set's values as loaded (the header, state record and pointers), naming
// the room and state of NewMDBText1 and NewStateText1.
SaveRoomForm FormFromWorkingSet(const app::Program& program);

// The pointers as Save Room's form carries them: the header's door list and the state record's
// pointers.
void ApplyPointersToForm(const RoomPointers& p, SaveRoomForm& form);

// How an enemy or PLM marker changes when a population is resized.
enum class MarkerChange { EnableAndPlace, DisableAndPlace, DisableAndHide };
struct MarkerUpdate {
  int Index = 0;
  MarkerChange Change = MarkerChange::DisableAndHide;
  bool operator==(const MarkerUpdate&) const = default;
};

inline constexpr int kMaxEnemyMarkers = 32;
inline constexpr int kMaxPlmMarkers = 40;

// Resizes the enemy list to `count` entries (the `old` count from the bar's Tag). Count 0 leaves the one
// entry of species $FFFF and `cleared` set; new entries get the default species (1 for 0), X 16, Y 16 and
// special $2000.
std::vector<MarkerUpdate> ResizeEnemyPopulation(std::vector<EnemyPopulationEntry>& population, int count,
                                                int old, uint16_t defaultSpecies, bool& cleared);
// The same for PLMs: count 0 leaves one entry of PLM $0000; new entries get the default PLM (1 for 0),
// X 1 and Y 1.
std::vector<MarkerUpdate> ResizePlmPopulation(std::vector<PLMPopulationEntry>& population, int count, int old,
                                              uint16_t defaultPlm);

// The calls Save Room makes into code built elsewhere. An empty one is skipped.
struct SaveRoomHooks {
  // The scroll editor's scroll-PLM mode saves only its changes; false when that save told its own
  // refusal.
  std::function<bool()> SaveScrollPLMChanges;
  std::function<void(int16_t sizeArg)> UpdateRoomSizeCaption;
  // The state list shows the items walked after the save (TestCodeList1), the saved state selected.
  std::function<void(const std::vector<std::string>& items, int selected)> RebuildStateList;
  // The room and state on screen (NewMDBText1, NewStateText1) loaded again after a size change.
  std::function<void()> ReloadState;
  std::function<void()> PlaceRoomOnMap;
};

enum class SaveRoomOutcome {
  Saved,
  ScrollPlmOnly,          // only the scroll-PLM changes were saved
  InvalidDimensions,      // alert 3
  TooManyScreens,         // alert 2
  NoRoom,                 // no image open, or no room named to save
  CorruptedHeader,        // alert 6: the state was not found; only the header and populations were saved
  PopulationTooLong,      // a population would run past the end of its bank: nothing written
  LevelDataRefused,       // alert 1 answered Cancel, or the data would not compress: the rest was saved
  PopulationDeclined,     // a grown population's question answered Cancel: nothing written
  WriteFailed,            // the image could not be written
  RefusedUntilReopen,     // the room's records are stale after a whole-image change (a patch)
  LevelPointersDisagree,  // bit 2 at PC 0 disagrees with the records, or did at the load: nothing written
  ResizeDeclined,         // the question about a shrink or about the other states' sizes answered Cancel
  ChangedElsewhere,       // another program saved the room since it was read here; Cancel: nothing written
};

struct SaveRoomResult {
  SaveRoomOutcome Outcome = SaveRoomOutcome::NoRoom;
  bool LevelDataWritten = false;
  // The room header, and the state's record, landed in the image (a save may write part of a room).
  bool HeaderWritten = false, RecordWritten = false;
  bool SizeChanged = false;
  int32_t NewCompressedSize = 0, OldCompressedSize = 0;
  std::optional<int32_t> Space;  // of the level data, when known
  // What the save refused or left unsaved that no alert or question of its own has told the user: the
  // caption and the whole reason of one box (the level editor's title holds it shortened). Empty when
  // there is nothing to tell.
  std::string BoxCaption, BoxText;
  // The reason is that the image cannot be read or written.
  bool ImageUnwritable = false;
  // True when the save wrote every part of the room.
  bool Ok() const { return Outcome == SaveRoomOutcome::Saved; }
  // True when it also left none of the user's work out: a question's Yes goes on only then.
  bool Whole() const { return Ok() && BoxText.empty(); }
};

// Who asked for a save, for the words of its box.
enum class SaveAsker {
  SaveRoom,  // Save Room itself: the menu item, the level editor's keys, Save Pointers
  Question,  // the Yes of an unsaved-changes question: the box of a save not whole says that No goes on
  Caller,    // a command that shows the box itself, once, with its own (the test room's save into its copy)
};

// The Save Room command (the main window's mnuSaveRoom_Click). Its box, when the result has one, is
// shown once at its end unless the asker is the Caller.
SaveRoomResult SaveRoomCommand(app::Program& program, const SaveRoomForm& form, const SaveRoomHooks& hooks,
                               SaveAsker asker = SaveAsker::SaveRoom);

// Shows the save's box, when it has one, with the words of `asker` (none for the Caller).
void ShowSaveBox(shell::ShellState& s, const SaveRoomResult& result, SaveAsker asker);

// The text of a save's box as `asker` shows it; empty when the result has no box.
std::string SaveBoxText(const SaveRoomResult& result, SaveAsker asker, const std::filesystem::path& image);

// Tells the user that a save other than Save Room left the image partly saved: where its writes stay
// and where a copy of the image as it was lies (message box and task log).
void ShowPartlySaved(shell::ShellState& s, const shell::ImageWriteBatch& batch);

// The uncompressed level data of the working set's arrays: 3N + 2 bytes, or 5N + 3 with layer 2.
std::vector<uint8_t> BuildLevelDataBytes(std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
                                         std::span<const uint16_t> layer2);
// 16384 (map, graphics) byte pairs: the layout the Mode 7 tileset is split from.
std::vector<uint8_t> BuildMode7Bytes(std::span<const uint8_t> map, std::span<const uint8_t> graphics);

// The level editor's size text: the compressed size of the working set's level data, " / " and its
// space (both decimal), or the size and " / ???" when the space is not known; empty when compression
// gives nothing. force -1 renews the level_entries.txt lookup.
std::string GetLevelDataSizeText(app::Program& program, int16_t force);

// Sets the level editor's caption to its plain form followed by `message`.
void SetLevelCaptionMessage(app::Program& program, const std::string& message);

}  // namespace room
