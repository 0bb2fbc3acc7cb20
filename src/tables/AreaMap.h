#pragma once
// The area map as the map editor holds it, and where its room frame stands.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "render/PixelBuffer.h"
#include "render/TileColorSources.h"
#include "shell/RomFile.h"

namespace shell {
class KeptRead;
}

namespace tables {

inline constexpr int kAreaMapTileCount = 2048;  // two 32 x 32 pages

struct AreaMapState {
  // An edit of the area map is not saved yet. Read by the room-choice, open and exit questions.
  bool MapModified = false;
  // A map was read from the open image (cleared on opening another); Save refuses without one.
  bool MapLoaded = false;
  // The map window has read the eight area-map palettes of the open image; opening an image clears it.
  bool MapPalettesLoaded = false;
  // The area map on screen and its reveal flags (1 revealed by the map station, 0 hidden).
  std::array<uint16_t, kAreaMapTileCount> AreaMapTiles{};
  std::array<uint8_t, kAreaMapTileCount> MapRevealFlags{};
  // Where the map in memory was read from; saving writes there. -1 while none is loaded.
  int32_t AreaMapPc = -1;
  int32_t AreaStationBitsPc = -1;
  // What the load read of the map and its station bits: Save Map writes over them only while the file
  // still holds it, or after the user's Overwrite (shell/KeptRead.h).
  std::shared_ptr<shell::KeptRead> Kept;
  // The "Full Map" box (0 or 1), kept by the settings file.
  uint8_t FullMapSetting = 0;
};

// The room frame Target(3) on the map canvas, in pixels.
struct MapFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const MapFrame&) const = default;
};

// PlaceRoomOnMap's geometry from the main window's header boxes (hex text): left X x 8, top Y x 8 + 8,
// width W x 8 + 1, height H x 8 + 1. Text that is not hex gives no frame, so the frame stays put.
std::optional<MapFrame> RoomFrameOnMap(std::string_view x, std::string_view y, std::string_view width,
                                       std::string_view height);

// PC offsets of area `area`'s map (areas 0 and 1 exchanged) and station bits; none outside 0-7.
std::optional<int32_t> AreaMapPcForArea(int area);
std::optional<int32_t> AreaStationBitsPcForArea(int area);

inline constexpr int32_t kAreaMapGraphicsPc = 0x1B0000;  // 256 4bpp tiles
inline constexpr int32_t kAreaMapPalettesPc = 0x1B7000;  // eight palettes, 32 bytes apart
inline constexpr int kAreaMapWidth = 512, kAreaMapHeight = 256;
inline constexpr uint8_t kEmptyMapTile = 0x1F;

// Word index of map column c (0-63), row r (0-31); positions outside are clamped into the map first.
int AreaMapIndex(int c, int r);

// Reads the 32 colours (four of each palette) into `labels`, index 4 x p + c, as sheet colours.
void LoadMapPalettes(shell::RomFile& rom, std::array<uint32_t, 32>& labels);
// Draws the 256 map tiles into a 128 x 128 sheet in the colours of palette `palette` (0-7).
void DrawMapSheet(shell::RomFile& rom, int palette, const render::TileColorSources& colors,
                  render::PixelBuffer& sheet);

// Reads area `area`'s map and station bits and remembers where they came from. False (nothing read,
// the map in memory kept) for an area outside 0-7.
bool LoadAreaMap(shell::RomFile& rom, int area, AreaMapState& map);

// Draws the whole map onto the 512 x 256 canvas from the eight sheets; hidden tiles get a red dot with
// Full Map (not the empty tile), a black cell without.
void DrawMapTile(const AreaMapState& map, int index, int x, int y, int sheetX, int sheetY,
                 const std::array<render::PixelBuffer, 8>& sheets, bool fullMap, render::PixelBuffer& canvas);
void DrawAreaMap(const AreaMapState& map, const std::array<render::PixelBuffer, 8>& sheets, bool fullMap,
                 render::PixelBuffer& canvas);

// 0 left, 1 right (each row rotated across both pages), 2 up, 3 down (within each page).
void ShiftMap(AreaMapState& map, int direction);
// Tiles whose low byte is not the empty tile.
int MapScreensCount(const AreaMapState& map);
// "Map Screens  " and at least four digits.
std::string MapScreensCaption(const AreaMapState& map);
// Every word's palette becomes `palette`; flips and priority stay, bits 0-1 cleared.
void ApplyPaletteToMap(AreaMapState& map, int palette);

// The room map position word from the X and Y boxes: the last two characters of "00" + text, as hex,
// low byte X and high byte Y. None when either is not hex.
std::optional<uint16_t> MapPositionWord(std::string_view x, std::string_view y);

enum class MapSaveResult {
  Saved,
  NotLoaded,
  NoRoom,
  OutsideImage,  // the map, its station bits or the room's header lie outside the image
  WriteFailed,   // the image could not be written
};
// Writes the tiles and bits where they were loaded from and the position word at the room header + 2.
// Every range is checked before the first write, so a refusal leaves the image untouched.
MapSaveResult SaveAreaMap(shell::RomFile& rom, AreaMapState& map, int32_t roomHeaderPc, uint16_t positionWord);

// The room of the list (header PCs, in list order) whose rectangle in area `area` covers map column c,
// map row y (sums in 8 bits), as a list index; none when no room covers it.
std::optional<int> FindRoomOnMap(shell::RomFile& rom, std::span<const int32_t> headerPcs, int area, int c, int y);

}  // namespace tables
