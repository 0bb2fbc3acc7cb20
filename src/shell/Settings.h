#pragma once
// The settings file Files/VANTO.ini: preferences, window layout, alert masks, object defaults, the last
// room and the paths of the last image, the emulator, the assembler and the emulator's save folder.
// The bytes are built and read by pure functions; the file is written in one go.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Size of the fixed part; the first path value follows it.
inline constexpr size_t kSettingsFixedSize = 150;
// Kinds of a stored path value.
inline constexpr uint16_t kSettingsKindEmpty = 0;
inline constexpr uint16_t kSettingsKindText = 8;
// Longest path text written. Four of them still keep every stored position inside its 16-bit field.
inline constexpr size_t kSettingsMaxPathBytes = 8000;
// The largest file the format holds: the fixed part and four path values of the longest text. A
// larger file is something else in the settings file's place: it is neither read nor written over.
inline constexpr size_t kSettingsMaxFileBytes = kSettingsFixedSize + 4 * (4 + kSettingsMaxPathBytes);

// Menu entries whose index the file stores; anything else read from a file is ignored.
inline constexpr uint8_t kLevelSizeCustom = 4;  // entry 3 is a hidden separator
inline constexpr int kSettingsToolWindows = 7;  // tool windows by ToolWindowIndex
inline constexpr int kSettingsSections = 14;    // collapsible sections by ShowHideFrame slot

// Every value the file keeps, as the program holds it. Defaults are those of a first start.
struct SettingsData {
  // Entries 0-6 of the Windows menu were ticked.
  std::array<bool, kSettingsToolWindows> WindowOpen{};
  // Section frame slot i was collapsed (ShowHideFrame Tag "1").
  std::array<bool, kSettingsSections> SectionCollapsed{};
  // Left and Top in twips: element 0 the main window, element k the tool window k - 1.
  std::array<int32_t, 8> WindowLeft{};
  std::array<int32_t, 8> WindowTop{};

  uint8_t LevelSizeIndex = 0;  // mnuLevelSize: 0 "2x1", 1 "3x2", 2 "4x3", 4 custom
  int16_t CustomLevelWidth = 0;
  int16_t CustomLevelHeight = 0;
  uint8_t LevelTileSizeIndex = 0;  // mnuLevelTileSize: 0-3, or 5 (8 x 8 scroll editor)
  uint8_t TableTileSizeIndex = 0;  // mnuTableTileSize: 0-1
  uint8_t MapTileSizeIndex = 0;    // mnuMapTileSize: 0-1 (kept, never applied)
  uint8_t BrightnessIndex = 0;     // mnuLightBulb: 0-2
  uint8_t PaletteTypeIndex = 0;    // mnuPaletteType: 0-2

  bool DoSnap = false;          // "Snap Enemies to Grid"
  bool MovePossessors = false;  // "Move Possessors Together"
  bool EnableMode7 = false;     // "Enable Mode 7"
  bool AutoFocus = false;       // "Auto Focus Windows"
  bool AlwaysOnTop = false;     // "Always On Top"
  bool SaveSettings = false;    // "Auto Save Settings"
  bool ShowPLMScrolls = false;  // "Show Scroll PLM Changes"
  bool ShowRoomSize = false;    // "Show Current Room Size"
  // Ticked on a first start, so that no edit is ever dropped without a question.
  bool SaveWarning = true;      // "Check Unsaved Changes"

  uint8_t FullMapSetting = 0;  // the map editor's "Full Map" box, 0 or 1
  // QuickBTS(0) and QuickBTS(1): 0 empty; high byte 3 a slope (low byte its BTS), else a special
  // block (low byte its cell in the special-block picker).
  std::array<int16_t, 2> QuickBtsSlotWord{};
  int16_t DefaultPlmId = 0;
  int16_t DefaultEnemySpecies = 0;
  uint32_t AlertSuppressMask = 0;
  uint32_t AlertYesMask = 0;
  // The last room chosen: five characters (its header's PC in hex, left-aligned); empty for none.
  std::string LastMdbText;

  // Path A (always written, empty when no image is open), then B, C, D (absent: never chosen).
  std::string RomPath;
  std::optional<std::string> EmulatorPath;
  std::optional<std::string> AssemblerPath;
  std::optional<std::string> SrmFolder;

  bool operator==(const SettingsData&) const = default;
};

// The file's bytes for `data`. Texts longer than kSettingsMaxPathBytes are written as no value
// (path A as an empty text), so every stored position fits its field.
std::vector<uint8_t> BuildSettingsBytes(const SettingsData& data);

// The values stored in `bytes`. Nothing read is trusted: a field past the end, a position or length
// reaching past the end, an unknown kind, or an index outside its menu leaves that value at its default.
// A stored level-size index above the custom entry selects the custom entry.
SettingsData ParseSettingsBytes(std::span<const uint8_t> bytes);

// Why `bytes` are no settings file, or nothing when they decode: the fixed fields whole, every flag
// one of the format's values (0 or 1 for windows and sections, 0 or 255 for options), value A right
// after the fixed fields and each stored value right after the one before, of a known kind and inside
// the file. Bytes after value D are what an older, longer file left there and are no fault; an empty
// file is a first start's.
std::optional<std::string> SettingsBytesProblem(std::span<const uint8_t> bytes);

// <program folder>/Files/VANTO.ini; empty without a program folder, so nothing is read or written.
std::filesystem::path SettingsFile(const std::filesystem::path& programFolder);

// The file's values; defaults when it is missing, not a regular file, larger than the format,
// unreadable or not decoding (SettingsBytesProblem). `problem`, when given, gets the task log's line
// for a file there that was not used.
SettingsData ReadSettingsFile(const std::filesystem::path& file, std::string* problem = nullptr);

// Writes the bytes to a temporary file beside `file` and renames it over `file`, so the file is either
// the old one or the new one, never half written. Creates the folder when missing. A file there that
// is larger than the format or does not decode is not ours and is left as it is. True when written.
bool WriteSettingsFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// The last image's path alone, as reopening it at start-up reads it (empty when none is stored).
std::string ReadLastRomPath(const std::filesystem::path& file);

// A quick slot's Tag to its stored word: "No" at its end is an empty slot (0); otherwise the first two
// characters are the low byte and the last two the high byte, in hex (text that is not hex: 0).
int16_t QuickBtsSlotWordFromTag(std::string_view tag);
// The Tag for a stored word: "No" for 0, else low byte, two blanks, high byte ("0A  03").
std::string QuickBtsSlotTag(int16_t word);

}  // namespace shell
