#pragma once
// Opening a ROM image: the checks that refuse an image, the bytes read from it, the room list of
// mdb.txt, the data files located for it, and the two commands "Open ROM" and the reopen at start-up.
// Opening writes nothing into the image. An image that cannot be used changes nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "room/RomOpenInfo.h"
#include "shell/FileHelpers.h"
#include "shell/ImageLayout.h"
#include "shell/LocatedPaths.h"
#include "shell/RomFile.h"

namespace room {

// PC offsets of the bytes read at opening.
inline constexpr int64_t kRegionBytePc = 0x7FD9;
inline constexpr int64_t kFeatureFlagsPc = 0x0;
inline constexpr int64_t kPlmSetBankPc = 0x204AC;
inline constexpr int64_t kScrollPlmBankPc = 0x20B60;
inline constexpr int64_t kScrollBankCodePc = 0x1687B;
inline constexpr int64_t kRelocatedScrollBankPc = 0x12006;
// The image must hold every byte read at opening.
inline constexpr int64_t kMinimumRomData = kScrollPlmBankPc + 1;
inline constexpr int kTilesetCount = 29;

// (file length And $FFF) + 1: 1 without a copier header, 513 with one.
constexpr int16_t RomBaseForLength(int64_t length) { return shell::RomBaseOfLength(length); }

enum class RomRefusal {
  None,
  NotAFile,    // missing: nothing to open, nothing said
  Empty,       // an empty file: nothing to open, the task log says so; the file is left as it is
  NotRegular,  // a folder, a FIFO or a device: never opened, the task log says so
  Unreadable,  // exists but cannot be read
  NoRoomList,  // mdb.txt is there but cannot be used (a folder, too large, unreadable)
  TooShort,    // too small to hold the bytes read at opening
  PalRegion,   // region byte 2 or more (alert 11)
};

struct RomProbe {
  RomRefusal refusal = RomRefusal::None;
  int16_t RomBase = 1;
  int64_t length = 0;
  uint8_t region = 0;
};
// Checks an image before anything of the editor changes.
RomProbe ProbeRomImage(const std::filesystem::path& path);

// The feature flags and the three bank bytes ($1687B = $B9: $8F; $20: the byte at $12006; else itself).
RomOpenInfo ReadRomBanks(shell::RomFile& rom);

// The room list of mdb.txt: every line not starting with "'" gives its first five characters. Lines end
// with CR LF or LF; the last line needs no line end. Lines whose first five characters are not hex
// digits are skipped and counted.
struct MdbList {
  bool readable = false;
  shell::FileReadStatus status = shell::FileReadStatus::Missing;
  std::vector<std::string> entries;
  int skipped = 0;
};
MdbList ReadMdbList(const std::filesystem::path& path);

// The tileset list entries "$00" to "$1C".
std::vector<std::string> TilesetListItems();
// The CRE-set lists are usable when the feature flags' low two bits are 1 or 2.
constexpr bool CreSetListEnabled(uint8_t flags) {
  return (flags & 3) == 1 || (flags & 3) == 2;
}

// Everything read and located for an image before the editor takes it.
struct RomOpenResult {
  std::filesystem::path RomPath;
  int16_t RomBase = 1;
  int64_t length = 0;  // the file's size as it was read: what the session's positions are built on
  RomOpenInfo info;
  std::string RomBaseName;
  std::filesystem::path RomFolder;
  shell::LocatedPaths Located;
  MdbList mdb;
};
// Reads and locates into a result; the editor's state is not touched. No value with `refusal` set when
// the image cannot be used (with `roomList` naming mdb.txt and why when that is the reason).
struct RoomListProblem {
  std::filesystem::path path;
  shell::FileReadStatus status = shell::FileReadStatus::Ok;
};
std::optional<RomOpenResult> PrepareRomOpen(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& path, RomRefusal* refusal = nullptr,
                                            RoomListProblem* roomList = nullptr);

// The last image named in the settings file: the 16-bit value at position 2 names where the path value
// lies; there a kind word 8 (text), a length word and the text. Nothing for anything else.
std::filesystem::path ReadLastRomPath(const std::filesystem::path& settingsFile);

// Calls made while opening into the windows and into other parts of the editor. Every entry is optional;
// an empty entry does nothing (and a question without an answer goes on).
struct RomOpenHooks {
  std::function<bool()> saveWarningTicked;                   // "Check Unsaved Changes"
  std::function<bool()> saveRoom;                            // Save Room as alert 9's Yes; true when written
  std::function<bool()> saveMap;                             // the map editor's SaveMap_Click
  std::function<void(const std::string&)> showRoomListText;  // room list shows this text, under its Tag guard
  std::function<void(bool)> showRoomLevel;                   // RoomLevel shown / hidden
  std::function<void(const RomOpenInfo&)> showBanks;         // PointerTextLabel(7) and (8)
  std::function<void(const std::vector<std::string>&)> fillRoomList;  // MDBCombo, without loading
  // The data-file steps of other parts, in the order they are called.
  std::function<void()> LoadAreaNames, LoadLevelKeyTable, LoadMusicLists, MakeCustomPaletteList, LoadFX1Types;
  std::function<void()> DrawSlopePalette;  // with the base in the Tag of Slopes1, and -1
  // Tileset lists of the main window (and the tileset editor when it exists); reloadEditor false leaves
  // the tileset editor's lists alone (the reopen at start-up).
  std::function<void(const std::vector<std::string>&, bool creEnabled, bool alsoTilesetEditor)>
      fillTilesetLists;
  std::function<void(int)> selectTileset;  // StateGraphicSetCombo1 index (reopen at start-up)
  std::function<void()> mapPalettesNotLoaded;
  // Selects room list entry `index` so that it loads; true when the room was loaded.
  std::function<bool(int index)> selectRoom;
  std::function<void(bool enabled, bool reset)> EnableRoomControls;
};

enum class OpenOutcome {
  NothingChosen,  // cancelled dialog, missing, empty or not a file (the last two logged)
  Refused,        // an image that cannot be used: the alert was shown, nothing changed
  Abandoned,      // Cancel in an unsaved-changes question
  Opened,         // a room of it was loaded (or, reopening, the room list was filled)
  NoRoom,         // no room of it loads: alert 7, the image is dropped
};

// "Open ROM" after the dialog gave `path`.
OpenOutcome OpenRom(app::Program& program, const std::filesystem::path& path, RomOpenHooks& hooks);
// The reopen at start-up. True when the image was reopened (ReopenedLastRom stays set).
bool OpenLastRom(app::Program& program, const std::filesystem::path& path, bool escapeHeld,
                 RomOpenHooks& hooks);

// Mode 0: the room list's entries are selected one after another from the first until one loads; alert 7
// when none does. Any other mode selects the stored last room (LastMdbText), falling back to mode 0 when
// it fails to load and to the first entry when it is not listed. The room index loaded, or -1.
int SelectLastRoom(app::Program& program, int16_t mode, RomOpenHooks& hooks);

}  // namespace room
