#pragma once
// Species records planted in a synthetic image: three headers in bank $A0 with their names, drops and
// weakness tables in bank $B4, and the word that switches the 26-row weakness table on.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/RomBuilder.h"
#include "objects/EnemySpecies.h"

namespace enemy_test {

// The demo image's three species, so its enemies open on them.
constexpr uint16_t kSpeciesA = 0xD47F, kSpeciesB = 0xD63F;
// Its drops and weakness pointers lead out of bank $B4 and its name pointer is 0.
constexpr uint16_t kSpeciesBad = 0xD3FF;

constexpr uint16_t kNameA = 0xF000, kNameB = 0xF00A, kDropsA = 0xF100, kDropsB = 0xF106;
constexpr uint16_t kWeakA = 0xE000, kWeakB = 0xE020;
constexpr uint16_t kBadDrops = 0x7FFC, kBadWeak = 0xFFF0;

inline int32_t HeaderPc(uint16_t id) { return 0x100000 + id - 0x8000; }
inline int32_t B4Pc(uint16_t address) { return 0x1A0000 + address - 0x8000; }

inline objects::SpeciesHeaderBytes Header(uint16_t seed, uint16_t name, uint16_t drops, uint16_t weak) {
  objects::SpeciesHeaderBytes h{};
  for (size_t i = 0; i < h.size(); ++i) h[i] = static_cast<uint8_t>(seed + i * 7);
  h[12] = 0xA3;                                            // AI bank
  h[54] = 0x00, h[55] = 0x80, h[56] = 0xAB;                // graphics at $AB:8000
  h[58] = drops & 0xFF, h[59] = static_cast<uint8_t>(drops >> 8);
  h[60] = weak & 0xFF, h[61] = static_cast<uint8_t>(weak >> 8);
  h[62] = name & 0xFF, h[63] = static_cast<uint8_t>(name >> 8);
  return h;
}

inline const objects::SpeciesHeaderBytes kHeaderA = Header(0x11, kNameA, kDropsA, kWeakA);
inline const objects::SpeciesHeaderBytes kHeaderB = Header(0x52, kNameB, kDropsB, kWeakB);
inline const objects::SpeciesHeaderBytes kHeaderBad = Header(0x93, 0x0000, kBadDrops, kBadWeak);

// Weakness bytes of species A by row: row 0 $42, row 12 $FF, row 21 $08, row 22 $84, the rest $02.
inline std::vector<uint8_t> WeaknessA() {
  std::vector<uint8_t> w(26, 0x02);
  w[0] = 0x42, w[12] = 0xFF, w[21] = 0x08, w[22] = 0x84;
  return w;
}

inline void PlantSpecies(fixtures::RomBuilder& rom, bool extendedWeaponList) {
  rom.WritePc(HeaderPc(kSpeciesA), kHeaderA);
  rom.WritePc(HeaderPc(kSpeciesB), kHeaderB);
  rom.WritePc(HeaderPc(kSpeciesBad), kHeaderBad);
  const std::string names = "RIPPER    WAVER     ";
  rom.WritePc(B4Pc(kNameA), std::vector<uint8_t>(names.begin(), names.end()));
  rom.WritePc(B4Pc(kDropsA), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
  rom.WritePc(B4Pc(kDropsB), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  rom.WritePc(B4Pc(kWeakA), WeaknessA());
  rom.WritePc(B4Pc(kWeakB), std::vector<uint8_t>(26, 0x0A));
  if (extendedWeaponList) rom.WriteWordPc(objects::kExtendedWeaponListPc, objects::kExtendedWeaponListMark);
}

}  // namespace enemy_test
