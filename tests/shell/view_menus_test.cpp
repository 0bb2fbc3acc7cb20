// The rules of the view and preference menus, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ViewMenus.h"
#include "shell/ShellState.h"

namespace shell {
namespace {

// Each case runs both clicks on the same state; an empty refusal means the click is allowed.
TEST(LayerRule, Table) {
  struct Case {
    const char* name;
    LayerState s;
    bool layer1Flips;
    const char* layer1Refusal;
    bool layer2Flips;
    const char* layer2Refusal;
  };
  const std::string none;
  const std::vector<Case> cases = {
      // has L2, unlocked, L1, L2
      {"both shown", {true, false, true, true}, true, "", true, ""},
      {"layer 2 hidden", {true, false, true, false}, false, kMustDisplayTileLayer, true, ""},
      {"layer 1 hidden", {true, false, false, true}, true, "", false, kMustDisplayTileLayer},
      {"no layer 2, layer 1 shown", {false, false, true, true}, false, kNoLayer2Available, true, ""},
      {"no layer 2, layer 2 unticked", {false, false, true, false}, false, kNoLayer2Available, true, ""},
      {"unlocked, layer 2 hidden", {true, true, true, false}, true, "", true, ""},
      {"unlocked, no layer 2", {false, true, true, true}, true, "", true, ""},
      {"unlocked, layer 1 hidden", {true, true, false, true}, true, "", true, ""},
      // Both hidden (left so by the unlock): showing either one is allowed.
      {"both hidden after unlock", {true, false, false, false}, true, "", true, ""},
  };
  // In "layer 2 hidden", hiding layer 1 would leave no tile layer shown, so that click is refused
  // with kMustDisplayTileLayer while showing layer 2 goes ahead.
  for (const Case& c : cases) {
    const LayerClick one = Layer1Click(c.s);
    EXPECT_EQ(one.Flip, c.layer1Flips) << c.name;
    EXPECT_EQ(one.Refusal, c.layer1Refusal) << c.name;
    const LayerClick two = Layer2Click(c.s);
    EXPECT_EQ(two.Flip, c.layer2Flips) << c.name;
    EXPECT_EQ(two.Refusal, c.layer2Refusal) << c.name;
  }
  EXPECT_EQ(std::string(kMustDisplayTileLayer), "       Must Display A Tile Layer");
  EXPECT_EQ(std::string(kNoLayer2Available), "       No Layer 2 Available");
}

// Builds markers from (Enabled, Visible) pairs, leaving every other field at its default.
std::vector<room::Marker> Markers(std::initializer_list<std::pair<bool, bool>> enabledVisible) {
  std::vector<room::Marker> out;
  for (auto [enabled, visible] : enabledVisible) {
    room::Marker m;
    m.Enabled = enabled;
    m.Visible = visible;
    out.push_back(m);
  }
  return out;
}

// Showing sets Visible only on enabled markers, while hiding clears it on all of them, enabled or
// not.
TEST(MarkerViews, KindShowAllHideAll) {
  auto m = Markers({{true, false}, {false, true}, {true, true}});
  ShowMarkersOfKind(m, true);
  EXPECT_TRUE(m[0].Visible);
  EXPECT_FALSE(m[1].Visible);  // a disabled marker never shows
  EXPECT_TRUE(m[2].Visible);
  ShowMarkersOfKind(m, false);
  for (const auto& x : m) EXPECT_FALSE(x.Visible);

  m = Markers({{true, false}, {false, true}});
  ShowAllMarkers(m);
  EXPECT_TRUE(m[0].Visible);
  EXPECT_FALSE(m[1].Visible);
  HideAllMarkers(m);
  EXPECT_FALSE(m[0].Visible);
}

// A choice rebuilds only when its menu index names a level other than the current one. Index 0 is
// level 1, so (1, 0) leaves things as they are, while level 7 reads as level 3, the same level
// that index 2 names.
TEST(BrightnessRule, SameChoiceDoesNothingAndLevelsAreClamped) {
  EXPECT_FALSE(BrightnessChoiceRebuilds(1, 0));
  EXPECT_TRUE(BrightnessChoiceRebuilds(1, 1));
  EXPECT_TRUE(BrightnessChoiceRebuilds(3, 0));
  EXPECT_FALSE(BrightnessChoiceRebuilds(3, 2));
  EXPECT_FALSE(BrightnessChoiceRebuilds(7, 2));  // a level past the menu counts as "Brightest"
  EXPECT_FALSE(BrightnessChoiceRebuilds(1, 3));  // no such entry
  EXPECT_EQ(BrightnessLevelOfIndex(0), 1);
  EXPECT_EQ(BrightnessLevelOfIndex(2), 3);
  EXPECT_EQ(BrightnessLevelOfIndex(9), 3);
}

// The reply is cut at its first NUL, and a reply that is empty after the cut gives nullopt, so the
// caller keeps the old path.
TEST(PathRule, ReplyCutAtNulAndEmptyKeepsOld) {
  EXPECT_EQ(ChosenPath("/usr/bin/snes9x"), "/usr/bin/snes9x");
  EXPECT_EQ(ChosenPath(std::string_view("/opt/emu\0junk", 13)), "/opt/emu");
  EXPECT_EQ(ChosenPath(""), std::nullopt);
  EXPECT_EQ(ChosenPath(std::string_view("\0/x", 3)), std::nullopt);
}

TEST(RoomSizeRule, MessageFollowsTheNewSizeText) {
  const std::string base = " Level Editor";
  // Padded to 29 characters, the fixed length of the room-size text.
  const std::string size29 = std::string("    Room Size = 1234/2000") + std::string(4, ' ');
  ASSERT_EQ(size29.size(), 29u);
  // Off -> on: the message after the base moves behind the size text.
  EXPECT_EQ(RoomSizeToggleCaption(base + "  Saved", base, 0, size29), base + size29 + "  Saved");
  // On -> off.
  EXPECT_EQ(RoomSizeToggleCaption(base + size29 + "  Saved", base, 29, ""), base + "  Saved");
  // A title shorter than the old prefix has no message (no negative cut).
  EXPECT_EQ(RoomSizeToggleCaption(base, base, 29, ""), base);
}

room::Marker At(double left, double top, bool shown = true) {
  room::Marker m;
  m.Enabled = shown;
  m.Visible = shown;
  m.Left = left;
  m.Top = top;
  m.Width = m.Height = 16;
  return m;
}

// The view is 512 by 256, with its picture scrolled to -100, -37. A marker stays where it is only
// while its left is between 0 and 507 and its top is between 0 and 251. Otherwise it moves to 16 +
// 8 * (100 div 8) = 112 across and 16 + 8 * (37 div 8) = 48 down.
TEST(OffscreenMarkerRule, EdgesAndTheFirstHiddenMarkerEndsThePass) {
  RoomPictureView v{.Width = 512, .Height = 256, .Left = -100, .Top = -37, .LevelTileSize = 16};
  struct Case {
    double left, top;
    bool moved;
  };
  const std::vector<Case> cases = {
      {0, 0, false},  {507, 251, false}, {508, 0, true},   {0, 252, true},
      {-1, 10, true}, {10, -0.5, true},  {600, 600, true},
  };
  for (const Case& c : cases) {
    std::vector<room::Marker> one = {At(c.left, c.top)};
    EXPECT_EQ(OffscreenMarkersToScreen(one, v), c.moved ? 1 : 0) << c.left << "," << c.top;
    if (c.moved) {
      // One block in from the view's top-left corner, on the 8-pixel grid: 16 + 8 * (100 div 8).
      EXPECT_EQ(one[0].Left, 16 + 96);
      EXPECT_EQ(one[0].Top, 16 + 32);
    }
  }

  // The pass ends at the first hidden marker, so only the first marker moves, and a list that
  // starts with a hidden marker moves none.
  std::vector<room::Marker> row = {At(-50, 0), At(0, 0, false), At(-50, 0)};
  EXPECT_EQ(OffscreenMarkersToScreen(row, v), 1);
  EXPECT_EQ(row[2].Left, -50);  // after the hidden one: left alone

  std::vector<room::Marker> hiddenFirst = {At(-50, 0, false), At(-50, 0)};
  EXPECT_EQ(OffscreenMarkersToScreen(hiddenFirst, v), 0);
}

// Names run from index 0 to 15, and any index past them gives an empty name; a picture's name is
// the index followed by ".gif".
TEST(BlockTypePicker, NamesAndPictures) {
  EXPECT_EQ(BlockTypeName(0), "Air");
  EXPECT_EQ(BlockTypeName(9), "Door");
  EXPECT_EQ(BlockTypeName(15), "Bomb");
  EXPECT_EQ(BlockTypeName(16), "");
  EXPECT_EQ(BlockTypePictureName(9), "9.gif");
  EXPECT_EQ(BlockTypePictureName(13), "13.gif");
}

TEST(HelpGuide, OnlyHttpAndHttpsAddressesOpen) {
  EXPECT_TRUE(HelpGuideUrl("https://example.org/help"));
  EXPECT_TRUE(HelpGuideUrl("HTTP://example.org/"));
  for (const char* bad : {"file:///usr/bin/xterm", "/usr/bin/xterm", "javascript:alert(1)", "", "https://",
                          "ftp://example.org/", "mailto:a@example.org"}) {
    EXPECT_FALSE(HelpGuideUrl(bad)) << bad;
  }
  EXPECT_TRUE(HelpGuideUrl(kDefaultHelpGuideAddress));
}

}  // namespace
}  // namespace shell
