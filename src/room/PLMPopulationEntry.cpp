/*
 * Reads and writes the six-byte PLM population entry through one field layout: the PLM word at 0,
 * X at 2, Y at 3 and the argument word at 4.
 */
#include "room/PLMPopulationEntry.h"

#include "room/RecordLayout.h"

namespace room {

namespace {
using P = PLMPopulationEntry;
using L = rec::Layout<P,                       //
                      rec::Field<&P::Plm, 0>,  //
                      rec::Field<&P::X, 2>,    //
                      rec::Field<&P::Y, 3>,    //
                      rec::Field<&P::Variable, 4>>;
// The build fails unless the layout's last field ends exactly at kSize.
static_assert(L::kEnd == P::kSize);
}  // namespace

PLMPopulationEntry PLMPopulationEntry::Read(std::span<const uint8_t> b) {
  return L::Read(b);
}
bool PLMPopulationEntry::Write(std::span<uint8_t> b) const {
  return L::Write(*this, b);
}
std::array<uint8_t, PLMPopulationEntry::kSize> PLMPopulationEntry::Bytes() const {
  std::array<uint8_t, kSize> a{};
  Write(a);
  return a;
}

}  // namespace room
