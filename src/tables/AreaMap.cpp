#include "tables/AreaMap.h"

#include "shell/Addresses.h"

namespace tables {

std::optional<MapFrame> RoomFrameOnMap(std::string_view x, std::string_view y, std::string_view width,
                                       std::string_view height) {
  auto px = shell::ParseHex(x), py = shell::ParseHex(y), pw = shell::ParseHex(width),
       ph = shell::ParseHex(height);
  if (!px || !py || !pw || !ph) return std::nullopt;
  // The boxes hold at most two digits; larger values cannot come from a room header.
  if (*px > 0xFF || *py > 0xFF || *pw > 0xFF || *ph > 0xFF) return std::nullopt;
  return MapFrame{static_cast<int>(*px) * 8, static_cast<int>(*py) * 8 + 8, static_cast<int>(*pw) * 8 + 1,
                  static_cast<int>(*ph) * 8 + 1};
}

std::optional<int32_t> AreaMapPcForArea(int area) {
  if (area < 0 || area > 7) return std::nullopt;
  int32_t pc = 0x1A8000 + area * 0x1000;
  if (pc == 0x1A8000) return 0x1A9000;
  if (pc == 0x1A9000) return 0x1A8000;
  return pc;
}

std::optional<int32_t> AreaStationBitsPcForArea(int area) {
  if (area < 0 || area > 7) return std::nullopt;
  return 0x11727 + area * 0x100;
}

}  // namespace tables
