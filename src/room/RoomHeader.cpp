/*
 * Maps the 11-byte room header onto its fields through one field list, so Read, Write and Bytes
 * share the same offsets. Fields without a width take their member's size: one byte each at
 * offsets 0-8, and DoorListPtr as a little-endian word at 9-10.
 */
#include "room/RoomHeader.h"

#include "room/RecordLayout.h"

namespace room {

namespace {
using L = rec::Layout<RoomHeader,                                //
                      rec::Field<&RoomHeader::Index, 0>,         //
                      rec::Field<&RoomHeader::Area, 1>,          //
                      rec::Field<&RoomHeader::MapX, 2>,          //
                      rec::Field<&RoomHeader::MapY, 3>,          //
                      rec::Field<&RoomHeader::Width, 4>,         //
                      rec::Field<&RoomHeader::Height, 5>,        //
                      rec::Field<&RoomHeader::UpScroller, 6>,    //
                      rec::Field<&RoomHeader::DownScroller, 7>,  //
                      rec::Field<&RoomHeader::SpecialGfx, 8>,    //
                      rec::Field<&RoomHeader::DoorListPtr, RoomHeader::kDoorListPtrAt>>;
// The largest field end, 9 + 2 = 11, must equal kSize, so a moved or resized field fails to
// compile.
static_assert(L::kEnd == RoomHeader::kSize);
}  // namespace

RoomHeader RoomHeader::Read(std::span<const uint8_t> b) {
  return L::Read(b);
}
bool RoomHeader::Write(std::span<uint8_t> b) const {
  return L::Write(*this, b);
}
std::array<uint8_t, RoomHeader::kSize> RoomHeader::Bytes() const {
  std::array<uint8_t, kSize> a{};
  // The array is exactly kSize, so this Write cannot fail.
  Write(a);
  return a;
}

}  // namespace room
