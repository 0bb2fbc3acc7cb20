// The tool-window manager over a fake window system: opening and closing, own-window recognition, Tab
// cycling, auto focus and the room-size part of the level editor's title.
#include <gtest/gtest.h>

#include "toolwindows_fake.h"

namespace shell {
namespace {

using testing::Log;
using testing::Rig;

TEST(OpenWindows, ShowsTicksAndTogglesBack) {
  Rig r;
  r.windows.menus[MenuCheck::AlwaysOnTop] = true;
  r.tools.OpenWindows(kTileTable, 0);
  EXPECT_TRUE(r.windows.visible[kTileTable]);
  EXPECT_TRUE(r.windows.entryTicked[kTileTable]);
  EXPECT_EQ(r.log, (Log{"Show 1", "Topmost '' on"}));

  // Ticked and not forced: the window's unload hides it and unticks it.
  r.log.clear();
  r.tools.OpenWindows(kTileTable, 0);
  EXPECT_EQ(r.log, (Log{"Unload 1"}));
  EXPECT_FALSE(r.windows.visible[kTileTable]);
  EXPECT_FALSE(r.windows.entryTicked[kTileTable]);

  // Forced: shown even when ticked; always-on-top follows the menu as it is now.
  r.tools.OpenWindows(kTileTable, 0);
  r.windows.menus[MenuCheck::AlwaysOnTop] = false;
  r.log.clear();
  r.tools.OpenWindows(kTileTable, -1);
  EXPECT_EQ(r.log, (Log{"Show 1", "Topmost '' off"}));
  EXPECT_TRUE(r.windows.visible[kTileTable]);
}

TEST(OpenWindows, MapEditorLoadsItsMapFirstOnlyWithAnImage) {
  Rig r;
  r.tools.OpenWindows(kMapEditor, 0);
  EXPECT_EQ(r.log, (Log{"LoadMap", "Show 2", "Topmost '' off"}));
  r.tools.OpenWindows(kMapEditor, 0);  // hides it again
  r.log.clear();
  r.program.shell.RomPath.clear();
  r.tools.OpenWindows(kMapEditor, -1);
  EXPECT_EQ(r.log, (Log{"Show 2", "Topmost '' off"}));
}

TEST(OpenWindows, TaskLogTicksBothEntriesAndOutOfRangeDoesNothing) {
  Rig r;
  r.tools.OpenWindows(kTaskLog, 0);
  EXPECT_TRUE(r.windows.entryTicked[kTaskLog]);
  EXPECT_TRUE(r.windows.logEntryTicked);
  r.tools.OpenWindows(kTaskLog, 0);
  EXPECT_FALSE(r.windows.logEntryTicked);

  r.log.clear();
  for (int16_t index : {int16_t{-1}, int16_t{7}, int16_t{8}, int16_t{100}}) {
    r.tools.OpenWindows(index, 0);
    r.tools.OpenWindows(index, -1);
  }
  EXPECT_TRUE(r.log.empty());
}

TEST(OpenWindows, AWindowNotBuiltYetStaysUnticked) {
  Rig r;
  r.windows.built[kFxEditor] = false;
  r.tools.OpenWindows(kFxEditor, 0);
  EXPECT_FALSE(r.windows.entryTicked[kFxEditor]);
  // So the next press tries to show it again instead of running an unload.
  r.log.clear();
  r.tools.OpenWindows(kFxEditor, 0);
  EXPECT_EQ(r.log, (Log{"Show 3"}));
}

TEST(OwnWindows, RecognisedByTheFirstNineCharactersOfTheTitle) {
  struct Case {
    const char* title;
    std::optional<int16_t> index;
  };
  const std::vector<Case> cases = {
      {" VANTO QX  OFFLINE", 0},
      {" Level Editor    Room Size = 1234 / 2000", 1},
      {" Tile Table", 2},
      {" Map Editor", 3},
      {" FX Editor", 4},
      {" Tileset Editor - Saved", 5},
      {" Palette Editor", 6},
      {" Task Log", 7},
      {" PLM Editor", 8},
      {" Enemy Editor", 9},
      {" Tileset", std::nullopt},  // shorter than the prefix
      {"Level Editor", std::nullopt},
      {" level editor", std::nullopt},
      {"", std::nullopt},
      {" Alert", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ActiveWindowIndexForTitle(c.title), c.index) << c.title;

  Rig r;
  r.program.toolWindows.ActiveWindowIndex = 4;
  r.windows.foreground = "Another Program";
  EXPECT_FALSE(r.tools.IsOwnWindowActive());
  EXPECT_EQ(r.program.toolWindows.ActiveWindowIndex, 4);  // left alone
  r.windows.foreground = " Palette Editor";
  EXPECT_TRUE(r.tools.IsOwnWindowActive());
  EXPECT_EQ(r.program.toolWindows.ActiveWindowIndex, 6);
}

TEST(CycleWindows, StepsToTheNextVisibleWindowAndWraps) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  r.windows.visible[kTileTable] = true;
  r.windows.visible[kPaletteEditor] = true;

  s.ActiveWindowIndex = 0;  // main window: the tile table is next
  r.tools.CycleWindows();
  EXPECT_EQ(r.log, (Log{"Activate 1"}));
  EXPECT_EQ(s.AutoFocusPause, 100);

  r.log.clear();
  s.ActiveWindowIndex = 2;  // tile table: skips the hidden map, FX and tileset editors
  r.tools.CycleWindows();
  EXPECT_EQ(r.log, (Log{"Activate 5"}));

  r.log.clear();
  s.ActiveWindowIndex = 6;  // palette editor with the task log hidden: the main window
  r.tools.CycleWindows();
  EXPECT_EQ(r.log, (Log{"ActivateMain"}));

  for (int16_t fromEditor : {int16_t{8}, int16_t{9}}) {  // PLM and enemy editors go to the main window
    r.log.clear();
    s.ActiveWindowIndex = fromEditor;
    r.tools.CycleWindows();
    EXPECT_EQ(r.log, (Log{"ActivateMain"}));
  }
}

TEST(AutoFocus, AnotherWindowTakesTheFocusAfterTheMouseRestsOverIt) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  r.windows.menus[MenuCheck::AutoFocus] = true;
  r.tools.RememberHoverFocus("TileTable", "MenuPicture1");
  EXPECT_EQ(s.HoverForm, "TileTable");
  EXPECT_EQ(s.HoverCount, 1);
  // Moving within the same window keeps the count but follows the control.
  r.tools.RememberHoverFocus("TileTable", "PictureVScroll");
  EXPECT_EQ(s.HoverCount, 1);
  EXPECT_EQ(s.HoverControl, "PictureVScroll");

  for (int i = 0; i < 13; ++i) r.tools.AutoFocusTick();
  EXPECT_EQ(s.HoverCount, 14);
  EXPECT_TRUE(r.log.empty());
  r.tools.AutoFocusTick();
  EXPECT_EQ(r.log, (Log{"FocusForm TileTable", "FocusControl TileTable PictureVScroll"}));
  EXPECT_EQ(s.HoverCount, 0);
}

TEST(AutoFocus, TheActiveWindowFocusesTheControlUnderTheMouseAtOnce) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  r.windows.menus[MenuCheck::AutoFocus] = true;
  r.windows.activeForm = "TileTable";
  r.windows.activeControl = "MenuPicture1";
  r.windows.foreground = " Tile Table";
  r.tools.RememberHoverFocus("TileTable", "MenuPicture1");  // already focused
  EXPECT_EQ(s.HoverCount, 0);

  r.tools.RememberHoverFocus("TileTable", "PictureVScroll");
  r.tools.RememberHoverFocus("TileTable", "PictureHScroll");  // the control it is over now
  r.tools.AutoFocusTick();
  EXPECT_EQ(r.log, (Log{"FocusControl TileTable PictureHScroll"}));
  EXPECT_EQ(s.HoverCount, 0);
}

TEST(AutoFocus, OffPausedOrAwayFromTheProgramItWaits) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  r.tools.RememberHoverFocus("TileTable", "MenuPicture1");  // "Auto Focus Windows" unticked
  EXPECT_EQ(s.HoverCount, 0);

  r.windows.menus[MenuCheck::AutoFocus] = true;
  r.tools.RememberHoverFocus("NoSuchWindow", "X");
  EXPECT_EQ(s.HoverCount, 0);

  // Tab pauses auto focus for 100 ticks.
  r.tools.RememberHoverFocus("TileTable", "MenuPicture1");
  s.AutoFocusPause = 100;
  for (int i = 0; i < 100; ++i) r.tools.AutoFocusTick();
  EXPECT_EQ(s.HoverCount, 1);
  r.tools.AutoFocusTick();
  EXPECT_EQ(s.HoverCount, 2);

  // The user went to another program: the count is dropped, the focus is not taken back.
  r.windows.foreground.clear();
  r.tools.AutoFocusTick();
  EXPECT_EQ(s.HoverCount, 0);
  r.tools.RememberHoverFocus("TileTable", "MenuPicture1");
  EXPECT_EQ(s.HoverCount, 0);
  EXPECT_TRUE(r.log.empty());
}

TEST(RoomSizeText, AlwaysTwentyNineCharactersOrEmpty) {
  Rig r;
  std::string size;
  r.seams.GetLevelDataSizeText = [&size](int16_t) { return size; };
  EXPECT_EQ(r.tools.RoomSizeText(-1), "");  // option off
  r.windows.menus[MenuCheck::ShowRoomSize] = true;
  for (const char* s : {"", "12", "1234 / 5678", "123456 / 123456 / 123456"}) {
    size = s;
    const std::string text = r.tools.RoomSizeText(0);
    EXPECT_EQ(text.size(), 29u) << s;
    EXPECT_EQ(text.rfind("    Room Size = " + size.substr(0, 13), 0), 0u) << s;
    EXPECT_EQ(r.program.toolWindows.RoomSizeCaption, text);
  }
  r.windows.menus[MenuCheck::ShowRoomSize] = false;
  EXPECT_EQ(r.tools.RoomSizeText(0), "");
  EXPECT_EQ(r.program.toolWindows.RoomSizeCaption, "");
}

TEST(UpdateRoomSizeCaption, KeepsTheStatusMessageWhole) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  std::string size = "1234 / 5678";
  r.seams.GetLevelDataSizeText = [&size](int16_t) { return size; };
  r.tools.UpdateRoomSizeCaption(-1);  // option off: nothing changes
  EXPECT_EQ(s.LevelCaption, " Level Editor");

  r.windows.menus[MenuCheck::ShowRoomSize] = true;
  const std::string message = "       Saved Door - $791F8 BTS $00";
  s.LevelCaption = " Level Editor" + message;  // set while the room-size text was empty
  r.tools.UpdateRoomSizeCaption(-1);
  EXPECT_EQ(s.LevelCaption, " Level Editor" + s.RoomSizeCaption + message);
  EXPECT_EQ(s.LevelCaptionSeen, s.LevelCaption);

  // A size text of another length (empty, longer) leaves the message as it was.
  for (const char* next : {"", "98765 / 99999", "1 / 2"}) {
    size = next;
    r.tools.UpdateRoomSizeCaption(0);
    EXPECT_EQ(s.LevelCaption, " Level Editor" + s.RoomSizeCaption + message) << next;
  }
  // A plain title stays plain.
  s.LevelCaption = r.tools.PlainLevelCaption();
  size = "7 / 8";
  r.tools.UpdateRoomSizeCaption(0);
  EXPECT_EQ(s.LevelCaption, r.tools.PlainLevelCaption());
}

TEST(FormCalls, AlwaysOnTopAndEnablingGoToTheNamedWindows) {
  Rig r;
  r.tools.SetAlwaysOnTop("", true);
  r.tools.SetAlwaysOnTop("TileTable", false);
  r.tools.DisableForms("");
  r.tools.EnableForms("");
  EXPECT_EQ(r.log, (Log{"Topmost '' on", "Topmost 'TileTable' off", "Disable ''", "Enable ''"}));

  // Code that holds only the seams reaches the same manager.
  r.tools.AssignSeams();
  r.log.clear();
  r.seams.DisableForms("MapEditor1");
  r.seams.OpenWindows(kTileTable, 0);
  EXPECT_EQ(r.log, (Log{"Disable 'MapEditor1'", "Show 1", "Topmost '' off"}));
}

}  // namespace
}  // namespace shell
