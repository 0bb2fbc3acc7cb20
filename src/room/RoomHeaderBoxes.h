#pragma once
// The header boxes of the main window as texts.
#include <string>

namespace room {

struct RoomHeaderBoxes {
  int RegionIndex = -1;                 // item of RegionCombo1; -1 for an area above 7
  std::string RegionText;               // "Unknown Area" for an area above 7, else empty (the item shows)
  std::string WidthText1, HeightText1;  // one hex digit
  std::string XText1, YText1, UpScrollerText1, DownScrollerText1, RoomIndexText1, Unknown4Text1;
  bool operator==(const RoomHeaderBoxes&) const = default;
};

}  // namespace room
