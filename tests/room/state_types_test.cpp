/*
 * Tests ShowRoomStateTypes, which gives for a condition code the codes offered in its type box,
 * with the code itself first and index 0 selected. It also gives whether the box is enabled, the
 * parameter frame, and parameter-box texts built from the image bytes after the code.
 */
#include <gtest/gtest.h>

#include "room/StateTypes.h"

namespace {

TEST(StateTypes, EachCodeOffersItsGroup) {
  struct Case {
    uint16_t code;
    std::vector<std::string> items;
    bool enabled;
    int frame;
  };
  // Codes with no alternatives, such as E5E6, E5EB and FFB0, disable the box. E5F0 offers only
  // itself but stays enabled.
  const std::vector<Case> cases = {
      {0xE5E6, {"$E5E6"}, false, 0},
      {0xE5EB, {"$E5EB"}, false, 3},
      {0xE5FF, {"$E5FF", "$E640", "$E652", "$E669", "$E678"}, true, 1},
      {0xE669, {"$E669", "$E5FF", "$E640", "$E652", "$E678"}, true, 1},
      {0xE629, {"$E629", "$E612"}, true, 2},
      {0xFF94, {"$FF94", "$FF77", "$FF85", "$FFA2"}, true, 4},
      {0xFFB0, {"$FFB0"}, false, 0},
      {0xE5F0, {"$E5F0"}, true, 5},  // a code of no group offers only itself
  };
  for (const auto& c : cases) {
    const auto t = room::ShowRoomStateTypes(c.code, {});
    EXPECT_EQ(t.Items, c.items) << std::hex << c.code;
    EXPECT_EQ(t.Selected, 0);
    EXPECT_EQ(t.Enabled, c.enabled) << std::hex << c.code;
    EXPECT_EQ(t.Frame, c.frame) << std::hex << c.code;
  }
}

TEST(StateTypes, ParameterBoxesShowTheBytesAfterTheCode) {
  // From bytes 34 12 0B A0, box 0 reads the first two bytes little-endian as "1234", and box 1
  // reads the next two as "A00B". Box 2 is the first byte alone, and box 3 repeats the first word.
  // With no bytes at all, box 1 shows "0000".
  const auto t = room::ShowRoomStateTypes(0xFF77, {0x34, 0x12, 0x0B, 0xA0});
  EXPECT_EQ(t.StateChecker1[0], "1234");
  EXPECT_EQ(t.StateChecker1[1], "A00B");
  EXPECT_EQ(t.StateChecker1[2], "34");
  EXPECT_EQ(t.StateChecker1[3], "1234");
  EXPECT_EQ(room::ShowRoomStateTypes(0xE5E6, {}).StateChecker1[1], "0000");
}

}  // namespace
