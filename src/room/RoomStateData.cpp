/*
 * Reads and writes the 26-byte state record through one field list, every field little-endian at
 * its offset. LevelDataPtr has an explicit width of 3, so its 24-bit pointer fills bytes 0-2 and
 * Tileset starts at 3; the other fields take their member's size.
 */
#include "room/RoomStateData.h"

#include "room/RecordLayout.h"

namespace room {

namespace {
using S = RoomStateData;
using L = rec::Layout<S,                                               //
                      rec::Field<&S::LevelDataPtr, 0, 3>,              //
                      rec::Field<&S::Tileset, 3>,                      //
                      rec::Field<&S::MusicData, 4>,                    //
                      rec::Field<&S::MusicTrack, 5>,                   //
                      rec::Field<&S::FxPtr, S::kFxPtrAt>,              //
                      rec::Field<&S::EnemyPopulationPtr, 8>,           //
                      rec::Field<&S::EnemyGfxPtr, S::kEnemyGfxPtrAt>,  //
                      rec::Field<&S::Layer2Scroll, 12>,                //
                      rec::Field<&S::ScrollPtr, 14>,                   //
                      rec::Field<&S::SpecialPtr, 16>,                  //
                      rec::Field<&S::MainAsmPtr, 18>,                  //
                      rec::Field<&S::PlmSetPtr, 20>,                   //
                      rec::Field<&S::BackgroundPtr, 22>,               //
                      rec::Field<&S::SetupAsmPtr, 24>>;
// SetupAsmPtr ends at 24 + 2 = 26, which must equal kSize.
static_assert(L::kEnd == S::kSize);
}  // namespace

RoomStateData RoomStateData::Read(std::span<const uint8_t> b) {
  return L::Read(b);
}
bool RoomStateData::Write(std::span<uint8_t> b) const {
  return L::Write(*this, b);
}
std::array<uint8_t, RoomStateData::kSize> RoomStateData::Bytes() const {
  std::array<uint8_t, kSize> a{};
  // Writing keeps only LevelDataPtr's low 24 bits; the array is kSize, so this cannot fail.
  Write(a);
  return a;
}

}  // namespace room
