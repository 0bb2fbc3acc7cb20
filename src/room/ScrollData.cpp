/*
 * Reads a state's scroll table sized by the room's screens and writes it back; TableScreens keeps
 * how many of those bytes the stored table really had.
 */
#include "room/ScrollData.h"

#include <algorithm>

#include "room/LittleEndian.h"

namespace room {

ScrollData ScrollData::Read(std::span<const uint8_t> b, uint8_t width, uint8_t height) {
  ScrollData s;
  s.Screens.resize(SizeFor(width, height));
  for (size_t i = 0; i < s.Screens.size(); ++i) s.Screens[i] = le::U8(b, i);
  s.TableScreens = std::min(s.Screens.size(), b.size());
  return s;
}

bool ScrollData::Write(std::span<uint8_t> b) const {
  if (b.size() < Screens.size()) return false;
  std::copy(Screens.begin(), Screens.end(), b.begin());
  return true;
}

}  // namespace room
