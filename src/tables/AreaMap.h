#pragma once
// The area map as the map editor holds it, and where its room frame stands.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tables {

inline constexpr int kAreaMapTileCount = 2048;  // two 32 x 32 pages

struct AreaMapState {
  // An edit of the area map is not saved yet. Read by the room-choice, open and exit questions.
  bool MapModified = false;
  // The map window has read the eight area-map palettes of the open image; opening an image clears it.
  bool MapPalettesLoaded = false;
  // The area map on screen and its reveal flags (1 revealed by the map station, 0 hidden).
  std::array<uint16_t, kAreaMapTileCount> AreaMapTiles{};
  std::array<uint8_t, kAreaMapTileCount> MapRevealFlags{};
  // Where the map in memory was read from; saving writes there. -1 while none is loaded.
  int32_t AreaMapPc = -1;
  int32_t AreaStationBitsPc = -1;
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

}  // namespace tables
