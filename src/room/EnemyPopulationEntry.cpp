/*
 * Maps EnemyPopulationEntry's eight two-byte fields to offsets in its 16-byte form through
 * rec::Layout; Bytes writes into a zeroed kSize array.
 */
#include "room/EnemyPopulationEntry.h"

#include "room/RecordLayout.h"

namespace room {

namespace {
using E = EnemyPopulationEntry;
using L = rec::Layout<E,                             //
                      rec::Field<&E::Species, 0>,    //
                      rec::Field<&E::X, 2>,          //
                      rec::Field<&E::Y, 4>,          //
                      rec::Field<&E::Tilemaps, 6>,   //
                      rec::Field<&E::Special, 8>,    //
                      rec::Field<&E::Graphics, 10>,  //
                      rec::Field<&E::Speed, 12>,     //
                      rec::Field<&E::Speed2, 14>>;
// Fields at 0, 2, 4 and so on up to 14 end at byte 16; the build fails unless that matches kSize.
static_assert(L::kEnd == E::kSize);
}  // namespace

EnemyPopulationEntry EnemyPopulationEntry::Read(std::span<const uint8_t> b) {
  return L::Read(b);
}
bool EnemyPopulationEntry::Write(std::span<uint8_t> b) const {
  return L::Write(*this, b);
}
std::array<uint8_t, EnemyPopulationEntry::kSize> EnemyPopulationEntry::Bytes() const {
  std::array<uint8_t, kSize> a{};
  Write(a);
  return a;
}

}  // namespace room
