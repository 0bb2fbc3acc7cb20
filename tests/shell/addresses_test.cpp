/*
 * Checks the address conversions against fixed tables: pointer bytes to file offset, typed address
 * text to offset, offset text to bus address, and the length test that picks the large layout.
 * Each test feeds literal inputs to one function and needs no image.
 */
#include "shell/Addresses.h"

#include <gtest/gtest.h>

namespace {

// One stored pointer: its low, high and bank bytes, the large-image flag, and the offset they must
// give.
struct PointerCase {
  uint8_t lo, hi, bank;
  bool large;
  int32_t pc;
};

// Bank $8F with address $91F8 gives $0791F8, which is bank $0F times $8000 plus $11F8. With the
// large flag, bank $00 and address $8000 gives $400000 instead of 0.
TEST(PointerToPc, LoRomAndExLoRomTable) {
  const PointerCase cases[] = {
      {0xF8, 0x91, 0x8F, false, 0x0791F8}, {0x00, 0x80, 0x80, false, 0x000000},
      {0x00, 0x80, 0x00, false, 0x000000}, {0x00, 0x80, 0x00, true, 0x400000},
      {0x34, 0x12, 0x8F, false, 0x079234}, {0x00, 0x80, 0xC0, true, 0x200000},
      {0xFF, 0xFF, 0xFF, false, 0x3FFFFF}, {0xFF, 0xFF, 0x7F, true, 0x7FFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::PointerToPc(c.lo, c.hi, c.bank, c.large), c.pc)
        << std::hex << int(c.bank) << ":" << int(c.hi) << int(c.lo);
  }
}

// Six digits with a bank of $80 or more are read as a bus address. With the large flag, "0791F8"
// is also read that way and gives $4391F8.
TEST(AddressTextToPc, TypedAddressRules) {
  struct Case {
    const char* text;
    bool large;
    int32_t pc;
  } cases[] = {
      {"7FFF", false, 0x7FFF},     {"0791F8", false, 0x0791F8}, {"8F91F8", false, 0x0791F8},
      {"800000", false, 0x000000}, {"7F1234", true, 0x7F1234},  {"0791F8", true, 0x4391F8},
      {"8F91F8", true, 0x0791F8},
  };
  for (const auto& c : cases) {
    auto pc = shell::AddressTextToPc(c.text, c.large);
    ASSERT_TRUE(pc.has_value()) << c.text;
    EXPECT_EQ(*pc, c.pc) << c.text;
  }
  for (const char* bad : {"", ".", "12.4", "hello", "8F91F80"})
    EXPECT_FALSE(shell::AddressTextToPc(bad, false)) << bad;
}

TEST(ConverterText, PcToSnes) {
  EXPECT_EQ(shell::PcToSnesText("007FFF"), 0x80FFFFu);
  EXPECT_EQ(shell::PcToSnesText("008000"), 0x818000u);
  EXPECT_EQ(shell::PcToSnesText("3FFFFF"), 0xFFFFFFu);
  EXPECT_EQ(*shell::PcToSnesText("400000") & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(*shell::PcToSnesText("7FFFFF") & 0xFFFFFF, 0x7FFFFFu);
  EXPECT_EQ(shell::PcToSnes(0x0791F8), 0x8F91F8u);
}

// The copier header comes off first: $400200 with base 513 leaves exactly $400000, which is not
// large.
TEST(IsLargeRom, LengthBoundary) {
  EXPECT_FALSE(shell::IsLargeRomLength(0x400000, 1));
  EXPECT_TRUE(shell::IsLargeRomLength(0x400001, 1));
  EXPECT_FALSE(shell::IsLargeRomLength(0x400200, 513));
  EXPECT_TRUE(shell::IsLargeRomLength(0x400201, 513));
}

}  // namespace
