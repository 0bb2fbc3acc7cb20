#pragma once
// The "Pointers" panel: the loaded state's pointers as eleven hex boxes, each marked valid or invalid by
// its name label's colour, the copy of a pointer into the SNES/PC converter, and Save Pointers, which
// asks about invalid pointers before anything changes and saves the room with the typed pointers.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "room/RoomPointers.h"

namespace shell {
struct ShellState;
}

namespace room {

struct RomOpenInfo;
struct RoomSaveState;
struct RoomWorkingSet;

inline constexpr int kPointerBoxCount = 11;
// Boxes by index (the rows on screen run 0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10).
inline constexpr int kLevelDataBox = 0;
inline constexpr int kBackgroundBox = 1;
inline constexpr int kDoorsBox = 2;
inline constexpr int kSetupAsmBox = 3;
inline constexpr int kMainAsmBox = 4;
inline constexpr int kFxBox = 5;
inline constexpr int kUnusedBox = 6;
inline constexpr int kScrollsBox = 7;
inline constexpr int kPlmSetBox = 8;
inline constexpr int kEnemySetBox = 9;
inline constexpr int kEnemyGfxBox = 10;

// Name-label backgrounds, 0x00RRGGBB: light green for valid, light red for invalid.
inline constexpr uint32_t kValidPointerColor = 0xC0FFC0;
inline constexpr uint32_t kInvalidPointerColor = 0xFFC0C0;

// The characters a box holds: six for the level data (bank, high, low), four for the others.
int PointerBoxDigits(int box);

// The rule of box `box` for `text`. Text of another length, or with a character that is not a hex digit,
// is invalid; an index outside the panel is never valid.
bool PointerTextIsValid(int box, std::string_view text, bool largeRom);

// What the panel shows. The label colours are the validity the save asks about.
struct PointerPanelState {
  std::array<std::string, kPointerBoxCount> PointerText1;
  // Bank labels: 7 and 8 follow the banks read at opening, 9 the room's Index byte; the rest are fixed.
  std::array<std::string, kPointerBoxCount> PointerTextLabel = {"$",   "$8F", "$8F", "$8F", "$8F", "$83",
                                                                "$XX", "$8F", "$8F", "$A1", "$B4"};
  std::array<uint32_t, kPointerBoxCount> PointerLabelBackColor = {
      kInvalidPointerColor, kInvalidPointerColor, kInvalidPointerColor, kInvalidPointerColor,
      kInvalidPointerColor, kInvalidPointerColor, kInvalidPointerColor, kInvalidPointerColor,
      kInvalidPointerColor, kInvalidPointerColor, kInvalidPointerColor};

  bool IsInvalid(int box) const;
  std::array<bool, kPointerBoxCount> InvalidBoxes() const;
};

// The boxes' texts for these pointers: box 0 bank, high and low byte, the others four digits.
std::array<std::string, kPointerBoxCount> PointerTexts(const RoomPointers& p);

// The boxes filled from these pointers, each label coloured by its rule.
void ShowPointers(PointerPanelState& panel, const RoomPointers& p, bool largeRom);

// Bank labels 7 (room scrolls) and 8 (PLM set) for the banks read when an image is opened.
void SetBankLabels(PointerPanelState& panel, uint8_t scrollBank, uint8_t plmSetBank);

// Fills the boxes from RoomPointers, bank labels 7 and 8 from the banks read at opening, label 9 from
// the Index byte of the room header at `headerPc` in the image, and validates every box.
void ReloadRoomPointers(RoomWorkingSet& ws, const RomOpenInfo& romInfo, const shell::ShellState& shell,
                        int32_t headerPc);

// The Change handler: box `box` takes `text` and its label the colour of its rule.
void PointerText1_Change(PointerPanelState& panel, bool largeRom, int box, std::string_view text);
void ValidPointer(PointerPanelState& panel, int box);
void InvalidPointer(PointerPanelState& panel, int box);

// The Click handler: the text for the converter's SNES box, or nothing to clear both converter boxes.
std::optional<std::string> PointerText1_Click(const PointerPanelState& panel, int box);

// The boxes read back into pointers (the banks kept from `base`). A box with fewer characters is taken
// as typed (missing digits count 0); nothing when a box holds a character that is not a hex digit.
std::optional<RoomPointers> PointersFromBoxes(const PointerPanelState& panel, const RoomPointers& base);

enum class SavePointersOutcome {
  Saved,                  // written and the state reloaded
  Cancelled,              // alert 12, or the unsaved-changes question, answered Cancel: nothing changed
  Unreadable,             // a box holds something that is no hex number: nothing changed
  SaveRefused,            // Save Room refused: the image and the pointers stay as they were
  LevelPointersDisagree,  // bit 2 at PC 0 disagrees with the records, or did at the load: nothing asked
  SavedInPart,            // Save Room wrote part of the room: the panel shows what the image now holds
  NoRoom,                 // no image open: nothing is asked or saved
};

// What Save Room wrote of a Save Pointers.
struct PointerSaveResult {
  bool HeaderWritten = false;  // the door-list pointer
  bool RecordWritten = false;  // the state's pointers
  bool Complete = false;       // every part of the room, nothing left unsaved
  // Nothing was written and the user was told the edits stay unsaved (another program's save answered
  // Cancel, the image could not be written, a question of the save answered Cancel): the boxes keep
  // what was typed.
  bool EditsKept = false;
};

struct SavePointersHooks {
  // Save Room with these pointers in place of the loaded ones.
  std::function<PointerSaveResult(const RoomPointers&)> SaveRoom;
  // Without "Overwrite Data" the state is loaded again at the new pointers, which drops the blocks on
  // screen: the unsaved-changes question first (Yes saves the room as it is). False stops the command.
  std::function<bool()> KeepUnsavedWork;
  // The state list's Click, which loads the state again.
  std::function<void()> ReloadState;
};

// "Save Pointers". overwriteData is the "Overwrite Data" box: ticked, the room's level data, scrolls and
// populations are written at the new pointers without the space question; unticked, only the header,
// the state entry and its record are written. RoomPointers, EnemyLabel and PLMLabel change only once the
// questions are answered OK, and afterwards hold what the image holds: the typed pointers where the
// save wrote them, the old ones where it did not; the boxes show them, except after a save that wrote
// nothing and kept the edits unsaved (PointerSaveResult::EditsKept): they keep what was typed. The state is loaded again only
// after a save that left nothing unsaved.
// Refused before anything is asked while the state record may not be written (LevelPointerAgreement.h).
SavePointersOutcome CmdSavePointersCheck_Click(RoomWorkingSet& ws, RoomSaveState& save,
                                               shell::ShellState& shell, const RomOpenInfo& romInfo,
                                               bool overwriteData, const SavePointersHooks& hooks);

}  // namespace room
