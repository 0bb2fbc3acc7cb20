// The level editor's size presets, the custom size and its limits, and the size dialog's boxes.
#include "shell/LevelSize.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// Each preset sides w x h follow the custom rule: width w*256*15+345, height h*256*15+615, then
// w*256 and h*256. Preset 0 is 2x1 (7680+345=8025, 3840+615=4455), preset 1 is 3x2 and preset 2 is
// 4x3.
TEST(LevelSize, PresetsFollowTheCustomRule) {
  struct Case {
    int16_t index;
    LevelEditorSize size;
  };
  for (const Case& c : {Case{0, {8025, 4455, 512, 256}}, Case{1, {11865, 8295, 768, 512}},
                        Case{2, {15705, 12135, 1024, 768}}}) {
    EXPECT_EQ(LevelSizePreset(c.index), c.size) << c.index;
  }
  // Index 3 has no preset, so only 0 to 2 give a size.
  for (int16_t none : {-1, 3, 4, 5}) EXPECT_FALSE(LevelSizePreset(none)) << none;
  EXPECT_EQ(LevelEditorSizeForScreens(3, 2), *LevelSizePreset(1));
  EXPECT_EQ(LevelEditorSizeForScreens(9, 9),
            (LevelEditorSize{9 * 256 * 15 + 345, 9 * 256 * 15 + 615, 2304, 2304}));
}

TEST(LevelSize, CaptionsAndBoxTexts) {
  EXPECT_EQ(CustomLevelSizeCaption(4, 3, 2), "Custom (3x2)");
  // A first argument of 0 leaves the sides out of the caption.
  EXPECT_EQ(CustomLevelSizeCaption(0, 3, 2), "Custom");
  struct Case {
    int16_t stored;
    const char* text;
  };
  // Stored sides outside 1..9 are clamped for the box: -5 and 0 show 1, and 12 shows 9.
  for (const Case& c :
       {Case{-5, "1"}, Case{0, "1"}, Case{1, "1"}, Case{7, "7"}, Case{9, "9"}, Case{12, "9"}}) {
    EXPECT_EQ(LevelSizeBoxText(c.stored), c.text) << c.stored;
  }
}

TEST(LevelSize, BoxesTakeOneDigitOneToNine) {
  struct Case {
    const char *w, *h;
    bool ok;
  };
  // Each box takes exactly one digit from 1 to 9. Zero, letters, empty text, two digits and a sign
  // are all refused.
  for (const Case& c :
       {Case{"3", "2", true}, Case{"9", "1", true}, Case{"0", "2", false}, Case{"3", "a", false},
        Case{"3", "", false}, Case{"", "3", false}, Case{"12", "1", false}, Case{"3", "-", false}}) {
    const auto got = ReadLevelSizeBoxes(c.w, c.h);
    EXPECT_EQ(got.has_value(), c.ok) << c.w << " " << c.h;
    // Sides are compared only where both boxes were read.
    if (got && c.ok) {
      EXPECT_EQ(got->Width, c.w[0] - '0');
      EXPECT_EQ(got->Height, c.h[0] - '0');
    }
  }
}

TEST(LevelSize, CustomEntryAtStartUpClampsWithoutTheDialog) {
  int16_t w = 0, h = 12;
  bool asked = false;
  // At start-up, entry 4 clamps the stored sides (0 to 1, 12 to 9) without calling the dialog.
  const auto size = LevelSizeForEntry(4, true, w, h, [&] {
    asked = true;
    return 1;
  });
  EXPECT_FALSE(asked);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(size, LevelEditorSizeForScreens(1, 9));
}

TEST(LevelSize, CustomEntryAsksTheDialog) {
  int16_t w = 5, h = 5;
  // Cancelled: nothing to apply, the sides as they were.
  EXPECT_FALSE(LevelSizeForEntry(4, false, w, h, [] { return 0; }));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 5);
  // OK with 3 x 2: the same geometry as the "3x2" preset.
  const auto size = LevelSizeForEntry(4, false, w, h, [&] {
    w = 3;
    h = 2;
    return 6;
  });
  EXPECT_EQ(size, LevelSizePreset(1));
  // Presets never ask, and the separator gives nothing.
  EXPECT_EQ(LevelSizeForEntry(2, false, w, h, nullptr), LevelSizePreset(2));
  // Entry 3 gives no size, even with a dialog.
  EXPECT_FALSE(LevelSizeForEntry(3, false, w, h, [] { return 1; }));
  // Entry 4 with no dialog gives no size.
  EXPECT_FALSE(LevelSizeForEntry(4, false, w, h, nullptr));
}

}  // namespace
}  // namespace shell
