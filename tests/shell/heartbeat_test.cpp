// The heartbeat driven tick by tick over a fake window system: the order of a tick's steps, the guard
// against a tick inside a tick, the title restores, the hotkeys and "Auto Save Settings".
#include "shell/Heartbeat.h"

#include <gtest/gtest.h>

#include "toolwindows_fake.h"

namespace shell {
namespace {

namespace win = platform::win;
using testing::Log;
using testing::Rig;

TEST(HeartbeatTick, RunsItsStepsInOrder) {
  Rig r;
  r.LogEveryTickHooks();
  ToolWindowState& s = r.program.toolWindows;
  // Something for every step to do.
  r.program.keys.KeyDown(win::VK_F2);            // 1: hotkeys
  r.windows.menus[MenuCheck::AutoFocus] = true;  // 2: auto focus
  r.windows.activeForm = "TileTable";
  s.HoverForm = "TileTable";
  s.HoverControl = "MenuPicture1";
  s.HoverCount = 3;
  r.windows.titles[kTilesetEditor] = " Tileset Editor - Saved";  // 3: caption restores
  r.windows.titles[kPaletteEditor] = " Palette Editor - Saved";
  s.TilesetCaptionSeen = r.windows.titles[kTilesetEditor];
  s.TilesetCaptionAge = 500;
  s.PaletteCaptionSeen = r.windows.titles[kPaletteEditor];
  s.PaletteCaptionAge = 500;
  s.ForceSaveCountdown = 2;                                 // 6: countdown
  r.seams.DataCheckEnabled = [](int16_t) { return true; };  // 7: watchers
  r.windows.menus[MenuCheck::SaveSettings] = true;          // 8: auto save
  r.seams.BuildSettingsBytes = [] { return std::vector<uint8_t>{1, 2, 3}; };
  r.seams.WriteSettingsBytes = [&r](const std::vector<uint8_t>&) {
    r.log.push_back("WriteSettings");
    return true;
  };
  r.program.keys.KeyDown(win::VK_SHIFT);  // 9: Shift+Escape
  r.program.keys.KeyDown(win::VK_ESCAPE);

  EXPECT_TRUE(r.heartbeat.Tick());
  EXPECT_EQ(r.log, (Log{"Click F2", "FocusControl TileTable MenuPicture1", "Title 4", "Title 5",
                        "ScrollPLMPreview", "EasterEggTick", "WatchROMData 0", "WatchROMData 2",
                        "WriteSettings", "RoomKeyCommand 27 1 -1 0"}));
  EXPECT_EQ(s.ForceSaveCountdown, 1);
  EXPECT_EQ(r.windows.titles[kTilesetEditor], " Tileset Editor");
  EXPECT_EQ(r.windows.titles[kPaletteEditor], " Palette Editor");
}

TEST(HeartbeatTick, DoesNothingWhileLoadingOrInsideATick) {
  Rig r;
  r.LogEveryTickHooks();
  r.program.shell.IsLoadingForm = true;
  r.program.toolWindows.ForceSaveCountdown = 5;
  EXPECT_FALSE(r.heartbeat.Tick());
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(r.program.toolWindows.ForceSaveCountdown, 5);

  // A step that opens a dialog lets the timer fire again inside it: the inner tick must not run.
  r.program.shell.IsLoadingForm = false;
  int inner = 0;
  bool innerRan = true;
  r.seams.EasterEggTick = [&] {
    r.log.push_back("EasterEggTick");
    if (inner++ < 3) innerRan = r.heartbeat.Tick();
    EXPECT_TRUE(r.heartbeat.InTick());
  };
  EXPECT_TRUE(r.heartbeat.Tick());
  EXPECT_FALSE(innerRan);
  EXPECT_EQ(r.log, (Log{"ScrollPLMPreview", "EasterEggTick"}));
  EXPECT_EQ(r.program.toolWindows.ForceSaveCountdown, 4);
  // The guard is released for the next tick.
  EXPECT_FALSE(r.heartbeat.InTick());
  EXPECT_TRUE(r.heartbeat.Tick());
  EXPECT_EQ(r.program.toolWindows.ForceSaveCountdown, 3);
}

TEST(LevelCaption, RestoredFiveHundredTicksAfterItLastChanged) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  const std::string plain = r.tools.PlainLevelCaption();
  s.LevelCaption = plain + "       Room Saved";
  r.Ticks(300);
  s.LevelCaption = plain + "       Room Saved Again";  // a new message starts the count anew
  r.Ticks(500);
  EXPECT_EQ(s.LevelCaption, plain + "       Room Saved Again");
  r.Ticks(1);
  EXPECT_EQ(s.LevelCaption, plain);
  r.Ticks(1);
  EXPECT_EQ(r.program.shell.LevelCaptionAge, 0);
}

TEST(LevelCaption, StaysWhileAForcedSaveIsPendingOrAKeyHoldsIt) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  const std::string plain = r.tools.PlainLevelCaption();
  const std::string message = plain + "       Room Level Data Not Saved.";
  s.LevelCaption = message;
  s.ForceSaveCountdown = 100;
  r.Ticks(599);  // the count only starts once the countdown has run out, after 100 ticks
  EXPECT_EQ(s.LevelCaption, message);
  EXPECT_EQ(s.ForceSaveCountdown, 0);
  r.Ticks(1);
  EXPECT_EQ(s.LevelCaption, plain);

  s.LevelCaption = plain + "       Liquid Surface = $0040";
  s.CaptionHeld = -1;
  r.Ticks(1000);
  EXPECT_EQ(s.LevelCaption, plain + "       Liquid Surface = $0040");
  s.CaptionHeld = 0;
  r.Ticks(501);
  EXPECT_EQ(s.LevelCaption, plain);
}

TEST(EditorCaptions, RestoredOnlyWithAnImageAndNeverOverflowTheCount) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  r.program.shell.RomPath.clear();
  r.windows.titles[kPaletteEditor] = " Palette Editor - Saved";
  r.Ticks(600);
  EXPECT_EQ(r.windows.titles[kPaletteEditor], " Palette Editor - Saved");
  EXPECT_EQ(s.PaletteCaptionAge, 0);

  r.program.shell.RomPath = "/nonexistent/game.sfc";
  r.Ticks(500);
  EXPECT_EQ(r.windows.titles[kPaletteEditor], " Palette Editor - Saved");
  r.Ticks(1);
  EXPECT_EQ(r.windows.titles[kPaletteEditor], " Palette Editor");

  // A window whose title cannot be set back keeps its count at the limit.
  r.windows.built[kTilesetEditor] = false;
  r.Ticks(40000);
  EXPECT_EQ(s.TilesetCaptionAge, 501);
}

TEST(Hotkeys, FunctionKeysActOncePerPress) {
  Rig r;
  r.program.keys.KeyDown(win::VK_F1);
  r.Ticks(5);  // held: layer 1 toggles once
  EXPECT_EQ(r.log, (Log{"Click F1"}));
  r.program.keys.KeyUp(win::VK_F1);
  r.Ticks(1);
  r.program.keys.KeyDown(win::VK_F1);
  r.Ticks(1);
  EXPECT_EQ(r.log, (Log{"Click F1", "Click F1"}));

  // A tap between two ticks still counts.
  r.log.clear();
  r.program.keys.KeyUp(win::VK_F1);
  r.Ticks(1);
  r.Tap(win::VK_F9);
  r.Ticks(2);
  EXPECT_EQ(r.log, (Log{"Click F9"}));
}

TEST(Hotkeys, CtrlTogglesToolWindows) {
  Rig r;
  r.program.keys.KeyDown(win::VK_CONTROL);
  r.Tap(win::VK_F3);  // the map editor: its map is loaded, then it is shown
  r.Ticks(2);
  EXPECT_TRUE(r.windows.visible[kMapEditor]);
  r.Tap(win::VK_F3);  // a second press hides it and brings the main window forward
  r.Ticks(2);
  EXPECT_FALSE(r.windows.visible[kMapEditor]);
  r.Tap(win::VK_F8);  // Ctrl+F8 and Ctrl+F9 do nothing
  r.Tap(win::VK_F9);
  r.Ticks(1);
  EXPECT_EQ(r.log, (Log{"LoadMap", "Show 2", "Topmost '' off", "Unload 2"}));
}

TEST(Hotkeys, KeysThatNeedAnImageDoNothingWithoutOne) {
  Rig r;
  r.program.shell.RomPath.clear();
  for (int i = 0; i < 9; ++i) r.Tap(win::VK_F1 + i);
  r.Ticks(2);
  r.program.keys.KeyDown(win::VK_CONTROL);
  r.Tap(win::VK_F3);
  r.Ticks(2);
  EXPECT_TRUE(r.log.empty());
  // Showing the other tool windows needs no image.
  r.Tap(win::VK_F2);
  r.Ticks(1);
  EXPECT_EQ(r.log, (Log{"Show 1", "Topmost '' off"}));
}

TEST(Hotkeys, OnlyWhileOneOfTheProgramsWindowsIsInFront) {
  Rig r;
  r.windows.visible[kTileTable] = true;
  r.windows.foreground = "Terminal";
  r.program.keys.KeyDown(win::VK_F1);
  r.program.keys.KeyDown(win::VK_TAB);
  r.Ticks(3);
  EXPECT_TRUE(r.log.empty());

  // A press in a window that is not one of them (an alert) is not acted on later.
  r.program.keys.KeyUp(win::VK_F1);
  r.program.keys.KeyUp(win::VK_TAB);
  r.windows.foreground = " Alert";
  r.Tap(win::VK_F5);
  r.Ticks(1);
  r.windows.foreground = " VANTO QX  OFFLINE";
  r.Ticks(1);
  EXPECT_TRUE(r.log.empty());
}

TEST(Hotkeys, TabCyclesOncePerPress) {
  Rig r;
  r.windows.visible[kTileTable] = true;
  r.program.keys.KeyDown(win::VK_TAB);
  r.Ticks(3);
  EXPECT_EQ(r.log, (Log{"Activate 1"}));
  EXPECT_EQ(r.program.toolWindows.ActiveWindowIndex, 2);  // the tile table, seen at the next tick
  r.program.keys.KeyUp(win::VK_TAB);
  r.Ticks(1);
  r.Tap(win::VK_TAB);
  r.Ticks(1);
  EXPECT_EQ(r.log, (Log{"Activate 1", "ActivateMain"}));
}

TEST(AutoSaveSettings, WritesOnlyWhenTheBytesChanged) {
  Rig r;
  std::vector<uint8_t> bytes = {1, 2, 3};
  std::vector<std::vector<uint8_t>> written;
  bool writes = true;
  r.seams.BuildSettingsBytes = [&bytes] { return bytes; };
  r.seams.WriteSettingsBytes = [&](const std::vector<uint8_t>& b) {
    written.push_back(b);
    return writes;
  };
  r.Ticks(3);
  EXPECT_TRUE(written.empty());  // "Auto Save Settings" unticked

  r.windows.menus[MenuCheck::SaveSettings] = true;
  r.Ticks(3);
  ASSERT_EQ(written.size(), 1u);
  bytes = {1, 2, 4};
  r.Ticks(3);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written.back(), bytes);

  // A failed write is tried again after a while, not on every tick; new bytes are tried at once.
  writes = false;
  bytes = {5};
  r.Ticks(100);
  EXPECT_EQ(written.size(), 3u);
  r.Ticks(500);
  EXPECT_EQ(written.size(), 4u);
  bytes = {6};
  r.Ticks(1);
  EXPECT_EQ(written.size(), 5u);
  writes = true;
  r.Ticks(600);
  EXPECT_EQ(written.size(), 6u);
  EXPECT_EQ(written.back(), bytes);

  // Nothing to write (no settings builder yet) writes nothing.
  bytes.clear();
  r.Ticks(3);
  EXPECT_EQ(written.size(), 6u);
}

TEST(ShiftEscape, MovesTheWindowsThroughTheRoomKeys) {
  Rig r;
  r.Tap(win::VK_ESCAPE);  // Escape alone
  r.Ticks(1);
  r.program.keys.KeyDown(win::VK_SHIFT);
  r.Ticks(1);  // the earlier Escape press was used up
  EXPECT_TRUE(r.log.empty());
  r.Tap(win::VK_ESCAPE);
  r.Ticks(1);
  EXPECT_EQ(r.log, (Log{"RoomKeyCommand 27 1 -1 0"}));
}

}  // namespace
}  // namespace shell
