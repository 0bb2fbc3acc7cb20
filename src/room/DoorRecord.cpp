/*
 * Maps DoorRecord's fields to fixed byte offsets through rec::Layout, which does the reading and
 * writing; Bytes writes into a zeroed kSize array.
 */
#include "room/DoorRecord.h"

#include "room/RecordLayout.h"

namespace room {

namespace {
using D = DoorRecord;
using L = rec::Layout<D,                                 //
                      rec::Field<&D::DestRoom, 0>,       //
                      rec::Field<&D::Flags, 2>,          //
                      rec::Field<&D::Direction, 3>,      //
                      rec::Field<&D::CapX, 4>,           //
                      rec::Field<&D::CapY, 5>,           //
                      rec::Field<&D::ScreenX, 6>,        //
                      rec::Field<&D::ScreenY, 7>,        //
                      rec::Field<&D::SpawnDistance, 8>,  //
                      rec::Field<&D::DoorAsm, 10>>;
// DestRoom at 0-1, the six bytes at 2-7, SpawnDistance at 8-9 and DoorAsm at 10-11 end at byte 12;
// the build fails unless that matches kSize.
static_assert(L::kEnd == D::kSize);
}  // namespace

DoorRecord DoorRecord::Read(std::span<const uint8_t> b) {
  return L::Read(b);
}
bool DoorRecord::Write(std::span<uint8_t> b) const {
  return L::Write(*this, b);
}
std::array<uint8_t, DoorRecord::kSize> DoorRecord::Bytes() const {
  std::array<uint8_t, kSize> a{};
  Write(a);
  return a;
}

}  // namespace room
