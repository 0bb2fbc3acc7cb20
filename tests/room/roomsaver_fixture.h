#pragma once
// A room in a synthetic image, its data files and a Program with the room loaded into the working set,
// for the save tests. The loader here reads the records directly, so a fault of the saver cannot hide
// behind a loader built on the same code.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Program.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "shell/Alerts.h"

namespace savetest {

using fixtures::ScriptedAlerts;

// What the image holds: a room of `width` x `height` screens with a one-byte-parameter state ($E612)
// before the default state, level data with or without layer 2, and a scroll table.
struct RoomImageSpec {
  int width = 2, height = 1;
  bool layer2 = false;
  bool copierHeader = false;
  // A second room (1 x 2 screens) whose scroll table follows this room's directly, and a room list
  // naming both rooms.
  bool neighbourScrollTable = false;
};

class SavedRoomFixture {
 public:
  explicit SavedRoomFixture(const RoomImageSpec& spec = {});

  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  std::filesystem::path romPath;
  app::Program program;
  ScriptedAlerts alerts;

  int32_t headerPc = 0;
  int32_t levelPc = 0;   // the default state's level data
  int32_t levelPc2 = 0;  // the $E612 state's level data
  int32_t scrollPc = 0;
  int32_t neighbourHeaderPc = 0, neighbourScrollPc = 0;  // with neighbourScrollTable
  int32_t enemyPc = 0, plmPc = 0;  // the default state's populations (five enemies, three PLMs)
  int32_t oldCompressedSize = 0;   // of the default state's level data as built
  std::vector<int32_t> entryPcs, stateDataPcs;

  // Writes level_entries.txt: the default state's data at levelPc with `space` bytes up to the next
  // listed block, the second state's data after that.
  void WriteLevelEntries(int32_t space);
  void WriteLevelEntriesText(const std::string& text);
  // Loads state `item` ("E5E6 Default 1", "E612 Event Set 1") into the working set, as the room list
  // and state list leave it: NewMDBText1, NewStateText1 and the arrays, header, record and scrolls.
  bool Load(const std::string& item = "E5E6 Default 1");
  // The image file's bytes now.
  std::vector<uint8_t> FileBytes() const;
  // The compressed size the working set's level data would have.
  int32_t CompressedSizeNow() const;
  // The level data decompressed from the image at `pc`.
  std::vector<uint8_t> DecompressedAt(int32_t pc) const;
};

}  // namespace savetest
