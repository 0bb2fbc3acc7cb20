// Ctrl+S and the forced Ctrl+Shift+S are the level editor's keys: pressed in the other windows of the
// program on the demo image they write nothing of the room; the tileset editor's picture saves its tile
// tables with Ctrl+S.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <vector>

#include "level_editor_fixture.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

class SaveKeysTest : public editing_test::LevelEditorTest {
 protected:
  SaveKeysTest() {
    // A room edit that a save would write; its level data no longer fits the space it had.
    program().room.Layer1[0] ^= 0x0155;
    program().room.RoomChanged = true;
  }
  std::vector<uint8_t> Image() {
    std::ifstream in(p.image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  QWidget* Shown(int window, const char* child = nullptr) {
    main().mnuWindows[static_cast<size_t>(window)]->trigger();
    QApplication::processEvents();
    QWidget* w = p.Tool(window);
    EXPECT_NE(w, nullptr);
    if (!w || !child) return w;
    auto* c = w->findChild<QWidget*>(child);
    EXPECT_NE(c, nullptr) << child;
    return c;
  }
  bool RoomSaved() {
    return program().toolWindows.LevelCaption.find("Room Level Data Compressed Size") != std::string::npos;
  }
};

TEST_F(SaveKeysTest, OtherWindowsLeaveTheImageAsItWas) {
  const auto before = Image();
  struct Place {
    const char* name;
    QWidget* widget;
    bool plainToo;  // Ctrl+S as well as Ctrl+Shift+S
  };
  const Place places[] = {
      {"tile table", Shown(shell::kTileTable, "MenuPicture1"), true},
      {"map editor", Shown(shell::kMapEditor, "MapPicture2"), true},
      {"palette editor", Shown(shell::kPaletteEditor), true},
      {"palette editor's box", Shown(shell::kPaletteEditor, "PalSetAddText1"), true},
      {"tileset editor's picture", Shown(shell::kTilesetEditor, "GraphicsMenuPreview"), false},
      {"main window", &main(), true},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    ASSERT_NE(place.widget, nullptr);
    QTest::keyClick(place.widget, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    if (place.plainToo) QTest::keyClick(place.widget, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Image(), before);
    EXPECT_TRUE(program().room.RoomChanged);
    EXPECT_FALSE(RoomSaved());
    EXPECT_EQ(program().toolWindows.ForceSaveCountdown, 0);
  }

  // The level editor's canvas saves the room, and its forced save writes the data that grew past its
  // space without asking.
  EXPECT_TRUE(p.alerts.asked.empty());
  QTest::keyClick(canvas(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(p.alerts.asked.empty());
  EXPECT_FALSE(program().room.RoomChanged);
  EXPECT_TRUE(RoomSaved());
  EXPECT_NE(Image(), before);
}

// The level editor's title told of the room before: picking another room clears it.
TEST_F(SaveKeysTest, ARoomPickClearsTheFormerRoomsCaption) {
  QTest::keyClick(canvas(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(RoomSaved());
  main().MDBCombo->setCurrentIndex(main().MDBCombo->findText(QString::fromStdString(p.RoomText(1))));
  main().MDBCombo_Click();
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_FALSE(RoomSaved()) << program().toolWindows.LevelCaption;
  EXPECT_EQ(p.Tool(shell::kLevelEditor)->windowTitle().indexOf("Compressed Size"), -1)
      << p.Tool(shell::kLevelEditor)->windowTitle().toStdString();
}

TEST_F(SaveKeysTest, CtrlSOnTheTilesetEditorsPictureSavesTheTileTablesOnly) {
  p.alerts.otherwise = shell::kAlertOK;  // a table that packs longer than before may be written
  QWidget* picture = Shown(shell::kTilesetEditor, "GraphicsMenuPreview");
  tileset::TilesetEditor& editor = main().TilesetEditor();
  const int32_t scePc = program().tileset.SceTablePc;
  auto sce = [&] {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    EXPECT_TRUE(rom);
    return rom ? shell::DecompressFromImage(*rom, scePc) : std::vector<uint8_t>{};
  };
  const auto tableBefore = sce();
  ASSERT_GE(tableBefore.size(), 8u * 11);
  // Block $10A: SCE entry 10; its second quarter flipped.
  for (int i = 0; i < 10; ++i) QTest::keyClick(picture, Qt::Key_Right);
  for (int i = 0; i < 8; ++i) QTest::keyClick(picture, Qt::Key_Down);
  editor.TileTableHFlip[1]->click();
  QTest::keyClick(picture, Qt::Key_S, Qt::ControlModifier);
  auto want = tableBefore;
  want[10 * 8 + 3] ^= 0x40;
  EXPECT_EQ(sce(), want);
  EXPECT_TRUE(program().room.RoomChanged);
  EXPECT_FALSE(RoomSaved());
}

}  // namespace
