// The map editor as the program builds it on the demo image: a tile painted, saved and read back, the
// room frame following a room pick, a room found by pointing at its place, a drag outside the canvas,
// and an area outside the eight refused with the image unchanged.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "fixtures/TextsFit.h"
#include "fixtures/DemoProgram.h"
#include "tables/windows/MapEditor1.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/RefusalOnScreen.h"

namespace {

class AreaMapEditorTest : public ::testing::Test {
 protected:
  fixtures::DemoProgram p;
  tables::MapEditor1* me = nullptr;

  void SetUp() override {
    // Area 0's map: every tile empty and revealed, so painting shows.
    auto rom = *shell::RomFile::Open(p.image, 1, shell::RomFile::Mode::ReadWrite);
    for (int i = 0; i < tables::kAreaMapTileCount; ++i) rom.WriteWord(0x1A9000 + 2 * i, 0x001F);
    for (int m = 0; m < 256; ++m) rom.WriteByte(0x11727 + m, 0xFF);
    ASSERT_TRUE(rom.Flush());
  }
  void Open() {
    p.WriteFirstStartSettings();
    shell::MainWindow& m = p.Start();
    ASSERT_FALSE(p.program.shell.RomPath.empty());
    m.mnuWindows[shell::kMapEditor]->trigger();
    me = static_cast<tables::MapEditor1*>(p.Tool(shell::kMapEditor));
    ASSERT_TRUE(me && me->isVisible());
  }
  QWidget* Canvas() { return me->findChild<QWidget*>("MapPicture2"); }
  void Move(QWidget* w, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(AreaMapEditorTest, PaintSaveAndReload) {
  Open();
  // Tile 3 from the sheet, flipped horizontally, painted at column 32, row 0 (word 1024) as hidden.
  auto* sheet = me->findChild<QWidget*>("MapMenu1(0)");
  ASSERT_TRUE(sheet);
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(3 * 8 + 2, 2));
  me->findChild<QCheckBox*>("MapTileFlip(0)")->click();
  me->findChild<QCheckBox*>("ShowStation1")->setChecked(true);
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(32 * 8 + 3, 3));
  EXPECT_EQ(p.program.areaMap.AreaMapTiles[1024], 0x4003);
  EXPECT_EQ(p.program.areaMap.MapRevealFlags[1024], 0);
  EXPECT_TRUE(p.program.areaMap.MapModified);

  // A right pick of it, painted back at column 31, row 31, gives the same word and flag.
  QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(32 * 8 + 3, 3));
  EXPECT_TRUE(me->findChild<QCheckBox*>("ShowStation1")->isChecked());
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(31 * 8, 31 * 8));
  EXPECT_EQ(p.program.areaMap.AreaMapTiles[1023], 0x4003);
  EXPECT_EQ(p.program.areaMap.MapRevealFlags[1023], 0);

  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.image);
  // A save whose last write (the room's place) fails puts the map and its station bits back.
  shell::RomFile::FailNthWriteForTests(3);
  {
    fixtures::ScriptedMessageBoxes boxes;
    me->findChild<QPushButton*>("SaveMap")->click();
    EXPECT_TRUE(fixtures::RefusalOnScreen(
        boxes, me,
        "Map Not Saved: the image " + QString::fromStdString(p.image.string()) + " could not be written"));
  }
  shell::RomFile::FailNthWriteForTests(0);
  EXPECT_TRUE(p.program.areaMap.MapModified);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);

  me->findChild<QPushButton*>("SaveMap")->click();
  EXPECT_FALSE(p.program.areaMap.MapModified);
  const std::vector<uint8_t> after = fixtures::ReadFileBytes(p.image);
  EXPECT_EQ(after[0x1A9000 + 2048], 0x03);
  EXPECT_EQ(after[0x1A9000 + 2049], 0x40);
  EXPECT_EQ(after[0x11727 + 128], 0x7F);  // tile 1024 is bit 7 of byte 128
  EXPECT_EQ(after[0x11727 + 127], 0xFE);  // tile 1023 bit 0 of byte 127
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_EQ(changed, 6u);  // two words and two station bytes; the room's position is as it was

  // Edits in memory are dropped by a reload from the image.
  p.program.areaMap.AreaMapTiles[1024] = 0;
  me->findChild<QPushButton*>("LoadMap")->click();
  EXPECT_EQ(p.program.areaMap.AreaMapTiles[1024], 0x4003);
  EXPECT_EQ(p.program.areaMap.MapRevealFlags[1024], 0);
  EXPECT_EQ(me->MapScreensCounter->text(), "Map Screens  0002");
}

TEST_F(AreaMapEditorTest, RoomFrameFollowsTheRoomAndPointingFindsARoom) {
  Open();
  // The hall at map (10, 08), 3 x 2 screens.
  EXPECT_EQ(me->Target3->geometry(), QRect(0x10 * 8, 0x08 * 8 + 8, 25, 17));
  shell::MainWindow& m = p.Main();
  const int hall = m.MDBCombo->findText(QString::fromStdString(p.RoomText(0)));
  const int store = m.MDBCombo->findText(QString::fromStdString(p.RoomText(1)));
  ASSERT_EQ(m.MDBCombo->currentIndex(), hall);
  m.MDBCombo->setCurrentIndex(store);  // the store room at (13, 09)
  EXPECT_EQ(me->Target3->geometry(), QRect(0x13 * 8, 0x09 * 8 + 8, 9, 9));

  // Pointing at the hall's place and pressing E picks the hall.
  Move(Canvas(), QPoint(0x11 * 8 + 2, (0x09 + 1) * 8 + 2), Qt::NoButton);
  QTest::keyClick(Canvas(), Qt::Key_E);
  EXPECT_EQ(m.MDBCombo->currentIndex(), hall);
  EXPECT_EQ(me->Target3->geometry(), QRect(0x10 * 8, 0x08 * 8 + 8, 25, 17));
  // Nothing there: no change.
  Move(Canvas(), QPoint(2, 2), Qt::NoButton);
  QTest::keyClick(Canvas(), Qt::Key_E);
  EXPECT_EQ(m.MDBCombo->currentIndex(), hall);

  // M held at the top-left corner places the room at (00, 00); the M key there at (01, 00).
  p.program.keys.KeyDown('M');
  Move(Canvas(), QPoint(0, 0), Qt::NoButton);
  p.program.keys.KeyUp('M');
  EXPECT_EQ(m.XText1->text(), "00");
  EXPECT_EQ(m.YText1->text(), "00");
  QTest::keyClick(Canvas(), Qt::Key_M);
  EXPECT_EQ(m.XText1->text(), "01");
  EXPECT_EQ(m.YText1->text(), "00");
  EXPECT_EQ(me->Target3->geometry(), QRect(8, 8, 25, 17));
}

TEST_F(AreaMapEditorTest, DragOutsideTheCanvasStaysInsideTheMap) {
  Open();
  Move(Canvas(), QPoint(-40, 900), Qt::LeftButton);
  EXPECT_EQ(me->MapCoordinate->text(), "X = $00   Y = $1F");
  Move(Canvas(), QPoint(5000, -7), Qt::LeftButton);
  EXPECT_EQ(me->MapTileNumber->text(), "Tile Number  $41F");
  EXPECT_EQ(p.program.areaMap.AreaMapTiles[tables::AreaMapIndex(63, 0)], 0x0000);  // painted tile 0
  // Both buttons held: no paint.
  p.program.areaMap.AreaMapTiles[0] = 0x001F;
  Move(Canvas(), QPoint(1, 1), Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(p.program.areaMap.AreaMapTiles[0], 0x001F);
  QTest::keyClick(Canvas(), Qt::Key_Right);  // flips the tile under the pointer
  EXPECT_EQ(p.program.areaMap.AreaMapTiles[0], 0x401F);
}

TEST_F(AreaMapEditorTest, AreaOutsideTheEightIsRefused) {
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  m.RegionCombo1->setCurrentIndex(-1);
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.image);
  m.mnuWindows[shell::kMapEditor]->trigger();
  me = static_cast<tables::MapEditor1*>(p.Tool(shell::kMapEditor));
  ASSERT_TRUE(me);
  EXPECT_FALSE(me->SaveMap->isEnabled());
  EXPECT_FALSE(me->LoadMap_Click());
  {
    fixtures::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(me->SaveMap_Click());
    EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, me, "Map Not Saved: no area map of this image is loaded"))
        << me->windowTitle().toStdString();
  }
  ASSERT_FALSE(p.program.shell.log.Lines.empty());
  EXPECT_EQ(p.program.shell.log.Lines.back(), "Map Editor - Map Not Saved: no area map of this image is loaded");
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
}

// A Save Map that writes nothing says why, whole, on screen (the caption, or a box when the title bar
// cuts it) and in the task log; met by Yes in the question of a room pick, a message box gives the
// reason, the log has it too, and the pick is cancelled with the map changes kept.
TEST_F(AreaMapEditorTest, ARefusedMapSaveIsExplainedInTheCaptionAndInTheQuestion) {
  Open();
  shell::MainWindow& m = p.Main();
  const int hall = m.MDBCombo->currentIndex();
  const int store = m.MDBCombo->findText(QString::fromStdString(p.RoomText(1)));
  ASSERT_NE(store, hall);
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(3, 3));
  ASSERT_TRUE(p.program.areaMap.MapModified);
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);

  auto& log = p.program.shell.log.Lines;
  auto refusedEverywhere = [&](const QString& reason) {
    const std::string logged = "Map Editor - Map Not Saved: " + reason.toStdString();
    {
      fixtures::ScriptedMessageBoxes boxes;
      log.clear();
      me->SaveMap->click();
      EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, me, "Map Not Saved: " + reason)) << me->windowTitle().toStdString();
      EXPECT_EQ(log, std::vector<std::string>{logged});
    }
    log.clear();
    p.alerts.asked.clear();
    p.alerts.answers = {shell::kAlertYes};
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown = fixtures::Plain(box->text());
      box->accept();
    });
    m.MDBCombo->setCurrentIndex(store);
    EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{8});
    EXPECT_NE(shown.indexOf(reason), -1) << shown.toStdString();
    EXPECT_NE(std::find(log.begin(), log.end(), logged), log.end());
    EXPECT_EQ(m.MDBCombo->currentIndex(), hall);
    EXPECT_TRUE(p.program.areaMap.MapModified);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  };
  const QString x = m.XText1->text();
  m.XText1->setText("G1");  // as a typed but unreadable box
  refusedEverywhere("the room's map X and Y boxes do not hold hex numbers");
  m.XText1->setText(x);
  {
    fixtures::ReadOnlyFile locked(p.image);
    refusedEverywhere("the image " + QString::fromStdString(p.image.string()) + " is read-only");
  }
  // Writable again: Yes saves and the pick goes ahead.
  p.alerts.answers = {shell::kAlertYes};
  m.MDBCombo->setCurrentIndex(store);
  EXPECT_EQ(m.MDBCombo->currentIndex(), store);
  EXPECT_FALSE(p.program.areaMap.MapModified);
  EXPECT_EQ(me->windowTitle(), " Map Editor");
}

}  // namespace
