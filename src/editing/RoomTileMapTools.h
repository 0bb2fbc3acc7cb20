#pragma once
// Whole-room operations on the loaded room's layers (clear, default tile types, adding and deleting
// layer 2) and the room export file (.RTM): header, state record, both layers, BTS and populations,
// little-endian and without padding.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/WholeFile.h"
#include "room/RoomWorkingSet.h"

namespace editing {

// "Clear Room Tilemap": every layer-1 word $00FF with BTS 0, layer 2 (when the room has it) $00FF; one
// undo step. False when the room has no blocks.
bool ClearRoomTilemap(room::RoomWorkingSet& ws);

enum class DefaultsOutcome { Applied, NoRoom, FileUnusable };

// "Apply Default Tile Types" from the tileset's .val file: per layer-1 block its type nibble and BTS
// from the left-button set, a slope's BTS mirrored to the block's own flips; one undo step. A missing
// file, or one shorter than the 2048 bytes of that set, changes nothing and creates no file.
DefaultsOutcome ApplyDefaultTileTypes(room::RoomWorkingSet& ws, const std::filesystem::path& valFile);

// "Add Layer 2" (index 0): layer 2 as long as layer 1, zeros past the words it had; "Delete Layer 2"
// (index 1): one zero word. No undo step; the room counts as changed, as Save Room writes the level data
// with or without layer 2. False when nothing changed.
bool AddRemoveLayer2(room::RoomWorkingSet& ws, int index);

// The export file's bytes for the loaded room.
std::vector<uint8_t> RoomExportBytes(const room::RoomWorkingSet& ws);
// Its name beside the image: the image's path without its extension, "_Room $", the loaded header's
// five hex digits and ".RTM". Built from the loaded room, never from the list's editable text.
std::filesystem::path RoomExportPath(const std::filesystem::path& romPath, int32_t headerPc);
// Writes the bytes at the file's start through the safe whole-file write; an existing longer file
// keeps its bytes past them. A read-only file or anything but a regular file (a FIFO, a device, a link
// leading nowhere) is refused and not written through.
platform::WholeFileStatus WriteRoomExport(const std::filesystem::path& file,
                                          const std::vector<uint8_t>& bytes);

}  // namespace editing
