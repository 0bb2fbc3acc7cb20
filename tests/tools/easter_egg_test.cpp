/*
 * Drives the hidden animations through an EasterEggView whose key, random, canvas and probe
 * callbacks the tests replace, so each tick or step on a HiddenAnimationState gives fixed results.
 * Key sequences are typed tick by tick through EasterEggTick, which sets RevealDebugSection or
 * RunnerStarted once a whole sequence from KeySequences has come in. The runner then moves with
 * EasterEggRunnerStep until it leaves the canvas. The creature's mode is cycled with
 * EasterEggNextCreatureMode, its targets come from EasterEggCreatureBehaviour and
 * EasterEggEnemyDropped, and EasterEggCreatureMove moves it, stopped by walls read through
 * RoomEasterEggView's block probe.
 */
#include <gtest/gtest.h>

#include <set>

#include "tools/EasterEgg.h"
#include "tools/EasterEggRoom.h"

namespace {

using tools::EasterEggView;
using tools::HiddenAnimationState;

// A view with fixed random values and a set of held keys.
struct View {
  // These are the keys KeyDown reports as down; Type changes them between ticks.
  std::set<int> held;
  // Every Random call returns this one value, so positions and timers below can be worked out by
  // hand.
  double random = 0.5;
  EasterEggView v;
  View() {
    v.CanvasWidth = 512;
    v.CanvasHeight = 256;
    // The callbacks capture this, so a copied View would still read the original's keys and random
    // value.
    v.KeyDown = [this](int vk) { return held.count(vk) > 0; };
    v.Random = [this] { return random; };
  }
};

// Types a sequence one key per tick pair: press, then release.
void Type(HiddenAnimationState& s, View& view, const std::vector<int16_t>& keys,
          tools::EasterEggTickResult* last = nullptr) {
  int prev = 0;
  for (int16_t k : keys) {
    // A 0 in the list gives a tick with the previous key let go and nothing pressed.
    if (k == 0) {
      view.held.erase(prev);
      auto r = tools::EasterEggTick(s, view.v);
      if (last) *last = r;
      continue;
    }
    // Only the previous key is let go, so each tick sees exactly one key down.
    view.held.erase(prev);
    view.held.insert(k);
    auto r = tools::EasterEggTick(s, view.v);
    // Quiet ticks are not kept, so the tick that finished a sequence keeps its result through the
    // ticks after it.
    if (last && (r.RevealDebugSection || r.RunnerStarted)) *last = r;
    prev = k;
  }
  // The typing ends with one tick with no key down, whose result is kept the same way.
  view.held.clear();
  auto r = tools::EasterEggTick(s, view.v);
  if (last && (r.RevealDebugSection || r.RunnerStarted)) *last = r;
}

TEST(EasterEgg, TheFirstSequenceRevealsTheDebugSection) {
  HiddenAnimationState s;
  View view;
  tools::EasterEggTickResult r;
  Type(s, view, tools::KeySequences()[0], &r);
  EXPECT_TRUE(r.RevealDebugSection);
  EXPECT_EQ(s.KeyWatchPosition, 0);
}

TEST(EasterEgg, AnotherKeyAbortsASequence) {
  HiddenAnimationState s;
  View view;
  auto keys = tools::KeySequences()[0];
  // 'Z' goes in as the third key, between two keys of the sequence.
  keys.insert(keys.begin() + 2, int16_t{'Z'});
  tools::EasterEggTickResult r;
  Type(s, view, keys, &r);
  EXPECT_FALSE(r.RevealDebugSection);
}

TEST(EasterEgg, TheSecondSequenceStartsTheRunnerUntilItLeavesTheCanvas) {
  HiddenAnimationState s;
  View view;
  view.random = 0.0;
  tools::EasterEggTickResult r;
  Type(s, view, tools::KeySequences()[1], &r);
  ASSERT_TRUE(r.RunnerStarted);
  EXPECT_TRUE(s.RunnerActive);
  // It entered at the canvas width + 20 with its top at Int(0 x 256 - 80) + 40 = -40.
  EXPECT_EQ(s.PonyImage[0].Top, -40);
  EXPECT_LT(s.PonyImage[0].Left, 532);
  // The loop stops after at most 1000 steps, so a runner that never leaves fails the test instead
  // of hanging it.
  for (int i = 0; i < 1000 && s.RunnerActive; ++i) tools::EasterEggRunnerStep(s);
  EXPECT_FALSE(s.RunnerActive);
  EXPECT_LT(s.PonyImage[0].Left, -50);
  // The last of the runner's images ends at the same Left as the first.
  EXPECT_EQ(s.PonyImage[15].Left, s.PonyImage[0].Left);
  // StopRunner parks every image at Left -50.
  tools::StopRunner(s);
  for (const auto& p : s.PonyImage) EXPECT_EQ(p.Left, -50);
}

TEST(EasterEgg, QCyclesTheCreatureModesAndTheirLimits) {
  HiddenAnimationState s;
  View view;
  // These are the max and min speeds after each press, for modes 1, 2, 3, 4 and then 0.
  const std::vector<std::pair<int, int>> limits = {{1, -1}, {3, -3}, {3, -3}, {3, -3}, {2, -2}};
  for (int i = 0; i < 5; ++i) {
    const uint8_t mode = tools::EasterEggNextCreatureMode(s, view.v, 100, 60);
    EXPECT_EQ(mode, (i + 1) % 5);
    EXPECT_EQ(s.CreatureMaxSpeed, limits[i].first);
    EXPECT_EQ(s.CreatureMinSpeed, limits[i].second);
    // Only modes 2 and 3 take the passed point (100, 60) as their target.
    if (mode == 2 || mode == 3) {
      EXPECT_EQ(s.CreatureTargetX, 100);
      EXPECT_EQ(s.CreatureTargetY, 60);
    }
  }
  EXPECT_STREQ(tools::CreatureModeText(3), "Metroid Mousing (Collision Detection)");
}

TEST(EasterEgg, BehaviourByMode) {
  View view;
  {
    HiddenAnimationState s;  // mode 0 parks the creature off the canvas
    s.CreatureTargetX = 5;
    tools::EasterEggCreatureBehaviour(s, view.v, 10, 10, 0);
    EXPECT_EQ(s.CreatureTargetX, -100);
    EXPECT_EQ(s.CreatureTargetY, -100);
  }
  {
    HiddenAnimationState s;  // mode 4 without enemies wanders, 150-399 ticks a leg
    s.HiddenCreatureState = 4;
    // With 0.25 on a 512-wide canvas, no enemy is targeted (255), target X is 0.25 x 512 = 128,
    // and the timer is 212, inside the 150-399 range.
    view.random = 0.25;
    tools::EasterEggCreatureBehaviour(s, view.v, 0, 0, 0);
    EXPECT_EQ(s.HiddenCreatureTarget, 255);
    EXPECT_EQ(s.CreatureTargetX, 128);
    EXPECT_EQ(s.HiddenCreatureTimer, 212);
    // The timer never goes below 0.
    s.HiddenCreatureTimer = 0;
    s.HiddenCreatureState = 2;
    tools::EasterEggCreatureBehaviour(s, view.v, 0, 0, 0);
    EXPECT_EQ(s.HiddenCreatureTimer, 0);
  }
  {
    HiddenAnimationState s;  // a dropped marker in mode 4 is hunted for 500 ticks
    s.HiddenCreatureState = 4;
    view.v.EnemyMarkerCentreTop = [](int i) { return tools::PicturePos{float(40 + i), 80}; };
    tools::EasterEggEnemyDropped(s, view.v, 3);
    // Marker 3's centre top is (40 + 3, 80), so the target is (43, 80), and the hunt timer starts
    // at 499.
    EXPECT_EQ(s.HiddenCreatureTimer, 499);
    EXPECT_EQ(s.HiddenCreatureTarget, 3);
    EXPECT_EQ(s.CreatureTargetX, 43);
    EXPECT_EQ(s.CreatureTargetY, 80);
  }
  {
    HiddenAnimationState s;  // every enemy marker can be hunted, the first one too
    s.HiddenCreatureState = 4;
    // With 0.1, marker 0 of markers 0-2 is picked. Its X of 40 comes from the EnemyMarkerCentreTop
    // set in the block above, which stays on the shared view.
    view.random = 0.1;
    view.v.EnemyMarkersShown = [] { return true; };
    view.v.LastEnemyIndex = [] { return 2; };
    tools::EasterEggCreatureBehaviour(s, view.v, 0, 0, 0);
    EXPECT_EQ(s.HiddenCreatureTarget, 0);
    EXPECT_EQ(s.CreatureTargetX, 40);
  }
}

// The collision probe reads the block under a canvas point at the view's zoom, and nothing outside
// the room (no wrap into the next row).
TEST(EasterEgg, TheProbeFollowsTheZoom) {
  room::RoomWorkingSet w;
  render::LevelView lv;
  lv.RoomWidthBlocks = 16;
  lv.RoomHeightBlocks = 16;
  w.Layer1.assign(256, 0);
  w.Bts.assign(256, 0);
  w.Layer1[1] = 0x8000;       // column 1, row 0: a wall
  w.Layer1[16 + 2] = 0x2000;  // column 2, row 1
  w.Bts[16 + 2] = 0x90;
  platform::win::KeyStateTracker keys;
  // A block's column and row are the point divided by the zoom. At zoom 16, (24, 8) is column 1
  // row 0, whose word 0x8000 gives type 8, and (33, 17) is column 2 row 1, type 2 with BTS 0x90.
  for (int zoom : {16, 24, 32, 48}) {
    lv.LevelTileSize = static_cast<int16_t>(zoom);
    const tools::EasterEggView v = tools::RoomEasterEggView(lv, w, keys);
    EXPECT_EQ(v.BlockTypeAt(zoom + zoom / 2, zoom / 2), 8) << zoom;
    EXPECT_EQ(v.BlockTypeAt(2 * zoom + 1, zoom + 1), 2) << zoom;
    EXPECT_EQ(v.BtsAt(2 * zoom + 1, zoom + 1), 0x90) << zoom;
    EXPECT_EQ(v.BlockTypeAt(zoom / 2, zoom / 2), 0) << zoom;
    EXPECT_EQ(v.BlockTypeAt(16 * zoom + zoom, zoom / 2), 0) << zoom;  // right of the room
    EXPECT_EQ(v.BlockTypeAt(-1, zoom / 2), 0) << zoom;
  }
}

TEST(EasterEgg, WallsStopTheCreatureInCollisionMode) {
  View view;
  // The same move is tried against type 8 everywhere and then against type 0 everywhere.
  for (uint8_t type : {uint8_t{8}, uint8_t{0}}) {
    HiddenAnimationState s;
    s.HiddenCreatureState = 3;
    s.MetroidImage1[0] = {100, 100};
    s.CreatureSpeedX = 2;
    s.CreatureTargetX = 400;
    s.CreatureMaxSpeed = 3;
    s.CreatureTargetY = 117;  // the centre's own row
    // The probe ignores the point, so every block read gives the same type.
    view.v.BlockTypeAt = [type](int, int) { return type; };
    tools::EasterEggCreatureMove(s, view.v);
    // Against the wall the speed drops to 0 and the creature stays at Left 100; in open air it
    // speeds past 2 and moves right toward target X 400.
    if (type == 8) {
      EXPECT_EQ(s.CreatureSpeedX, 0);
      EXPECT_EQ(s.MetroidImage1[0].Left, 100);
    } else {
      EXPECT_GT(s.CreatureSpeedX, 2);
      EXPECT_GT(s.MetroidImage1[0].Left, 100);
    }
    // Image 2 moves with image 0 in both cases.
    EXPECT_EQ(s.MetroidImage1[2].Left, s.MetroidImage1[0].Left);
  }
}

}  // namespace
